/*
 * Runs one background thread that asks lanes for work in priority order. It also keeps a
 * byte-budgeted, least-recently-used cache of decoded pages and composed pictures. A "flight" is a
 * decode in progress for one key, and other callers wait on it instead of decoding again. take
 * only looks in the cache, decode starts from bytes the caller has already read, and obtain reads
 * and decodes itself. All shared state is guarded by mutex_. Waiters block on landed_, the worker
 * thread on wake_, and removeLane on laneIdle_.
 */
#include "pages/page_worker.h"

#include <algorithm>
#include <exception>

namespace zelk {

PageWorker::PageWorker(qint64 budgetBytes) : budget_(budgetBytes) {
  // run starts at once and sleeps on wake_ until a lane is added or wake() is called.
  thread_ = std::thread(&PageWorker::run, this);
}

PageWorker::~PageWorker() {
  {
    std::lock_guard lock(mutex_);
    // stop_ is set under the lock so run's wait predicate sees it. The join also waits for any
    // lane task that is running, since run checks stop_ only between tasks.
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

QString PageWorker::keyString(const PageKey& key) {
  // Page keys begin with a number, so they never collide with picture keys, which begin with
  // "picture\n".
  return QString::number(key.entry) + QLatin1Char('\n') + key.path;
}

BookRead PageWorker::Read(const PageSource& source, const QString& path) {
  return source.book ? source.book->readPage(source.page) : ReadLoosePage(path);
}

std::optional<PageStamp> PageWorker::StampOf(const PageSource& source, const QString& path) {
  return source.book ? source.book->stamp(source.page) : LoosePageStamp(path);
}

// Only a page that was read and decoded as PDG, while the built-in decoder is not chosen, is
// unfit; it is then neither reused from the cache nor handed to a waiter.
bool PageWorker::fits(const PageWork& work, const PageLoadOptions& options) {
  // A PDG page decoded by the built-in decoder goes to the outside decoder
  // instead when that one is chosen.
  return options.builtInDecoder || work.read != BookRead::Status::Ok ||
         work.decoded.info.formatName != QLatin1String("PDG");
}

// ---- Decoding once ----

std::optional<PageWork> PageWorker::waitForFlight(std::unique_lock<std::mutex>& lock,
                                                  const QString& key,
                                                  const PageLoadOptions& options) {
  // Must be called with the lock held; the wait releases it. An unfit or failed result returns
  // nullopt, and the caller then does the work itself.
  const auto it = flights_.find(key);
  if (it == flights_.end()) return std::nullopt;
  const std::shared_ptr<Flight> flight = it->second;
  // Counting the waiter lets awaited() tell obtain that someone still needs the page.
  ++flight->waiting;
  landed_.wait(lock, [&] { return flight->done; });
  if (flight->result && fits(*flight->result, options)) return flight->result;
  return std::nullopt;
}

std::shared_ptr<PageWorker::Flight> PageWorker::board(const QString& key) {
  auto flight = std::make_shared<Flight>();
  // Replaces any flight under the key; land then erases only the flight it was given.
  flights_[key] = flight;
  return flight;
}

void PageWorker::land(const QString& key, const std::shared_ptr<Flight>& flight,
                      std::optional<PageWork> result) {
  // done is set before notify_all, because every waiter rechecks only its own flight. Waiters hold
  // the shared_ptr, so they can still read result after the erase.
  flight->done = true;
  flight->result = std::move(result);
  const auto it = flights_.find(key);
  if (it != flights_.end() && it->second == flight) flights_.erase(it);
  landed_.notify_all();
}

std::optional<PageWork> PageWorker::take(const PageKey& key, const PageSource& source,
                                         const PageLoadOptions& options) {
  const QString k = keyString(key);
  std::unique_lock lock(mutex_);
  if (std::optional<PageWork> flown = waitForFlight(lock, k, options)) return flown;
  const auto it = cache_.find(k);
  if (it == cache_.end() || !it->second.page || !fits(*it->second.page, options))
    return std::nullopt;
  PageWork hit = *it->second.page;
  // The stamp check may touch the file or the book, so the lock is released for it.
  lock.unlock();
  // The file is looked at first, as a read would: a page changed or gone
  // since it was cached is read again.
  if (StampOf(source, key.path) != hit.stamp) return std::nullopt;
  lock.lock();
  // The entry may have been evicted while the lock was released; the copy in hit is returned
  // anyway, and only the recency move is skipped.
  const auto again = cache_.find(k);
  if (again != cache_.end()) uses_.splice(uses_.begin(), uses_, again->second.use);
  hit.fromCache = true;
  return hit;
}

PageWork PageWorker::decodeRead(const QString& key, const QString& path, BookRead data,
                                const PageLoadOptions& options) {
  PageWork work;
  work.stamp = data.stamp;
  // By the page file's name: an image book's pages are pictures whatever
  // their first bytes look like to the page rule.
  work.decoded = DecodePage(data.bytes, options, SplitPagePath(path).fileName);
  // Decoding runs without the lock; the lock covers only the counters.
  std::lock_guard lock(mutex_);
  if (work.decoded.status == DecodedPage::Status::Decoded) {
    ++decodes_;
    ++decodedTimes_[key];
  }
  return work;
}

PageWork PageWorker::decode(const PageKey& key, BookRead data, const PageLoadOptions& options,
                            bool fresh) {
  const QString k = keyString(key);
  std::shared_ptr<Flight> flight;
  {
    std::unique_lock lock(mutex_);
    if (!fresh) {
      if (std::optional<PageWork> flown = waitForFlight(lock, k, options)) return *flown;
      // The worker may have read, decoded and kept the page while the caller
      // read it: the same file's page is taken from the cache.
      const auto it = cache_.find(k);
      if (it != cache_.end() && it->second.page && fits(*it->second.page, options) &&
          it->second.page->stamp == data.stamp) {
        uses_.splice(uses_.begin(), uses_, it->second.use);
        PageWork hit = *it->second.page;
        hit.fromCache = true;
        return hit;
      }
    }
    // With fresh set, a flight may already exist; this decode then neither boards it nor lands it.
    if (!flights_.count(k)) flight = board(k);
  }
  std::optional<PageWork> work;
  try {
    work = decodeRead(k, key.path, std::move(data), options);
  } catch (...) {
    std::lock_guard lock(mutex_);
    if (flight) land(k, flight, std::nullopt);
    throw;
  }
  std::lock_guard lock(mutex_);
  if (work->decoded.status == DecodedPage::Status::Decoded) {
    Entry entry;
    entry.page = *work;
    entry.bytes = work->decoded.page.ByteSize();
    store(k, std::move(entry), Keep::Recent);
  }
  if (flight) land(k, flight, work);
  return *work;
}

std::optional<PageWork> PageWorker::obtain(const PageKey& key, const PageSource& source,
                                           const PageLoadOptions& options, Keep keep,
                                           const std::function<bool()>& wanted) {
  const QString k = keyString(key);
  std::shared_ptr<Flight> flight;
  std::optional<PageStamp> cachedStamp;
  {
    std::unique_lock lock(mutex_);
    if (std::optional<PageWork> flown = waitForFlight(lock, k, options)) return flown;
    const auto it = cache_.find(k);
    // Only the stamp is kept here; it is compared to the file's stamp outside the lock.
    if (it != cache_.end() && it->second.page && fits(*it->second.page, options))
      cachedStamp = it->second.page->stamp;
    flight = board(k);
  }
  std::optional<PageWork> result;
  try {
    if (cachedStamp && StampOf(source, key.path) == cachedStamp) {
      std::lock_guard lock(mutex_);
      const auto it = cache_.find(k);
      // The entry may have been evicted meanwhile; result stays empty and the page is read again.
      if (it != cache_.end() && it->second.page) {
        result = *it->second.page;
        result->fromCache = true;
      }
    }
    if (!result) {
      BookRead data = Read(source, key.path);
      if (data.status != BookRead::Status::Ok) {
        // A failed read is not cached but is landed, and waiters accept it, since fits is true
        // when the read status is not Ok.
        PageWork failed;
        failed.read = data.status;
        failed.readError = data.error;
        failed.stamp = data.stamp;
        result = std::move(failed);
      } else if (wanted && !wanted() && !awaited(flight)) {
        // Passed by the reader, or its book closed, while it was read, and
        // nobody waits for it.
      } else {
        result = decodeRead(k, key.path, std::move(data), options);
        if (result->decoded.status == DecodedPage::Status::Decoded) {
          Entry entry;
          entry.page = *result;
          entry.bytes = result->decoded.page.ByteSize();
          std::lock_guard lock(mutex_);
          store(k, std::move(entry), keep);
        }
      }
    }
  } catch (...) {
    std::lock_guard lock(mutex_);
    land(k, flight, std::nullopt);
    throw;
  }
  std::lock_guard lock(mutex_);
  land(k, flight, result);
  return result;
}

// ---- The cache ----

void PageWorker::store(const QString& key, Entry entry, Keep keep) {
  // Dropping first replaces an older entry under the key without counting its bytes twice.
  drop(key);
  if (entry.bytes > budget_) return;
  // IfRoom never evicts and goes to the old end, so it is the first to go. Recent evicts from the
  // old end until it fits. Example: with budget 100 and 80 used, a 30-byte IfRoom entry is
  // skipped; a Recent one evicts until at most 70 are used.
  if (keep == Keep::IfRoom) {
    if (used_ + entry.bytes > budget_) return;
    uses_.push_back(key);
    entry.use = std::prev(uses_.end());
  } else {
    evictTo(budget_ - entry.bytes);
    uses_.push_front(key);
    entry.use = uses_.begin();
  }
  used_ += entry.bytes;
  cache_.emplace(key, std::move(entry));
}

void PageWorker::evictTo(qint64 budget) {
  while (used_ > budget && !uses_.empty()) drop(uses_.back());
}

void PageWorker::drop(const QString& key) {
  const auto it = cache_.find(key);
  if (it == cache_.end()) return;
  used_ -= it->second.bytes;
  uses_.erase(it->second.use);
  cache_.erase(it);
}

void PageWorker::setBudget(qint64 bytes) {
  std::lock_guard lock(mutex_);
  budget_ = bytes;
  evictTo(budget_);
}

qint64 PageWorker::usedBytes() const {
  std::lock_guard lock(mutex_);
  return used_;
}

bool PageWorker::holds(const PageKey& key) const {
  std::lock_guard lock(mutex_);
  const auto it = cache_.find(keyString(key));
  return it != cache_.end() && it->second.page;
}

void PageWorker::dropPages() {
  std::lock_guard lock(mutex_);
  std::vector<QString> pages;
  for (const auto& [key, entry] : cache_) {
    // Picture entries have no page and are kept.
    if (entry.page) pages.push_back(key);
  }
  for (const QString& key : pages) drop(key);
}

void PageWorker::keepPicture(const QString& key, const QImage& picture) {
  Entry entry;
  entry.picture = picture;
  // Pictures share the budget and the recency list with pages.
  entry.bytes = picture.sizeInBytes();
  std::lock_guard lock(mutex_);
  store(QStringLiteral("picture\n") + key, std::move(entry), Keep::Recent);
}

QImage PageWorker::picture(const QString& key) const {
  std::lock_guard lock(mutex_);
  // A lookup does not move the picture to the recent end.
  const auto it = cache_.find(QStringLiteral("picture\n") + key);
  return it == cache_.end() ? QImage() : it->second.picture;
}

void PageWorker::dropPictures(const QString& prefix) {
  const QString full = QStringLiteral("picture\n") + prefix;
  std::lock_guard lock(mutex_);
  std::vector<QString> gone;
  for (const auto& [key, entry] : cache_) {
    if (!entry.page && key.startsWith(full)) gone.push_back(key);
  }
  for (const QString& key : gone) drop(key);
}

int PageWorker::decodeCount() const {
  std::lock_guard lock(mutex_);
  return decodes_;
}

int PageWorker::timesDecoded(const PageKey& key) const {
  std::lock_guard lock(mutex_);
  return decodedTimes_.value(keyString(key));
}

// Takes the lock itself, because obtain calls it without the lock held.
bool PageWorker::awaited(const std::shared_ptr<Flight>& flight) const {
  std::lock_guard lock(mutex_);
  return flight->waiting > 0;
}

// ---- The worker ----

int PageWorker::addLane(int priority, Lane lane) {
  int id = 0;
  {
    std::lock_guard lock(mutex_);
    id = nextLane_++;
    lanes_.push_back({id, priority, std::move(lane)});
    // A lower priority value is asked first; stable_sort keeps lanes of equal priority in the
    // order they were added.
    std::stable_sort(lanes_.begin(), lanes_.end(),
                     [](const LaneSlot& a, const LaneSlot& b) { return a.priority < b.priority; });
    poked_ = true;
  }
  wake_.notify_all();
  return id;
}

void PageWorker::removeLane(int id) {
  std::unique_lock lock(mutex_);
  // Erased under the lock, so run will not pick the lane again.
  std::erase_if(lanes_, [id](const LaneSlot& slot) { return slot.id == id; });
  // The worker may be asking the lane or running its work; never from the
  // worker itself, which would wait for itself.
  if (std::this_thread::get_id() == thread_.get_id()) return;
  // Waits only while the worker is asking this lane or running its task.
  laneIdle_.wait(lock, [&] { return runningLane_ != id; });
}

void PageWorker::wake() {
  {
    std::lock_guard lock(mutex_);
    poked_ = true;
  }
  wake_.notify_all();
}

void PageWorker::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || poked_; });
    if (stop_) return;
    // Cleared before the pass, so a wake() during the pass causes another one.
    poked_ = false;
    // Lanes in priority order, asked again from the first after every piece
    // of work, so the reader's pages go before the next thumbnail.
    for (size_t i = 0; i < lanes_.size() && !stop_;) {
      // A copy, so the lane survives removeLane while it runs unlocked.
      const LaneSlot slot = lanes_[i];
      runningLane_ = slot.id;
      lock.unlock();
      Task task;
      try {
        task = slot.next();
        if (task) task();
      } catch (...) {
        // A lane's work reports its own failures; nothing escapes the worker.
      }
      lock.lock();
      runningLane_ = 0;
      laneIdle_.notify_all();
      // After a task runs, the pass restarts at the first lane. A lane with no task passes on to
      // the next, and the pass ends when none has work.
      i = task ? 0 : i + 1;
    }
  }
}

}  // namespace zelk
