#include "app/page_text_overlay.h"

#include <QEvent>
#include <QPainter>

#include "app/page_view.h"
#include "reading/reading_model.h"
#include "text/page_text_layout.h"

namespace zelk {
namespace {

const QColor kHitFill(255, 200, 0, 90);
const QColor kHitEdge(230, 120, 0);
const QColor kSelectionFill(40, 110, 255, 70);
const QColor kDragEdge(40, 110, 255);

}  // namespace

PageTextOverlay::PageTextOverlay(PageImageView* image, const ReadingModel* model)
    : QWidget(image), image_(image), model_(model) {
  setObjectName(QStringLiteral("imPageText"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(image->rect());
  image->installEventFilter(this);
  show();
}

void PageTextOverlay::setHighlight(int index, std::vector<QRect> boxes) {
  highlightIndex_ = index;
  highlight_ = std::move(boxes);
  update();
}

void PageTextOverlay::setSelection(int index, std::vector<QRect> boxes) {
  selectionIndex_ = index;
  selection_ = std::move(boxes);
  update();
}

void PageTextOverlay::setDragRect(const QRect& rect) {
  drag_ = rect;
  update();
}

void PageTextOverlay::clear() {
  setHighlight(-1, {});
  setSelection(-1, {});
  setDragRect(QRect());
}

QList<QRectF> PageTextOverlay::shown(int index, const std::vector<QRect>& boxes) const {
  QList<QRectF> rects;
  if (index < 0 || boxes.empty() || model_->shownIndex() != index) return rects;
  const PageModel& page = image_->page();
  if (page.IsNull()) return rects;
  const QTransform map =
      PageToViewTransform(page.Size(), image_->orientation(), QSizeF(image_->size()));
  for (const QRect& box : boxes) rects.append(map.mapRect(QRectF(box)));
  return rects;
}

QList<QRectF> PageTextOverlay::highlightRects() const {
  return shown(highlightIndex_, highlight_);
}

QList<QRectF> PageTextOverlay::selectionRects() const {
  return shown(selectionIndex_, selection_);
}

void PageTextOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(kHitEdge, 1));
  p.setBrush(kHitFill);
  for (const QRectF& r : highlightRects()) p.drawRect(r.adjusted(-1, -1, 1, 1));
  p.setPen(Qt::NoPen);
  p.setBrush(kSelectionFill);
  for (const QRectF& r : selectionRects()) p.drawRect(r);
  if (!drag_.isEmpty()) {
    p.setPen(QPen(kDragEdge, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(drag_.normalized());
  }
}

bool PageTextOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == image_ && event->type() == QEvent::Resize) setGeometry(image_->rect());
  return QWidget::eventFilter(watched, event);
}

}  // namespace zelk
