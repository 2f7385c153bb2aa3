#include "pages/reading_session.h"

#include <QHash>
#include <exception>
#include <functional>
#include <utility>

#include "books/book_folder.h"
#include "platform/errors.h"

namespace zelk {

namespace {

template <typename Rows>
Rows Neighbours(const Rows& rows, int current) {
  Rows pages;
  if (current < 0 || current >= rows.size()) return pages;
  for (const int row : {current + 1, current + 2, current - 1}) {
    if (row >= 0 && row < rows.size()) pages << rows[row];
  }
  return pages;
}

}  // namespace

QStringList PrefetchNeighbours(const QStringList& rowPaths, int current) {
  return Neighbours(rowPaths, current);
}

QList<SessionPage> PrefetchNeighbours(const QList<SessionPage>& rows, int current) {
  return Neighbours(rows, current);
}

size_t ReadingSession::PageHash::operator()(const SessionPage& page) const {
  return qHash(page.path) ^ std::hash<qint64>{}(page.entry);
}

ReadingSession::ReadingSession(qint64 cacheBytes) : budget_(cacheBytes) {}

ReadingSession::~ReadingSession() {
  stop();
}

void ReadingSession::setBook(std::shared_ptr<Book> book) {
  stop();
  std::lock_guard lock(mutex_);
  book_ = std::move(book);
  cache_.clear();
  uses_.clear();
  used_ = 0;
}

std::shared_ptr<Book> ReadingSession::book() const {
  std::lock_guard lock(mutex_);
  return book_;
}

ReadingSession::Source ReadingSession::sourceOf(const SessionPage& page) const {
  const PagePathParts parts = SplitPagePath(page.path);
  if (book_ && StripTrailingDelimiter(parts.folder) == book_->location())
    return {book_, {parts.fileName, page.entry}};
  return {};
}

BookRead ReadingSession::read(const Source& source, const QString& path) {
  return source.book ? source.book->readPage(source.page) : ReadLoosePage(path);
}

std::optional<PageStamp> ReadingSession::stampOf(const Source& source, const QString& path) {
  return source.book ? source.book->stamp(source.page) : LoosePageStamp(path);
}

SessionLoad ReadingSession::load(const SessionPage& key, bool force, const PageLoadOptions& options,
                                 const std::function<void()>& pastSkipRule) {
  const QString& path = key.path;
  SessionLoad out;
  Source source;
  std::optional<Entry> hit;
  {
    std::lock_guard lock(mutex_);
    source = sourceOf(key);
    const auto it = force ? cache_.end() : cache_.find(key);
    // A cached PDG page was decoded by the built-in decoder; with an outside
    // decoder chosen it goes there instead.
    if (it != cache_.end() &&
        (options.builtInDecoder || it->second.fields.formatName != QLatin1String("PDG")))
      hit = it->second;
  }
  // The file is looked at first, as a read would: a page changed or gone
  // since it was cached is read again, and a read error shows as it would.
  if (hit && stampOf(source, path) == hit->stamp) {
    if (PageLoadSkips(path, false, pageInfo, key.entry)) return out;
    if (pastSkipRule) pastSkipRule();
    const PagePathParts parts = SplitPagePath(path);
    pageInfo = hit->fields;
    pageInfo.folder = parts.folder;
    pageInfo.fileName = parts.fileName;
    pageInfo.entry = key.entry;
    {
      std::lock_guard lock(mutex_);
      const auto it = cache_.find(key);
      if (it != cache_.end()) uses_.splice(uses_.begin(), uses_, it->second.use);
    }
    out.result = PageLoadResult::Shown;
    out.page = std::move(hit->page);
    out.fromCache = true;
    return out;
  }

  BookRead data = read(source, path);
  if (data.status == BookRead::Status::NotFound) {
    out.zipPageMissing = true;
    return out;
  }
  if (data.status != BookRead::Status::Ok) throw Error(data.error);
  if (pastSkipRule && !PageLoadSkips(path, force, pageInfo, key.entry)) pastSkipRule();
  out.result = LoadPageData(path, data.bytes, force, options, pageInfo, out.page, key.entry);
  if (out.result == PageLoadResult::Shown) {
    ++decodes_;
    std::lock_guard lock(mutex_);
    store(key, out.page, data.stamp, pageInfo);
  }
  return out;
}

void ReadingSession::prefetch(const QStringList& paths, const PageLoadOptions& options) {
  prefetchPages(QList<SessionPage>(paths.begin(), paths.end()), options);
}

void ReadingSession::prefetchPages(const QList<SessionPage>& pages,
                                   const PageLoadOptions& options) {
  {
    std::lock_guard lock(mutex_);
    ++generation_;
    queue_.clear();
    if (!options.builtInDecoder) return;
    queue_ = pages;
    queueOptions_ = options;
    if (queue_.isEmpty()) return;
    if (!worker_.joinable()) worker_ = std::thread(&ReadingSession::run, this);
  }
  wake_.notify_one();
}

void ReadingSession::stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    ++generation_;
    queue_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  {
    std::lock_guard lock(mutex_);
    stop_ = false;
    busy_ = false;
  }
  idle_.notify_all();
}

bool ReadingSession::stopping() const {
  return stop_;
}

void ReadingSession::setCacheBudget(qint64 bytes) {
  std::lock_guard lock(mutex_);
  budget_ = bytes;
  evictTo(budget_);
}

qint64 ReadingSession::cacheBytes() const {
  std::lock_guard lock(mutex_);
  return used_;
}

bool ReadingSession::isCached(const SessionPage& page) const {
  std::lock_guard lock(mutex_);
  return cache_.count(page) != 0;
}

int ReadingSession::decodeCount() const {
  return decodes_;
}

void ReadingSession::waitForPrefetch() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.isEmpty() && !busy_; });
}

void ReadingSession::store(const SessionPage& key, const PageModel& page, const PageStamp& stamp,
                           const TPageInfo& fields) {
  drop(key);
  const qint64 bytes = page.ByteSize();
  if (bytes > budget_) return;
  evictTo(budget_ - bytes);
  uses_.push_front(key);
  Entry entry{page, stamp, fields, bytes, uses_.begin()};
  entry.fields.folder.clear();
  entry.fields.fileName.clear();
  cache_.emplace(key, std::move(entry));
  used_ += bytes;
}

void ReadingSession::evictTo(qint64 budget) {
  while (used_ > budget && !uses_.empty()) drop(uses_.back());
}

void ReadingSession::drop(const SessionPage& key) {
  const auto it = cache_.find(key);
  if (it == cache_.end()) return;
  used_ -= it->second.bytes;
  uses_.erase(it->second.use);
  cache_.erase(it);
}

void ReadingSession::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.isEmpty(); });
    if (stop_) break;
    const SessionPage key = queue_.takeFirst();
    const QString& path = key.path;
    const PageLoadOptions options = queueOptions_;
    const quint64 generation = generation_;
    const Source source = sourceOf(key);
    const auto cached = cache_.find(key);
    const std::optional<PageStamp> cachedStamp =
        cached != cache_.end() ? std::optional(cached->second.stamp) : std::nullopt;
    busy_ = true;
    lock.unlock();

    PageModel page;
    TPageInfo fields;
    PageStamp stamp;
    bool decoded = false;
    try {
      if (!cachedStamp || stampOf(source, path) != cachedStamp) {
        BookRead data = read(source, path);
        stamp = data.stamp;
        // Checked between reading and decoding: a closing book waits for no decode.
        if (data.status == BookRead::Status::Ok && !stop_) {
          // A fresh record never skips; the record the window sees is not touched.
          decoded = LoadPageData(path, data.bytes, true, options, fields, page, key.entry) ==
                    PageLoadResult::Shown;
        }
      }
    } catch (const std::exception&) {
      // A page that fails is not cached; its own load reports the error.
      decoded = false;
    }

    lock.lock();
    busy_ = false;
    if (decoded) {
      ++decodes_;
      // A queue replaced meanwhile may still want this page.
      const bool wanted = generation == generation_ || queue_.removeAll(key) > 0;
      if (!stop_ && wanted) store(key, page, stamp, fields);
    }
    if (queue_.isEmpty()) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

}  // namespace zelk
