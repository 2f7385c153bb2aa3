// The window's two full screens without a window: the hooks record what the
// window is asked to do.

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QStringList>

#include "app/full_screen_modes.h"

namespace zelk {
namespace {

// The fixture gives FullScreenModes hooks that log a short tag for each request into calls_, so
// each test compares the exact sequence of requests with no real window.
class FullScreenModesTest : public ::testing::Test {
 protected:
  FullScreenModes::Window window() {
    FullScreenModes::Window w;
    // The show and state hooks also update state_, so windowState reports whatever the modes last
    // asked for.
    w.showFullScreen = [this] {
      calls_ << "full";
      state_ = Qt::WindowFullScreen;
    };
    w.showNormal = [this] {
      calls_ << "normal";
      state_ = Qt::WindowNoState;
    };
    w.windowState = [this] { return state_; };
    w.setWindowState = [this](Qt::WindowStates s) {
      calls_ << QStringLiteral("state %1").arg(s.toInt());
      state_ = s;
    };
    w.setToolBarsVisible = [this](bool v) { calls_ << (v ? "bars" : "no bars"); };
    w.hideAroundPage = [this] { calls_ << "hide around"; };
    w.showAroundPage = [this] { calls_ << "show around"; };
    w.setPageAlone = [this](bool on) { calls_ << (on ? "alone" : "not alone"); };
    w.setPointerHidden = [this](bool h) { calls_ << (h ? "pointer hidden" : "pointer shown"); };
    // Logs three digits, one each for fullScreen, pageOnly and escapeEnabled as 0 or 1, so "show
    // 101" means full screen, not page alone, Esc enabled.
    w.showState = [this] {
      calls_ << QStringLiteral("show %1%2%3")
                    .arg(modes_.fullScreen())
                    .arg(modes_.pageOnly())
                    .arg(modes_.escapeEnabled());
    };
    w.layOut = [this] { calls_ << "lay out"; };
    return w;
  }
  // Empties the log on each call, so each expectation sees only the calls made since the previous
  // take.
  QStringList take() { return std::exchange(calls_, {}); }
  // Fires the timer's timeout at once, without waiting out its interval.
  void pointerStill() { ASSERT_TRUE(QMetaObject::invokeMethod(modes_.pointerTimer(), "timeout")); }

  QStringList calls_;
  // Starts maximized, so the tests can see that leaving the page alone restores this state and not
  // a normal window.
  Qt::WindowStates state_ = Qt::WindowMaximized;
  // Declared after calls_ and state_, which window()'s hooks use, so both exist before modes_ is
  // constructed.
  FullScreenModes modes_{window()};
};

TEST_F(FullScreenModesTest, TheToolbarsFullScreenHidesTheBarsAndLeavesToANormalWindow) {
  EXPECT_FALSE(modes_.escapeEnabled());
  modes_.toggleFullScreen();
  EXPECT_EQ(take(), (QStringList{"full", "no bars", "show 101"}));
  modes_.toggleFullScreen();
  EXPECT_EQ(take(), (QStringList{"normal", "bars", "show 000"}));
  // Esc outside the page alone is the toolbar's full screen's.
  modes_.toggleFullScreen();
  take();
  modes_.escape();
  EXPECT_EQ(take(), (QStringList{"normal", "bars", "show 000"}));
}

TEST_F(FullScreenModesTest, ThePageAloneGivesBackTheWindowsStateAndItsParts) {
  modes_.setPageOnly(true);
  EXPECT_EQ(take(), (QStringList{"hide around", "full", "alone", "show 011", "lay out"}));
  EXPECT_TRUE(modes_.pointerTimer()->isActive());
  modes_.setPageOnly(true);  // on already: nothing
  EXPECT_TRUE(take().isEmpty());
  modes_.escape();
  // Leaving the page alone restores the saved state through setWindowState and does not call
  // showNormal.
  EXPECT_EQ(take(),
            (QStringList{"not alone", QStringLiteral("state %1").arg(int(Qt::WindowMaximized)),
                         "show around", "show 000", "lay out"}));
  EXPECT_FALSE(modes_.pointerTimer()->isActive());
  EXPECT_EQ(state_, Qt::WindowMaximized);
}

// From the toolbar's full screen, Esc leaves the page alone first, back to
// that full screen, then leaves it.
TEST_F(FullScreenModesTest, EscLeavesThePageAloneFirstThenTheToolbarsFullScreen) {
  modes_.toggleFullScreen();
  modes_.setPageOnly(true);
  take();
  modes_.escape();
  EXPECT_FALSE(modes_.pageOnly());
  EXPECT_TRUE(modes_.fullScreen());
  EXPECT_TRUE(modes_.escapeEnabled());
  // The page alone was entered from the toolbar's full screen, so the restored state is full
  // screen.
  EXPECT_TRUE(take().contains(QStringLiteral("state %1").arg(int(Qt::WindowFullScreen))));
  modes_.escape();
  EXPECT_FALSE(modes_.escapeEnabled());
  EXPECT_EQ(take(), (QStringList{"normal", "bars", "show 000"}));
}

TEST_F(FullScreenModesTest, ThePointerHidesWhenStillOnlyWhileThePageIsAlone) {
  EXPECT_EQ(modes_.pointerTimer()->objectName(), QStringLiteral("pointerTimer"));
  EXPECT_EQ(modes_.pointerTimer()->interval(), FullScreenModes::kPointerStillMs);
  // Outside the page alone, a timer tick and a pointer move log nothing, and the timer stays
  // stopped.
  pointerStill();
  modes_.pointerMoved();
  EXPECT_TRUE(take().isEmpty());
  EXPECT_FALSE(modes_.pointerTimer()->isActive());

  modes_.setPageOnly(true);
  take();
  pointerStill();
  EXPECT_EQ(take(), QStringList{"pointer hidden"});
  modes_.pointerMoved();
  EXPECT_EQ(take(), QStringList{"pointer shown"});
  // Moving the pointer restarts the timer, so the pointer hides again once it has been still for a
  // full interval.
  EXPECT_TRUE(modes_.pointerTimer()->isActive());
  modes_.setPageOnly(false);
  take();
  pointerStill();
  EXPECT_TRUE(take().isEmpty());
}

}  // namespace
}  // namespace zelk
