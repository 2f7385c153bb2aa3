#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>

#include "books/book.h"
#include "books/book_info.h"
#include "pages/page_info.h"
#include "pages/page_loader.h"
#include "pages/page_model.h"
#include "pages/page_worker.h"

namespace zelk {

inline constexpr qint64 kDefaultPageCacheBytes = 64ll * 1024 * 1024;

// The cache budget for a setting in megabytes; 0 or less keeps no pages.
inline constexpr qint64 PageCacheBytes(qint32 megabytes) {
  return megabytes > 0 ? qint64{megabytes} * 1024 * 1024 : 0;
}

struct SessionLoad {
  PageLoadResult result = PageLoadResult::Skipped;
  PageModel page;  // the new page when result == Shown
  // The ZIP book has no such entry; nothing else changed.
  bool zipPageMissing = false;
  bool fromCache = false;
};

// A page to load (see PageKey).
using SessionPage = PageKey;

// The pages to decode ahead of a turn: the next two rows and the previous
// one, in list order, those that exist.
QStringList PrefetchNeighbours(const QStringList& rowPaths, int current);
QList<SessionPage> PrefetchNeighbours(const QList<SessionPage>& rows, int current);

// The reading state without a window: the page record, the book record, the
// listed book, and the page work: the session loads pages on the caller's
// thread and has its neighbours decoded ahead of page turns on the page
// worker, which it shares (worker()) with the page list's thumbnails, so a
// page is decoded once whatever asks for it. All members are called from one
// thread (the window's).
class ReadingSession {
 public:
  explicit ReadingSession(qint64 cacheBytes = kDefaultPageCacheBytes);
  ~ReadingSession();
  ReadingSession(const ReadingSession&) = delete;
  ReadingSession& operator=(const ReadingSession&) = delete;

  TPageInfo pageInfo;  // the current page record
  TBookInfo bookInfo;

  // The listed book, or null. Stops prefetching and drops the cache.
  void setBook(std::shared_ptr<Book> book);
  std::shared_ptr<Book> book() const;

  // Loads the page at `path` ("<book location>/<name>" or any page file):
  // reads it (through the listed book when `path` lies in it, else from the
  // disk), applies the skip rule, detects the format and decodes. A page
  // cached at the file's current stamp is taken from the cache instead, and
  // a page the worker is reading and decoding is waited for, unless `force`.
  // Throws zelk::Error with the read's or the decode's message, with
  // pageInfo as far as the decode got (see DecodedPage::UpdateRecord).
  // `pastSkipRule`, when given, is called once the page has been read and is
  // not skipped, before it is decoded or taken from the cache.
  SessionLoad load(const SessionPage& page, bool force, const PageLoadOptions& options,
                   const std::function<void()>& pastSkipRule = nullptr);

  // Decodes these pages on the worker into the cache, in order, replacing any
  // earlier queue; a page of the earlier queue that is being read when it is
  // replaced and is not in the new one is not decoded (the reader has passed
  // it). Nothing when PDG pages go to the outside decoder. Pages that fail
  // are not cached.
  void prefetch(const QStringList& paths, const PageLoadOptions& options);
  // The same for pages that may carry their ZIP entries.
  void prefetchPages(const QList<SessionPage>& pages, const PageLoadOptions& options);
  // Drops the queue and waits for the session's work under way on the
  // worker, which then decodes nothing more for it.
  void stop();
  // True while stop() waits for the worker.
  bool stopping() const;

  void setCacheBudget(qint64 bytes);
  qint64 cacheBytes() const;
  bool isCached(const SessionPage& page) const;
  bool isCached(const QString& path) const { return isCached(SessionPage(path)); }
  // Pages decoded by load() and by the worker (for the thumbnails too).
  int decodeCount() const;
  // Until the worker has nothing left to do for the session.
  void waitForPrefetch();

  // The page worker and its cache, for other page work of the window.
  const std::shared_ptr<PageWorker>& worker() const { return worker_; }

 private:
  PageSource sourceOf(const SessionPage& page) const;
  PageWorker::Task nextPrefetch();
  SessionLoad finish(const SessionPage& key, const PageWork& work,
                     const std::function<void()>& pastSkipRule, bool force);

  std::shared_ptr<PageWorker> worker_;
  int lane_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable idle_;  // the queue ran empty and nothing is under way
  std::shared_ptr<Book> book_;
  QList<SessionPage> queue_;
  PageLoadOptions queueOptions_;
  quint64 generation_ = 0;  // grows whenever the queue is replaced or dropped
  bool busy_ = false;       // the worker is on a page of the session's
  std::atomic<bool> stop_ = false;
};

}  // namespace zelk
