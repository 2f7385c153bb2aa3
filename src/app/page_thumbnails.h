#pragma once

#include <QCache>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <vector>

#include "books/book_kind.h"
#include "pages/thumbnail_renderer.h"

class QTreeWidget;

namespace zelk {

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

  // Thumbnails are rendered on `worker` (the reading session's), or on a
  // worker of their own.
  explicit PageThumbnails(QTreeWidget* list, std::shared_ptr<PageWorker> worker = nullptr);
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
  ThumbnailRenderer renderer_;
  ThumbnailDelegate* delegate_;
  QTimer refreshTimer_;
  bool on_ = false;
  // The book the renderer has, as the list showed it then.
  QString location_;
  BookKind kind_ = BookKind::Folder;
  QStringList pages_;
  std::vector<qint64> entries_;
  bool rowsChanged_ = true;
  // Pictures converted for painting, by row of that book.
  QCache<int, QPixmap> pixmaps_;
};

}  // namespace zelk
