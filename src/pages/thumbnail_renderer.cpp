/*
 * Keeps a queue of page rows under mutex_ that the page worker drains through its lane: next()
 * pops a row the picture cache lacks and returns a task that render() runs on the worker thread.
 * Each change of book or size raises generation_ and empties the queue. render() and deliver()
 * both compare the generation they captured with the current one, so a result for an earlier book
 * or size is neither cached nor emitted. Finished images are stored in the worker's picture cache
 * under cacheKey() and reach thumbnailReady() through a queued call onto this object's thread.
 */
#include "pages/thumbnail_renderer.h"

#include <QMetaObject>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <vector>

#include "books/book.h"
#include "books/book_folder.h"
#include "pages/page_info.h"
#include "pages/page_loader.h"
#include "pages/page_render.h"

namespace zelk {
namespace {

// A scanned page is about this much wider than high.
constexpr double kPlaceholderAspect = 0.7;

// Renders a page read and decoded; null when it could not be.
QImage RenderThumbnail(const PageWork& work, int longerSide) {
  // A read or decode that did not succeed yields a null image, which render() replaces with the
  // placeholder.
  if (work.read != BookRead::Status::Ok || work.decoded.status != DecodedPage::Status::Decoded)
    return {};
  const PageModel& page = work.decoded.page;
  if (page.IsNull()) return {};
  RenderOptions options;
  options.smooth = true;
  return RenderPage(page, ThumbnailSize(page.Size(), longerSide), options);
}

}  // namespace

// The height is at least 2 and the width is round(height × 0.7), also at least 2; for example, 96
// gives a 67 × 96 sheet with a one-pixel grey frame.
QImage ThumbnailPlaceholder(int longerSide) {
  const int height = std::max(longerSide, 2);
  const int width = std::max(2, static_cast<int>(std::lround(height * kPlaceholderAspect)));
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(236, 236, 236));
  QPainter p(&image);
  p.setPen(QColor(160, 160, 160));
  p.drawRect(0, 0, width - 1, height - 1);
  return image;
}

ThumbnailRenderer::ThumbnailRenderer(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
  // A worker passed in the options is shared; otherwise the renderer makes its own, with a cache
  // of cacheBytes.
  worker_ = options_.worker ? options_.worker : std::make_shared<PageWorker>(options_.cacheBytes);
  book_.longerSide = options_.longerSide;
  book_.devicePixelRatio = options_.devicePixelRatio;
  // After the reader's pages.
  lane_ = worker_->addLane(1, [this] { return next(); });
}

ThumbnailRenderer::~ThumbnailRenderer() {
  {
    // The queue is emptied before the lane is removed, so next() has no row left to hand out.
    std::lock_guard lock(mutex_);
    queue_.clear();
  }
  worker_->removeLane(lane_);
}

void ThumbnailRenderer::setBook(std::shared_ptr<Book> book) {
  {
    std::lock_guard lock(mutex_);
    book_.book = std::move(book);
  }
  restart();
}

void ThumbnailRenderer::clear() {
  setBook(nullptr);
}

void ThumbnailRenderer::setSize(int longerSide, qreal devicePixelRatio) {
  {
    std::lock_guard lock(mutex_);
    // An unchanged size returns early, so the queue and the generation stay as they are and no
    // rows are dropped.
    if (book_.longerSide == longerSide && book_.devicePixelRatio == devicePixelRatio) return;
    options_.longerSide = longerSide;
    options_.devicePixelRatio = devicePixelRatio;
    book_.longerSide = longerSide;
    book_.devicePixelRatio = devicePixelRatio;
  }
  restart();
}

void ThumbnailRenderer::restart() {
  {
    std::lock_guard lock(mutex_);
    // Any task already handed out still holds the old number, so its result is discarded in
    // render() or deliver().
    ++generation_;
    queue_.clear();
  }
  worker_->wake();
}

// Joins location, kind, file name, entry, size and ratio, so one page at 96 px and ratio 2 ends in
// "96@2" and has its own entry beside the same page at ratio 1.
QString ThumbnailRenderer::cacheKey(const Listing& book, int row) const {
  const ListedPage& page = book.book->page(row);
  return QStringLiteral("%1\n%2\n%3\n%4\n%5@%6")
      .arg(book.book->location())
      .arg(static_cast<int>(book.book->kind()))
      .arg(page.fileName)
      .arg(page.entry)
      .arg(book.longerSide)
      .arg(book.devicePixelRatio);
}

void ThumbnailRenderer::request(const QList<int>& rows) {
  std::vector<std::pair<int, QImage>> hits;
  {
    std::lock_guard lock(mutex_);
    QSet<int> wanted;
    std::vector<int> head;
    for (const int row : rows) {
      // Out-of-range rows and repeats within `rows` are skipped, so each row keeps its first
      // position.
      if (row < 0 || row >= book_.pageCount() || wanted.contains(row)) continue;
      wanted.insert(row);
      // Cache hits are collected and emitted only after the lock is released, so a slot that calls
      // back into this object does not block on the non-recursive mutex.
      if (QImage hit = worker_->picture(cacheKey(book_, row)); !hit.isNull()) {
        hits.emplace_back(row, std::move(hit));
      } else {
        head.push_back(row);
      }
    }
    // Requested rows leave their old queue places and the misses go to the front in the given
    // order; for example, queue [5,6,7] with request [7,3] becomes [7,3,5,6].
    std::erase_if(queue_, [&](int row) { return wanted.contains(row); });
    queue_.insert(queue_.begin(), head.begin(), head.end());
  }
  worker_->wake();
  for (const auto& [row, image] : hits) emit thumbnailReady(row, image);
}

QImage ThumbnailRenderer::cached(int row) const {
  std::lock_guard lock(mutex_);
  if (row < 0 || row >= book_.pageCount()) return {};
  return worker_->picture(cacheKey(book_, row));
}

int ThumbnailRenderer::renderedCount() const {
  std::lock_guard lock(mutex_);
  return rendered_;
}

PageWorker::Task ThumbnailRenderer::next() {
  std::lock_guard lock(mutex_);
  while (!queue_.empty()) {
    const int row = queue_.front();
    queue_.pop_front();
    // A row may have been rendered since it was queued twice.
    if (!worker_->picture(cacheKey(book_, row)).isNull()) continue;
    // The task captures a copy of book_, which keeps the book alive, and the current generation,
    // both read under the lock.
    return [this, book = book_, row, generation = generation_] { render(book, row, generation); };
  }
  // An empty task tells the worker that this lane has nothing to do.
  return {};
}

void ThumbnailRenderer::render(const Listing& book, int row, quint64 generation) {
  if (options_.renderStarting) options_.renderStarting(row);
  // Passed to obtain() so that reading can stop once setBook() or setSize() has moved the
  // generation on.
  const auto current = [&] {
    std::lock_guard lock(mutex_);
    return generation == generation_;
  };
  // Nothing may escape: a page that fails in any way is just a page without
  // a picture.
  QImage image;
  try {
    // The pages are read through the listed book itself, so a ZIP book's
    // archive is opened once, not once a page.
    const ListedPage& listed = book.book->page(row);
    const PageKey key(book.book->location() + QLatin1Char(kPathDelimiter) + listed.fileName,
                      listed.entry);
    // Decoded for its thumbnail, a page is kept only in room the reader's
    // pages leave.
    const std::optional<PageWork> work = worker_->obtain(
        key, {book.book, listed}, PageLoadOptions{}, PageWorker::Keep::IfRoom, current);
    // The book changed while the page was read: the result is for nobody.
    if (!work) return;
    image = RenderThumbnail(*work, book.longerSide);
  } catch (...) {
  }
  // Any failure, whether an exception, an unreadable page or a null render, leaves a placeholder,
  // so each row still gets an image.
  if (image.isNull()) image = ThumbnailPlaceholder(book.longerSide);
  image.setDevicePixelRatio(book.devicePixelRatio);
  {
    std::lock_guard lock(mutex_);
    // Checked again under the lock, because the book may have changed while the page was rendered.
    if (generation != generation_) return;
    worker_->keepPicture(cacheKey(book, row), image);
    ++rendered_;
  }
  // The image reaches this object's thread first, and deliver() checks the generation once more
  // there, since a new book may have been set in between.
  QMetaObject::invokeMethod(
      this, [this, generation, row, image] { deliver(generation, row, image); },
      Qt::QueuedConnection);
}

void ThumbnailRenderer::deliver(quint64 generation, int row, const QImage& image) {
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;
  }
  emit thumbnailReady(row, image);
}

}  // namespace zelk
