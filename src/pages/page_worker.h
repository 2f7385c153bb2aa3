#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "books/book.h"
#include "pages/page_loader.h"

namespace zelk {

// A page as the page work knows it: its path ("<book location>/<name>" or any
// page file) and, for a page of a listed ZIP book, the entry it was listed
// from (ListedPage::entry; -1 finds it by name). Pages listed under one name
// are different pages: each is read, decoded and cached as its own.
struct PageKey {
  PageKey() = default;
  PageKey(QString path, qint64 entry = -1) : path(std::move(path)), entry(entry) {}
  QString path;
  qint64 entry = -1;
  bool operator==(const PageKey&) const = default;
};

// Where a page is read from: through a book, or (no book) as a loose file
// at the key's path.
struct PageSource {
  std::shared_ptr<Book> book;
  ListedPage page;
};

// A page read and decoded: how the read went, the file's stamp, and the
// decoded value when the read went well.
struct PageWork {
  BookRead::Status read = BookRead::Status::Ok;
  QString readError;
  PageStamp stamp;
  DecodedPage decoded;
  bool fromCache = false;
};

// The one place pages are decoded for the window: a worker thread that takes
// work from lanes in the order of their priority (the reader's neighbours
// before the page list's thumbnails), and one cache, costed in bytes, of
// decoded pages and of the small pictures made from them. A page is decoded
// once whatever asks for it: a page in the cache at its file's current stamp
// is taken from there, and a page being read and decoded by one caller is
// waited for by another instead of being decoded twice.
//
// Every member may be called from any thread.
class PageWorker {
 public:
  explicit PageWorker(qint64 budgetBytes);
  ~PageWorker();
  PageWorker(const PageWorker&) = delete;
  PageWorker& operator=(const PageWorker&) = delete;

  // ---- Decoding once ----

  // Where a decoded page goes in the cache: as the most recently used (the
  // reader's pages), or only into room the budget has left, first to go
  // (pages decoded for their thumbnails, so they never push out the
  // reader's).
  enum class Keep { Recent, IfRoom };

  // The page from the cache, when it is there at the file's current stamp
  // and fits `options`, or from a read and decode of it under way elsewhere,
  // waited for (its read may have failed). Nothing is read or decoded here.
  std::optional<PageWork> take(const PageKey& key, const PageSource& source,
                               const PageLoadOptions& options);
  // Decodes a page the caller has read and keeps it (Keep::Recent), unless
  // it is not `fresh` and is being decoded elsewhere (that decode is waited
  // for and taken) or was kept at the read's stamp meanwhile.
  PageWork decode(const PageKey& key, BookRead data, const PageLoadOptions& options, bool fresh);
  // take(), else read and decode here. `wanted` is asked once the page has
  // been read: a page no longer wanted is not decoded (nullopt).
  std::optional<PageWork> obtain(const PageKey& key, const PageSource& source,
                                 const PageLoadOptions& options, Keep keep,
                                 const std::function<bool()>& wanted);

  // ---- The cache ----

  void setBudget(qint64 bytes);
  qint64 usedBytes() const;
  bool holds(const PageKey& key) const;
  // Forgets every decoded page; pictures stay.
  void dropPages();
  // A picture made from a page (a thumbnail), under a key of the caller's.
  void keepPicture(const QString& key, const QImage& picture);
  QImage picture(const QString& key) const;
  // Forgets the pictures whose keys begin with `prefix`.
  void dropPictures(const QString& prefix);
  // Pages decoded (successfully) since the worker was made, all and this one.
  int decodeCount() const;
  int timesDecoded(const PageKey& key) const;

  // ---- The worker ----

  // A lane hands out its next piece of work, or an empty function when it
  // has none; it is asked on the worker thread, lanes of a lower priority
  // first.
  using Task = std::function<void()>;
  using Lane = std::function<Task()>;
  int addLane(int priority, Lane lane);
  // Takes the lane away, waiting for a piece of its work under way.
  void removeLane(int id);
  // A lane has work again.
  void wake();

  static BookRead Read(const PageSource& source, const QString& path);
  static std::optional<PageStamp> StampOf(const PageSource& source, const QString& path);

 private:
  struct Flight {
    bool done = false;
    int waiting = 0;  // callers waiting for it, who want the page whatever the lanes say
    std::optional<PageWork> result;  // none: abandoned, nothing to take
  };
  struct Entry {
    std::optional<PageWork> page;
    QImage picture;
    qint64 bytes = 0;
    std::list<QString>::iterator use;
  };
  struct LaneSlot {
    int id = 0;
    int priority = 0;
    Lane next;
  };

  static QString keyString(const PageKey& key);
  static bool fits(const PageWork& work, const PageLoadOptions& options);
  // Called with mutex_ held.
  std::optional<PageWork> waitForFlight(std::unique_lock<std::mutex>& lock, const QString& key,
                                        const PageLoadOptions& options);
  std::shared_ptr<Flight> board(const QString& key);
  bool awaited(const std::shared_ptr<Flight>& flight) const;
  void land(const QString& key, const std::shared_ptr<Flight>& flight,
            std::optional<PageWork> result);
  void store(const QString& key, Entry entry, Keep keep);
  void evictTo(qint64 budget);
  void drop(const QString& key);
  PageWork decodeRead(const QString& key, const QString& path, BookRead data,
                      const PageLoadOptions& options);
  void run();

  mutable std::mutex mutex_;
  std::condition_variable landed_;  // a flight ended
  std::condition_variable wake_;    // work may be there, or stop asked
  std::condition_variable laneIdle_;
  qint64 budget_;
  qint64 used_ = 0;
  std::unordered_map<QString, Entry> cache_;
  std::list<QString> uses_;  // most recent first
  std::unordered_map<QString, std::shared_ptr<Flight>> flights_;
  int decodes_ = 0;
  QHash<QString, int> decodedTimes_;

  std::vector<LaneSlot> lanes_;
  int nextLane_ = 1;
  int runningLane_ = 0;
  bool poked_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace zelk
