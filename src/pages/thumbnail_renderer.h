#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "books/book.h"
#include "books/book_kind.h"
#include "pages/page_worker.h"
#include "pages/thumbnail_size.h"

namespace zelk {

// The picture given to a page that cannot be read or decoded: a blank sheet
// with a frame, `longerSide` high.
QImage ThumbnailPlaceholder(int longerSide);

// Small pictures of a book's pages for the page list, rendered on the page
// worker so that a long book never holds up the window. The worker takes
// them after the reader's pages, and decodes a page once for the reader and
// its thumbnail: a page it holds already is rendered from its cache.
//
// The object lives on the thread that made it (the window's); every call is
// made from there. Rows are indexes into the pages of the book given to
// setBook(). The worker reads pages through that book (a ZIP book's archive
// stays open from page to page), renders them smoothed in the default
// colours and hands each one back through thumbnailReady(), queued onto this
// object's thread. Results are kept in the worker's cache by book, page and
// size, so a book opened again shows at once.
class ThumbnailRenderer : public QObject {
  Q_OBJECT
 public:
  struct Options {
    // The longer side of a thumbnail in device pixels.
    int longerSide = 96;
    // Stamped on the images, so that they paint at longerSide / ratio.
    qreal devicePixelRatio = 1.0;
    // The worker to share (the reading session's); without one the renderer
    // makes its own, whose cache may hold `cacheBytes`.
    std::shared_ptr<PageWorker> worker;
    qint64 cacheBytes = 48LL * 1024 * 1024;
    // Called on the worker thread as it begins a row; tests hold it here.
    std::function<void(int row)> renderStarting;
  };

  explicit ThumbnailRenderer(Options options, QObject* parent = nullptr);
  ThumbnailRenderer() : ThumbnailRenderer(Options{}) {}
  ~ThumbnailRenderer() override;
  ThumbnailRenderer(const ThumbnailRenderer&) = delete;
  ThumbnailRenderer& operator=(const ThumbnailRenderer&) = delete;

  // Starts on another book (null: none). Rows queued for the book before are
  // dropped, and nothing rendered for it is delivered any more.
  void setBook(std::shared_ptr<Book> book);
  // Forgets the book: no work queued, nothing more delivered.
  void clear();
  // A new thumbnail size; queued rows are dropped, as with a new book.
  void setSize(int longerSide, qreal devicePixelRatio);
  int longerSide() const { return options_.longerSide; }

  // Puts `rows` at the head of the queue, the most wanted first (the rows the
  // reader sees, then their neighbours); rows queued before stay behind them.
  // Rows the cache holds are delivered before this returns.
  void request(const QList<int>& rows);
  // The row's thumbnail from the memory cache, or null.
  QImage cached(int row) const;

  // Statistics for tests and the status line: pages rendered by the worker.
  int renderedCount() const;

 signals:
  // A row of the current book has its thumbnail (a placeholder when the page
  // could not be read).
  void thumbnailReady(int row, const QImage& image);

 private:
  struct Listing {
    std::shared_ptr<Book> book;
    qsizetype pageCount() const { return book ? book->pageCount() : 0; }
    int longerSide = 0;
    qreal devicePixelRatio = 1.0;
  };
  QString cacheKey(const Listing& book, int row) const;
  void restart();
  PageWorker::Task next();
  void render(const Listing& book, int row, quint64 generation);
  void deliver(quint64 generation, int row, const QImage& image);

  Options options_;
  std::shared_ptr<PageWorker> worker_;
  int lane_ = 0;

  // Shared with the worker, under mutex_.
  mutable std::mutex mutex_;
  Listing book_;
  quint64 generation_ = 0;
  std::deque<int> queue_;
  int rendered_ = 0;
};

}  // namespace zelk
