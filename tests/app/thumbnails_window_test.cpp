// The page list's thumbnail mode in the real window, offscreen: a long book
// keeps the window answering while its pictures come in, the list works as
// before, and the names mode comes back exactly as it was.

#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "app/page_list.h"
#include "app/page_thumbnails.h"
#include "app/page_view.h"
#include "app/zelk_view.h"
#include "shaded_book.h"

namespace zelk {
namespace {

class ThumbnailsWindow : public test::ShadedBookTest {
 protected:
  // Scan-sized pages, the same one over and over but the last: each takes
  // the renderer a noticeable time, so that rendering on the window's thread
  // could not go unseen.
  void writeLongBook(int pages) {
    QImage page(1800, 2700, QImage::Format_RGB32);
    page.fill(QColor(200, 230, 200));
    const QByteArray same = samples::WriteJpeg(page);
    page.fill(QColor(250, 120, 40));
    const QByteArray last = samples::WriteJpeg(page);
    for (int i = 1; i <= pages; ++i) {
      QFile file(pagePath(i));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(i == pages ? last : same);
    }
  }
  static std::unique_ptr<TZelkView> start(const QStringList& arguments = {}) {
    auto view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")} + arguments);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    return view;
  }
  static bool visibleRowsHavePictures(const TZelkView& view) {
    const QList<int> rows = view.pageThumbnails()->visibleRows();
    if (rows.isEmpty()) return false;
    for (const int row : rows)
      if (view.pageThumbnails()->thumbnail(row).isNull()) return false;
    return true;
  }
};

TEST_F(ThumbnailsWindow, AThousandPageBookKeepsTheWindowAnsweringWhileItsPicturesComeIn) {
  writeLongBook(1000);
  auto view = start({pagePath(1)});
  ASSERT_EQ(view->control<QTreeWidget>("lsFileList")->topLevelItemCount(), 1000);
  EXPECT_FALSE(view->command("Thumbnails1")->isChecked());
  view->command("Thumbnails1")->trigger();
  ASSERT_TRUE(view->command("Thumbnails1")->isChecked());

  // A timer that should fire at every turn of the event loop; the longest
  // gap between two firings is how long the window did not answer.
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  qint64 longestGap = 0;
  int ticks = 0;
  QTimer pulse;
  pulse.setInterval(0);
  QObject::connect(&pulse, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    longestGap = std::max(longestGap, now - last);
    last = now;
    ++ticks;
  });
  pulse.start();
  const auto fillAndMeasure = [&] {
    last = clock.elapsed();
    const bool filled = QTest::qWaitFor([&] { return visibleRowsHavePictures(*view); }, 30000);
    // The wait may end before the pulse fires again.
    longestGap = std::max(longestGap, clock.elapsed() - last);
    return filled;
  };
  ASSERT_TRUE(fillAndMeasure());
  // The reader jumps to the end of the book: those rows go first.
  view->control<QTreeWidget>("lsFileList")->scrollToBottom();
  ASSERT_TRUE(fillAndMeasure());
  pulse.stop();

  EXPECT_GE(ticks, 5);
  EXPECT_LT(longestGap, 250) << "the window stopped answering";
  EXPECT_TRUE(view->pageThumbnails()->visibleRows().contains(999));
  // Only what was seen and its neighbours was rendered, not the whole book.
  EXPECT_LT(view->pageThumbnails()->renderer().renderedCount(), 200);
  // A picture shows its own page, smoothed and in the page's colours.
  const QImage picture = view->pageThumbnails()->thumbnail(999).toImage();
  EXPECT_EQ(picture.size(),
            QSize(64, 96) * view->control<QTreeWidget>("lsFileList")->devicePixelRatioF());
  const QColor centre = picture.pixelColor(picture.rect().center());
  EXPECT_NEAR(centre.red(), 250, 10);
  EXPECT_NEAR(centre.green(), 120, 10);
}

// The pictures follow the list's width, from the smallest size up to the
// largest, and leave the page column as it was when the mode ends.
TEST_F(ThumbnailsWindow, ThePicturesGrowWithTheListUpToTheLargestSize) {
  writeBook(6, {60, 100});
  auto view = start({pagePath(1)});
  view->resize(1200, 800);
  QTreeWidget* list = view->control<QTreeWidget>("lsFileList");
  QSplitter* splitter = view->control<QSplitter>("Splitter1");
  const int namesColumn = list->columnWidth(0);
  view->command("Thumbnails1")->trigger();
  const qreal ratio = list->devicePixelRatioF();
  const auto side = [&] { return view->pageThumbnails()->longerSide(); };
  const auto pictureHeight = [&] { return view->pageThumbnails()->thumbnail(0).height(); };
  const struct {
    int listWidth;
    int side;  // 0: between the smallest and the largest, as the room gives
  } cases[] = {
      {120, PageThumbnails::kLongerSide},
      {260, 0},
      {700, PageThumbnails::kMaxLongerSide},
      {120, PageThumbnails::kLongerSide},
  };
  int grown = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listWidth);
    splitter->setSizes({c.listWidth, 1200 - c.listWidth});
    // The page column takes the list's width less the type column's room.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return list->columnWidth(0) == std::max(namesColumn, list->viewport()->width() - 50);
        },
        5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return visibleRowsHavePictures(*view) &&
                 pictureHeight() == static_cast<int>(std::lround(side() * ratio));
        },
        20000));
    if (c.side) {
      EXPECT_EQ(side(), c.side);
    } else {
      EXPECT_GT(side(), PageThumbnails::kLongerSide);
      EXPECT_LT(side(), PageThumbnails::kMaxLongerSide);
      grown = side();
    }
    // The rows are as tall as the pictures, which fit the page column.
    EXPECT_GE(list->visualItemRect(list->topLevelItem(0)).height(), side());
    EXPECT_LE(view->pageThumbnails()->thumbnail(0).deviceIndependentSize().width(),
              list->columnWidth(0));
  }
  EXPECT_GT(grown, 0);
  view->command("Thumbnails1")->trigger();
  EXPECT_EQ(list->columnWidth(0), namesColumn);
}

TEST_F(ThumbnailsWindow, TheNamesModeComesBackUnchangedAndTheListWorksAsBefore) {
  writeBook(30, {60, 100});
  auto view = start({pagePath(1)});
  QTreeWidget* list = view->control<QTreeWidget>("lsFileList");
  view->control<PageView>("scBookPanel")->setFocus();
  // The window's bars settle just after it shows, and the list's height with them.
  QTest::qWait(50);
  const int namesRowHeight = list->visualItemRect(list->topLevelItem(0)).height();
  const QImage names = list->grab().toImage();

  view->command("Thumbnails1")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleRowsHavePictures(*view); }, 20000));
  EXPECT_NE(list->itemDelegateForColumn(0), nullptr);
  EXPECT_GE(list->visualItemRect(list->topLevelItem(0)).height(), PageThumbnails::kLongerSide);
  EXPECT_NE(list->grab().toImage(), names);

  // Back to names: the very same list.
  view->command("Thumbnails1")->trigger();
  EXPECT_FALSE(view->command("Thumbnails1")->isChecked());
  EXPECT_EQ(list->itemDelegateForColumn(0), nullptr);
  // The rows are laid out again on the next turn of the event loop.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return list->visualItemRect(list->topLevelItem(0)).height() == namesRowHeight; }, 5000))
      << list->visualItemRect(list->topLevelItem(0)).height() << " not " << namesRowHeight;
  EXPECT_EQ(list->grab().toImage(), names);

  // With pictures, page turns select and show rows, and the shown rows get
  // their state images as before.
  view->command("Thumbnails1")->trigger();
  view->command("btNext")->trigger();
  view->command("btNext")->trigger();
  EXPECT_EQ(view->reading().pageInfo().fileName, pageName(3));
  ASSERT_NE(SelectedRow(list), nullptr);
  EXPECT_EQ(SelectedRow(list)->text(0), pageName(3));
  EXPECT_EQ(RowStateOf(list->topLevelItem(1)), kRowShownWithFigures);  // a JPEG page
  EXPECT_EQ(RowStateOf(list->topLevelItem(4)), kRowListed);
  // Double-clicking a row loads it.
  QTreeWidgetItem* fifth = list->topLevelItem(4);
  list->scrollToItem(fifth);
  list->clearSelection();
  fifth->setSelected(true);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(fifth).center());
  EXPECT_EQ(view->reading().pageInfo().fileName, pageName(5));
  EXPECT_EQ(RowStateOf(fifth), kRowShownWithFigures);
}

TEST_F(ThumbnailsWindow, TheModeIsOffAtFirstAndKeptAcrossRuns) {
  writeBook(3, {60, 100});
  {
    auto view = start({pagePath(1)});
    EXPECT_FALSE(view->command("Thumbnails1")->isChecked());
    EXPECT_FALSE(view->pageThumbnails()->isOn());
    EXPECT_EQ(view->control<QTreeWidget>("lsFileList")->itemDelegateForColumn(0), nullptr);
    view->command("Thumbnails1")->trigger();
    view->close();
  }
  {
    auto view = start({pagePath(1)});
    EXPECT_TRUE(view->command("Thumbnails1")->isChecked());
    EXPECT_TRUE(view->pageThumbnails()->isOn());
    EXPECT_TRUE(QTest::qWaitFor([&] { return visibleRowsHavePictures(*view); }, 20000));
    // Switching books drops the pictures of the old one at once.
    view->forgetBook();
    EXPECT_TRUE(view->pageThumbnails()->thumbnail(0).isNull());
  }
}

}  // namespace
}  // namespace zelk
