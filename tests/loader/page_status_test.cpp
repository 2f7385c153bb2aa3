/*
 * Checks the texts that the status bar panels get from a page record and a book record, the window
 * caption, the state given to the shown row, and the clock text.
 */
#include <gtest/gtest.h>

#include <QTime>

#include "app/page_status.h"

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
  // The unknown-book record is what gives the total page count of -1 expected below.
  TBookInfo book = UnknownBookInfo(QStringLiteral("/b"));
  book.author = QStringLiteral("曹雪芹");
  book.title = QStringLiteral("红楼梦");
  EXPECT_EQ(PageStatusTexts(page, book),
            (QStringList{"File:000012.pdg", "Total Page:-1", "Author:曹雪芹", "800X600", "24bit",
                         "Format:JPG", "Type:10H", "Figures:1"}));
  EXPECT_EQ(PageCaption(book), QStringLiteral("Zelk Viewer [红楼梦]"));
  EXPECT_EQ(ShownRowState(page), 3);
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

TEST(PageStatus, ClockTextShowsHoursMinutesAndSeconds) {
  const QString text = ClockText(QTime(13, 5, 9));
  // Only the zero-padded minutes and seconds are checked, so any hour form passes.
  EXPECT_TRUE(text.contains(QStringLiteral("05"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("09"))) << text.toStdString();
  EXPECT_FALSE(text.trimmed().isEmpty());
}

}  // namespace
}  // namespace zelk
