#include "app/page_status.h"

#include <QLocale>

#include "books/book_folder.h"

namespace zelk {

QString CapShownText(const QString& text) {
  if (text.size() <= kMaxShownTextLength) return text;
  qsizetype cut = kMaxShownTextLength;
  if (text.at(cut - 1).isHighSurrogate()) --cut;  // never half a character
  return text.left(cut) + QChar(0x2026);
}

QString PageCaption(const TBookInfo& book) {
  return QStringLiteral("Zelk Viewer [") + CapShownText(book.title) + QLatin1Char(']');
}

QStringList PageStatusTexts(const TPageInfo& page, const TBookInfo& book) {
  return {
      QStringLiteral("File:") + CapShownText(page.fileName),
      QStringLiteral("Total Page:") + QString::number(book.pageCount),
      QStringLiteral("Author:") + CapShownText(book.author),
      QString::number(page.width) + QLatin1Char('X') + QString::number(page.height),
      QString::number(page.bitsPerPixel) + QStringLiteral("bit"),
      QStringLiteral("Format:") + CapShownText(page.formatName),
      QStringLiteral("Type:") + TypeCodeText(page.typeCode),
      QStringLiteral("Figures:") + QString::number(page.figureCount),
  };
}

int ShownRowState(const TPageInfo& page) {
  return page.figureCount != 0 ? 3 : 1;
}

QString ClockText(const QTime& time) {
  // The long format with seconds, without the time zone some locales add.
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  format.remove(QLatin1Char('t'));
  return time.toString(format.trimmed());
}

}  // namespace zelk
