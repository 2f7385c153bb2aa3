#pragma once

#include <QAbstractScrollArea>
#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTransform>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "pages/page_model.h"
#include "pages/page_render.h"
#include "pages/page_tiles.h"
#include "pages/page_worker.h"
#include "reading/page_layout.h"

class QPainter;

namespace zelk {

// The zoom bar: 185 pixels in all, the blue part 80 at start.
inline constexpr int kZoomBarWidth = 185;
inline constexpr int kZoomBarInitialBlueWidth = 80;
// The sheet's shadow strips.
inline constexpr int kShadowWidth = 9;

// Page pixels of `page` as decoded (before any cut to its ink) to where
// `rect` shows the page turned and mirrored as `orientation` says: where word
// boxes land on the page drawn there.
QTransform PageTransform(const PageModel& page, PageOrientation orientation, const QRect& rect);

// The page image control `imPDGImage`: draws the page stretched to its own
// size. The page is drawn in tiles (pages/page_tiles.h) rendered from its
// model straight at the control's size in device pixels (sharp on
// high-density screens) with the colours it was loaded with, turned and
// mirrored; only the tiles of the part in view are rendered, and, once the
// reader has moved within the page (scrolled, resized), those of a margin
// round it after painting. Tiles are kept for the page, size,
// colours, orientation and smoothing they were made at: here for the part
// in view, and in the page worker's cache (setTileStore) within its one
// budget, so scrolling back and forth renders nothing again. A new size of
// the same page (a zoom) first shows the tiles of the old size scaled, when
// they cover what is in view, and the new tiles once they are made; a new
// page is shown whole at once.
class PageImageView : public QWidget {
  Q_OBJECT
 public:
  explicit PageImageView(QWidget* parent = nullptr);
  ~PageImageView() override;

  // A new page, upright, drawn with `colours`' ink and paper.
  void setPage(const PageModel& page, const RenderOptions& colours);
  const PageModel& page() const { return page_; }
  // The page at its own size as shown: colours, figures, orientation.
  QImage composedPage() const;
  // The page's size once oriented.
  QSize pageSize() const { return options_.orientation.Apply(page_.Size()); }
  // Pixels of the page as decoded to this control's (PageTransform).
  QTransform pageToView() const { return PageTransform(page_, options_.orientation, rect()); }
  // A quiet note drawn over the page (a page that could not be decoded);
  // empty for none. Never part of the page: not printed, not copied.
  void setNote(const QString& note);
  const QString& note() const { return note_; }

  // New ink and paper for the page shown: it is rendered again with them.
  void setColours(const RenderOptions& colours);
  QRgb ink() const { return options_.ink; }
  QRgb paper() const { return options_.paper; }

  void setSmoothing(bool smooth);
  bool smoothing() const { return options_.smooth; }
  void setOrientation(PageOrientation orientation);
  PageOrientation orientation() const { return options_.orientation; }

  // Where tiles are kept beside the ones in view: the page worker's cache,
  // whose budget they share with the decoded pages. None keeps only the
  // tiles in view and near it.
  void setTileStore(std::shared_ptr<PageWorker> store);
  // Tiles rendered so far.
  int tilesRendered() const { return tilesRendered_; }
  // The whole page rendered at the control's size in device pixels, with
  // the screen's pixel ratio set: what the tiles show together. Made on
  // each call; painting never makes it.
  QImage wholeImage() const;
  // True while the view shows tiles of an earlier size scaled, until the
  // tiles of the present size are made.
  bool showsScaledTiles() const { return scaledShown_; }

 signals:
  void mousePressed(QPoint pos);
  void mouseMoved(QPoint pos);
  void mouseReleased(QPoint pos);
  void mouseEntered();
  void mouseLeft();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // The tiles of one page at one size, ratio and set of options.
  struct TileSet {
    quint64 serial = 0;
    QSize size;  // the whole picture in device pixels
    qreal ratio = 1;
    RenderOptions options;
    std::shared_ptr<const PagePartRenderer> renderer;
    std::map<std::pair<int, int>, QImage> tiles;
    // The part in view (device pixels) when the tiles were first completed,
    // and whether the view has moved from it since: the margin is made
    // only then.
    QRect firstView;
    bool scrolled = false;
    bool sameAs(const TileSet& other) const;
  };

  void paintNote(QPainter& painter);
  // The tile set for the page as it is to be shown now; an earlier one of
  // the same page at another size is kept for a scaled first view.
  TileSet& currentTiles();
  QImage findTile(const QPoint& tile);
  // Renders these tiles of the current set (two threads for many) and keeps
  // them.
  void renderTiles(const std::vector<QPoint>& tiles);
  QString tileKey(const TileSet& set, const QPoint& tile) const;
  // The start of the keys of this view's tiles in the store, of one page
  // (by its serial) or of all.
  QString tilePrefix(std::optional<quint64> serial = std::nullopt) const;
  // Whether the earlier size's tiles cover `area` (device pixels now);
  // draws them there scaled when `painter` is given.
  bool drawScaledTiles(QPainter* painter, const QRect& area) const;
  // The device pixels of the control in view (its part inside the scroll
  // box), and the tiles around them to have ready.
  QRect deviceRectInView() const;
  // Renders the tiles in view still missing and those of the margin, then
  // forgets tiles far from the view.
  void completeTiles();
  // completeTiles() once the events waiting now are handled.
  void scheduleTiles();

  PageModel page_;
  QString note_;
  RenderOptions options_;
  quint64 pageSerial_ = 0;  // changes with every page set
  TileSet current_;
  TileSet earlier_;  // the same page at the size shown before
  bool scaledShown_ = false;
  bool tilesScheduled_ = false;
  std::shared_ptr<PageWorker> store_;
  quint64 storeId_ = 0;  // this view's tiles in the store
  int tilesRendered_ = 0;
};

// The page sheet `plBase`: a white panel whose right and bottom edges carry
// the shadow strips `Panel2` and `Panel1`; the framed rest `plFrame` holds the
// page image control.
class PageSheet : public QWidget {
  Q_OBJECT
 public:
  explicit PageSheet(QWidget* parent = nullptr);
  // The colour the shadow strips fade into: the scroll box's.
  QColor surround() const { return surround_; }
  void setSurround(const QColor& colour);
  QWidget* Panel1 = nullptr;
  QWidget* Panel2 = nullptr;
  QFrame* plFrame = nullptr;
  PageImageView* imPDGImage = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QColor surround_;
};

// The right-hand pane: the scroll box `scBookPanel` holding the page sheet.
// It owns the page image; the window gives it each loaded page and asks it to
// lay the sheet out.
class PageView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  static constexpr QRgb kBoxColour = 0xFFCCC8B8u;  // RGB(204, 200, 184)
  // The surround of the night colours and of the full screen that shows
  // only the page.
  static constexpr QRgb kDarkSurround = 0xFF141414u;

  explicit PageView(QWidget* parent = nullptr);
  ~PageView() override;

  // The page shown; a null page is an empty page. `colours` gives the ink
  // and paper of a bi-level page.
  void setPage(const PageModel& page, const RenderOptions& colours);
  const PageModel& page() const { return imPDGImage->page(); }
  // A colour picture as the page (an outside decoder's bitmap).
  void setPageImage(const QImage& image);
  // The whole page composed at its own size as shown (Format_ARGB32,
  // opaque): for printing. Made on each call.
  QImage pageImage() const { return imPDGImage->composedPage(); }
  // The shown page's size once oriented.
  QSize pageSize() const { return imPDGImage->pageSize(); }
  bool hasPage() const { return !page().IsNull(); }
  // The note drawn on the sheet (see PageImageView::setNote). An empty page
  // with a note still shows a sheet, of a stand-in page's proportions.
  void setNote(const QString& note) { imPDGImage->setNote(note); }
  QString note() const { return imPDGImage->note(); }

  ZoomMode zoomMode() const { return mode_; }
  void setZoomMode(ZoomMode mode) { mode_ = mode; }
  // The zoom bar as the window shows it; SizePageSheet updates the blue part.
  void setZoomBarWidths(int blue, int bar);
  int zoomBarBlueWidth() const { return blue_; }
  int zoomBarWidth() const { return bar_; }
  QString zoomText() const { return zoomText_; }
  float scale() const { return scale_; }

  // Works out the scale and the sheet size for the zoom mode and sets the
  // scroll ranges and the sheet's size. Nothing for an empty page without a
  // note.
  void SizePageSheet();
  // Scrolls to the top left and puts the sheet in place.
  void PlacePageSheet();
  // Hides the sheet, lays it out again and shows it (when a page or a note
  // is there).
  void layOutSheet();
  // The sheet and the ranges after a load; shows the sheet the first time.
  void showPage();

  bool smoothing() const { return imPDGImage->smoothing(); }
  void setSmoothing(bool smooth);
  // The shown page's ink and paper; the page is rendered again at once.
  void setColours(const RenderOptions& colours);

  // The scroll box around the sheet is dark while the night colours are on
  // or while the full screen shows only the page, else kBoxColour.
  void setNightSurround(bool on);
  void setFullScreenSurround(bool on);
  QColor surround() const;
  // Hides the pointer over the pane and the page, or shows it again.
  void setPointerHidden(bool hidden);
  bool pointerHidden() const { return pointerHidden_; }
  // Mouse moves are reported with no button down too.
  void setPointerTracking(bool on);

  // A quarter turn of the page: the sheet and the ranges swap, smoothing goes
  // off. The sheet is not laid out again.
  void rotatePage(bool clockwise);
  // Mirrors the page left to right or top to bottom; smoothing goes off.
  void mirrorPage(bool horizontal);

  // Where the page image keeps its tiles (PageImageView::setTileStore),
  // and the continuous and spread layouts theirs.
  void setTileStore(std::shared_ptr<PageWorker> store);

  // The scroll ranges (the sheet's size when laid out).
  QSize scrollRange() const { return range_; }
  QPoint dragAnchor() const { return anchor_; }

  // ---- Layouts ----
  //
  // The single layout shows the one page on its sheet. The continuous and
  // spread layouts draw the book's pages straight on the pane, each as the
  // window hands it over (setPageAt); a page not handed over yet is drawn as
  // blank paper of its estimated size. The orientation and the colours of
  // the page shown apply to every page.

  // A new layout; nothing is laid out until the page is shown again.
  void setLayout(PageLayoutKind layout);
  PageLayoutKind layout() const { return layout_; }
  bool multiPage() const { return layout_ != PageLayoutKind::Single; }
  void setCoverAlone(bool on);
  bool coverAlone() const { return coverAlone_; }
  void setRightToLeft(bool on);
  bool rightToLeft() const { return rightToLeft_; }
  // A book of `count` pages, none handed over and no size known.
  void setBookPages(int count);
  int bookPages() const { return static_cast<int>(sizes_.size()); }
  // Page `index` as drawn (already cut to its ink when trimmed); its size
  // becomes known, and when it differs from the estimate the pages are laid
  // out again with the page at the top of the view kept in place.
  void setPageAt(int index, const PageModel& page);
  bool holdsPage(int index) const { return held_.count(index) != 0; }
  // Forgets the pages handed over except `keep` (their sizes stay known).
  void keepPagesOnly(const std::vector<int>& keep);
  // The page the reader is at: the single page, the spread's, the page the
  // continuous layout counts. With `moveView` the view goes to it when the
  // page is shown (showPage()); without, it stays where the reader put it.
  void setShownIndex(int index, bool moveView);
  int shownIndex() const { return shown_; }
  const PageLayout& pageLayout() const { return pageLayout_; }
  // The part of the scroll range in view.
  QRect viewRect() const;
  // The pages in view, and those within a screen above or below it.
  std::vector<int> pagesInView() const;
  std::vector<int> pagesNearView() const;
  int pageFillingView() const;
  // Where the layout put the view when it last went to the shown page: the
  // reader has scrolled when the position differs.
  int placedPosition() const { return placed_; }
  // Tiles rendered of the pages of the continuous and spread layouts; the
  // tiles of a margin round the view are made after painting, and a zoom
  // first shows the earlier size's tiles scaled, as the single page does.
  // Each page keeps the tiles near the view, and the tile store (the page
  // worker's cache) all it made, under the page's pixels (PageModel::Id)
  // and the way it was drawn: a page handed over again, scrolled back to,
  // takes them from there while the budget holds them.
  int pageTilesRendered() const { return pageTilesRendered_; }
  // True while a page in view shows tiles of an earlier size scaled.
  bool showsScaledPageTiles() const { return pagesScaledShown_; }

  // Maps pixels of page `index` as decoded (a trimmed page's before its
  // cut) to the pane where the continuous or spread layout draws it now;
  // nullopt while the page is not laid out or not handed over.
  std::optional<QTransform> pageToPane(int index) const;
  // The page drawn under `pos` (the pane's pixels), or -1.
  int pageAt(const QPoint& pos) const;
  // Drawn over the pages of the continuous and spread layouts (the find's
  // marks): called after each handed-over page in the painted part is
  // drawn, with its index and pageToPane(), then once with -1 and no
  // transform for marks over the whole pane.
  using PageMarksPainter = std::function<void(QPainter&, int index, const QTransform& map)>;
  void setPageMarksPainter(PageMarksPainter painter);

  PageSheet* plBase = nullptr;
  PageImageView* imPDGImage = nullptr;

 signals:
  // The page image control's pointer, for the window's navigation.
  void imageMouseEntered();
  void imageMouseLeft();
  // The pane changed its size: the window lays the page out again.
  void resized();
  // The continuous or spread layout was scrolled or laid out again: the
  // pages in view may have changed.
  void viewMoved();

 private:
  // The page's size for the layout: the page's own, or for an empty page
  // with a note a stand-in sheet's.
  QSize layoutSize() const;
  bool hasSheet() const { return hasPage() || !note().isEmpty(); }
  void applySurround();
  void setScrollRange(const QSize& range);
  void updateScrollBars();
  void positionSheet();
  void imageMousePressed(QPoint pos);
  void imageMouseMoved(QPoint pos);
  // Lays the pages of the continuous or spread layout out again; with
  // `keepPlace` the page at the top of the view stays where it was.
  void layOutPages(bool keepPlace);
  void paintPages(QPainter& painter, const QRect& area);
  RenderOptions pageOptions() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;

 private:
  QPoint sheetPos_;
  ZoomMode mode_ = ZoomMode::FitWidth;
  int blue_ = kZoomBarInitialBlueWidth;
  int bar_ = kZoomBarWidth;
  float scale_ = 1;
  QString zoomText_;
  QSize range_;
  QPoint anchor_;
  bool nightSurround_ = false;
  bool fullScreenSurround_ = false;
  bool pointerHidden_ = false;

  PageLayoutKind layout_ = PageLayoutKind::Single;
  bool coverAlone_ = true;
  bool rightToLeft_ = false;
  // The orientation of every page in the continuous and spread layouts.
  PageOrientation orientation_;
  std::vector<QSize> sizes_;  // each page's size once known, else empty
  // A page handed over and the tiles of it drawn at one size.
  struct Held {
    PageModel page;
    QSize size;  // the picture in device pixels
    qreal ratio = 1;
    RenderOptions options;
    std::shared_ptr<const PagePartRenderer> renderer;
    std::map<std::pair<int, int>, QImage> tiles;
    // The page's tiles at the size drawn before a zoom, shown scaled until
    // the new ones are made.
    QSize earlierSize;
    std::map<std::pair<int, int>, QImage> earlierTiles;
  };
  // The page of `place` as held, its tiles made for drawing it there now;
  // null when the page was not handed over.
  Held* heldAt(const PagePlace& place, qreal ratio, const RenderOptions& options);
  // The tiles of `device` the page does not hold, once those the tile store
  // keeps are taken from it.
  std::vector<QPoint> missingTiles(Held& held, const QRect& device);
  QString pageTileKey(const Held& held, const QPoint& tile) const;
  // Whether the page's tiles from before a zoom cover `device` (pixels of
  // its present size).
  static bool earlierTilesCover(const Held& held, const QRect& device);
  // Renders the tiles wanted and keeps each with its page; empties the list.
  void renderPageTiles(std::vector<std::pair<Held*, QPoint>>& wanted);
  // Renders the tiles still missing in view (after a zoom shown scaled)
  // and of a margin round it, once the events waiting now are handled.
  void schedulePageTiles();
  void completePageTiles();
  std::map<int, Held> held_;
  int shown_ = -1;
  bool moveToShown_ = true;
  int placed_ = 0;
  PageLayout pageLayout_;
  bool layingOut_ = false;
  int pageTilesRendered_ = 0;
  bool pageTilesScheduled_ = false;
  bool pagesScaledShown_ = false;
  PageMarksPainter marks_;
  std::shared_ptr<PageWorker> store_;
  quint64 storeId_ = 0;  // this view's page tiles in the store
};

}  // namespace zelk
