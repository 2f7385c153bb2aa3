/*
 * Builds the texts the window shows for a page: the caption, the status panels, the note on a page
 * that could not be decoded, the page counter and the clock. Each text goes through
 * QCoreApplication::translate. Text taken from the book, such as title, author, file name and
 * format, is cut by CapShownText first, so a book of any size gives bounded captions.
 */
#include "app/page_status.h"

#include <QCoreApplication>
#include <QLocale>

#include "books/book_folder.h"

namespace zelk {

QString CapShownText(const QString& text) {
  if (text.size() <= kMaxShownTextLength) return text;
  qsizetype cut = kMaxShownTextLength;
  // With a limit of 256, if character 256 is the first half of a surrogate pair, the cut falls at
  // 255, giving 255 characters plus the ellipsis.
  if (text.at(cut - 1).isHighSurrogate()) --cut;  // never half a character
  return text.left(cut) + QChar(0x2026);
}

QString ShownBookText(const QString& value) {
  // The marker of a key missing from bookinfo.dat is the viewer's word, not the book's.
  if (value == QString::fromUtf8(kMissingKeyText))
    return QCoreApplication::translate("Books", kMissingKeyText);
  return CapShownText(value);
}

QString PageCaption(const TBookInfo& book) {
  return QStringLiteral("Zelk Viewer [") + ShownBookText(book.title) + QLatin1Char(']');
}

QStringList PageStatusTexts(const TPageInfo& page, const TBookInfo& book) {
  return {
      QCoreApplication::translate("PageStatus", "File:%1").arg(CapShownText(page.fileName)),
      QCoreApplication::translate("PageStatus", "Total Page:%1").arg(book.pageCount),
      QCoreApplication::translate("PageStatus", "Author:%1").arg(ShownBookText(book.author)),
      QCoreApplication::translate("PageStatus", "%1X%2").arg(page.width).arg(page.height),
      QCoreApplication::translate("PageStatus", "%1bit").arg(page.bitsPerPixel),
      QCoreApplication::translate("PageStatus", "Format:%1").arg(CapShownText(page.formatName)),
      QCoreApplication::translate("PageStatus", "Type:%1").arg(TypeCodeText(page.typeCode)),
      QCoreApplication::translate("PageStatus", "Figures:%1").arg(page.figureCount),
  };
}

QString DamagedPageNote(PageDamage damage) {
  // PageDamage::None returns an empty note before any translation is looked up.
  const char* reason = nullptr;
  switch (damage) {
    case PageDamage::None:
      return QString();
    case PageDamage::Refused:
      // QT_TRANSLATE_NOOP only marks the text for the translation tools. The lookup happens below,
      // in the same "PageStatus" context.
      reason = QT_TRANSLATE_NOOP("PageStatus", "页面文件不是可以识别的PDG页面记录。");
      break;
    case PageDamage::RowsFailed:
      reason = QT_TRANSLATE_NOOP("PageStatus", "页面的图像数据已损坏，无法完整解码。");
      break;
  }
  // The fixed headline and the reason go on two lines, as DamagedPageNote's note is drawn on the
  // page.
  return QCoreApplication::translate("PageStatus", "此页无法解码") + QLatin1Char('\n') +
         QCoreApplication::translate("PageStatus", reason);
}

QString PageCounterText(int number, int count) {
  return QCoreApplication::translate("PageStatus", "第 %1/%2 页").arg(number).arg(count);
}

QString ClockText(const QTime& time) {
  // The long format with seconds, without the time zone some locales add.
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  // Removes every 't', the time-zone letter in Qt's time formats. trimmed() then drops the space
  // that stood before it.
  format.remove(QLatin1Char('t'));
  return time.toString(format.trimmed());
}

}  // namespace zelk
