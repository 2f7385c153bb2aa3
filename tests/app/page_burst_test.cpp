// A burst of page turns in the window: Page Down keys queued faster than
// pages load show the last page, and the pages passed on the way are never
// decoded.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include "app/page_view.h"
#include "app/zelk_view.h"
#include "shaded_book.h"

namespace zelk {
namespace {

class PageBurst : public test::ShadedBookTest {};

TEST_F(PageBurst, FortyQueuedPageDownKeysShowPage41AndDecodeNoPagePassed) {
  writeBook(45, {300, 400});
  const auto view = openShown(1);
  view->command("btFitHeight")->trigger();
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  QWindow* window = view->windowHandle();
  ASSERT_NE(window, nullptr);
  ReadingSession& session = view->reading().session();
  QTreeWidget* list = view->control<QTreeWidget>("lsFileList");
  session.waitForPrefetch();
  const int before = session.decodeCount();

  // Queued all at once, as keys wait while a page loads; the window hands
  // each to the control that has the focus then, as it does a typed key.
  for (int i = 0; i < 40; ++i) {
    QCoreApplication::postEvent(window,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier));
    QCoreApplication::postEvent(
        window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier));
  }
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return view->reading().pageInfo().fileName == pageName(41); }, 20000))
      << view->reading().pageInfo().fileName.toStdString() << " shown; "
      << list->selectedItems().size() << " rows selected";
  session.waitForPrefetch();
  QTest::qWait(20);  // any key still queued would turn on from here

  EXPECT_EQ(view->reading().pageInfo().fileName, pageName(41));
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(list->indexOfTopLevelItem(selected.first()), 40);
  // Page 41 and its neighbours at most; no page on the way.
  EXPECT_LE(session.decodeCount() - before, 4);
  for (int page = 4; page <= 39; ++page) {
    EXPECT_FALSE(session.isCached(pagePath(page))) << page;
    EXPECT_EQ(session.worker()->timesDecoded(pagePath(page)), 0) << page;
  }
  for (int page = 1; page <= 44; ++page)
    EXPECT_LE(session.worker()->timesDecoded(pagePath(page)), 1) << page;
}

}  // namespace
}  // namespace zelk
