#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "books/book.h"
#include "text/page_text.h"
#include "text/text_recognizer.h"
#include "text/text_store.h"

namespace zelk {

// One page whose text is wanted: a page of a book, or a page file of its own.
struct TextSourcePage {
  std::shared_ptr<Book> book;  // null for a page file of its own
  ListedPage listed;           // the page in the book
  QString path;                // the page file, when there is no book
  PageIdentity identity;       // what the store keys it on; the stamp is filled when it is read
};

// The pages of a book as TextSourcePage, in its list order.
std::vector<TextSourcePage> BookTextPages(const std::shared_ptr<Book>& book);
// A page file of its own.
TextSourcePage LooseTextPage(const QString& path);

// A page's text and where it came from.
struct QueuedText {
  PageText text;
  bool fromStore = false;
};

// The text of one page: from the store when it holds the page as it is now
// (same size and time, engine and languages), else decoded and recognised,
// and kept in the store when it is worth keeping. `store` may be null.
QueuedText ReadTextSourcePage(TextSourcePage& page, TextStore* store,
                              const RecognizeOptions& options, const QString& engine);

// Reads the text of pages on `jobs` threads of its own, taking the pages in
// order, and hands each page's text out once, in any order the caller asks
// for. Destroying the queue (or stop()) lets each thread finish the page it
// is on and take no more.
class PageTextQueue {
 public:
  PageTextQueue(std::vector<TextSourcePage> pages, TextStore* store, RecognizeOptions options,
                int jobs);
  ~PageTextQueue();
  PageTextQueue(const PageTextQueue&) = delete;
  PageTextQueue& operator=(const PageTextQueue&) = delete;

  size_t size() const { return pages_.size(); }
  // Waits for page `index` and hands its text out; a page is handed out once
  // (a second take gives an empty text).
  QueuedText take(size_t index);
  // Waits at most `wait` for page `index`; true once take() would not wait.
  bool waitFor(size_t index, std::chrono::milliseconds wait);
  void stop();
  // Pages recognised and pages taken from the store, of those done so far.
  int recognised() const;
  int fromStore() const;

 private:
  void work();

  std::vector<TextSourcePage> pages_;
  TextStore* const store_;
  const RecognizeOptions options_;
  const QString engine_;
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::optional<QueuedText>> results_;
  std::vector<bool> taken_;
  size_t next_ = 0;
  bool stopping_ = false;
  int recognised_ = 0;
  int fromStore_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace zelk
