#include <gtest/gtest.h>

#include <QTime>

#include "app/page_status.h"
#include "reading/reading_model.h"

namespace zelk {
namespace {

TEST(PageStatus, PanelTextsOfAJpegPage) {
  TPageInfo page;
  page.fileName = QStringLiteral("000012.pdg");
  page.width = 800;
  page.height = 600;
  page.bitsPerPixel = 24;
  page.figureCount = 1;
  page.typeCode = 0x10;
  page.formatName = QStringLiteral("JPG");
  TBookInfo book = UnknownBookInfo(QStringLiteral("/b"));
  book.author = QStringLiteral("曹雪芹");
  book.title = QStringLiteral("红楼梦");
  EXPECT_EQ(PageStatusTexts(page, book),
            (QStringList{"File:000012.pdg", "Total Page:-1", "Author:曹雪芹", "800X600", "24bit",
                         "Format:JPG", "Type:10H", "Figures:1"}));
  EXPECT_EQ(PageCaption(book), QStringLiteral("Zelk Viewer [红楼梦]"));
  EXPECT_EQ(ShownRowState(page), 3);
}

// The note on a page that could not be decoded: what, then why.
TEST(PageStatus, DamagedPagesAreNotedWithTheirReason) {
  EXPECT_TRUE(DamagedPageNote(PageDamage::None).isEmpty());
  EXPECT_EQ(DamagedPageNote(PageDamage::Refused),
            QStringLiteral("此页无法解码\n页面文件不是可以识别的PDG页面记录。"));
  EXPECT_EQ(DamagedPageNote(PageDamage::RowsFailed),
            QStringLiteral("此页无法解码\n页面的图像数据已损坏，无法完整解码。"));
}

TEST(PageStatus, PdgPageWithoutFiguresGetsTheTick) {
  TPageInfo page;
  page.formatName = QStringLiteral("PDG");
  page.bitsPerPixel = 1;
  const QStringList texts = PageStatusTexts(page, TBookInfo{});
  EXPECT_EQ(texts[6], QStringLiteral("Type:00H"));
  EXPECT_EQ(texts[7], QStringLiteral("Figures:0"));
  EXPECT_EQ(texts[1], QStringLiteral("Total Page:0"));
  EXPECT_EQ(ShownRowState(page), 1);
}

// A book's information comes from anywhere. A title of megabytes must not go
// whole into the caption: the window system refuses such a request and the
// program ends, losing the session's bookmarks.
TEST(PageStatus, LongBookTextsAreCutInCaptionAndPanels) {
  const QString ellipsis(QChar(0x2026));
  TBookInfo book = UnknownBookInfo(QStringLiteral("/b"));
  book.title = QString(1 << 20, QChar(u'书'));
  book.author = QString(100000, u'a');
  TPageInfo page;
  page.fileName = QString(5000, u'x') + QStringLiteral(".pdg");
  page.formatName = QString(3000, u'f');
  EXPECT_EQ(PageCaption(book), QStringLiteral("Zelk Viewer [") +
                                   QString(kMaxShownTextLength, QChar(u'书')) + ellipsis + u']');
  const QStringList texts = PageStatusTexts(page, book);
  EXPECT_EQ(texts[0], QStringLiteral("File:") + QString(kMaxShownTextLength, u'x') + ellipsis);
  EXPECT_EQ(texts[2], QStringLiteral("Author:") + QString(kMaxShownTextLength, u'a') + ellipsis);
  EXPECT_EQ(texts[5], QStringLiteral("Format:") + QString(kMaxShownTextLength, u'f') + ellipsis);

  // Up to the cap a text is shown whole.
  book.title = QString(kMaxShownTextLength, u't');
  EXPECT_EQ(PageCaption(book), QStringLiteral("Zelk Viewer [") + book.title + u']');
  // A character outside the basic plane is never cut in half.
  const QString astral = QString::fromUcs4(U"\U00020000");
  const QString cut = CapShownText(QString(kMaxShownTextLength - 1, u'a') + astral + astral);
  EXPECT_EQ(cut, QString(kMaxShownTextLength - 1, u'a') + ellipsis);
  EXPECT_TRUE(QStringView(cut).isValidUtf16());
}

TEST(PageStatus, ClockTextShowsHoursMinutesAndSeconds) {
  const QString text = ClockText(QTime(13, 5, 9));
  EXPECT_TRUE(text.contains(QStringLiteral("05"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("09"))) << text.toStdString();
  EXPECT_FALSE(text.trimmed().isEmpty());
}

}  // namespace
}  // namespace zelk
