/*
 * Gets the text of book pages and loose page files, from the TextStore when it still holds the
 * page as it is, else by decoding and recognising the page, saving the result when it is keepable.
 * PageTextQueue hands page indexes to its worker threads from a shared counter under one mutex.
 * Each worker stores its page's result in that page's slot and wakes every waiter on the condition
 * variable. Callers take() each index once, in any order. stop() keeps any page not yet claimed
 * from starting and releases the callers waiting for such pages.
 */
#include "text/page_text_queue.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "pages/page_loader.h"

namespace zelk {

std::vector<TextSourcePage> BookTextPages(const std::shared_ptr<Book>& book) {
  std::vector<TextSourcePage> result;
  result.reserve(book->pages().size());
  // The book's location is made absolute, so the store key does not depend on the working folder;
  // the stamp stays empty until the page is read.
  const QString location = QFileInfo(book->location()).absoluteFilePath();
  for (const ListedPage& page : book->pages())
    result.push_back({book, page, QString(), PageIdentity{location, page.fileName, {}}});
  return result;
}

TextSourcePage LooseTextPage(const QString& path) {
  const QFileInfo info(path);
  return {nullptr, ListedPage{info.fileName()}, path,
          PageIdentity{info.absolutePath(), info.fileName(), {}}};
}

QueuedText ReadTextSourcePage(TextSourcePage& page, TextStore* store,
                              const RecognizeOptions& options, const QString& engine) {
  QueuedText result;
  // The stamp is found before the page is read, so text in the store is used without reading the
  // page's bytes; a page with no stamp skips the lookup.
  const std::optional<PageStamp> stamp =
      page.book ? page.book->stamp(page.listed) : LoosePageStamp(page.path);
  if (store && stamp) {
    page.identity.stamp = *stamp;
    if (auto kept = store->lookup(page.identity, engine, options.languages)) {
      result.text = std::move(*kept);
      result.fromStore = true;
      return result;
    }
  }
  const BookRead read = page.book ? page.book->readPage(page.listed) : ReadLoosePage(page.path);
  if (read.status != BookRead::Status::Ok) {
    result.text.note = TextNote::DecodeFailed;
    // NotFound gets a fixed detail; other failures carry the reader's error with its whitespace
    // collapsed to single spaces.
    result.text.detail = read.status == BookRead::Status::NotFound
                             ? QStringLiteral("not in the book")
                             : read.error.simplified();
    return result;
  }
  // The page's name tells an image book's PNG or TIFF page from a PDG page.
  const QString name = page.book ? page.listed.fileName : SplitPagePath(page.path).fileName;
  result.text = RecognizePageData(read.bytes, options, name);
  // The stamp is taken again from the read itself, so the text is saved against the page as it was
  // read, even when the lookup found no stamp.
  page.identity.stamp = read.stamp;
  // Only keepable notes are saved, so failures such as DecodeFailed or EngineFailed are tried
  // again on a later run.
  if (store && result.text.keepable())
    store->save(page.identity, engine, options.languages, result.text);
  return result;
}

PageTextQueue::PageTextQueue(std::vector<TextSourcePage> pages, TextStore* store,
                             RecognizeOptions options, int jobs)
    : pages_(std::move(pages)),
      store_(store),
      options_(std::move(options)),
      engine_(TextEngineName()),
      results_(pages_.size()),
      taken_(pages_.size(), false) {
  // At least one thread, and never more threads than pages: jobs 0 gives one thread, while 8 jobs
  // over 3 pages give 3 threads and no pages give none.
  const size_t count = std::min(pages_.size(), static_cast<size_t>(std::max(jobs, 1)));
  for (size_t i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
}

PageTextQueue::~PageTextQueue() {
  stop();
  // Joining waits for each thread to finish the page it is on; stop() first keeps the threads from
  // claiming more pages.
  for (std::thread& thread : threads_) thread.join();
}

void PageTextQueue::stop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  ready_.notify_all();
}

void PageTextQueue::work() {
  for (;;) {
    size_t index = 0;
    {
      std::lock_guard lock(mutex_);
      // Once stopping, no page is claimed, so next_ then marks the first page that will never get
      // text.
      if (stopping_ || next_ >= pages_.size()) return;
      index = next_++;
    }
    // Each page is read by one thread only, so its entry needs no lock.
    QueuedText text = ReadTextSourcePage(pages_[index], store_, options_, engine_);
    std::lock_guard lock(mutex_);
    (text.fromStore ? fromStore_ : recognised_) += 1;
    results_[index] = std::move(text);
    // notify_all, because callers waiting on different pages share this one condition variable.
    ready_.notify_all();
  }
}

bool PageTextQueue::waitFor(size_t index, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  // An index past the end counts as ready, since take() returns an empty text for it at once.
  if (index >= pages_.size()) return true;
  return ready_.wait_for(lock, wait, [&] {
    // Released by a result, by an earlier take, or by a stop before a thread claimed the page.
    // Example: a stop with next_ at 3 releases a wait on page 5 at once, while a wait on page 2
    // lasts until its thread is done.
    return results_[index].has_value() || taken_[index] || (stopping_ && index >= next_);
  });
}

QueuedText PageTextQueue::take(size_t index) {
  std::unique_lock lock(mutex_);
  if (index >= pages_.size()) return {};
  // A page no thread will read once stopped gives no text.
  ready_.wait(lock, [&] {
    return results_[index].has_value() || taken_[index] || (stopping_ && index >= next_);
  });
  QueuedText text;
  if (results_[index]) text = std::move(*results_[index]);
  results_[index].reset();
  // Marking the page taken lets a second take return an empty text without waiting; reset frees
  // the moved-from slot.
  taken_[index] = true;
  return text;
}

int PageTextQueue::recognised() const {
  std::lock_guard lock(mutex_);
  return recognised_;
}

int PageTextQueue::fromStore() const {
  std::lock_guard lock(mutex_);
  return fromStore_;
}

}  // namespace zelk
