/*
 * Loads pages for the reader on the caller's thread and keeps a queue of neighbouring pages that
 * the shared page worker decodes ahead on its own thread. load() first asks the worker for a
 * cached page or a decode already under way; otherwise it reads the page and has the worker decode
 * it, and finish() turns the result into a SessionLoad. prefetchPages() replaces the queue and
 * raises the generation. nextPrefetch() is asked by the worker through the lane added in the
 * constructor and hands out one page at a time, with busy_ set until that page is done. stop()
 * clears the queue and waits on idle_ for that page.
 */
#include "pages/reading_session.h"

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
  // Next row, the one after it, then the previous row. For example, with current 5 of 7 rows this
  // gives rows 6 and 4, because row 7 is past the end.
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

ReadingSession::ReadingSession(qint64 cacheBytes)
    : worker_(std::make_shared<PageWorker>(cacheBytes)) {
  // The lane's tasks capture this, so the destructor removes the lane before the session goes.
  lane_ = worker_->addLane(0, [this] { return nextPrefetch(); });
}

ReadingSession::~ReadingSession() {
  // stop() first, so no task is under way or handed out while the lane is removed.
  stop();
  worker_->removeLane(lane_);
}

void ReadingSession::setBook(std::shared_ptr<Book> book) {
  stop();
  {
    std::lock_guard lock(mutex_);
    book_ = std::move(book);
  }
  worker_->dropPages();
}

std::shared_ptr<Book> ReadingSession::book() const {
  std::lock_guard lock(mutex_);
  return book_;
}

// Called with mutex_ held. Only a path whose folder, without its trailing delimiter, is the book's
// location is read through the book. Any other path gets an empty source and is read as a loose
// file.
PageSource ReadingSession::sourceOf(const SessionPage& page) const {
  const PagePathParts parts = SplitPagePath(page.path);
  if (book_ && StripTrailingDelimiter(parts.folder) == book_->location())
    return {book_, {parts.fileName, page.entry}};
  return {};
}

SessionLoad ReadingSession::load(const SessionPage& key, bool force, const PageLoadOptions& options,
                                 const std::function<void()>& pastSkipRule) {
  PageSource source;
  {
    std::lock_guard lock(mutex_);
    source = sourceOf(key);
  }
  // From the cache, or from the worker when it is on this very page.
  if (!force) {
    if (const std::optional<PageWork> taken = worker_->take(key, source, options))
      return finish(key, *taken, pastSkipRule, false);
  }
  BookRead data = PageWorker::Read(source, key.path);
  // A missing ZIP entry is reported, not thrown.
  if (data.status == BookRead::Status::NotFound) {
    SessionLoad out;
    out.zipPageMissing = true;
    return out;
  }
  if (data.status != BookRead::Status::Ok) throw Error(data.error);
  // A skipped page returns the default SessionLoad (Skipped) and is never decoded.
  if (PageLoadSkips(key.path, force, pageInfo, key.entry)) return {};
  if (pastSkipRule) pastSkipRule();
  // pastSkipRule was already called above, so finish() gets none.
  return finish(key, worker_->decode(key, std::move(data), options, force), nullptr, force);
}

SessionLoad ReadingSession::finish(const SessionPage& key, const PageWork& work,
                                   const std::function<void()>& pastSkipRule, bool force) {
  SessionLoad out;
  if (work.read == BookRead::Status::NotFound) {
    out.zipPageMissing = true;
    return out;
  }
  if (work.read != BookRead::Status::Ok) throw Error(work.readError);
  if (PageLoadSkips(key.path, force, pageInfo, key.entry)) return out;
  if (pastSkipRule) pastSkipRule();
  const DecodedPage& decoded = work.decoded;
  // The record is updated before a failure throws, so pageInfo holds as far as the decode got.
  decoded.UpdateRecord(pageInfo, key.path, key.entry);
  switch (decoded.status) {
    case DecodedPage::Status::Failed:
      throw Error(decoded.error);
    case DecodedPage::Status::EmptyFile:
      out.result = PageLoadResult::EmptyFile;
      break;
    case DecodedPage::Status::OutsideDecoder:
      out.result = PageLoadResult::OutsideDecoder;
      break;
    case DecodedPage::Status::Decoded:
      out.result = PageLoadResult::Shown;
      out.page = decoded.page;
      out.fromCache = work.fromCache;
      break;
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
    // The generation still grows, so a page being read for the replaced queue is no longer wanted.
    if (!options.builtInDecoder) return;
    queue_ = pages;
    queueOptions_ = options;
    if (queue_.isEmpty()) return;
  }
  worker_->wake();
}

PageWorker::Task ReadingSession::nextPrefetch() {
  std::lock_guard lock(mutex_);
  if (queue_.isEmpty() || stop_) return {};
  const SessionPage key = queue_.takeFirst();
  const quint64 generation = generation_;
  const PageLoadOptions options = queueOptions_;
  const PageSource source = sourceOf(key);
  // Set under mutex_ before the task runs, so stop() also waits for a task handed out but not yet
  // started.
  busy_ = true;
  return [this, key, generation, options, source] {
    // Still wanted once read: the queue is the one it came from, or the
    // queue that replaced it has it too. A book closing wants nothing more.
    const auto wanted = [&] {
      std::lock_guard held(mutex_);
      // For example, [A, B] gives out A at generation 3. A new queue [B, A, C] makes generation 4.
      // A is still wanted and is removed from the new queue so it is not decoded twice.
      return !stop_ && (generation == generation_ || queue_.removeAll(key) > 0);
    };
    try {
      worker_->obtain(key, source, options, PageWorker::Keep::Recent, wanted);
    } catch (const std::exception&) {
      // A page that fails is not cached; its own load reports the error.
    }
    {
      std::lock_guard held(mutex_);
      busy_ = false;
    }
    // Wakes both stop() and waitForPrefetch().
    idle_.notify_all();
  };
}

void ReadingSession::stop() {
  std::unique_lock lock(mutex_);
  stop_ = true;
  ++generation_;
  queue_.clear();
  idle_.wait(lock, [this] { return !busy_; });
  // stop_ is cleared again so that later prefetches are handed out.
  stop_ = false;
}

bool ReadingSession::stopping() const {
  // An atomic read without mutex_, so it can be asked from the worker thread.
  return stop_;
}

void ReadingSession::setCacheBudget(qint64 bytes) {
  worker_->setBudget(bytes);
}

qint64 ReadingSession::cacheBytes() const {
  return worker_->usedBytes();
}

bool ReadingSession::isCached(const SessionPage& page) const {
  return worker_->holds(page);
}

int ReadingSession::decodeCount() const {
  return worker_->decodeCount();
}

void ReadingSession::waitForPrefetch() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.isEmpty() && !busy_; });
}

}  // namespace zelk
