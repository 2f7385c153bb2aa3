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

// A page to load: its path and, for a page of the listed ZIP book, the entry
// it was listed from (ListedPage::entry; -1 finds it by name). Rows listed
// under one name are different pages: each is read, decoded and cached as
// its own.
struct SessionPage {
  SessionPage() = default;
  SessionPage(QString path, qint64 entry = -1) : path(std::move(path)), entry(entry) {}
  QString path;
  qint64 entry = -1;
  bool operator==(const SessionPage&) const = default;
};

// The pages to decode ahead of a turn: the next two rows and the previous
// one, in list order, those that exist.
QStringList PrefetchNeighbours(const QStringList& rowPaths, int current);
QList<SessionPage> PrefetchNeighbours(const QList<SessionPage>& rows, int current);

// The reading state without a window: the page record, the book record, the
// listed book and a cache of decoded pages that a worker thread fills ahead
// of page turns. All members are called from one thread (the window's); the
// worker only reads pages and fills the cache.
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
  // cached at the file's current stamp is taken from the cache instead,
  // unless `force`. Throws zelk::Error as ReadPageFile and LoadPageData do,
  // with pageInfo as LoadPageData leaves it. `pastSkipRule`, when given, is
  // called once the page has been read and is not skipped, before it is
  // decoded or taken from the cache.
  SessionLoad load(const SessionPage& page, bool force, const PageLoadOptions& options,
                   const std::function<void()>& pastSkipRule = nullptr);

  // Decodes these pages on the worker into the cache, in order, replacing any
  // earlier queue. Nothing when PDG pages go to the outside decoder. Pages
  // that fail are not cached.
  void prefetch(const QStringList& paths, const PageLoadOptions& options);
  // The same for pages that may carry their ZIP entries.
  void prefetchPages(const QList<SessionPage>& pages, const PageLoadOptions& options);
  // Drops the queue and ends the worker; a decode under way is discarded.
  void stop();
  // True while stop() waits for the worker to end.
  bool stopping() const;

  void setCacheBudget(qint64 bytes);
  qint64 cacheBytes() const;
  bool isCached(const SessionPage& page) const;
  bool isCached(const QString& path) const { return isCached(SessionPage(path)); }
  // Decodes done by load() and by the worker.
  int decodeCount() const;
  // Until the worker has nothing left to do.
  void waitForPrefetch();

 private:
  struct Entry {
    PageModel page;
    PageStamp stamp;
    TPageInfo fields;  // what a decode sets: size, depth, figures, type, format
    qint64 bytes = 0;
    std::list<SessionPage>::iterator use;
  };
  struct Source {
    std::shared_ptr<Book> book;  // null: a loose file
    ListedPage page;
  };
  struct PageHash {
    size_t operator()(const SessionPage& page) const;
  };

  Source sourceOf(const SessionPage& page) const;
  static BookRead read(const Source& source, const QString& path);
  static std::optional<PageStamp> stampOf(const Source& source, const QString& path);
  // Called with mutex_ held.
  void store(const SessionPage& key, const PageModel& page, const PageStamp& stamp,
             const TPageInfo& fields);
  void evictTo(qint64 budget);
  void drop(const SessionPage& key);
  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // work queued or stop asked
  std::condition_variable idle_;  // the queue ran empty
  std::shared_ptr<Book> book_;
  qint64 budget_;
  qint64 used_ = 0;
  std::unordered_map<SessionPage, Entry, PageHash> cache_;
  std::list<SessionPage> uses_;  // most recent first
  QList<SessionPage> queue_;
  PageLoadOptions queueOptions_;
  quint64 generation_ = 0;  // grows whenever the queue is replaced or dropped
  bool busy_ = false;       // the worker is reading or decoding a page
  std::atomic<bool> stop_ = false;
  std::atomic<int> decodes_ = 0;
  std::thread worker_;
};

}  // namespace zelk
