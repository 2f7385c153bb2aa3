#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <QWidget>
#include <map>
#include <vector>

class QPainter;

namespace zelk {

class PageView;
class ReadingModel;

// The find's marks on the pages: the boxes of the hits, the words chosen for
// copying and the rectangle being dragged. Boxes are kept in pixels of the
// page as decoded and drawn only while their page is shown, through the
// zoom, turns, mirroring and trimmed margins the page is shown with.
//
// In the single layout they are drawn by this widget (`imPageText`, a child
// of `imPDGImage` that lets the mouse through); in the continuous and spread
// layouts the page view draws them over each page it paints, and the dragged
// rectangle is in the pane's pixels.
class PageTextOverlay : public QWidget {
  Q_OBJECT
 public:
  PageTextOverlay(PageView* view, const ReadingModel* model);

  // The hits' word boxes, by page index; none: an empty map.
  void setHighlights(std::map<int, std::vector<QRect>> boxes);
  // The chosen words' boxes on page `index`.
  void setSelection(int index, std::vector<QRect> boxes);
  // The rectangle being dragged (this widget's pixels in the single layout,
  // the pane's in the others); empty: none.
  void setDragRect(const QRect& rect);
  void clear();

  // Where the boxes lie now: in this widget's pixels in the single layout,
  // in the pane's in the others; empty while their page is not shown.
  QList<QRectF> highlightRects() const;
  QList<QRectF> selectionRects() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Where page `index`'s boxes lie now, empty while it is not shown.
  QList<QRectF> shown(int index, const std::vector<QRect>& boxes) const;
  // Page `index`'s marks through `map`.
  void paintMarks(QPainter& painter, int index, const QTransform& map) const;
  void paintDrag(QPainter& painter) const;
  void changed();

  PageView* view_;
  const ReadingModel* model_;
  std::map<int, std::vector<QRect>> highlights_;
  int selectionIndex_ = -1;
  std::vector<QRect> selection_;
  QRect drag_;
};

}  // namespace zelk
