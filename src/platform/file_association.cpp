#include "platform/file_association.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include "platform/errors.h"

namespace zelk {
namespace {

constexpr const char* kMimePackageName = "zelk-viewer-pdg.xml";
constexpr int kToolTimeoutMs = 30000;

QString DataHome() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString ConfigHome() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QByteArray MimePackageText() {
  return QByteArrayLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"application/x-pdg\">\n"
      "    <comment>PDG File</comment>\n"
      "    <glob pattern=\"*.pdg\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n");
}

QByteArray DesktopEntryText(const QString& program) {
  QString text;
  text += QStringLiteral("[Desktop Entry]\n");
  text += QStringLiteral("Type=Application\n");
  text += QStringLiteral("Name=Zelk Viewer\n");
  text += QStringLiteral("Comment=PDG File\n");
  text += QStringLiteral("Exec=") + DesktopExecLine(program) + QLatin1Char('\n');
  text += QStringLiteral("MimeType=application/x-pdg;\n");
  text += QStringLiteral("Icon=zelk-viewer\n");
  text += QStringLiteral("Terminal=false\n");
  text += QStringLiteral("NoDisplay=true\n");
  return text.toUtf8();
}

void WriteWhole(const QString& path, const QByteArray& bytes) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    throw Error(QCoreApplication::translate("FileAssociation", "无法创建文件夹 %1")
                    .arg(QDir::toNativeSeparators(folder)));
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw Error(QCoreApplication::translate("FileAssociation", "无法写入文件 %1: %2")
                    .arg(QDir::toNativeSeparators(path), file.errorString()));
  }
}

// The file's text; empty when there is no such file. One that exists but
// cannot be read is not replaced, or the user's other defaults would be lost.
QString ReadExistingText(const QString& path) {
  QFile file(path);
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly)) {
    throw Error(QCoreApplication::translate("FileAssociation", "无法读取文件 %1: %2")
                    .arg(QDir::toNativeSeparators(path), file.errorString()));
  }
  return QString::fromUtf8(file.readAll());
}

// Runs a database tool on a folder if the tool is installed; its result does
// not matter, the files above are what counts.
void Refresh(const char* tool, const QString& folder) {
  const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
  if (program.isEmpty()) return;
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(program, {folder});
  if (process.waitForStarted()) process.waitForFinished(kToolTimeoutMs);
}

bool IsSectionHeader(const QString& line) {
  const QString t = line.trimmed();
  return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}

QString KeyOf(const QString& line) {
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  return eq < 0 ? QString() : line.left(eq).trimmed();
}

// Sets `key` in `section` of the lines with `value(old)`, adding the section
// at the end and the key at the end of its section when missing.
template <typename Value>
void SetKey(QStringList& lines, const QString& section, const QString& key, Value value) {
  const QString header = QLatin1Char('[') + section + QLatin1Char(']');
  qsizetype start = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].trimmed() == header) {
      start = i;
      break;
    }
  }
  if (start < 0) {
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.append(QString());
    lines.append(header);
    lines.append(key + QLatin1Char('=') + value(QString()));
    return;
  }
  qsizetype end = start + 1;
  while (end < lines.size() && !IsSectionHeader(lines[end])) ++end;
  for (qsizetype i = start + 1; i < end; ++i) {
    if (KeyOf(lines[i]) == key) {
      const QString old = lines[i].mid(lines[i].indexOf(QLatin1Char('=')) + 1).trimmed();
      lines[i] = key + QLatin1Char('=') + value(old);
      return;
    }
  }
  // After the section's last non-empty line, so blank separators stay below.
  qsizetype at = end;
  while (at > start + 1 && lines[at - 1].trimmed().isEmpty()) --at;
  lines.insert(at, key + QLatin1Char('=') + value(QString()));
}

}  // namespace

AssociationFiles UserAssociationFiles() {
  const QString data = DataHome();
  return AssociationFiles{
      data + QStringLiteral("/mime/packages/") + QString::fromLatin1(kMimePackageName),
      data + QStringLiteral("/applications/") + QString::fromLatin1(kAssociationDesktopId),
      ConfigHome() + QStringLiteral("/mimeapps.list")};
}

QString DesktopExecLine(const QString& program) {
  // Inside double quotes the characters " ` $ \ take a backslash; the value
  // as a whole is a desktop-entry string, so every backslash is doubled
  // again, and a literal % is written %%.
  QString quoted;
  for (const QChar c : program) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')) {
      quoted += QStringLiteral("\\\\");
      quoted += c;
    } else if (c == QLatin1Char('\\')) {
      quoted += QStringLiteral("\\\\\\\\");
    } else if (c == QLatin1Char('%')) {
      quoted += QStringLiteral("%%");
    } else {
      quoted += c;
    }
  }
  return QLatin1Char('"') + quoted + QStringLiteral("\" %f");
}

QString SetDefaultApplication(const QString& mimeAppsText, const QString& mimeType,
                              const QString& desktopId) {
  QStringList lines = mimeAppsText.split(QLatin1Char('\n'));
  // A final line break leaves an empty last piece; it is put back below.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();

  SetKey(lines, QStringLiteral("Default Applications"), mimeType,
         [&](const QString&) { return desktopId + QLatin1Char(';'); });
  SetKey(lines, QStringLiteral("Added Associations"), mimeType, [&](const QString& old) {
    QStringList ids{desktopId};
    for (const QString& id : old.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      if (id.trimmed() != desktopId) ids.append(id.trimmed());
    }
    return ids.join(QLatin1Char(';')) + QLatin1Char(';');
  });
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void AssociatePdgFiles(const QString& program) {
  const AssociationFiles files = UserAssociationFiles();
  WriteWhole(files.mimePackage, MimePackageText());
  WriteWhole(files.desktopEntry, DesktopEntryText(program));
  WriteWhole(files.mimeApps, SetDefaultApplication(ReadExistingText(files.mimeApps),
                                                   QString::fromLatin1(kPdgMimeType),
                                                   QString::fromLatin1(kAssociationDesktopId))
                                 .toUtf8());
  Refresh("update-mime-database", DataHome() + QStringLiteral("/mime"));
  Refresh("update-desktop-database", QFileInfo(files.desktopEntry).absolutePath());
}

}  // namespace zelk
