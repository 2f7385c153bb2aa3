/*
 * Holds the search hits, the chosen words and the dragged rectangle, and paints them over the
 * page. In the single layout this widget paints them itself through the page image's page-to-view
 * transform. In the multi-page layouts PageView calls the painter lambda installed by the
 * constructor: once per page with that page's transform, then once with index -1 for the drag
 * rectangle. Every setter ends in changed(), which repaints whichever of the two surfaces draws
 * the marks.
 */
#include "app/page_text_overlay.h"

#include <QEvent>
#include <QPainter>

#include "app/page_view.h"
#include "reading/reading_model.h"

namespace zelk {
namespace {

// Fills are semi-transparent so the words stay readable under them. Edges are opaque.
const QColor kHitFill(255, 200, 0, 90);
const QColor kHitEdge(230, 120, 0);
const QColor kSelectionFill(40, 110, 255, 70);
const QColor kDragEdge(40, 110, 255);

}  // namespace

PageTextOverlay::PageTextOverlay(PageView* view, const ReadingModel* model)
    : QWidget(view->imPDGImage), view_(view), model_(model) {
  setObjectName(QStringLiteral("imPageText"));
  // Mouse events pass through to the page image, so pressing and dragging there still scroll the
  // page.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(view->imPDGImage->rect());
  // Catches the image's resizes so the overlay keeps the image's size, as set in eventFilter.
  view->imPDGImage->installEventFilter(this);
  // A negative index is PageView's last call of a paint, for the drag rectangle, which is in pane
  // pixels and belongs to no page.
  view->setPageMarksPainter([this](QPainter& painter, int index, const QTransform& map) {
    if (index < 0) {
      paintDrag(painter);
    } else {
      paintMarks(painter, index, map);
    }
  });
  show();
}

void PageTextOverlay::setHighlights(std::map<int, std::vector<QRect>> boxes) {
  highlights_ = std::move(boxes);
  changed();
}

void PageTextOverlay::setSelection(int index, std::vector<QRect> boxes) {
  selectionIndex_ = index;
  selection_ = std::move(boxes);
  changed();
}

void PageTextOverlay::setDragRect(const QRect& rect) {
  drag_ = rect;
  changed();
}

void PageTextOverlay::clear() {
  setHighlights({});
  setSelection(-1, {});
  setDragRect(QRect());
}

void PageTextOverlay::changed() {
  // In the multi-page layouts the sheet holding this widget is hidden and the marks are painted on
  // the pane, so the pane is what must repaint.
  if (view_->multiPage()) {
    view_->viewport()->update();
  } else {
    update();
  }
}

// Empty for no page, no boxes, a page not placed or held in the multi-page layouts, or, in the
// single layout, a page other than the shown one or no page loaded.
QList<QRectF> PageTextOverlay::shown(int index, const std::vector<QRect>& boxes) const {
  QList<QRectF> rects;
  if (index < 0 || boxes.empty()) return rects;
  QTransform map;
  if (view_->multiPage()) {
    const std::optional<QTransform> onPane = view_->pageToPane(index);
    if (!onPane) return rects;
    map = *onPane;
  } else {
    const PageImageView& image = *view_->imPDGImage;
    if (model_->shownIndex() != index || image.page().IsNull()) return rects;
    map = image.pageToView();
  }
  // Each box in page pixels is mapped to a rectangle in the surface's pixels.
  for (const QRect& box : boxes) rects.append(map.mapRect(QRectF(box)));
  return rects;
}

QList<QRectF> PageTextOverlay::highlightRects() const {
  QList<QRectF> rects;
  for (const auto& [index, boxes] : highlights_) rects.append(shown(index, boxes));
  return rects;
}

QList<QRectF> PageTextOverlay::selectionRects() const {
  return shown(selectionIndex_, selection_);
}

void PageTextOverlay::paintMarks(QPainter& p, int index, const QTransform& map) const {
  p.setRenderHint(QPainter::Antialiasing, false);
  if (const auto hits = highlights_.find(index); hits != highlights_.end()) {
    p.setPen(QPen(kHitEdge, 1));
    p.setBrush(kHitFill);
    // Each hit is outlined one pixel outside its box on every side.
    for (const QRect& box : hits->second)
      p.drawRect(map.mapRect(QRectF(box)).adjusted(-1, -1, 1, 1));
  }
  // The selection belongs to one page only, and it is drawn on that page alone.
  if (index == selectionIndex_) {
    p.setPen(Qt::NoPen);
    p.setBrush(kSelectionFill);
    for (const QRect& box : selection_) p.drawRect(map.mapRect(QRectF(box)));
  }
}

void PageTextOverlay::paintDrag(QPainter& p) const {
  if (drag_.isEmpty()) return;
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(kDragEdge, 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  // normalized() lets the drag run from any corner: a rectangle dragged up and to the left has
  // negative size until then.
  p.drawRect(drag_.normalized());
}

void PageTextOverlay::paintEvent(QPaintEvent*) {
  const PageImageView& image = *view_->imPDGImage;
  QPainter p(this);
  const int index = model_->shownIndex();
  // Only the single layout's shown page is painted here, through the image's current page-to-view
  // transform.
  if (index >= 0 && !image.page().IsNull()) paintMarks(p, index, image.pageToView());
  paintDrag(p);
}

bool PageTextOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->imPDGImage && event->type() == QEvent::Resize)
    setGeometry(view_->imPDGImage->rect());
  // The base filter is returned, so the resize still reaches the page image.
  return QWidget::eventFilter(watched, event);
}

}  // namespace zelk
