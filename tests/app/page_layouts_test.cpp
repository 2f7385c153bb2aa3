// The continuous and spread layouts and trimmed margins in the real window,
// offscreen: the reading position following the page that fills the view,
// spreads of an odd page count either way round, the layout kept across a
// restart, and the shown page cut to its ink.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "app/command_line.h"
#include "app/page_view.h"
#include "app/zelk_view.h"
#include "platform/configure_settings.h"
#include "testkit/page_fixtures.h"
#include "testkit/scripted_dialogs.h"

namespace zelk {
namespace {

using test::BiLevel;
using test::PdgPage;

QString PageName(int number) {
  return QStringLiteral("%1.pdg").arg(number, 6, 10, QLatin1Char('0'));
}

// A book of text pages of 400 x 600 whose ink lies in a box well inside
// the page (50..349 across, 100..449 down).
class PageLayouts : public ::testing::Test {
 protected:
  void SetUp() override {
    clearSettings();
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override { clearSettings(); }
  static void clearSettings() {
    QSettings(RegsConfigure::kOrganization, RegsConfigure::kApplication).clear();
  }
  void writeBook(int pages) {
    const QByteArray record = PdgPage(BiLevel(400, 600, [](int x, int y) {
      return x >= 50 && x < 350 && y >= 100 && y < 450 && (y / 8) % 2 == 0;
    }));
    for (int i = 1; i <= pages; ++i) {
      QFile file(dir_.filePath(PageName(i)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(record);
    }
  }
  std::unique_ptr<TZelkView> start(QStringList options = {}) const {
    QStringList arguments{QStringLiteral("zelk-viewer")};
    arguments << options << dir_.filePath(PageName(1));
    auto view = std::make_unique<TZelkView>(arguments);
    view->resize(900, 700);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
    return view;
  }
  // A key as the reader presses it: at the control with the focus.
  static void press(TZelkView& view, Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &view, key);
  }
  static PageView* pane(TZelkView& view) { return view.control<PageView>("scBookPanel"); }
  static QString counter(TZelkView& view) {
    return view.sbInfoPanel(TZelkView::kPageCounterPanel)->text();
  }
  static int selectedRow(TZelkView& view) {
    const QList<QTreeWidgetItem*> selected =
        view.control<QTreeWidget>("lsFileList")->selectedItems();
    return selected.size() == 1
               ? view.control<QTreeWidget>("lsFileList")->indexOfTopLevelItem(selected.first())
               : -1;
  }
  QString placeOf(TZelkView& view) const {
    const ReadingPlace* place =
        view.readingPlaces().find(view.reading().location(), BookKind::Folder);
    return place ? place->page : QString();
  }
  // The pages of the shown spread as they stand from left to right.
  static std::vector<int> leftToRight(TZelkView& view) {
    std::vector<PagePlace> places = pane(view)->pageLayout().places;
    std::sort(places.begin(), places.end(),
              [](const PagePlace& a, const PagePlace& b) { return a.rect.x() < b.rect.x(); });
    std::vector<int> out;
    for (const PagePlace& p : places) out.push_back(p.index);
    return out;
  }

  test::ScopedScriptedDialogs dialogs_;
  QTemporaryDir dir_;
};

TEST_F(PageLayouts, ContinuousScrollingAcrossAPageUpdatesTheCounterTheListAndThePlace) {
  writeBook(40);
  auto view = start({QStringLiteral("--layout"), QStringLiteral("continuous")});
  PageView* view_ = pane(*view);
  ASSERT_EQ(view_->layout(), PageLayoutKind::Continuous);
  EXPECT_TRUE(view->command("Continuous1")->isChecked());
  EXPECT_FALSE(view->command("SinglePage1")->isChecked());
  EXPECT_EQ(counter(*view), QStringLiteral("第 1/40 页"));
  // The scroll bar spans the book; only the pages in or near the view were
  // decoded.
  const PagePlace* first = view_->pageLayout().place(0);
  ASSERT_NE(first, nullptr);
  QScrollBar* bar = view_->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 39 * first->rect.height());
  EXPECT_LE(view->reading().session().decodeCount(), 6);

  // Page Down scrolls by a screen less the overlap until page 2 fills more
  // of the view than page 1.
  const int step = view_->viewport()->height() - 30;
  int presses = 0;
  while (view_->pageFillingView() == 0 && presses < 20) {
    const int before = bar->value();
    press(*view, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), before + step);
    ++presses;
  }
  ASSERT_EQ(view_->pageFillingView(), 1);
  EXPECT_EQ(counter(*view), QStringLiteral("第 2/40 页"));
  EXPECT_EQ(selectedRow(*view), 1);
  EXPECT_EQ(view->reading().current(), 1);
  EXPECT_EQ(placeOf(*view), PageName(2));
  // Both pages in view are there to be drawn, not blank paper.
  for (int index : view_->pagesInView()) EXPECT_TRUE(view_->holdsPage(index)) << index;

  // The wheel's and the arrows' steps cross back into page 1.
  view->setProperty("tag", 1);
  while (view_->pageFillingView() == 1) press(*view, Qt::Key_Up);
  EXPECT_EQ(counter(*view), QStringLiteral("第 1/40 页"));
  EXPECT_EQ(selectedRow(*view), 0);
  EXPECT_EQ(placeOf(*view), PageName(1));

  // A turn command goes to its page's top.
  view->command("btLast")->trigger();
  EXPECT_EQ(counter(*view), QStringLiteral("第 40/40 页"));
  EXPECT_EQ(bar->value(), view_->pageLayout().place(39)->rect.top() - kPageGap);
  EXPECT_EQ(view_->pageFillingView(), 39);
  EXPECT_TRUE(view_->holdsPage(39));
  view->command("btFirst")->trigger();
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(counter(*view), QStringLiteral("第 1/40 页"));
}

TEST_F(PageLayouts, SpreadsOfAnOddCountWithAndWithoutTheCoverAloneInBothDirections) {
  writeBook(5);
  auto view = start({QStringLiteral("--layout=spread")});
  ASSERT_EQ(pane(*view)->layout(), PageLayoutKind::Spread);
  const struct {
    const char* step;
    const char* command;  // nullptr: Page Down
    std::vector<int> shown;
    const char* counter;
  } steps[] = {
      {"the cover alone", "", {0}, "第 1/5 页"},
      {"a turn", nullptr, {1, 2}, "第 2/5 页"},
      {"another", nullptr, {3, 4}, "第 4/5 页"},
      {"right to left: the next page on the left", "RightToLeft1", {4, 3}, "第 4/5 页"},
      {"back", "btPrior", {2, 1}, "第 2/5 页"},
      {"no cover alone: the pages pair from the first", "CoverAlone1", {1, 0}, "第 2/5 页"},
      {"a turn", nullptr, {3, 2}, "第 3/5 页"},
      {"the last page alone", nullptr, {4}, "第 5/5 页"},
      {"left to right again", "RightToLeft1", {4}, "第 5/5 页"},
      {"back", "btPrior", {2, 3}, "第 3/5 页"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    if (!s.command) {
      press(*view, Qt::Key_PageDown);
    } else if (*s.command) {
      view->command(QString::fromLatin1(s.command))->trigger();
    }
    EXPECT_EQ(leftToRight(*view), s.shown);
    EXPECT_EQ(counter(*view), QString::fromUtf8(s.counter));
    for (int index : s.shown) EXPECT_TRUE(pane(*view)->holdsPage(index)) << index;
  }
  // A quarter turn turns each page of the spread: both lie on their sides,
  // still side by side; the next spread keeps the turn.
  view->command("Rotate901")->trigger();
  EXPECT_EQ(leftToRight(*view), (std::vector<int>{2, 3}));
  for (const PagePlace& p : pane(*view)->pageLayout().places)
    EXPECT_GT(p.rect.width(), p.rect.height()) << p.index;
  press(*view, Qt::Key_PageDown);
  EXPECT_EQ(leftToRight(*view), (std::vector<int>{4}));
  EXPECT_GT(pane(*view)->pageLayout().places[0].rect.width(),
            pane(*view)->pageLayout().places[0].rect.height());
}

TEST_F(PageLayouts, TheLayoutAndItsChoicesAreKeptAcrossARestart) {
  writeBook(3);
  {
    auto view = start();
    EXPECT_EQ(pane(*view)->layout(), PageLayoutKind::Single);
    EXPECT_TRUE(view->command("SinglePage1")->isChecked());
    EXPECT_TRUE(view->command("CoverAlone1")->isChecked());
    view->command("Spread1")->trigger();
    view->command("RightToLeft1")->trigger();
    view->command("CoverAlone1")->trigger();
    view->command("TrimMargins1")->trigger();
    view->close();
  }
  QSettings settings(RegsConfigure::kOrganization, RegsConfigure::kApplication);
  EXPECT_EQ(settings.value(QStringLiteral("View/Layout")).toString(), QStringLiteral("spread"));
  {
    auto view = start();
    EXPECT_EQ(pane(*view)->layout(), PageLayoutKind::Spread);
    EXPECT_TRUE(view->command("Spread1")->isChecked());
    EXPECT_FALSE(view->command("SinglePage1")->isChecked());
    EXPECT_TRUE(view->command("RightToLeft1")->isChecked());
    EXPECT_FALSE(view->command("CoverAlone1")->isChecked());
    EXPECT_TRUE(view->command("TrimMargins1")->isChecked());
    EXPECT_EQ(leftToRight(*view), (std::vector<int>{1, 0}));
    view->command("SinglePage1")->trigger();
    view->close();
  }
  {
    // The command line's layout wins over the one kept, and is kept in turn.
    auto view = start({QStringLiteral("--layout"), QStringLiteral("continuous")});
    EXPECT_EQ(pane(*view)->layout(), PageLayoutKind::Continuous);
    view->close();
  }
  EXPECT_EQ(QSettings(RegsConfigure::kOrganization, RegsConfigure::kApplication)
                .value(QStringLiteral("View/Layout"))
                .toString(),
            QStringLiteral("continuous"));
  {
    auto view = start({QStringLiteral("--layout"), QStringLiteral("single")});
    EXPECT_EQ(pane(*view)->layout(), PageLayoutKind::Single);
    EXPECT_TRUE(pane(*view)->plBase->isVisible());
  }
}

TEST_F(PageLayouts, TrimmingCutsTheShownPageToItsInkInEveryLayout) {
  writeBook(3);
  auto view = start();
  PageView* view_ = pane(*view);
  ASSERT_EQ(view_->pageSize(), QSize(400, 600));
  const QSize sheet = view_->plBase->size();
  view->command("TrimMargins1")->trigger();
  // The ink box (300 x 350, less its last blank stripe) with an even border
  // of 8 pixels, a fiftieth of the shorter side.
  const QSize trimmed = view_->pageSize();
  EXPECT_LT(trimmed.width(), 400);
  EXPECT_LT(trimmed.height(), 600);
  EXPECT_NEAR(trimmed.width(), 300 + 16, 2);
  EXPECT_NEAR(trimmed.height(), 350 + 16, 10);
  // Fit width fits the trimmed page: the sheet keeps its width and takes the
  // cut page's proportions.
  EXPECT_EQ(view_->plBase->width(), sheet.width());
  EXPECT_LT(view_->plBase->height(), sheet.height());
  // The next page is cut too; off again, the whole page.
  view->command("btNext")->trigger();
  EXPECT_EQ(view_->pageSize(), trimmed);
  view->command("TrimMargins1")->trigger();
  EXPECT_EQ(view_->pageSize(), QSize(400, 600));
  EXPECT_EQ(view_->plBase->size(), sheet);

  // In the continuous layout every page in view takes its cut size.
  view->command("Continuous1")->trigger();
  const QRect whole = view_->pageLayout().place(1)->rect;
  view->command("TrimMargins1")->trigger();
  const QRect cut = view_->pageLayout().place(1)->rect;
  EXPECT_EQ(cut.width(), whole.width());
  EXPECT_LT(cut.height(), whole.height());
  EXPECT_NEAR(static_cast<double>(cut.height()) / cut.width(),
              static_cast<double>(trimmed.height()) / trimmed.width(), 0.02);
}

TEST(ViewOptions, TheLayoutAndTheDirectionAreTakenOutBeforeThePagePath) {
  const struct {
    QStringList arguments;
    std::optional<PageLayoutKind> layout;
    bool rightToLeft;
    QStringList rest;
    bool problem;
  } cases[] = {
      {{"v", "/b/1.pdg"}, std::nullopt, false, {"v", "/b/1.pdg"}, false},
      {{"v", "--layout", "spread", "--rtl", "/b/1.pdg"},
       PageLayoutKind::Spread,
       true,
       {"v", "/b/1.pdg"},
       false},
      {{"v", "/b/1.pdg", "--layout=continuous"},
       PageLayoutKind::Continuous,
       false,
       {"v", "/b/1.pdg"},
       false},
      {{"v", "--layout", "Spread"}, std::nullopt, false, {"v"}, true},
      {{"v", "--layout"}, std::nullopt, false, {"v"}, true},
      {{"v", "--", "--rtl"}, std::nullopt, false, {"v", "--rtl"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    const ViewArguments parsed = takeViewOptions(c.arguments);
    EXPECT_EQ(parsed.layout, c.layout);
    EXPECT_EQ(parsed.rightToLeft, c.rightToLeft);
    EXPECT_EQ(parsed.rest, c.rest);
    EXPECT_EQ(!parsed.problem.isEmpty(), c.problem);
  }
}

}  // namespace
}  // namespace zelk
