// The first start (no window layout stored) on a screen of 1280 x 800: the
// window opens wide enough to show the menu bar, both toolbars and every
// status panel whole; in a narrower window the panels cut their texts in the
// middle and show them whole as tooltips, and the page counter is never cut.

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <iostream>
#include <memory>

#include "app/zelk_view.h"
#include "shaded_book.h"

namespace zelk {
namespace {

class FirstStart : public test::ShadedBookTest {
 protected:
  std::unique_ptr<TZelkView> openOn(int page) {
    auto view = openShown(page);
    // The clock panel has its text from the first tick on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->sbInfoPanel(8)->text().isEmpty(); }, 5000));
    return view;
  }
  // A panel shows its text whole: wide enough for it, and no tooltip (which
  // a cut text gets).
  static bool shownWhole(const QLabel* panel) {
    return panel->width() >= panel->fontMetrics().horizontalAdvance(panel->text()) &&
           panel->toolTip().isEmpty();
  }
  // Resizes the shown window and waits until the status panels are laid out
  // for the new width.
  static void resizeTo(TZelkView& view, int width) {
    view.resize(width, TZelkView::kDesignHeight);
    const QWidget* row = view.sbInfoPanel(0)->parentWidget();
    const QLabel* last = view.sbInfoPanel(TZelkView::kStatusPanels - 1);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return view.width() == width && row->width() < width &&
                 last->geometry().right() == row->width() - 1;
        },
        5000));
  }
};

TEST_F(FirstStart, OpensWideEnoughForEveryToolbarAndStatusPanel) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1280, 800));
  writeBook(300, {40, 60});
  auto view = openOn(3);
  ASSERT_EQ(view->sbInfoPanel(0)->text(), QStringLiteral("File:000003.pdg"));
  ASSERT_EQ(view->sbInfoPanel(TZelkView::kPageCounterPanel)->text(), QStringLiteral("第 3/300 页"));
  std::cout << "first start: " << view->width() << " x " << view->height() << '\n';
  EXPECT_GT(view->width(), TZelkView::kDesignWidth);
  EXPECT_GE(view->height(), TZelkView::kDesignHeight);
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(view->geometry()));

  for (int i = 0; i < TZelkView::kStatusPanels; ++i) {
    const QLabel* panel = view->sbInfoPanel(i);
    EXPECT_FALSE(panel->text().isEmpty()) << i;
    EXPECT_TRUE(shownWhole(panel))
        << i << ": " << panel->text().toStdString() << " in " << panel->width();
  }
  // Every toolbar shows all its buttons: no extension button holds any.
  for (QToolBar* bar : {view->control<QToolBar>("ToolBar1"), view->control<QToolBar>("ToolBar2")}) {
    SCOPED_TRACE(bar->objectName().toStdString());
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
      if (button->objectName() == QLatin1String("qt_toolbar_ext_button")) {
        EXPECT_FALSE(button->isVisible());
      }
    }
    for (QAction* action : bar->actions()) {
      QWidget* widget = bar->widgetForAction(action);
      if (!widget || action->isSeparator()) continue;
      EXPECT_TRUE(widget->isVisible()) << action->objectName().toStdString();
      EXPECT_TRUE(bar->rect().contains(widget->geometry())) << action->objectName().toStdString();
    }
  }
  // The menu bar holds every menu on one line.
  EXPECT_LE(view->menuBar()->sizeHint().width(), view->width());
}

// Narrower than the panels need: texts are cut in the middle and whole in
// their tooltips, every panel stays in sight, and the page counter keeps
// its whole text down to a very narrow window.
TEST_F(FirstStart, NarrowWindowsCutPanelTextsInTheMiddleButNeverThePageCounter) {
  writeBook(300, {40, 60});
  auto view = openOn(123);
  const QLabel* counter = view->sbInfoPanel(TZelkView::kPageCounterPanel);
  ASSERT_EQ(counter->text(), QStringLiteral("第 123/300 页"));
  for (const int width : {732, 520, 400}) {
    SCOPED_TRACE(width);
    resizeTo(*view, width);
    EXPECT_TRUE(shownWhole(counter)) << counter->width();
    int cut = 0;
    for (int i = 0; i < TZelkView::kStatusPanels; ++i) {
      const QLabel* panel = view->sbInfoPanel(i);
      EXPECT_GT(panel->width(), 0) << i;
      if (shownWhole(panel)) continue;
      ++cut;
      EXPECT_EQ(panel->toolTip(), panel->text()) << i;
    }
    EXPECT_GT(cut, 0);
  }
  // Wide again: nothing cut, no tooltips left behind.
  resizeTo(*view, 1200);
  for (int i = 0; i < TZelkView::kStatusPanels; ++i)
    EXPECT_TRUE(shownWhole(view->sbInfoPanel(i))) << i;
}

}  // namespace
}  // namespace zelk
