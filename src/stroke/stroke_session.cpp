/*
 * Names, writes and reads stroke files for the stroke window. save builds the lines with
 * strokeFileLines, encodes them and writes them through QSaveFile. open refuses unreadable or
 * oversized files, parses the rest and cuts an overlong creator to the name edit's limit.
 */
#include "stroke/stroke_session.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/errors.h"
#include "stroke/stroke_file.h"

namespace zelk::stroke {

// The errors keep the window's translation context: its handlers raise them.

QString StrokeSession::proposedFileName(const QString& unicode) {
  if (unicode.isEmpty()) return QString();
  // Example: code "4E00" gives "U4E00.csi".
  return QStringLiteral("U") + unicode + QStringLiteral(".csi");
}

QString StrokeSession::withFileSuffix(const QString& path) {
  // Only a name with no suffix at all is changed: "notes" becomes "notes.csi", while "notes.txt"
  // stays as it is.
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + QStringLiteral(".csi");
}

void StrokeSession::save(const QString& path, const StrokeFileContent& content,
                         const QDateTime& when) {
  const QByteArray bytes = encodeLines(
      strokeFileLines(content.unicode, content.contributor, strokeDateText(when), content.strokes));
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and replaces the target only on commit. A short write or
  // a failed commit throws, and the uncommitted temporary is discarded.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw Error(QCoreApplication::translate("zelk::TmfStrokeSplit", "Cannot create file \"%1\". %2")
                    .arg(path, file.errorString()));
}

OpenedStrokeFile StrokeSession::open(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QCoreApplication::translate("zelk::TmfStrokeSplit", "Cannot open file \"%1\". %2")
                    .arg(path, file.errorString()));
  // The size is checked after opening but before anything is read.
  if (file.size() > kMaxFileSize)
    throw Error(QCoreApplication::translate("zelk::TmfStrokeSplit",
                                            "\"%1\" is too large for a stroke file.")
                    .arg(path));
  const LoadedStrokes loaded = parseStrokeFile(file.readAll());
  OpenedStrokeFile opened;
  opened.unicode = loaded.unicode;
  opened.strokes = loaded.strokes;
  if (loaded.contributor) {
    opened.contributor = cutContributorName(*loaded.contributor);
    // Comparing lengths tells whether the cut removed anything: a 25-unit name kept at 20 units
    // gives true.
    opened.contributorCut = opened.contributor->size() < loaded.contributor->size();
  }
  return opened;
}

}  // namespace zelk::stroke
