#pragma once

#include <QList>

#include "pages/page_render.h"

class QAction;
class QFrame;
class QLabel;
class QSplitter;
class QWidget;

namespace zelk {

class ColorPanel;
class PageView;
enum class ZoomMode;
enum class PageLayoutKind;

// The page view's commands: the zoom mode and the zoom bar, smoothing,
// rotation and mirroring, the ink and paper colours and the night colours. It
// keeps the
// buttons and menu items of those commands in step with the page view; the
// window's handlers read their senders and call it.
class ViewCommands {
 public:
  // The controls it works on, all owned by the window.
  struct Controls {
    PageView* view = nullptr;
    // The zoom bar `brZoomAll`: the blue part `brZoom` with its text `txZoom`,
    // split from the rest by `Splitter2`.
    QFrame* zoomBar = nullptr;
    QFrame* zoomBlue = nullptr;
    QSplitter* zoomSplitter = nullptr;
    QLabel* zoomText = nullptr;
    // The four zoom check buttons, in tag order, and the pop-up items that
    // are enabled with them.
    QList<QAction*> zoomButtons;
    QList<QAction*> zoomItems;
    // The smoothing button and its View menu item.
    QAction* smooth = nullptr;
    QAction* smoothItem = nullptr;
    ColorPanel* ink = nullptr;
    ColorPanel* paper = nullptr;
    // The View menu's night colours item.
    QAction* nightItem = nullptr;
    // The View menu's layout items in tag order (single, continuous,
    // spread), the cover alone, right to left and trimmed margins items.
    QList<QAction*> layoutItems;
    QAction* coverAloneItem = nullptr;
    QAction* rightToLeftItem = nullptr;
    QAction* trimItem = nullptr;
  };
  explicit ViewCommands(const Controls& controls);

  // The first zoom button that is down, in tag order.
  ZoomMode zoomMode() const;
  // Puts the button of `mode` down and the other three up.
  void checkZoomMode(ZoomMode mode);
  // Lays the page out again for the zoom mode; `tag` 0..3, when given,
  // selects the mode first (any other tag changes no button). Nothing with
  // no page shown.
  void layOut(const int* tag = nullptr);
  // After a page is loaded: the sheet, the zoom bar and the zoom commands.
  void showLoadedPage();
  // The zoom bar's blue part was dragged: zoom becomes the mode.
  void zoomBarMoved();
  // The page's pane changed its width (the page list beside it moved, was
  // hidden or shown): a page fitted to the width or zoomed to it is laid
  // out again.
  void paneWidthChanged();
  // A zoom step (1 in, -1 out) by a quarter of the blue part.
  void stepZoom(int direction);
  // The zoom bar may be dragged only while zoom is enabled.
  bool zoomBarMovable() const;
  // Enables the zoom commands while a page is shown.
  void updateZoomCommands();

  bool smoothing() const;
  void setSmoothing(bool on);
  // Smoothing off, black on white (the night colours off), fit width.
  void fastMode();
  // Smoothing on, fit width.
  void fineMode();
  // A quarter turn, or a mirror image; either switches smoothing off.
  void rotate(bool clockwise);
  void mirror(bool leftToRight);

  // The colour dialog for `panel`, preset to its colour; the panel takes
  // the colour chosen and the page shown is drawn with it at once.
  void chooseColour(ColorPanel* panel, QWidget* parent);
  // Hands the panels' colours to the page shown, which is drawn again.
  void applyColours();
  // The night colours: light ink on dark paper in a dark surround. Turning
  // them on keeps the day's ink and paper, turning them off gives them back.
  // Figures and colour pictures keep their own colours.
  bool night() const;
  void setNight(bool on);
  ColorPanel* inkPanel() const { return c_.ink; }
  ColorPanel* paperPanel() const { return c_.paper; }
  // The ink and paper a page is loaded with.
  RenderOptions colours() const;

  // How the pages stand; the item of `layout` is checked, the others not.
  PageLayoutKind layout() const;
  void setLayout(PageLayoutKind layout);
  bool coverAlone() const;
  void setCoverAlone(bool on);
  bool rightToLeft() const;
  void setRightToLeft(bool on);
  // Pages cut to their ink: only the item; the window shows the pages again.
  bool trimMargins() const;
  void setTrimMargins(bool on);

 private:
  void showZoomBar();

  Controls c_;
  qint32 dayInk_ = 0;
  qint32 dayPaper_ = 0xFFFFFF;
};

// The night colours as the colour panels keep them (00BBGGRR).
inline constexpr qint32 kNightInk = 0xC8D2D6;
inline constexpr qint32 kNightPaper = 0x262222;

}  // namespace zelk
