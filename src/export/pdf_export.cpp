/*
 * Picks an export's title, using the book's name when the info title is empty or a placeholder,
 * and turns that title into a file path beside the book.
 */
#include "export/pdf_export.h"

#include <QDir>
#include <QFileInfo>

namespace zelk {

bool KnownBookText(const QString& text) {
  return !text.isEmpty() && text != QLatin1String(kUnknownText) &&
         text != QString::fromUtf8(kMissingKeyText);
}

QString ExportTitle(const Book& book) {
  return KnownBookText(book.info().title) ? book.info().title : book.name();
}

QString ProposedPdfPath(const Book& book) {
  QString name = ExportTitle(book);
  static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
  for (QChar& c : name) {
    // A title such as `a/b:c` becomes `a_b_c`.
    if (kForbidden.contains(c) || c.unicode() < 0x20) c = u'_';
  }
  if (name.trimmed().isEmpty()) name = QStringLiteral("book");
  const QFileInfo file(book.location());
  return file.dir().filePath(name + QStringLiteral(".pdf"));
}

}  // namespace zelk
