#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QWidget>
#include <vector>

namespace zelk {

class PageImageView;
class ReadingModel;

// Drawn over the page image (`imPageText`, a child of `imPDGImage` that lets
// the mouse through): the boxes of the find's hit on the page, the words
// chosen for copying and the rectangle being dragged. Boxes are kept in page
// pixels of one page of the list and drawn only while that page is shown,
// through the zoom, turns and mirroring the page is shown with.
class PageTextOverlay : public QWidget {
  Q_OBJECT
 public:
  PageTextOverlay(PageImageView* image, const ReadingModel* model);

  // The hit's word boxes on page `index` (page pixels); none: no index.
  void setHighlight(int index, std::vector<QRect> boxes);
  // The chosen words' boxes on page `index`.
  void setSelection(int index, std::vector<QRect> boxes);
  // The rectangle being dragged, in this widget's pixels; empty: none.
  void setDragRect(const QRect& rect);
  void clear();

  // Where the boxes lie now on the shown page, in this widget's pixels;
  // empty while their page is not shown.
  QList<QRectF> highlightRects() const;
  QList<QRectF> selectionRects() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<QRectF> shown(int index, const std::vector<QRect>& boxes) const;

  PageImageView* image_;
  const ReadingModel* model_;
  int highlightIndex_ = -1;
  std::vector<QRect> highlight_;
  int selectionIndex_ = -1;
  std::vector<QRect> selection_;
  QRect drag_;
};

}  // namespace zelk
