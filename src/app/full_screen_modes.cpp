/*
 * Carries out the two full screens through the window's hooks. Each switch sets its flag, asks the
 * window to change, and then calls showState so the buttons follow. Only the page-alone mode runs
 * the single-shot pointer timer, which each pointer move restarts.
 */
#include "app/full_screen_modes.h"

namespace zelk {

FullScreenModes::FullScreenModes(Window window, QObject* parent)
    : QObject(parent), w_(std::move(window)), pointerTimer_(this) {
  pointerTimer_.setObjectName(QStringLiteral("pointerTimer"));
  pointerTimer_.setSingleShot(true);
  pointerTimer_.setInterval(kPointerStillMs);
  connect(&pointerTimer_, &QTimer::timeout, this, [this] {
    if (pageOnly_) w_.setPointerHidden(true);
  });
}

void FullScreenModes::toggleFullScreen() {
  fullScreen_ = !fullScreen_;
  if (fullScreen_) {
    w_.showFullScreen();
  } else {
    w_.showNormal();
  }
  w_.setToolBarsVisible(!fullScreen_);
  w_.showState();
}

void FullScreenModes::setPageOnly(bool on) {
  if (pageOnly_ == on) return;
  pageOnly_ = on;
  if (on) {
    // Saved before going full screen, so that leaving the page alone gives back, for example, a
    // maximised window rather than a normal one.
    statesBeforePageOnly_ = w_.windowState();
    w_.hideAroundPage();
    w_.showFullScreen();
    w_.setPageAlone(true);
    pointerTimer_.start();
  } else {
    // Stopped before setPageAlone(false), so that the pointer is not hidden after the page alone
    // has ended.
    pointerTimer_.stop();
    w_.setPageAlone(false);
    w_.setWindowState(statesBeforePageOnly_);
    w_.showAroundPage();
  }
  w_.showState();
  w_.layOut();
}

void FullScreenModes::escape() {
  if (pageOnly_) {
    setPageOnly(false);
  } else {
    toggleFullScreen();
  }
}

void FullScreenModes::pointerMoved() {
  if (!pageOnly_) return;
  w_.setPointerHidden(false);
  pointerTimer_.start();
}

}  // namespace zelk
