#pragma once

#include <QCache>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "books/book.h"
#include "pages/thumbnail_renderer.h"

class QTreeWidget;

namespace zelk {

class ReadingModel;
class ThumbnailDelegate;

// The page list's thumbnail mode: each row shows its state image, a small
// picture of its page and its name under it. Pictures come from a
// ThumbnailRenderer, rows the reader sees first, then their neighbours; a
// row waits with an empty frame until its picture arrives. Rows, selection,
// state images and every command on the list stay as in the names mode,
// which is the list untouched.
class PageThumbnails : public QObject {
  Q_OBJECT
 public:
  // The longer side of a thumbnail, in the list's own pixels.
  static constexpr int kLongerSide = 96;

  // `model` holds the book whose pages `list` shows; the thumbnails are
  // rendered on its session's page worker.
  PageThumbnails(QTreeWidget* list, const ReadingModel* model);
  ~PageThumbnails() override;

  bool isOn() const { return on_; }
  void setOn(bool on);

  // The row's picture once it has arrived; null before.
  QPixmap thumbnail(int row) const;
  // The rows the list shows now, top to bottom.
  QList<int> visibleRows() const;
  ThumbnailRenderer& renderer() { return renderer_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rowsChanged();
  // Asks for the rows in sight, then their neighbours.
  void refresh();
  // Hands the renderer the list's book when it changed; true then.
  bool syncBook();
  void received(int row, const QImage& image);

  QTreeWidget* list_;
  const ReadingModel* model_;
  ThumbnailRenderer renderer_;
  ThumbnailDelegate* delegate_;
  QTimer refreshTimer_;
  bool on_ = false;
  // The book the renderer has.
  std::shared_ptr<Book> book_;
  bool rowsChanged_ = true;
  // Pictures converted for painting, by row of that book.
  QCache<int, QPixmap> pixmaps_;
};

}  // namespace zelk
