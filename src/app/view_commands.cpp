/*
 * Keeps the window's zoom, smoothing, colour, night and layout controls in step with the PageView.
 * The checked buttons and menu items hold each mode: it is read back from them when needed rather
 * than stored here. Zoom changes go from the buttons or the splitter into the view's zoom mode and
 * bar widths, then to layOutSheet or showPage, and showZoomBar copies the view's resulting blue
 * width and text back into the splitter and label. Colours live in the two colour panels, and
 * applyColours turns their values into RenderOptions for the view. Night colours swap the panels'
 * values and keep the day pair in dayInk_ and dayPaper_ until they are turned off.
 */
#include "app/view_commands.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QSplitter>
#include <algorithm>

#include "app/color_panel.h"
#include "app/navigation.h"
#include "app/page_view.h"
#include "pages/page_image.h"
#include "platform/dialogs.h"

namespace zelk {

ViewCommands::ViewCommands(const Controls& controls) : c_(controls) {}

// ---- Zoom ----

ZoomMode ViewCommands::zoomMode() const {
  // A button's index is its mode's enum value, so the list must be in tag order; with no button
  // down the mode falls back to Zoom.
  for (qsizetype i = 0; i < c_.zoomButtons.size(); ++i) {
    if (c_.zoomButtons[i]->isChecked()) return static_cast<ZoomMode>(i);
  }
  return ZoomMode::Zoom;
}

void ViewCommands::checkZoomMode(ZoomMode mode) {
  for (qsizetype i = 0; i < c_.zoomButtons.size(); ++i)
    c_.zoomButtons[i]->setChecked(static_cast<int>(mode) == i);
}

void ViewCommands::showZoomBar() {
  const int blue = c_.view->zoomBarBlueWidth();
  const int bar = c_.view->zoomBarWidth();
  c_.zoomText->setText(c_.view->zoomText());
  // The rest is the bar less the blue part and the splitter handle, never negative; for example
  // bar 185, blue 80 and handle 5 leave 100.
  c_.zoomSplitter->setSizes({blue, std::max(0, bar - blue - c_.zoomSplitter->handleWidth())});
}

void ViewCommands::layOut(const int* tag) {
  if (!c_.view->hasPage()) return;
  if (tag && *tag >= 0 && *tag <= 3) checkZoomMode(static_cast<ZoomMode>(*tag));
  c_.view->setZoomMode(zoomMode());
  // Only the bar's total width is measured again here; the blue width is handed back as the view
  // already holds it.
  c_.view->setZoomBarWidths(c_.view->zoomBarBlueWidth(), c_.zoomBar->width());
  c_.view->layOutSheet();
  showZoomBar();
}

void ViewCommands::showLoadedPage() {
  c_.view->setZoomMode(zoomMode());
  c_.view->setZoomBarWidths(c_.view->zoomBarBlueWidth(), c_.zoomBar->width());
  c_.view->showPage();
  showZoomBar();
  updateZoomCommands();
}

void ViewCommands::zoomBarMoved() {
  checkZoomMode(ZoomMode::Zoom);
  const QList<int> sizes = c_.zoomSplitter->sizes();
  // The splitter's first size is the blue part; an empty list leaves the view's widths unchanged,
  // but the page is still laid out.
  if (!sizes.isEmpty()) c_.view->setZoomBarWidths(sizes.first(), c_.zoomBar->width());
  layOut();
}

void ViewCommands::paneWidthChanged() {
  const ZoomMode mode = zoomMode();
  QAction* fitWidth = c_.zoomButtons.value(static_cast<int>(ZoomMode::FitWidth));
  // Only fit width and free zoom depend on the pane's width; updateZoomCommands disables the
  // fit-width button while no page is shown, so nothing is laid out then.
  if (fitWidth && fitWidth->isEnabled() && (mode == ZoomMode::FitWidth || mode == ZoomMode::Zoom))
    layOut();
}

void ViewCommands::stepZoom(int direction) {
  const QList<int> sizes = c_.zoomSplitter->sizes();
  // Needs exactly the blue part and the rest; room - 1 is passed as the blue part's upper limit,
  // and the rest takes whatever room is left.
  if (sizes.size() != 2) return;
  const int room = sizes[0] + sizes[1];
  const int blue = ZoomStepWidth(sizes[0], direction, room - 1);
  c_.zoomSplitter->setSizes({blue, room - blue});
}

bool ViewCommands::zoomBarMovable() const {
  return c_.zoomButtons.value(static_cast<int>(ZoomMode::Zoom)) &&
         c_.zoomButtons[static_cast<int>(ZoomMode::Zoom)]->isEnabled();
}

void ViewCommands::updateZoomCommands() {
  const bool enabled = c_.view->hasPage();
  for (QAction* a : c_.zoomButtons) a->setEnabled(enabled);
  for (QAction* a : c_.zoomItems) a->setEnabled(enabled);
  c_.zoomBar->setEnabled(enabled);
  c_.zoomBlue->setEnabled(enabled);
}

// ---- Smoothing and orientation ----

bool ViewCommands::smoothing() const {
  return c_.smooth->isChecked();
}

void ViewCommands::setSmoothing(bool on) {
  // The button and the menu item are both set so that each shows the state, and the view redraws.
  c_.smooth->setChecked(on);
  c_.smoothItem->setChecked(on);
  c_.view->setSmoothing(on);
}

void ViewCommands::fastMode() {
  setSmoothing(false);
  // Night goes off first: turning it off restores the day colours, which the black on white set
  // next then overrides.
  setNight(false);
  // Panel values are 00BBGGRR: white paper, black ink.
  c_.paper->setColorRef(0xFFFFFF);
  c_.ink->setColorRef(0);
  applyColours();
  const int fitWidth = static_cast<int>(ZoomMode::FitWidth);
  layOut(&fitWidth);
}

void ViewCommands::fineMode() {
  setSmoothing(true);
  const int fitWidth = static_cast<int>(ZoomMode::FitWidth);
  layOut(&fitWidth);
}

void ViewCommands::rotate(bool clockwise) {
  c_.view->rotatePage(clockwise);
  // The view turns smoothing off itself; this brings the button and the menu item into line with
  // it.
  setSmoothing(false);
}

void ViewCommands::mirror(bool leftToRight) {
  c_.view->mirrorPage(leftToRight);
  setSmoothing(false);
}

// ---- Colours ----

void ViewCommands::chooseColour(ColorPanel* panel, QWidget* parent) {
  if (!panel) return;
  // A cancelled dialog gives no colour, leaving the panel and the page unchanged.
  if (const std::optional<QColor> chosen = dialogs().chooseColour(parent, panel->color())) {
    panel->setColor(*chosen);
    applyColours();
  }
}

void ViewCommands::applyColours() {
  c_.view->setColours(colours());
}

bool ViewCommands::night() const {
  return c_.nightItem->isChecked();
}

void ViewCommands::setNight(bool on) {
  // Returning early keeps a repeated "on" from saving the night colours as the day ones.
  if (on == night()) return;
  c_.nightItem->setChecked(on);
  if (on) {
    dayInk_ = c_.ink->colorRef();
    dayPaper_ = c_.paper->colorRef();
    c_.ink->setColorRef(kNightInk);
    c_.paper->setColorRef(kNightPaper);
  } else {
    c_.ink->setColorRef(dayInk_);
    c_.paper->setColorRef(dayPaper_);
  }
  c_.view->setNightSurround(on);
  applyColours();
}

// ---- Layouts ----

PageLayoutKind ViewCommands::layout() const {
  for (qsizetype i = 0; i < c_.layoutItems.size(); ++i) {
    // The same tag-order rule as the zoom buttons; with no item checked the layout is Single.
    if (c_.layoutItems[i]->isChecked()) return static_cast<PageLayoutKind>(i);
  }
  return PageLayoutKind::Single;
}

void ViewCommands::setLayout(PageLayoutKind layout) {
  for (qsizetype i = 0; i < c_.layoutItems.size(); ++i)
    c_.layoutItems[i]->setChecked(static_cast<int>(layout) == i);
  // The zoom state is handed over before the layout changes; the zoom bar is refreshed only while
  // a page is shown.
  c_.view->setZoomMode(zoomMode());
  c_.view->setZoomBarWidths(c_.view->zoomBarBlueWidth(), c_.zoomBar->width());
  c_.view->setLayout(layout);
  if (c_.view->hasPage()) showZoomBar();
}

bool ViewCommands::coverAlone() const {
  return c_.coverAloneItem->isChecked();
}

void ViewCommands::setCoverAlone(bool on) {
  c_.coverAloneItem->setChecked(on);
  c_.view->setCoverAlone(on);
}

bool ViewCommands::rightToLeft() const {
  return c_.rightToLeftItem->isChecked();
}

void ViewCommands::setRightToLeft(bool on) {
  c_.rightToLeftItem->setChecked(on);
  c_.view->setRightToLeft(on);
}

bool ViewCommands::trimMargins() const {
  return c_.trimItem->isChecked();
}

void ViewCommands::setTrimMargins(bool on) {
  // Only the menu item changes; the pages are not drawn again here.
  c_.trimItem->setChecked(on);
}

RenderOptions ViewCommands::colours() const {
  RenderOptions colours;
  // Each panel's stored 00BBGGRR value is converted by PixelFromColourValue.
  colours.ink = PixelFromColourValue(c_.ink->colorRef());
  colours.paper = PixelFromColourValue(c_.paper->colorRef());
  return colours;
}

}  // namespace zelk
