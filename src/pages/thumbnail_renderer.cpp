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

qint64 CostOf(const QImage& image) {
  return std::max<qint64>(1, image.sizeInBytes() / 1024);
}

// Reads and renders one page; null when it cannot.
QImage RenderThumbnail(Book& source, const ListedPage& listed, int longerSide) {
  // Nothing may escape the worker thread: a page that fails in any way is
  // just a page without a picture.
  try {
    BookRead read = source.readPage(listed);
    if (read.status != BookRead::Status::Ok) return {};
    const QString path = source.location() + QLatin1Char(kPathDelimiter) + listed.fileName;
    TPageInfo info;
    PageModel page;
    if (LoadPageData(path, read.bytes, true, PageLoadOptions{}, info, page, listed.entry) !=
            PageLoadResult::Shown ||
        page.IsNull())
      return {};
    RenderOptions options;
    options.smooth = true;
    return RenderPage(page, ThumbnailSize(page.Size(), longerSide), options);
  } catch (...) {
    return {};
  }
}

}  // namespace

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
  cache_.setMaxCost(std::max<qint64>(1, options_.cacheBytes / 1024));
  book_.longerSide = options_.longerSide;
  book_.devicePixelRatio = options_.devicePixelRatio;
  worker_ = std::thread([this] { run(); });
}

ThumbnailRenderer::~ThumbnailRenderer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  worker_.join();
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
    ++generation_;
    queue_.clear();
  }
  // The worker lets go of an archive the list no longer shows.
  wake_.notify_all();
}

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
      if (row < 0 || row >= book_.pageCount() || wanted.contains(row)) continue;
      wanted.insert(row);
      if (const QImage* hit = cache_.object(cacheKey(book_, row))) {
        hits.emplace_back(row, *hit);
      } else {
        head.push_back(row);
      }
    }
    std::erase_if(queue_, [&](int row) { return wanted.contains(row); });
    queue_.insert(queue_.begin(), head.begin(), head.end());
  }
  wake_.notify_all();
  for (const auto& [row, image] : hits) emit thumbnailReady(row, image);
}

QImage ThumbnailRenderer::cached(int row) const {
  std::lock_guard lock(mutex_);
  if (row < 0 || row >= book_.pageCount()) return {};
  const QImage* hit = cache_.object(cacheKey(book_, row));
  return hit ? *hit : QImage();
}

int ThumbnailRenderer::renderedCount() const {
  std::lock_guard lock(mutex_);
  return rendered_;
}

void ThumbnailRenderer::run() {
  quint64 seen = 0;
  for (;;) {
    Listing book;
    quint64 generation = 0;
    int row = 0;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || !queue_.empty() || seen != generation_; });
      if (stop_) return;
      seen = generation_;
      if (queue_.empty()) continue;
      row = queue_.front();
      queue_.pop_front();
      // A row may have been rendered since it was queued twice.
      if (cache_.contains(cacheKey(book_, row))) continue;
      book = book_;
      generation = generation_;
    }
    if (options_.renderStarting) options_.renderStarting(row);
    // The pages are read through the listed book itself, so a ZIP book's
    // archive is opened once, not once a page.
    QImage image = RenderThumbnail(*book.book, book.book->page(row), book.longerSide);
    if (image.isNull()) image = ThumbnailPlaceholder(book.longerSide);
    image.setDevicePixelRatio(book.devicePixelRatio);
    {
      std::lock_guard lock(mutex_);
      // The book changed while the page was rendered: the result is for nobody.
      if (stop_ || generation != generation_) continue;
      cache_.insert(cacheKey(book, row), new QImage(image), CostOf(image));
      ++rendered_;
    }
    QMetaObject::invokeMethod(
        this, [this, generation, row, image] { deliver(generation, row, image); },
        Qt::QueuedConnection);
  }
}

void ThumbnailRenderer::deliver(quint64 generation, int row, const QImage& image) {
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;
  }
  emit thumbnailReady(row, image);
}

}  // namespace zelk
