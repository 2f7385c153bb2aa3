/*
 * Shows a book's pages in one of two ways. In the single layout, PageView, a scroll area, holds a
 * PageSheet: a white sheet with drawn shadow strips and a framed PageImageView. The sheet is sized
 * and placed by ComputeSheetSize and ComputeSheetPlace, and moved on each scroll. In the
 * continuous and spread layouts the sheet is hidden, and PageView paints every laid-out page on
 * its viewport from a PageLayout. Both ways draw a page as tiles from a PagePartRenderer. Tiles
 * are kept in a per-view map and copied to a shared PageWorker store under string keys. A paint
 * renders missing tiles at once, on two threads when large, or after a zoom shows the earlier
 * tiles scaled. A zero-delay pass afterwards completes the view and a margin round it.
 */
#include "app/page_view.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QThreadPool>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <thread>

#include "text/page_text_layout.h"

namespace zelk {
namespace {

// The scroll box's surround colour, also the ground of the shadow strips.
const QColor kBox(204, 200, 184);
const QColor kShadow(120, 118, 108);
const QColor kNoteText(110, 110, 110);
// The shadow a page of the continuous and spread layouts casts.
constexpr int kPageShadow = 3;
// An empty page with a note is laid out as a page of A4's proportions.
constexpr QSize kStandInPage{1240, 1754};
// Tiles are made this far round the part in view (device pixels), ready
// for scrolling.
constexpr int kTileMargin = kTileSize / 2;
// Tiles of this many pixels together are drawn on two threads.
constexpr qint64 kTwoThreadPixels = 250'000;

// The key of a tile in the tile store: `prefix` (whose tiles and which
// page), then the size and the way the page is drawn, then the tile.
QString TileKey(QString prefix, const QSize& size, const RenderOptions& options,
                const QPoint& tile) {
  const PageOrientation& o = options.orientation;
  // With prefix "tile 3 7 ", an 800×1131 page, ink 0, paper ffffff, smoothing on, no mirroring and
  // one quarter turn, the key is "tile 3 7 800x1131 0 ffffff 9 2,1" for tile (2,1), since 1·8 +
  // 0·4 + 1 = 9.
  return prefix + QString::number(size.width()) + QLatin1Char('x') +
         QString::number(size.height()) + QLatin1Char(' ') + QString::number(options.ink, 16) +
         QLatin1Char(' ') + QString::number(options.paper, 16) + QLatin1Char(' ') +
         QString::number(int(options.smooth) * 8 + int(o.mirrored) * 4 + o.quarterTurns) +
         QLatin1Char(' ') + QString::number(tile.x()) + QLatin1Char(',') +
         QString::number(tile.y());
}

// A part of a page to render.
struct PartJob {
  // Not owned: the TileSet or Held that made the job keeps the renderer alive through RenderParts.
  const PagePartRenderer* renderer;
  QRect part;
};

// The second thread of RenderParts, kept from paint to paint rather than
// started for each.
QThreadPool& SecondRenderThread() {
  // A function-local static: made on first use and kept for the program's life.
  static QThreadPool pool;
  static const bool once = [] {
    pool.setMaxThreadCount(1);
    // An expiry timeout of -1 keeps the thread from ever expiring, so no paint pays for starting
    // it.
    pool.setExpiryTimeout(-1);
    return true;
  }();
  (void)once;
  return pool;
}

// Renders the parts, on two threads when there are many pixels: a page
// turn or a scroll waits for them.
std::vector<QImage> RenderParts(const std::vector<PartJob>& jobs) {
  // Sized before either thread starts, so each thread writes only its own slots and the vector is
  // never resized under them.
  std::vector<QImage> made(jobs.size());
  const auto render = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) made[i] = jobs[i].renderer->render(jobs[i].part);
  };
  qint64 pixels = 0;
  // Counted in 64 bits so many large parts cannot overflow.
  for (const PartJob& job : jobs) pixels += qint64{job.part.width()} * job.part.height();
  // Jobs totalling 250,000 pixels or more, on a machine with more than one hardware thread, are
  // split. With 5 jobs, this thread renders 0 and 1 and the pool renders 2 to 4.
  if (pixels >= kTwoThreadPixels && jobs.size() > 1 && std::thread::hardware_concurrency() > 1) {
    std::promise<void> secondDone;
    std::future<void> second = secondDone.get_future();
    // The lambda captures locals by reference. The function waits on `second` before returning, so
    // they outlive it.
    SecondRenderThread().start([&] {
      render(jobs.size() / 2, jobs.size());
      secondDone.set_value();
    });
    render(0, jobs.size() / 2);
    second.wait();
  } else {
    render(0, jobs.size());
  }
  return made;
}

// Whether two sets of options draw the same pixels.
bool SameDrawing(const RenderOptions& a, const RenderOptions& b) {
  // The tiles' size and ratio are compared separately, by the callers.
  return a.ink == b.ink && a.paper == b.paper && a.smooth == b.smooth &&
         a.orientation == b.orientation;
}

// One shadow strip of the sheet, drawn rather than loaded: a soft edge that
// fades from the shadow colour into the scroll box's colour. The right strip
// starts below a corner of 13 rows, the bottom strip after one of 14 columns.
class ShadowStrip : public QWidget {
 public:
  ShadowStrip(Qt::Orientation side, PageSheet* sheet)
      : QWidget(sheet), side_(side), sheet_(sheet) {}

 protected:
  // The strip is painted in the sheet's surround, then its shadow fades from kShadow into that
  // colour.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor box = sheet_->surround();
    p.fillRect(rect(), box);
    // Vertical is the right-hand strip (Panel2); Horizontal is the bottom one (Panel1).
    const bool right = side_ == Qt::Vertical;
    const int lead = right ? 13 : 14;
    QRect shade = right ? rect().adjusted(0, lead, 0, 0) : rect().adjusted(lead, 0, 0, 0);
    // The right strip fades left to right and the bottom strip top to bottom, away from the page
    // in both cases.
    QLinearGradient g(shade.topLeft(), right ? shade.topRight() : shade.bottomLeft());
    g.setColorAt(0, kShadow);
    g.setColorAt(1, box);
    p.fillRect(shade, g);
  }

 private:
  Qt::Orientation side_;
  PageSheet* sheet_;
};

}  // namespace

// Maps page pixels to the rectangle's pixels in three steps: it removes the page's origin (its cut
// margin), maps the page's size onto the rectangle with the orientation, and then moves the result
// to the rectangle's corner.
QTransform PageTransform(const PageModel& page, PageOrientation orientation, const QRect& rect) {
  const QPoint cut = page.Origin();
  return QTransform::fromTranslate(-cut.x(), -cut.y()) *
         PageToViewTransform(page.Size(), orientation, QSizeF(rect.size())) *
         QTransform::fromTranslate(rect.left(), rect.top());
}

PageImageView::PageImageView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("imPDGImage"));
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  // Each view takes the next number from a shared atomic counter, starting at 1, so two views'
  // tile keys never share a prefix.
  static std::atomic<quint64> views{0};
  storeId_ = ++views;
}

PageImageView::~PageImageView() {
  // The prefix without a serial begins every tile key this view has made, of any page.
  if (store_) store_->dropPictures(tilePrefix());
}

void PageImageView::setPage(const PageModel& page, const RenderOptions& colours) {
  page_ = page;
  options_.ink = colours.ink;
  options_.paper = colours.paper;
  // A new page starts unturned and unmirrored; the colours come from `colours`.
  options_.orientation = PageOrientation();
  // A new serial means currentTiles starts a fresh tile set and drops the old page's tiles from
  // the store.
  ++pageSerial_;
  update();
}

void PageImageView::setColours(const RenderOptions& colours) {
  // Smoothing and orientation are left as they are; only ink and paper are compared and taken.
  if (options_.ink == colours.ink && options_.paper == colours.paper) return;
  options_.ink = colours.ink;
  options_.paper = colours.paper;
  update();
}

void PageImageView::setNote(const QString& note) {
  if (note_ == note) return;
  note_ = note;
  update();
}

QImage PageImageView::composedPage() const {
  return ComposePage(page_, options_);
}

void PageImageView::setSmoothing(bool smooth) {
  if (options_.smooth == smooth) return;
  options_.smooth = smooth;
  update();
}

void PageImageView::setOrientation(PageOrientation orientation) {
  if (options_.orientation == orientation) return;
  options_.orientation = orientation;
  update();
}

void PageImageView::setTileStore(std::shared_ptr<PageWorker> store) {
  // The old store forgets this view's tiles before the new one is taken. Tiles are not moved
  // across.
  if (store_) store_->dropPictures(tilePrefix());
  store_ = std::move(store);
}

// Store id 3 and serial 7 give "tile 3 7 ". Without a serial, "tile 3 ".
QString PageImageView::tilePrefix(std::optional<quint64> serial) const {
  QString prefix = QStringLiteral("tile ") + QString::number(storeId_) + QLatin1Char(' ');
  if (serial) prefix += QString::number(*serial) + QLatin1Char(' ');
  return prefix;
}

// The whole widget rendered in one image at device resolution, outside the tile map and the store.
QImage PageImageView::wholeImage() const {
  const qreal ratio = devicePixelRatioF();
  const QSize target(qRound(width() * ratio), qRound(height() * ratio));
  QImage image = RenderPage(page_, target, options_);
  image.setDevicePixelRatio(ratio);
  return image;
}

// Two sets are the same drawing of the same page at the same size. Their tile maps are not
// compared.
bool PageImageView::TileSet::sameAs(const TileSet& other) const {
  return serial == other.serial && size == other.size && ratio == other.ratio &&
         SameDrawing(options, other.options);
}

PageImageView::TileSet& PageImageView::currentTiles() {
  const qreal ratio = devicePixelRatioF();
  TileSet now;
  now.serial = pageSerial_;
  // A 600×800 widget at ratio 1.5 gives a set of 900×1200 device pixels.
  now.size = QSize(qRound(width() * ratio), qRound(height() * ratio));
  now.ratio = ratio;
  now.options = options_;
  // Nothing changed: the existing set, its tiles and its renderer go on.
  if (current_.sameAs(now)) return current_;
  // The same page drawn the same way at another size: its tiles stay to be
  // shown scaled until the new ones are made.
  const auto samePage = [&](const TileSet& set) {
    return set.serial == now.serial && set.ratio == now.ratio &&
           SameDrawing(set.options, now.options);
  };
  // The tiles of a page no longer shown are never shown again (a page shown
  // again is a new page): the store forgets them.
  if (store_ && current_.serial != 0 && current_.serial != now.serial)
    store_->dropPictures(tilePrefix(current_.serial));
  // A zoom of the same page: the old tiles become `earlier_`, for drawScaledTiles to show until
  // the new ones are made.
  if (samePage(current_) && !current_.tiles.empty()) {
    earlier_ = std::move(current_);
  } else if (!samePage(earlier_)) {
    earlier_ = TileSet();
  }
  current_ = std::move(now);
  return current_;
}

QString PageImageView::tileKey(const TileSet& set, const QPoint& tile) const {
  return TileKey(tilePrefix(set.serial), set.size, set.options, tile);
}

QImage PageImageView::findTile(const QPoint& tile) {
  // The view's own map is looked at first, then the store. A tile found in the store is put back
  // into the map.
  const auto at = current_.tiles.find({tile.x(), tile.y()});
  if (at != current_.tiles.end()) return at->second;
  if (!store_) return {};
  QImage kept = store_->picture(tileKey(current_, tile));
  if (!kept.isNull()) current_.tiles[{tile.x(), tile.y()}] = kept;
  return kept;
}

void PageImageView::renderTiles(const std::vector<QPoint>& tiles) {
  if (tiles.empty() || current_.size.isEmpty()) return;
  // One renderer per tile set. A new set after a resize or redraw has none, so the first render
  // builds it for the new size and options.
  if (!current_.renderer)
    current_.renderer =
        std::make_shared<const PagePartRenderer>(page_, current_.size, current_.options);
  std::vector<PartJob> jobs;
  jobs.reserve(tiles.size());
  for (const QPoint& tile : tiles)
    jobs.push_back({current_.renderer.get(), TileRect(current_.size, tile)});
  std::vector<QImage> made = RenderParts(jobs);
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (made[i].isNull()) continue;
    // The device pixel ratio lets drawImage place a tile of device pixels at its logical size.
    made[i].setDevicePixelRatio(current_.ratio);
    current_.tiles[{tiles[i].x(), tiles[i].y()}] = made[i];
    if (store_) store_->keepPicture(tileKey(current_, tiles[i]), made[i]);
    ++tilesRendered_;
  }
}

// With no painter, only reports whether the earlier tiles hold every pixel under `area`. With a
// painter, draws them all scaled to the current size.
bool PageImageView::drawScaledTiles(QPainter* painter, const QRect& area) const {
  if (earlier_.tiles.empty() || earlier_.size.isEmpty() || current_.size.isEmpty()) return false;
  // From an earlier width of 800 to a current width of 1200, fx is 1.5: device x 300 to 600 lies
  // over earlier x 200 to 400.
  const double fx = double(current_.size.width()) / earlier_.size.width();
  const double fy = double(current_.size.height()) / earlier_.size.height();
  if (!painter) {
    // The earlier picture's pixels under the area, every one of them held.
    const QRect under =
        QRectF(area.x() / fx, area.y() / fy, area.width() / fx, area.height() / fy).toAlignedRect();
    for (const QPoint& tile : TilesCovering(earlier_.size, under)) {
      // One missing earlier tile makes the scaled picture incomplete, so the caller renders the
      // new tiles instead.
      if (earlier_.tiles.count({tile.x(), tile.y()}) == 0) return false;
    }
    return true;
  }
  // Every earlier tile is drawn, and the paint event's clip keeps only the exposed part.
  for (const auto& [at, tile] : earlier_.tiles) {
    const QRect r = TileRect(earlier_.size, QPoint(at.first, at.second));
    const QRectF scaled(r.x() * fx, r.y() * fy, r.width() * fx, r.height() * fy);
    // Scaled device positions divided by the ratio give logical positions for the painter.
    painter->drawImage(QRectF(scaled.topLeft() / current_.ratio, scaled.size() / current_.ratio),
                       tile, QRectF(QPointF(), QSizeF(tile.size())));
  }
  return true;
}

QRect PageImageView::deviceRectInView() const {
  // The control cut by each of its parents up to the window: the scroll box
  // shows only part of a large sheet.
  QRect r = rect();
  for (const QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    // mapFrom(w, QPoint()) is w's top-left corner in this widget's coordinates, so the rectangle
    // is cut to w's area.
    r &= QRect(mapFrom(w, QPoint()), w->size());
    // Stops at the window: parents beyond it do not clip what is shown.
    if (w->isWindow()) break;
  }
  return DeviceRect(r, devicePixelRatioF());
}

void PageImageView::completeTiles() {
  if (page_.IsNull()) return;
  TileSet& set = currentTiles();
  // The part of the page the reader can see, in device pixels, within the page's size.
  const QRect view = deviceRectInView().intersected(QRect(QPoint(), set.size));
  if (view.isEmpty()) return;
  std::vector<QPoint> missing;
  // After a paint showed scaled tiles, the tiles in view are rendered and the earlier tiles
  // dropped. The view is repainted, and another pass is queued for the margin.
  if (scaledShown_) {
    // The tiles in view first, then painted; the margin comes after.
    for (const QPoint& tile : TilesCovering(set.size, view)) {
      if (findTile(tile).isNull()) missing.push_back(tile);
    }
    renderTiles(missing);
    earlier_ = TileSet();
    scaledShown_ = false;
    update();
    scheduleTiles();
    return;
  }
  // The margin waits until the reader moves within the page: a page that
  // is only turned never shows it, and the first scroll draws what comes
  // into view at once as any paint does.
  if (set.firstView.isNull()) set.firstView = view;
  // Once moved, the set stays marked as scrolled, and each later pass fills a margin of
  // kTileMargin round the view.
  if (set.scrolled || view != set.firstView) {
    set.scrolled = true;
    for (const QPoint& tile : TilesCovering(set.size, WithMargin(view, kTileMargin, set.size))) {
      if (findTile(tile).isNull()) missing.push_back(tile);
    }
    renderTiles(missing);
  }
  earlier_ = TileSet();
  // Tiles far from the view are left to the store.
  const QRect near = WithMargin(view, 2 * kTileSize, set.size);
  for (auto it = set.tiles.begin(); it != set.tiles.end();) {
    if (!TileRect(set.size, QPoint(it->first.first, it->first.second)).intersects(near)) {
      it = set.tiles.erase(it);
    } else {
      ++it;
    }
  }
}

void PageImageView::scheduleTiles() {
  // The flag lets any number of requests before the timer fires lead to one pass.
  if (tilesScheduled_) return;
  tilesScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    tilesScheduled_ = false;
    completeTiles();
  });
}

void PageImageView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  TileSet& set = currentTiles();
  // With no page or no size, the area is painted white and only the note, if any, is drawn.
  if (page_.IsNull() || set.size.isEmpty()) {
    p.fillRect(event->rect(), Qt::white);
    if (!note_.isEmpty()) paintNote(p);
    return;
  }
  // The exposed area in device pixels, cut to the page's size.
  const QRect area = DeviceRect(event->rect(), set.ratio).intersected(QRect(QPoint(), set.size));
  const std::vector<QPoint> needed = TilesCovering(set.size, area);
  std::vector<QPoint> missing;
  for (const QPoint& tile : needed) {
    if (findTile(tile).isNull()) missing.push_back(tile);
  }
  if (!missing.empty()) {
    // A zoom whose earlier tiles cover the area shows them scaled now and leaves rendering to
    // completeTiles. Otherwise the missing tiles are rendered before this paint continues.
    if (drawScaledTiles(nullptr, area)) {
      // A zoom: the earlier tiles scaled at once, the new ones after.
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      drawScaledTiles(&p, area);
      scaledShown_ = true;
    } else {
      renderTiles(missing);
    }
  }
  // New tiles already made are drawn over the scaled picture. Tiles still missing leave it
  // showing.
  for (const QPoint& tile : needed) {
    const auto at = set.tiles.find({tile.x(), tile.y()});
    if (at == set.tiles.end()) continue;
    p.drawImage(QPointF(TileRect(set.size, tile).topLeft()) / set.ratio, at->second);
  }
  if (!note_.isEmpty()) paintNote(p);
  // Each paint queues a completing pass, coalesced by scheduleTiles.
  scheduleTiles();
}

void PageImageView::paintNote(QPainter& p) {
  // Small grey text near the top of the sheet, on a pale ground so that it
  // reads over whatever rows a damaged page holds.
  const int margin = std::max(4, width() / 20);
  const QRect room = rect().adjusted(margin, margin, -margin, -margin);
  if (room.isEmpty()) return;
  const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
  const QRect text = p.fontMetrics().boundingRect(room, flags, note_);
  // The pale ground extends 6 pixels beyond the text on each side and 4 above and below.
  p.fillRect(text.adjusted(-6, -4, 6, 4), QColor(255, 255, 255, 220));
  p.setPen(kNoteText);
  p.drawText(room, flags, note_);
}

void PageImageView::mousePressEvent(QMouseEvent* event) {
  // Positions go out in the image's own integer pixels; PageView turns them into scrolling.
  emit mousePressed(event->position().toPoint());
}
void PageImageView::mouseMoveEvent(QMouseEvent* event) {
  emit mouseMoved(event->position().toPoint());
}
void PageImageView::mouseReleaseEvent(QMouseEvent* event) {
  emit mouseReleased(event->position().toPoint());
}
void PageImageView::enterEvent(QEnterEvent*) {
  emit mouseEntered();
}
void PageImageView::leaveEvent(QEvent*) {
  emit mouseLeft();
}

PageSheet::PageSheet(QWidget* parent) : QWidget(parent), surround_(kBox) {
  setObjectName(QStringLiteral("plBase"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  // Panel1 is the bottom strip and Panel2 the right one. resizeEvent sets their places.
  Panel1 = new ShadowStrip(Qt::Horizontal, this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel2 = new ShadowStrip(Qt::Vertical, this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  plFrame = new QFrame(this);
  plFrame->setObjectName(QStringLiteral("plFrame"));
  plFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
  plFrame->setLineWidth(1);
  plFrame->setAutoFillBackground(true);
  plFrame->setPalette(pal);
  // The page image sits inside the frame's one-pixel line.
  imPDGImage = new PageImageView(plFrame);
}

void PageSheet::setSurround(const QColor& colour) {
  if (surround_ == colour) return;
  surround_ = colour;
  Panel1->update();
  Panel2->update();
}

void PageSheet::resizeEvent(QResizeEvent*) {
  const int w = width();
  const int h = height();
  // The bottom strip spans the full width. The right strip stops above it, and the frame takes the
  // rest.
  Panel1->setGeometry(0, h - kShadowWidth, w, kShadowWidth);
  Panel2->setGeometry(w - kShadowWidth, 0, kShadowWidth, h - kShadowWidth);
  plFrame->setGeometry(0, 0, w - kShadowWidth, h - kShadowWidth);
  // The image fills the frame inside its line.
  imPDGImage->setGeometry(plFrame->contentsRect());
}

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("scBookPanel"));
  setFrameShape(QFrame::NoFrame);
  QPalette p = palette();
  p.setColor(QPalette::Window, kBox);
  p.setColor(QPalette::Base, kBox);
  setPalette(p);
  viewport()->setPalette(p);
  viewport()->setAutoFillBackground(true);
  setAutoFillBackground(true);
  plBase = new PageSheet(viewport());
  // Hidden until a page is laid out and placed.
  plBase->hide();
  imPDGImage = plBase->imPDGImage;
  connect(imPDGImage, &PageImageView::mousePressed, this, &PageView::imageMousePressed);
  connect(imPDGImage, &PageImageView::mouseMoved, this, &PageView::imageMouseMoved);
  // Releasing the button ends the drag. The null anchor makes imageMouseMoved ignore moves.
  connect(imPDGImage, &PageImageView::mouseReleased, this, [this] { anchor_ = QPoint(); });
  connect(imPDGImage, &PageImageView::mouseEntered, this, &PageView::imageMouseEntered);
  connect(imPDGImage, &PageImageView::mouseLeft, this, &PageView::imageMouseLeft);
}

void PageView::setPage(const PageModel& page, const RenderOptions& colours) {
  // The page image always takes the page, even in the multi-page layouts, where its colours and
  // smoothing feed pageOptions.
  imPDGImage->setPage(page, colours);
  // The pages of the continuous and spread layouts keep their orientation.
  if (multiPage()) imPDGImage->setOrientation(orientation_);
}

void PageView::setSmoothing(bool smooth) {
  // In the multi-page layouts the pane shows the pages, so it is repainted too.
  imPDGImage->setSmoothing(smooth);
  if (multiPage()) viewport()->update();
}

void PageView::setColours(const RenderOptions& colours) {
  imPDGImage->setColours(colours);
  if (multiPage()) viewport()->update();
}

void PageView::setNightSurround(bool on) {
  nightSurround_ = on;
  applySurround();
}

void PageView::setFullScreenSurround(bool on) {
  fullScreenSurround_ = on;
  applySurround();
}

QColor PageView::surround() const {
  // Either full screen or night mode gives the dark surround.
  return nightSurround_ || fullScreenSurround_ ? QColor::fromRgb(kDarkSurround) : kBox;
}

void PageView::setPointerHidden(bool hidden) {
  if (pointerHidden_ == hidden) return;
  pointerHidden_ = hidden;
  if (hidden) {
    // Both the pane and the image are blanked: the image has its own cursor, which would otherwise
    // show over the page.
    viewport()->setCursor(Qt::BlankCursor);
    imPDGImage->setCursor(Qt::BlankCursor);
  } else {
    viewport()->unsetCursor();
    // The image gets back the pointing hand its constructor gave it.
    imPDGImage->setCursor(Qt::PointingHandCursor);
  }
}

void PageView::setPointerTracking(bool on) {
  // Every widget the pointer can be over reports moves without a button held, while tracking is
  // on.
  for (QWidget* w : {viewport(), static_cast<QWidget*>(plBase), plBase->Panel1, plBase->Panel2,
                     static_cast<QWidget*>(plBase->plFrame), static_cast<QWidget*>(imPDGImage)})
    w->setMouseTracking(on);
}

void PageView::applySurround() {
  const QColor colour = surround();
  QPalette p = palette();
  p.setColor(QPalette::Window, colour);
  p.setColor(QPalette::Base, colour);
  setPalette(p);
  viewport()->setPalette(p);
  // The sheet repaints its shadow strips in the new colour.
  plBase->setSurround(colour);
}

void PageView::setPageImage(const QImage& image) {
  setPage(PageModel(image), RenderOptions());
}

void PageView::setZoomBarWidths(int blue, int bar) {
  blue_ = blue;
  bar_ = bar;
}

QSize PageView::layoutSize() const {
  // Without a page, the sheet is laid out at kStandInPage, 1240×1754, so a damaged-page note still
  // has a page-shaped sheet.
  return hasPage() ? pageSize() : kStandInPage;
}

void PageView::SizePageSheet() {
  if (!hasSheet()) return;
  const SheetSize s =
      ComputeSheetSize(mode_, layoutSize(), size(), viewport()->width(), blue_, bar_);
  setScrollRange(s.sheet);
  // The zoom bar's blue width, the zoom text and the scale all come from the same sizing.
  blue_ = s.zoomBarBlueWidth;
  zoomText_ = s.zoomText;
  scale_ = s.scale;
  // The sheet is resized only when its size changed, so an unchanged size causes no resize event.
  if (plBase->size() != s.sheet) plBase->resize(s.sheet);
}

void PageView::PlacePageSheet() {
  // Each placement starts from the top-left of the sheet.
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
  sheetPos_ = ComputeSheetPlace(mode_, layoutSize(), size(), plBase->size(), blue_, bar_);
  positionSheet();
}

void PageView::layOutSheet() {
  if (multiPage()) {
    // The multi-page layouts keep the reader's place.
    layOutPages(true);
    return;
  }
  if (!hasSheet()) return;
  plBase->hide();
  SizePageSheet();
  PlacePageSheet();
  plBase->show();
}

void PageView::showPage() {
  if (multiPage()) {
    // When the shown page is to be brought into view, the layout does not keep the old place, and
    // the view scrolls to that page instead.
    layOutPages(!moveToShown_);
    if (moveToShown_) {
      horizontalScrollBar()->setValue(0);
      verticalScrollBar()->setValue(ScrollPositionFor(pageLayout_, shown_, viewport()->height()));
      // placed_ records the scroll position the shown page was put at.
      placed_ = verticalScrollBar()->value();
    }
    viewport()->update();
    emit viewMoved();
    return;
  }
  SizePageSheet();
  PlacePageSheet();
  if (plBase->isHidden()) plBase->show();
}

void PageView::rotatePage(bool clockwise) {
  if (multiPage()) {
    orientation_ = orientation_.Rotated(clockwise);
    imPDGImage->setOrientation(orientation_);
    setSmoothing(false);
    layOutPages(true);
    return;
  }
  // In the single layout, a quarter turn swaps the sheet's sides and the scroll range, without
  // sizing the sheet again.
  plBase->resize(plBase->height(), plBase->width());
  setScrollRange(range_.transposed());
  imPDGImage->setOrientation(imPDGImage->orientation().Rotated(clockwise));
  setSmoothing(false);
}

void PageView::mirrorPage(bool horizontal) {
  if (multiPage()) {
    // The pane is repainted with the new orientation. The page image is also mirrored below, in
    // both layouts.
    orientation_ = orientation_.Mirrored(horizontal);
    viewport()->update();
  }
  imPDGImage->setOrientation(imPDGImage->orientation().Mirrored(horizontal));
  setSmoothing(false);
}

void PageView::setScrollRange(const QSize& range) {
  range_ = range;
  updateScrollBars();
}

void PageView::updateScrollBars() {
  const QSize client = viewport()->size();
  // A range 1200 high in an 800-high pane scrolls from 0 to 400, one page step being 800. A range
  // smaller than the pane does not scroll.
  horizontalScrollBar()->setRange(0, std::max(0, range_.width() - client.width()));
  horizontalScrollBar()->setPageStep(client.width());
  verticalScrollBar()->setRange(0, std::max(0, range_.height() - client.height()));
  verticalScrollBar()->setPageStep(client.height());
}

void PageView::positionSheet() {
  if (multiPage()) return;
  // The sheet moves opposite the scroll values, which is how the single layout scrolls.
  plBase->move(sheetPos_ - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
}

void PageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  emit resized();
}

void PageView::scrollContentsBy(int dx, int dy) {
  if (!multiPage()) {
    positionSheet();
    return;
  }
  // The pane's pixels are moved, and only the uncovered strip is repainted.
  viewport()->scroll(dx, dy);
  // During layOutPages, range changes move the bar, and layOutPages emits viewMoved once itself at
  // its end.
  if (!layingOut_) emit viewMoved();
}

bool PageView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Resize) {
    // A resize changes how much of the range fits, so the bars are set again.
    updateScrollBars();
    positionSheet();
    // A scroll bar that comes or goes changes the room for the pages.
    if (multiPage() && !layingOut_) layOutPages(true);
  }
  if (multiPage()) {
    // The pages are drawn on the pane itself: it takes the page image's part.
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        anchor_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        break;
      case QEvent::MouseMove:
        // Dragging 10 pixels down lowers the scroll value by 10, so the pages follow the pointer.
        if (!anchor_.isNull()) {
          const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
          // The pane does not move with the pages: the grabbed point follows
          // the pointer.
          horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (pos.x() - anchor_.x()));
          verticalScrollBar()->setValue(verticalScrollBar()->value() - (pos.y() - anchor_.y()));
          // The anchor follows each move, so each step scrolls by the move since the previous
          // event.
          anchor_ = pos;
        }
        break;
      case QEvent::MouseButtonRelease:
        anchor_ = QPoint();
        break;
      case QEvent::Enter:
        emit imageMouseEntered();
        break;
      case QEvent::Leave:
        emit imageMouseLeft();
        break;
      default:
        break;
    }
  }
  return QAbstractScrollArea::viewportEvent(event);
}

// ---- Layouts ----

namespace {

// The start of the keys of a view's page tiles in the store.
QString pageTilePrefix(quint64 view) {
  // "page tile " and PageImageView's "tile " differ at the start, so neither prefix begins the
  // other's keys.
  return QStringLiteral("page tile ") + QString::number(view) + QLatin1Char(' ');
}

}  // namespace

PageView::~PageView() {
  // Every key this view made starts with this prefix.
  if (store_) store_->dropPictures(pageTilePrefix(storeId_));
}

void PageView::setTileStore(std::shared_ptr<PageWorker> store) {
  imPDGImage->setTileStore(store);
  // The old store forgets this view's page tiles before the new store is taken.
  if (store_) store_->dropPictures(pageTilePrefix(storeId_));
  store_ = std::move(store);
  // The id is taken from the counter once, at the first store, and kept for later stores.
  if (storeId_ == 0) {
    static std::atomic<quint64> views{0};
    storeId_ = ++views;
  }
}

QString PageView::pageTileKey(const Held& held, const QPoint& tile) const {
  // The page's id and the ratio are part of the prefix, so two pages, or one page at two ratios,
  // never share a tile key.
  return TileKey(pageTilePrefix(storeId_) + QString::number(held.page.Id()) + QLatin1Char(' ') +
                     QString::number(held.ratio) + QLatin1Char(' '),
                 held.size, held.options, tile);
}

void PageView::setLayout(PageLayoutKind layout) {
  if (layout_ == layout) return;
  const bool wasMulti = multiPage();
  layout_ = layout;
  if (multiPage()) {
    // Coming from the single layout, the pages keep the orientation the single page had.
    if (!wasMulti) orientation_ = imPDGImage->orientation();
    plBase->hide();
    // The pane shows the pages directly, so it takes the cursor the page image had.
    viewport()->setCursor(pointerHidden_ ? Qt::BlankCursor : Qt::PointingHandCursor);
    // The continuous layout scrolls through the book: its bar is always
    // there, so the room for the pages does not change as it comes and goes.
    setVerticalScrollBarPolicy(layout == PageLayoutKind::Continuous ? Qt::ScrollBarAlwaysOn
                                                                    : Qt::ScrollBarAsNeeded);
    // On entering a multi-page layout, the next showPage brings the shown page into view.
    moveToShown_ = true;
  } else {
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (!pointerHidden_) viewport()->unsetCursor();
    // Back in the single layout, the page image takes the orientation the pages had.
    imPDGImage->setOrientation(orientation_);
    pageLayout_ = PageLayout();
  }
  viewport()->update();
}

void PageView::setCoverAlone(bool on) {
  if (coverAlone_ == on) return;
  coverAlone_ = on;
  // In the spread layout a cover shown alone changes the pairs, so the pages are laid out again
  // with the shown page brought into view.
  if (layout_ == PageLayoutKind::Spread) showPage();
}

void PageView::setRightToLeft(bool on) {
  if (rightToLeft_ == on) return;
  rightToLeft_ = on;
  if (layout_ == PageLayoutKind::Spread) layOutPages(true);
}

void PageView::setBookPages(int count) {
  // A negative count gives no pages. Each page's size is unknown, an empty QSize, until setPageAt
  // learns it.
  sizes_.assign(static_cast<size_t>(std::max(0, count)), QSize());
  held_.clear();
  shown_ = -1;
  moveToShown_ = true;
  // A new book does not keep any place.
  if (multiPage()) layOutPages(false);
}

void PageView::setPageAt(int index, const PageModel& page) {
  // Indices outside the book are ignored.
  if (index < 0 || index >= bookPages()) return;
  Held& held = held_[index];
  // Old tiles, earlier tiles and renderer are discarded with the old Held.
  held = Held();
  held.page = page;
  QSize& known = sizes_[static_cast<size_t>(index)];
  const QSize size = page.IsNull() ? QSize() : page.Size();
  // A null page, or a size already known, only needs a repaint: the layout stays.
  if (size.isEmpty() || size == known) {
    viewport()->update();
    return;
  }
  known = size;
  // Laid out again with the size learnt, the page at the top of the view
  // kept in place.
  if (multiPage()) layOutPages(true);
}

void PageView::keepPagesOnly(const std::vector<int>& keep) {
  for (auto it = held_.begin(); it != held_.end();) {
    // Held pages whose index is not in `keep` are dropped, with their tiles and renderer.
    if (std::find(keep.begin(), keep.end(), it->first) == keep.end()) {
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
}

void PageView::setShownIndex(int index, bool moveView) {
  shown_ = index;
  // The view moves only at the next showPage, and only if `moveView` is set.
  moveToShown_ = moveView;
}

QRect PageView::viewRect() const {
  // The pane's rectangle in layout coordinates: its size, placed at the scroll values.
  return {QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), viewport()->size()};
}

std::vector<int> PageView::pagesInView() const {
  return PagesNear(pageLayout_, viewRect(), 0);
}

std::vector<int> PageView::pagesNearView() const {
  // Pages within one pane height of the view, in any direction PagesNear measures.
  return PagesNear(pageLayout_, viewRect(), viewport()->height());
}

int PageView::pageFillingView() const {
  return PageFillingView(pageLayout_, viewRect());
}

void PageView::layOutPages(bool keepPlace) {
  // Setting the scroll range can move the bars and resize the pane, and both of those lead back
  // here. The flag ends such nested calls at once.
  if (layingOut_) return;
  layingOut_ = true;
  LayoutInput in;
  in.layout = layout_;
  in.zoom = mode_;
  // Pages whose size is not yet known are estimated, with kStandInPage among the inputs.
  in.pages = EstimatePageSizes(sizes_, kStandInPage);
  in.orientation = orientation_;
  in.box = size();
  in.client = viewport()->size();
  in.blue = blue_;
  in.bar = bar_;
  in.coverAlone = coverAlone_;
  in.rightToLeft = rightToLeft_;
  // shown_ of -1, and any index past the end, are clamped into the book. An empty book gives 0.
  const int shown = std::clamp(shown_, 0, std::max(0, bookPages() - 1));
  // The old layout is kept for KeptScrollPosition to find the reader's place in it.
  const PageLayout before = std::move(pageLayout_);
  pageLayout_ = LayOutPages(in, shown);
  // Read before the new range is set, since a smaller range can move the bar.
  const int position = verticalScrollBar()->value();
  setScrollRange(pageLayout_.range);
  scale_ = pageLayout_.scale;
  // The blue width is derived from the new scale, as the sizing of the single layout does.
  blue_ = ZoomBarBlueWidth(scale_, bar_);
  zoomText_ = ZoomText(scale_);
  if (keepPlace && layout_ == PageLayoutKind::Continuous) {
    verticalScrollBar()->setValue(
        KeptScrollPosition(before, pageLayout_, position, viewport()->height()));
    // placed_ moves by the same amount the kept place moved the view.
    placed_ += verticalScrollBar()->value() - position;
  }
  layingOut_ = false;
  viewport()->update();
  emit viewMoved();
}

RenderOptions PageView::pageOptions() const {
  RenderOptions options;
  // Colours and smoothing are the page image's. The orientation is the multi-page layouts' own.
  options.ink = imPDGImage->ink();
  options.paper = imPDGImage->paper();
  options.smooth = imPDGImage->smoothing();
  options.orientation = orientation_;
  return options;
}

void PageView::paintEvent(QPaintEvent* event) {
  if (!multiPage()) {
    // In the single layout the pane shows only its background. The sheet draws itself.
    QAbstractScrollArea::paintEvent(event);
    return;
  }
  QPainter painter(viewport());
  paintPages(painter, event->rect());
}

PageView::Held* PageView::heldAt(const PagePlace& place, qreal ratio,
                                 const RenderOptions& options) {
  const auto it = held_.find(place.index);
  // Pages not held, or held with no picture, have no tiles to draw.
  if (it == held_.end() || it->second.page.IsNull()) return nullptr;
  Held& held = it->second;
  // The page's place in device pixels: a 400×566 place at ratio 2 is 800×1132.
  const QSize size(qRound(place.rect.width() * ratio), qRound(place.rect.height() * ratio));
  if (held.size != size || held.ratio != ratio || !SameDrawing(held.options, options)) {
    // The same page drawn the same way at another size (a zoom): its tiles
    // stay to be shown scaled until the new ones are made.
    if (held.ratio == ratio && SameDrawing(held.options, options) && !held.tiles.empty()) {
      held.earlierSize = held.size;
      held.earlierTiles = std::move(held.tiles);
    } else {
      held.earlierSize = QSize();
      held.earlierTiles.clear();
    }
    held.size = size;
    held.ratio = ratio;
    held.options = options;
    // Without a renderer, the next render builds one for the new size and options.
    held.renderer.reset();
    held.tiles.clear();
  }
  return &held;
}

std::vector<QPoint> PageView::missingTiles(Held& held, const QRect& device) {
  std::vector<QPoint> missing;
  for (const QPoint& tile : TilesCovering(held.size, device)) {
    if (held.tiles.count({tile.x(), tile.y()}) != 0) continue;
    // Tiles found in the store go back into the page's map and are not rendered.
    const QImage kept = store_ ? store_->picture(pageTileKey(held, tile)) : QImage();
    if (kept.isNull()) {
      missing.push_back(tile);
    } else {
      held.tiles[{tile.x(), tile.y()}] = kept;
    }
  }
  return missing;
}

bool PageView::earlierTilesCover(const Held& held, const QRect& device) {
  if (held.earlierTiles.empty() || held.earlierSize.isEmpty()) return false;
  // From an earlier 800-pixel width to 1200, device x 300 to 600 lies over earlier x 200 to 400.
  // Every earlier tile under it must be held.
  const double fx = double(held.size.width()) / held.earlierSize.width();
  const double fy = double(held.size.height()) / held.earlierSize.height();
  const QRect under =
      QRectF(device.x() / fx, device.y() / fy, device.width() / fx, device.height() / fy)
          .toAlignedRect();
  for (const QPoint& tile : TilesCovering(held.earlierSize, under))
    if (held.earlierTiles.count({tile.x(), tile.y()}) == 0) return false;
  return true;
}

void PageView::renderPageTiles(std::vector<std::pair<Held*, QPoint>>& wanted) {
  std::vector<PartJob> jobs;
  jobs.reserve(wanted.size());
  for (const auto& [held, tile] : wanted) {
    if (!held->renderer)
      held->renderer =
          std::make_shared<const PagePartRenderer>(held->page, held->size, held->options);
    jobs.push_back({held->renderer.get(), TileRect(held->size, tile)});
  }
  // All pages' tiles go into one RenderParts call, so they share the two threads.
  const std::vector<QImage> made = RenderParts(jobs);
  for (size_t i = 0; i < made.size(); ++i) {
    if (made[i].isNull()) continue;
    QImage tile = made[i];
    Held& held = *wanted[i].first;
    tile.setDevicePixelRatio(held.ratio);
    held.tiles[{wanted[i].second.x(), wanted[i].second.y()}] = tile;
    if (store_) store_->keepPicture(pageTileKey(held, wanted[i].second), tile);
    ++pageTilesRendered_;
  }
  // Emptied for the caller, which reuses the vector.
  wanted.clear();
}

void PageView::paintPages(QPainter& painter, const QRect& area) {
  const QPoint origin(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const QColor paper = QColor::fromRgb(imPDGImage->paper());
  // On a dark surround the shadow is darker still.
  const QColor shadow = surround().lightness() < 80 ? QColor(Qt::black) : kShadow;
  const qreal ratio = viewport()->devicePixelRatioF();
  const RenderOptions options = pageOptions();
  // Tiles within two tiles of the view are kept.
  const int keptReach = qCeil(2 * kTileSize / ratio);
  const QRect kept = viewport()->rect().adjusted(-keptReach, -keptReach, keptReach, keptReach);
  // Each page in view gets the tiles of its painted part, all rendered
  // together, unless a zoom's earlier tiles cover it: those are shown scaled
  // and the new tiles made on the next pass. Tiles far from the view are
  // forgotten.
  std::vector<std::pair<Held*, QPoint>> missing;
  for (const PagePlace& place : pageLayout_.places) {
    const QRect r = place.rect.translated(-origin);
    Held* held = heldAt(place, ratio, options);
    if (!held) continue;
    // The kept area in the page's own device pixels, measured from its corner.
    const QRect near = DeviceRect(QRectF(r.intersected(kept).translated(-r.topLeft())), ratio);
    for (auto tile = held->tiles.begin(); tile != held->tiles.end();) {
      if (!TileRect(held->size, QPoint(tile->first.first, tile->first.second)).intersects(near)) {
        tile = held->tiles.erase(tile);
      } else {
        ++tile;
      }
    }
    const QRect painted = r.intersected(area);
    // Pages outside the exposed area are only trimmed here, not rendered.
    if (painted.isEmpty()) continue;
    const QRect device = DeviceRect(QRectF(painted.translated(-r.topLeft())), ratio);
    const std::vector<QPoint> lacking = missingTiles(*held, device);
    if (lacking.empty()) continue;
    // The page's earlier tiles cover the exposed part, so they are shown scaled in the second loop
    // and completePageTiles makes the new tiles.
    if (earlierTilesCover(*held, device)) {
      pagesScaledShown_ = true;
      continue;
    }
    for (const QPoint& tile : lacking) missing.emplace_back(held, tile);
  }
  renderPageTiles(missing);

  for (const PagePlace& place : pageLayout_.places) {
    const QRect r = place.rect.translated(-origin);
    // The page and its shadow, below and to the right.
    if (!r.adjusted(0, 0, kPageShadow, kPageShadow).intersects(area)) continue;
    // The shadow is filled first, 3 pixels down and right, then the page covers all of it but the
    // edges.
    painter.fillRect(r.translated(kPageShadow, kPageShadow), shadow);
    const auto it = held_.find(place.index);
    if (it == held_.end() || it->second.page.IsNull()) {
      // A page not yet held is shown in plain paper colour.
      painter.fillRect(r, paper);
      continue;
    }
    Held& held = it->second;
    const QRect painted = r.intersected(area);
    if (painted.isEmpty()) continue;
    const QRect device = DeviceRect(QRectF(painted.translated(-r.topLeft())), ratio);
    if (!missingTiles(held, device).empty() && !held.earlierTiles.empty()) {
      // A zoom: the earlier tiles scaled under the new ones made so far.
      painter.save();
      // The clip keeps scaled tiles from spilling outside the page onto its neighbours.
      painter.setClipRect(r);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      const double fx = double(held.size.width()) / held.earlierSize.width();
      const double fy = double(held.size.height()) / held.earlierSize.height();
      for (const auto& [at, tile] : held.earlierTiles) {
        const QRect e = TileRect(held.earlierSize, QPoint(at.first, at.second));
        const QRectF scaled(e.x() * fx / ratio, e.y() * fy / ratio, e.width() * fx / ratio,
                            e.height() * fy / ratio);
        painter.drawImage(scaled.translated(r.topLeft()), tile,
                          QRectF(QPointF(), QSizeF(tile.size())));
      }
      painter.restore();
    }
    for (const QPoint& tile : TilesCovering(held.size, device)) {
      const auto at = held.tiles.find({tile.x(), tile.y()});
      if (at == held.tiles.end()) continue;
      // A tile's place is its device corner divided by the ratio, added to the page's corner on
      // the pane.
      painter.drawImage(QPointF(r.topLeft()) + QPointF(TileRect(held.size, tile).topLeft()) / ratio,
                        at->second);
    }
    if (marks_) {
      painter.save();
      // Marks get the page-to-pane transform, with the painter's state saved around the call.
      marks_(painter, place.index, PageTransform(held.page, orientation_, r));
      painter.restore();
    }
  }
  // The drag rectangle goes over every page, in pane pixels.
  if (marks_) marks_(painter, -1, QTransform());
  schedulePageTiles();
}

void PageView::schedulePageTiles() {
  if (pageTilesScheduled_) return;
  pageTilesScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    pageTilesScheduled_ = false;
    completePageTiles();
  });
}

void PageView::completePageTiles() {
  if (!multiPage()) return;
  const QPoint origin(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const qreal ratio = viewport()->devicePixelRatioF();
  const RenderOptions options = pageOptions();
  // After a zoom shown scaled, the tiles in view first, then painted; the
  // margin comes on the pass after. Else the tiles of a margin round the
  // view, of the pages in it and of those the margin reaches.
  const bool inViewOnly = pagesScaledShown_;
  // A margin of kTileMargin device pixels, in logical pixels: with 256-pixel tiles at ratio 2, 64.
  // None after a scaled zoom.
  const int margin = inViewOnly ? 0 : qCeil(kTileMargin / ratio);
  const QRect reach = viewport()->rect().adjusted(-margin, -margin, margin, margin);
  std::vector<std::pair<Held*, QPoint>> missing;
  for (const PagePlace& place : pageLayout_.places) {
    const QRect r = place.rect.translated(-origin);
    if (!r.intersects(reach)) continue;
    Held* held = heldAt(place, ratio, options);
    if (!held) continue;
    const QRect seen = DeviceRect(QRectF(r.intersected(reach).translated(-r.topLeft())), ratio);
    // Cut to the page's size so tiles beyond the page are never asked for.
    for (const QPoint& tile : missingTiles(*held, seen.intersected(QRect(QPoint(), held->size))))
      missing.emplace_back(held, tile);
  }
  renderPageTiles(missing);
  // Every held page's earlier tiles go once a completing pass has run.
  for (auto& [index, held] : held_) {
    held.earlierTiles.clear();
    held.earlierSize = QSize();
  }
  if (inViewOnly) {
    pagesScaledShown_ = false;
    // The pages are repainted with the new tiles in place of the scaled earlier ones.
    viewport()->update();
  }
}

std::optional<QTransform> PageView::pageToPane(int index) const {
  const auto held = held_.find(index);
  // Only a held page in a multi-page layout has a transform, and only while it is placed in the
  // layout.
  if (!multiPage() || held == held_.end() || held->second.page.IsNull()) return std::nullopt;
  const QPoint origin(horizontalScrollBar()->value(), verticalScrollBar()->value());
  for (const PagePlace& place : pageLayout_.places) {
    if (place.index == index)
      return PageTransform(held->second.page, orientation_, place.rect.translated(-origin));
  }
  return std::nullopt;
}

int PageView::pageAt(const QPoint& pos) const {
  // A pane position is turned into layout coordinates. Outside every page, such as in a gap
  // between pages, the result is -1.
  const QPoint at = pos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
  for (const PagePlace& place : pageLayout_.places)
    if (place.rect.contains(at)) return place.index;
  return -1;
}

void PageView::setPageMarksPainter(PageMarksPainter painter) {
  marks_ = std::move(painter);
  viewport()->update();
}

void PageView::imageMousePressed(QPoint pos) {
  anchor_ = pos;
}

// The sheet moves with the scroll, so in the image's own pixels the grabbed point returns under
// the pointer. The anchor is therefore kept, unlike on the pane.
void PageView::imageMouseMoved(QPoint pos) {
  if (anchor_.isNull()) return;
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (pos.x() - anchor_.x()));
  verticalScrollBar()->setValue(verticalScrollBar()->value() - (pos.y() - anchor_.y()));
}

}  // namespace zelk
