// The colours and modes a reader switches while reading, in the real window
// offscreen: new ink and paper shown at once, the night colours kept across
// runs, and the full screen that shows only the page.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <memory>
#include <optional>

#include "app/color_panel.h"
#include "app/page_view.h"
#include "app/view_commands.h"
#include "app/zelk_view.h"
#include "platform/configure_settings.h"
#include "testkit/page_fixtures.h"
#include "testkit/scripted_dialogs.h"

namespace zelk {
namespace {

using test::BiLevel;
using test::PdgPage;

// The figure's blue, as its JPEG gives it back.
bool IsFigureBlue(QRgb c) {
  return qRed(c) < 16 && qGreen(c) < 16 && qBlue(c) > 239;
}

// A book of one text page of 400 x 600: ink on its left half, paper on its
// right, and a blue figure at the top of the right half.
class ReadingModes : public ::testing::Test {
 protected:
  void SetUp() override {
    clearSettings();
    ASSERT_TRUE(dir_.isValid());
    PdgEncodeOptions options;
    options.figures.push_back(
        {200, 0, 300, 100, test::JpegBytes(test::Solid(50, 50, qRgb(0, 0, 255)))});
    QFile file(page());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PdgPage(BiLevel(400, 600, [](int x, int) { return x < 200; }), options));
  }
  void TearDown() override { clearSettings(); }
  static void clearSettings() {
    QSettings(RegsConfigure::kOrganization, RegsConfigure::kApplication).clear();
  }
  QString page() const { return dir_.filePath(QStringLiteral("000001.pdg")); }

  std::unique_ptr<TZelkView> start() const {
    auto view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer"), page()});
    view->resize(900, 700);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
    return view;
  }

  // What the page view paints: the whole page as its tiles show it, sampled at a point given
  // as fractions of the page (the page fills the control).
  static QRgb shownAt(TZelkView& view, double fx, double fy) {
    const QImage& shown = view.control<PageImageView>("imPDGImage")->wholeImage();
    EXPECT_FALSE(shown.isNull());
    if (shown.isNull()) return 0;
    return shown.pixel(static_cast<int>(fx * shown.width()), static_cast<int>(fy * shown.height()));
  }
  struct Shown {
    QRgb ink, paper, figure;
  };
  static Shown shown(TZelkView& view) {
    return {shownAt(view, 0.25, 0.6), shownAt(view, 0.75, 0.6), shownAt(view, 0.625, 0.08)};
  }
  static QRgb surround(TZelkView& view) {
    return view.control<PageView>("scBookPanel")
        ->viewport()
        ->palette()
        .color(QPalette::Window)
        .rgb();
  }

  test::ScopedScriptedDialogs dialogs_;
  QTemporaryDir dir_;
};

TEST_F(ReadingModes, ANewInkOrPaperColourRedrawsTheShownPageAtOnce) {
  auto view = start();
  ASSERT_EQ(shown(*view).ink, kPageBlack);
  ASSERT_EQ(shown(*view).paper, kPageWhite);
  const struct {
    const char* name;
    const char* command;
    std::optional<QColor> chosen;  // nullopt: the dialog is cancelled
    QRgb ink, paper;
  } cases[] = {
      {"ink from the menu", "SetForegroundColor1", QColor(200, 0, 0), qRgb(200, 0, 0), kPageWhite},
      {"paper from the menu", "SetBackgroundColor1", QColor(250, 240, 200), qRgb(200, 0, 0),
       qRgb(250, 240, 200)},
      {"cancelled", "SetForegroundColor1", std::nullopt, qRgb(200, 0, 0), qRgb(250, 240, 200)},
      {"ink again", "SetForegroundColor1", QColor(0, 0, 90), qRgb(0, 0, 90), qRgb(250, 240, 200)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_->queueColour(c.chosen);
    view->command(QString::fromLatin1(c.command))->trigger();
    const Shown now = shown(*view);
    EXPECT_EQ(now.ink, c.ink);
    EXPECT_EQ(now.paper, c.paper);
    EXPECT_TRUE(IsFigureBlue(now.figure)) << std::hex << now.figure;
  }
  // Fast mode puts black on white back at once too.
  view->command("FastMode1")->trigger();
  EXPECT_EQ(shown(*view).ink, kPageBlack);
  EXPECT_EQ(shown(*view).paper, kPageWhite);
}

TEST_F(ReadingModes, TheNightColoursToggleWithOneKeyAndAreKeptAcrossARestart) {
  const QRgb nightInk = colorFromRef(kNightInk).rgb();
  const QRgb nightPaper = colorFromRef(kNightPaper).rgb();
  ASSERT_GT(qGray(nightInk), 160);
  ASSERT_LT(qGray(nightPaper), 60);
  {
    auto view = start();
    EXPECT_FALSE(view->command("Night1")->isChecked());
    EXPECT_EQ(surround(*view), PageView::kBoxColour);
    QTest::keyClick(view.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(view->command("Night1")->isChecked());
    Shown night = shown(*view);
    EXPECT_EQ(night.ink, nightInk);
    EXPECT_EQ(night.paper, nightPaper);
    EXPECT_TRUE(IsFigureBlue(night.figure)) << std::hex << night.figure;
    EXPECT_LT(qGray(surround(*view)), 40);

    // Off again: the day's colours and the usual surround come back.
    QTest::keyClick(view.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(view->command("Night1")->isChecked());
    EXPECT_EQ(shown(*view).ink, kPageBlack);
    EXPECT_EQ(shown(*view).paper, kPageWhite);
    EXPECT_EQ(surround(*view), PageView::kBoxColour);

    // The menu item turns them on; the run ends with them on.
    view->command("Night1")->trigger();
    EXPECT_EQ(shown(*view).paper, nightPaper);
    view->close();
  }
  EXPECT_TRUE(QSettings(RegsConfigure::kOrganization, RegsConfigure::kApplication)
                  .value(QStringLiteral("View/Night"))
                  .toBool());
  {
    auto view = start();
    EXPECT_TRUE(view->command("Night1")->isChecked());
    Shown night = shown(*view);
    EXPECT_EQ(night.ink, nightInk);
    EXPECT_EQ(night.paper, nightPaper);
    EXPECT_TRUE(IsFigureBlue(night.figure)) << std::hex << night.figure;
    EXPECT_LT(qGray(surround(*view)), 40);
    // Turned off after a restart, the stored day colours come back.
    view->command("Night1")->trigger();
    EXPECT_EQ(shown(*view).ink, kPageBlack);
    EXPECT_EQ(shown(*view).paper, kPageWhite);
    view->close();
  }
  EXPECT_FALSE(QSettings(RegsConfigure::kOrganization, RegsConfigure::kApplication)
                   .value(QStringLiteral("View/Night"))
                   .toBool());
}

// What the window shows of its parts.
struct Parts {
  bool menu, toolBars, pageList, statusBar, fullScreen, darkSurround, escapeEnabled;
  bool operator==(const Parts&) const = default;
};

void PrintTo(const Parts& p, std::ostream* os) {
  *os << "menu " << p.menu << " toolbars " << p.toolBars << " list " << p.pageList << " status "
      << p.statusBar << " full " << p.fullScreen << " dark " << p.darkSurround << " esc "
      << p.escapeEnabled;
}

Parts PartsOf(TZelkView& view) {
  bool bars = true;
  for (QToolBar* bar : view.findChildren<QToolBar*>()) bars = bars && bar->isVisible();
  return {view.menuBar()->isVisible(),
          bars,
          view.control<QTreeWidget>("lsFileList")->isVisible(),
          view.statusBar()->isVisible(),
          view.isFullScreen(),
          qGray(view.control<PageView>("scBookPanel")->surround().rgb()) < 40,
          view.command("Escapefullscreenmode1")->isEnabled()};
}

TEST_F(ReadingModes, F11ShowsOnlyThePageOnADarkSurroundAndEscLeaves) {
  auto view = start();
  const Parts normal{true, true, true, true, false, false, false};
  const Parts pageOnly{false, false, false, false, true, true, true};
  EXPECT_EQ(PartsOf(*view), normal);

  QTest::keyClick(view.get(), Qt::Key_F11);
  EXPECT_EQ(PartsOf(*view), pageOnly);
  EXPECT_TRUE(view->command("PageOnly1")->isChecked());
  // The page still fills the width of the screen.
  EXPECT_EQ(shown(*view).ink, kPageBlack);
  QTest::keyClick(view.get(), Qt::Key_Escape);
  EXPECT_EQ(PartsOf(*view), normal);
  EXPECT_FALSE(view->command("PageOnly1")->isChecked());

  // The View menu item does the same, and F11 leaves it too; a page list
  // hidden beforehand stays hidden.
  view->command("btHidePages")->trigger();
  view->command("PageOnly1")->trigger();
  EXPECT_EQ(PartsOf(*view), pageOnly);
  QTest::keyClick(view.get(), Qt::Key_F11);
  Parts listHidden = normal;
  listHidden.pageList = false;
  EXPECT_EQ(PartsOf(*view), listHidden);
  view->command("btHidePages")->trigger();

  // The toolbar's full screen keeps its own ways: only the tool bars go, the
  // surround stays, and Esc leaves it.
  view->command("btFullScreen")->trigger();
  EXPECT_EQ(PartsOf(*view), (Parts{true, false, true, true, true, false, true}));
  QTest::keyClick(view.get(), Qt::Key_Escape);
  EXPECT_EQ(PartsOf(*view), normal);
  EXPECT_FALSE(view->command("btFullScreen")->isChecked());

  // Page only from that full screen: Esc goes back to it, then out of it.
  view->command("btFullScreen")->trigger();
  QTest::keyClick(view.get(), Qt::Key_F11);
  EXPECT_EQ(PartsOf(*view), pageOnly);
  QTest::keyClick(view.get(), Qt::Key_Escape);
  EXPECT_EQ(PartsOf(*view), (Parts{true, false, true, true, true, false, true}));
  QTest::keyClick(view.get(), Qt::Key_Escape);
  EXPECT_EQ(PartsOf(*view), normal);
}

TEST_F(ReadingModes, ThePointerHidesOverThePageWhenStillAndComesBackOnAMove) {
  auto view = start();
  auto* image = view->control<PageImageView>("imPDGImage");
  auto* timer = view->findChild<QTimer*>(QStringLiteral("pointerTimer"));
  ASSERT_NE(timer, nullptr);
  const auto still = [&] { ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout")); };
  const auto move = [&] {
    QMouseEvent event(QEvent::MouseMove, QPointF(20, 20), image->mapToGlobal(QPointF(20, 20)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(image, &event);
  };

  // Outside the page-only full screen the pointer never hides.
  EXPECT_FALSE(timer->isActive());
  still();
  EXPECT_EQ(image->cursor().shape(), Qt::PointingHandCursor);

  QTest::keyClick(view.get(), Qt::Key_F11);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(image->cursor().shape(), Qt::PointingHandCursor);
  still();
  EXPECT_EQ(image->cursor().shape(), Qt::BlankCursor);
  EXPECT_EQ(view->control<PageView>("scBookPanel")->viewport()->cursor().shape(), Qt::BlankCursor);
  move();
  EXPECT_EQ(image->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(timer->isActive());
  still();
  EXPECT_EQ(image->cursor().shape(), Qt::BlankCursor);

  // Leaving shows it again for good.
  QTest::keyClick(view.get(), Qt::Key_Escape);
  EXPECT_EQ(image->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_FALSE(timer->isActive());
  still();
  EXPECT_EQ(image->cursor().shape(), Qt::PointingHandCursor);
}

}  // namespace
}  // namespace zelk
