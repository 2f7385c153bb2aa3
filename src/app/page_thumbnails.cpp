/*
 * Shows the page list in thumbnail mode. ThumbnailDelegate paints column 0, taking pictures from
 * PageThumbnails::thumbnail. PageThumbnails asks its ThumbnailRenderer for the rows in view and a
 * screenful each way. Finished images arrive through thumbnailReady into received(), become
 * pixmaps in a row-keyed QCache costed in KiB, and repaint their row. Model changes, scrolling,
 * resizing and showing all restart one zero-delay single-shot timer, so a burst of them leads to a
 * single refresh(). The cache is cleared whenever the rows, the book or the device size of a
 * thumbnail change, since its keys are row numbers.
 */
#include "app/page_thumbnails.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <cmath>

#include "app/page_list.h"
#include "reading/reading_model.h"

namespace zelk {

namespace {

// Space round the picture and the name inside a cell.
constexpr int kMargin = 3;
// Space between the state image and the picture.
constexpr int kGap = 4;
// Pictures kept converted for painting; the renderer keeps more as images.
constexpr int kPixmapCacheKb = 24 * 1024;

}  // namespace

// Column 0 in thumbnail mode: state image at the left, the page's picture
// (or an empty frame while it is on its way) with the name under it.
class ThumbnailDelegate : public QStyledItemDelegate {
 public:
  ThumbnailDelegate(PageThumbnails* owner, QObject* parent)
      : QStyledItemDelegate(parent), owner_(owner) {}

  // The height is the margin, picture, one pixel, text line and margin. With a font 16 pixels
  // high, that is 3 + 96 + 1 + 16 + 3 = 119.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {PageThumbnails::kLongerSide,
            kMargin + PageThumbnails::kLongerSide + 1 + option.fontMetrics.height() + kMargin};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The style draws the cell's selection or hover background first, so the picture and text lie
    // on it.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    const QRect cell = opt.rect;
    const QSize iconSize = opt.decorationSize;
    // The state image is centred vertically in the cell, at the left margin.
    const QRect iconRect(cell.left() + kMargin, cell.center().y() - iconSize.height() / 2,
                         iconSize.width(), iconSize.height());
    opt.icon.paint(painter, iconRect, Qt::AlignCenter,
                   (opt.state & QStyle::State_Selected) ? QIcon::Selected : QIcon::Normal);

    const int left = iconRect.right() + 1 + kGap;
    // std::max keeps the room at least one pixel wide in a column too narrow to hold it.
    const QRect room(left, cell.top() + kMargin, std::max(1, cell.right() - kMargin - left + 1),
                     PageThumbnails::kLongerSide);
    const QPixmap picture = owner_->thumbnail(index.row());
    // With no picture yet, the placeholder frame is round(96 × 0.7) = 67 by 96.
    QSizeF size = picture.isNull() ? QSizeF(std::lround(PageThumbnails::kLongerSide * 0.7),
                                            PageThumbnails::kLongerSide)
                                   : picture.deviceIndependentSize();
    // A column narrower than the picture shrinks it, keeping its shape.
    if (size.width() > room.width() || size.height() > room.height())
      size.scale(room.size(), Qt::KeepAspectRatio);
    // The picture is centred across the room and kept at the room's top.
    const QRectF target(room.left() + (room.width() - size.width()) / 2, room.top(), size.width(),
                        size.height());
    painter->save();
    if (picture.isNull()) {
      painter->setPen(opt.palette.color(QPalette::Mid));
      painter->setBrush(Qt::NoBrush);
      // Inset by half a pixel, so the 1-pixel pen falls inside the target instead of straddling
      // its edge.
      painter->drawRect(target.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
      painter->setRenderHint(QPainter::SmoothPixmapTransform);
      painter->drawPixmap(target, picture, QRectF(picture.rect()));
    }
    // The name's line starts two pixels below the room, which is one pixel past the height
    // sizeHint allows for.
    const QRect textRect(cell.left() + kMargin, room.bottom() + 2, cell.width() - 2 * kMargin,
                         opt.fontMetrics.height());
    const QPalette::ColorGroup group =
        (opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    painter->setPen(opt.palette.color(
        group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
    // Names too long for the cell lose their middle, so both the start and the end stay visible.
    painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignTop,
                      opt.fontMetrics.elidedText(opt.text, Qt::ElideMiddle, textRect.width()));
    painter->restore();
  }

 private:
  PageThumbnails* owner_;
};

namespace {

// Thumbnails are rendered on the worker that decodes the reader's pages, so a
// page is decoded once for both.
ThumbnailRenderer::Options OnWorker(const ReadingModel* reading) {
  ThumbnailRenderer::Options options;
  // Without a reading model the renderer keeps its default options.
  if (reading) options.worker = reading->session().worker();
  return options;
}

}  // namespace

PageThumbnails::PageThumbnails(QTreeWidget* list, const ReadingModel* reading)
    : QObject(list),
      list_(list),
      model_(reading),
      renderer_(OnWorker(reading)),
      delegate_(new ThumbnailDelegate(this, this)) {
  // Costs are KiB (see received), so the cache holds about 24 MiB of pixmaps.
  pixmaps_.setMaxCost(kPixmapCacheKb);
  refreshTimer_.setSingleShot(true);
  // A zero interval runs refresh once the event loop is idle, after every change queued so far.
  refreshTimer_.setInterval(0);
  connect(&refreshTimer_, &QTimer::timeout, this, &PageThumbnails::refresh);
  connect(&renderer_, &ThumbnailRenderer::thumbnailReady, this, &PageThumbnails::received);

  QAbstractItemModel* model = list_->model();
  connect(model, &QAbstractItemModel::modelReset, this, &PageThumbnails::rowsChanged);
  connect(model, &QAbstractItemModel::rowsInserted, this, &PageThumbnails::rowsChanged);
  connect(model, &QAbstractItemModel::rowsRemoved, this, &PageThumbnails::rowsChanged);
  connect(model, &QAbstractItemModel::layoutChanged, this, &PageThumbnails::rowsChanged);
  // Each scroll step restarts the timer, so scrolling asks for the newly visible rows.
  connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, &refreshTimer_,
          qOverload<>(&QTimer::start));
  list_->installEventFilter(this);
  // The list and its viewport both report resizing and showing to eventFilter.
  list_->viewport()->installEventFilter(this);
}

PageThumbnails::~PageThumbnails() = default;

void PageThumbnails::setOn(bool on) {
  if (on == on_) return;
  on_ = on;
  if (on) {
    list_->setItemDelegateForColumn(0, delegate_);
    refreshTimer_.start();
  } else {
    // The list goes back to its own drawing, and no work goes on for it.
    list_->setItemDelegateForColumn(0, nullptr);
    refreshTimer_.stop();
    renderer_.clear();
    // With no book and rows marked changed, the next syncBook after switching on hands the
    // renderer the book again.
    book_.reset();
    rowsChanged_ = true;
    pixmaps_.clear();
  }
}

QPixmap PageThumbnails::thumbnail(int row) const {
  const QPixmap* pixmap = pixmaps_.object(row);
  return pixmap ? *pixmap : QPixmap();
}

// The rows from the one at the viewport's top-left to the one at its bottom-left, or to the last
// row when the list ends above the bottom. Empty for an empty or hidden list.
QList<int> PageThumbnails::visibleRows() const {
  QList<int> rows;
  const int count = list_->topLevelItemCount();
  if (count == 0 || !list_->isVisible()) return rows;
  const QModelIndex top = list_->indexAt(QPoint(0, 0));
  if (!top.isValid()) return rows;
  const QModelIndex bottom = list_->indexAt(QPoint(0, list_->viewport()->height() - 1));
  const int last = bottom.isValid() ? bottom.row() : count - 1;
  for (int row = top.row(); row <= last; ++row) rows.append(row);
  return rows;
}

bool PageThumbnails::eventFilter(QObject* watched, QEvent* event) {
  if (on_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
      (watched == list_ || watched == list_->viewport()))
    refreshTimer_.start();
  // Always false, so the list still handles every event itself.
  return false;
}

void PageThumbnails::rowsChanged() {
  // Pictures are kept by row: a new listing makes them wrong at once.
  pixmaps_.clear();
  rowsChanged_ = true;
  if (on_) refreshTimer_.start();
}

void PageThumbnails::refresh() {
  if (!on_) return;
  const qreal ratio = list_->devicePixelRatioF();
  // Device pixels: at a ratio of 1.5 the longer side is 144.
  const int longerSide = static_cast<int>(std::lround(kLongerSide * ratio));
  // A new size, such as after moving to another screen, makes the kept pixmaps the wrong size.
  if (longerSide != renderer_.longerSide()) {
    renderer_.setSize(longerSide, ratio);
    pixmaps_.clear();
  }
  syncBook();
  const QList<int> visible = visibleRows();
  if (visible.isEmpty()) return;
  const int first = visible.first();
  const int last = visible.last();
  // With rows 10 to 19 in view, the request is rows 10 to 19, then 20 to 29, then 9 down to 0.
  const int screen = static_cast<int>(visible.size());
  QList<int> wanted;
  const auto want = [&](int row) {
    if (!pixmaps_.contains(row)) wanted.append(row);
  };
  for (const int row : visible) want(row);
  // Then a screenful each way, below first: the reader mostly reads on.
  for (int row = last + 1; row <= std::min(last + screen, list_->topLevelItemCount() - 1); ++row)
    want(row);
  for (int row = first - 1; row >= std::max(0, first - screen); --row) want(row);
  // Rows already converted are not asked for again.
  if (!wanted.isEmpty()) renderer_.request(wanted);
}

bool PageThumbnails::syncBook() {
  // Every listing of a book replaces the rows, so unchanged rows mean the
  // same book.
  if (!rowsChanged_) return false;
  // The flag is cleared first, so repeated calls after one change compare the book only once.
  rowsChanged_ = false;
  std::shared_ptr<Book> book = model_->book();
  // The same shared book object keeps the renderer and the cache as they are.
  if (book == book_) return false;
  book_ = book;
  pixmaps_.clear();
  renderer_.setBook(std::move(book));
  return true;
}

void PageThumbnails::received(int row, const QImage& image) {
  // A picture still on its way from a book the list no longer shows.
  if (!on_ || syncBook()) {
    if (on_) refreshTimer_.start();
    return;
  }
  QTreeWidgetItem* item = list_->topLevelItem(row);
  // A row that is gone since the request is ignored.
  if (!item) return;
  // The cost is the image's size in KiB, at least 1, so even a tiny picture counts against the
  // cache.
  pixmaps_.insert(row, new QPixmap(QPixmap::fromImage(image)),
                  std::max<qsizetype>(1, image.sizeInBytes() / 1024));
  // Only the row's own rectangle is repainted.
  list_->viewport()->update(list_->visualItemRect(item));
}

}  // namespace zelk
