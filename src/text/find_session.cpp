/*
 * Recognises a book's pages on a pool of worker threads and answers text queries over the store.
 * setBook resets the per-book state, builds one source per page and bumps the generation, so
 * results for an earlier book are dropped. start makes the threads and orders the pending queue
 * around the shown page; focus and urgent reorder only pages no thread has taken. Each worker
 * takes the front of pending_, marks it taken and reads it outside the lock. It then posts
 * received() to the session's thread, where done flags and counts change and the signals are
 * emitted.
 */
#include "text/find_session.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <utility>

namespace zelk {
namespace {

// The returned options read `stopping` by reference, so the flag must outlive them; the
// constructor passes its own member.
RecognizeOptions StoppedBy(RecognizeOptions options, const std::atomic<bool>& stopping) {
  options.stop = [&stopping] { return stopping.load(); };
  return options;
}

}  // namespace

FindSession::FindSession(TextStore* store, RecognizeOptions options, int threads, QObject* parent)
    : QObject(parent),
      store_(store),
      options_(StoppedBy(std::move(options), stopping_)),
      engine_(TextEngineName()),
      threadCount_(std::max(threads, 1)) {
  // The default reader goes through the store with the session's options and engine; work() copies
  // whichever reader is current under the lock.
  reader_ = [this](TextSourcePage& page) {
    return ReadTextSourcePage(page, store_, options_, engine_);
  };
}

FindSession::~FindSession() {
  // Setting stopping_ first makes the engine leave pages under way. quitting_, set under the lock,
  // then ends each worker's wait and loop before it takes another page, and join waits for all of
  // them.
  stopping_ = true;
  {
    std::lock_guard lock(mutex_);
    quitting_ = true;
    pending_.clear();
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

int FindSession::BackgroundThreads() {
  // For example, 8 ideal threads give 7, while 1 gives 1.
  return std::max(1, QThread::idealThreadCount() - 1);
}

void FindSession::setPageReader(PageReader reader) {
  std::lock_guard lock(mutex_);
  reader_ = std::move(reader);
}

void FindSession::setBook(std::shared_ptr<Book> book, std::vector<ListedPage> pages) {
  book_ = std::move(book);
  location_ = book_ ? QFileInfo(book_->location()).absoluteFilePath() : QString();
  pages_ = std::move(pages);
  doneFlags_.assign(pages_.size(), false);
  done_ = 0;
  running_ = false;
  indexOfName_.clear();
  std::vector<TextSourcePage> sources;
  sources.reserve(pages_.size());
  for (size_t i = 0; i < pages_.size(); ++i) {
    const ListedPage& page = pages_[i];
    sources.push_back({book_, page, QString(), PageIdentity{location_, page.fileName, {}}});
  }
  // The first page of a name wins: filled from the end.
  for (size_t i = pages_.size(); i-- > 0;)
    indexOfName_.insert(pages_[i].fileName, static_cast<int>(i));
  // The generation bump makes received() ignore pages read for the previous book, though their
  // threads still finish them.
  std::lock_guard lock(mutex_);
  ++generation_;
  pending_.clear();
  urgent_ = -1;
  taken_.assign(pages_.size(), false);
  handedOut_.clear();
  sources_ = std::move(sources);
}

void FindSession::startThreads() {
  // Threads are made once per session and serve every later book, blocking on wake_ while pending_
  // is empty.
  if (!threads_.empty()) return;
  for (int i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { work(); });
}

void FindSession::start(int shown) {
  if (!book_) return;
  running_ = true;
  startThreads();
  {
    std::lock_guard lock(mutex_);
    orderPending(shown);
  }
  wake_.notify_all();
}

void FindSession::stop() {
  running_ = false;
  std::lock_guard lock(mutex_);
  pending_.clear();
  urgent_ = -1;
}

void FindSession::focus(int shown) {
  if (!running_) return;
  std::lock_guard lock(mutex_);
  orderPending(shown);
}

void FindSession::urgent(int index) {
  // Done flags are checked before locking, since only the session's thread touches them; a page
  // already taken is left as it is.
  if (index < 0 || index >= pageCount() || doneFlags_[static_cast<size_t>(index)]) return;
  startThreads();
  {
    std::lock_guard lock(mutex_);
    if (taken_[static_cast<size_t>(index)]) return;
    pending_.erase(std::remove(pending_.begin(), pending_.end(), index), pending_.end());
    pending_.push_front(index);
    urgent_ = index;
  }
  wake_.notify_one();
}

void FindSession::orderPending(int shown) {
  const int count = static_cast<int>(taken_.size());
  pending_.clear();
  std::vector<bool> queued(taken_.size(), false);
  auto add = [&](int index) {
    if (index < 0 || index >= count) return;
    const auto i = static_cast<size_t>(index);
    if (taken_[i] || queued[i]) return;
    queued[i] = true;
    pending_.push_back(index);
  };
  // An out-of-range `shown` falls back to page 0, whose previous page -1 add() drops. Example:
  // `shown` 5 of 10 pages gives 5, 6, 7, 4, then 8, 9, then 0 to 3.
  if (shown < 0 || shown >= count) shown = 0;
  for (const int index : {shown, shown + 1, shown + 2, shown - 1}) add(index);
  for (int index = shown + 3; index < count; ++index) add(index);
  for (int index = 0; index < shown - 1; ++index) add(index);
  // A page wanted at once and not taken yet stays first.
  if (urgent_ >= 0 && queued[static_cast<size_t>(urgent_)]) {
    pending_.erase(std::remove(pending_.begin(), pending_.end(), urgent_), pending_.end());
    pending_.push_front(urgent_);
  }
}

void FindSession::work() {
  for (;;) {
    std::unique_lock lock(mutex_);
    // The predicate also covers spurious wakeups.
    wake_.wait(lock, [this] { return quitting_ || !pending_.empty(); });
    if (quitting_) return;
    const int index = pending_.front();
    pending_.pop_front();
    taken_[static_cast<size_t>(index)] = true;
    if (index == urgent_) urgent_ = -1;
    handedOut_.push_back(index);
    // The source, generation and reader are copied so the read runs unlocked while setBook or
    // setPageReader change them.
    TextSourcePage page = sources_[static_cast<size_t>(index)];
    const quint64 generation = generation_;
    const PageReader reader = reader_;
    lock.unlock();
    // The text goes to the store; what is found is found there.
    reader(page);
    QMetaObject::invokeMethod(
        this, [this, generation, index] { received(generation, index); }, Qt::QueuedConnection);
  }
}

void FindSession::received(quint64 generation, int index) {
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;
  }
  const auto i = static_cast<size_t>(index);
  // A page already counted is ignored, so done_ reaches pageCount() once and finished() is emitted
  // once.
  if (i >= doneFlags_.size() || doneFlags_[i]) return;
  doneFlags_[i] = true;
  ++done_;
  emit pageDone(index, done_, pageCount());
  if (done_ == pageCount()) emit finished();
}

bool FindSession::isDone(int index) const {
  return index >= 0 && index < pageCount() && doneFlags_[static_cast<size_t>(index)];
}

std::vector<int> FindSession::handedOut() const {
  std::lock_guard lock(mutex_);
  return handedOut_;
}

std::vector<FindHit> FindSession::find(const QString& query) {
  std::vector<FindHit> hits;
  if (!store_ || !book_) return hits;
  // Store hits on names not in the book are skipped. Pages sharing a name all map to the first
  // index, and the stable sort keeps the store's order among equal indexes.
  for (TextHit& hit : store_->find(location_, query)) {
    const auto at = indexOfName_.constFind(hit.page);
    if (at == indexOfName_.constEnd()) continue;  // a page no longer in the book
    hits.push_back({at.value(), std::move(hit.page), std::move(hit.snippet), hit.matches});
  }
  std::stable_sort(hits.begin(), hits.end(),
                   [](const FindHit& a, const FindHit& b) { return a.index < b.index; });
  return hits;
}

std::optional<PageText> FindSession::pageText(int index) {
  if (!store_ || !book_ || index < 0 || index >= pageCount()) return std::nullopt;
  PageIdentity identity;
  ListedPage listed;
  {
    std::lock_guard lock(mutex_);
    identity = sources_[static_cast<size_t>(index)].identity;
    listed = sources_[static_cast<size_t>(index)].listed;
  }
  // The page's current stamp completes the identity, so a page changed since it was read finds no
  // stored text; a page without a stamp gives none.
  const std::optional<PageStamp> stamp = book_->stamp(listed);
  if (!stamp) return std::nullopt;
  identity.stamp = *stamp;
  return store_->lookup(identity, engine_, options_.languages);
}

}  // namespace zelk
