#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "books/book.h"
#include "text/page_text.h"
#include "text/page_text_queue.h"
#include "text/text_recognizer.h"
#include "text/text_store.h"

namespace zelk {

// A page of the book that holds what was looked for.
struct FindHit {
  int index = -1;   // the page's place in the book's list
  QString page;     // its name
  QString snippet;  // the text around the first match, on one line
  int matches = 0;  // matches in the page

  bool operator==(const FindHit&) const = default;
};

// Finding text in the open book, without widgets. The session recognises the
// book's pages in the background on threads of its own (the pages kept in
// the text store are only looked up), the shown page and its neighbours
// first, and answers queries over the store in the book's list order.
//
// Lives on the thread that made it (the window's): its calls are made there,
// and what the recognition threads find reaches it as queued calls, so its
// signals are emitted there too.
class FindSession : public QObject {
  Q_OBJECT
 public:
  // How one page's text is had: from the store or recognised and kept there.
  // Called on the recognition threads, any number at once.
  using PageReader = std::function<QueuedText(TextSourcePage& page)>;

  // Pages of the book are read on `threads` threads (at least one), through
  // `store` (which must outlive the session). Destroying the session stops
  // the engine on the pages under way; their text is not kept.
  FindSession(TextStore* store, RecognizeOptions options, int threads, QObject* parent = nullptr);
  ~FindSession() override;
  FindSession(const FindSession&) = delete;
  FindSession& operator=(const FindSession&) = delete;

  // Threads for recognising a book in the background: all cores but one.
  static int BackgroundThreads();

  // Replaces how pages are read (the store, else the engine); for tests.
  void setPageReader(PageReader reader);

  // The book whose pages are found in: `pages` in the book's list order.
  // Stops the recognition of the book before (the page each thread is on is
  // finished and its result dropped). Nothing is recognised until start().
  void setBook(std::shared_ptr<Book> book, std::vector<ListedPage> pages);
  const std::shared_ptr<Book>& book() const { return book_; }
  // The book's folder or ZIP file as the store keys it.
  const QString& location() const { return location_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }

  // Starts recognising the book's pages not done yet, page `shown` and its
  // neighbours first (see focus()); again after setBook() or stop().
  void start(int shown);
  // Stops handing out pages; the threads finish the page they are on.
  void stop();
  bool running() const { return running_; }
  // The page shown moved to `shown`: it, the next two and the previous one
  // go first, then the pages after them in list order, then those before.
  void focus(int shown);
  // Page `index` is wanted now (it was reached before it was read): it is
  // the next page a thread takes. Starts the recognition if it was stopped.
  void urgent(int index);

  // Pages read (recognised, or found in the store) of the book's pages.
  int pagesDone() const { return done_; }
  bool isDone(int index) const;
  // The order pages were handed to the threads since setBook(); for tests.
  std::vector<int> handedOut() const;

  // The pages whose text holds `query`, in the book's list order. Queries of
  // fewer than three characters scan the pages' texts.
  std::vector<FindHit> find(const QString& query);
  // The stored text of page `index` as the page is now; none when it has not
  // been read yet (or has changed since).
  std::optional<PageText> pageText(int index);

 signals:
  // A page of the book was read; `done` pages of `total` are.
  void pageDone(int index, int done, int total);
  // Every page of the book has been read.
  void finished();

 private:
  void work();
  // Called on the session's thread with a page a thread has read.
  void received(quint64 generation, int index);
  // Puts the pending pages in the order for page `shown`. Holds mutex_.
  void orderPending(int shown);
  // Makes the threads once something is to be read.
  void startThreads();

  TextStore* const store_;
  // Set when the session goes: the engine leaves the page it is on.
  std::atomic<bool> stopping_{false};
  const RecognizeOptions options_;
  const QString engine_;
  const int threadCount_;
  PageReader reader_;
  // The first page of each name, as the store names pages.
  QHash<QString, int> indexOfName_;

  std::shared_ptr<Book> book_;
  QString location_;
  std::vector<ListedPage> pages_;
  std::vector<bool> doneFlags_;  // by index, on the session's thread
  int done_ = 0;
  bool running_ = false;

  // Shared with the threads.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<int> pending_;
  int urgent_ = -1;          // the page urgent() put first, until a thread takes it
  std::vector<bool> taken_;  // handed to a thread since setBook()
  std::vector<int> handedOut_;
  std::vector<TextSourcePage> sources_;
  quint64 generation_ = 0;
  bool quitting_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace zelk
