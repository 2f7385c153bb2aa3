#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace zelk {

// The window's two full screens, without widgets: the toolbar's full screen,
// which hides only the tool bars, and the one that shows only the page on a
// dark surround and hides the pointer once it has been still a while. Either
// may be on, or both (the page alone from the toolbar's full screen); Esc
// leaves the page alone first. The window does what the hooks ask and shows
// the state on its buttons and items (showState).
class FullScreenModes : public QObject {
  Q_OBJECT
 public:
  // In the full screen that shows only the page, the pointer is hidden once
  // it has been still this long.
  static constexpr int kPointerStillMs = 2000;

  struct Window {
    std::function<void()> showFullScreen;
    std::function<void()> showNormal;
    std::function<Qt::WindowStates()> windowState;
    std::function<void(Qt::WindowStates)> setWindowState;
    std::function<void(bool)> setToolBarsVisible;
    // Hides the parts around the page that show (menu bar, tool bars, page
    // list, status bar), and shows again those it hid.
    std::function<void()> hideAroundPage;
    std::function<void()> showAroundPage;
    // The page view's dark surround and its watch on the pointer; off, the
    // pointer shows again.
    std::function<void(bool)> setPageAlone;
    std::function<void(bool)> setPointerHidden;
    // The buttons, check marks and the Esc item follow the state.
    std::function<void()> showState;
    // The page is laid out again for the room it has now.
    std::function<void()> layOut;
  };
  explicit FullScreenModes(Window window, QObject* parent = nullptr);

  // The toolbar's full screen.
  bool fullScreen() const { return fullScreen_; }
  // The full screen that shows only the page.
  bool pageOnly() const { return pageOnly_; }
  // Esc and its pop-up item serve whichever full screen is on.
  bool escapeEnabled() const { return fullScreen_ || pageOnly_; }

  // Switches the toolbar's full screen on if it was off and off if it was
  // on; off, the window is a normal (restored) one.
  void toggleFullScreen();
  // The page alone on, or off: off, the window takes the state it had
  // before and the parts hidden for it show again.
  void setPageOnly(bool on);
  // Esc: leaves the page alone if it is on, else the toolbar's full screen.
  void escape();
  // The pointer moved over the window: it shows, and hides again once still.
  void pointerMoved();
  // The timer that hides the still pointer; its object name is "pointerTimer".
  QTimer* pointerTimer() { return &pointerTimer_; }

 private:
  Window w_;
  bool fullScreen_ = false;
  bool pageOnly_ = false;
  Qt::WindowStates statesBeforePageOnly_;
  QTimer pointerTimer_;
};

}  // namespace zelk
