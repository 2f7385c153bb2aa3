// Finding text in a book without a window: hits over the text store in the
// book's list order, the order pages are recognised in (the shown page and
// its neighbours first, a page reached before it was read at once), the
// progress reported on the session's own thread.

#include "text/find_session.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace zelk {
namespace {

// A page of one line, a word per character as the engine gives Chinese text.
PageText Line(const QString& line) {
  PageText text;
  int x = 10;
  for (const QChar c : line) {
    TextWord w;
    w.text = QString(c);
    w.box = QRect(x, 10, 30, 32);
    w.lineStart = text.words.empty();
    text.words.push_back(w);
    x += 32;
  }
  return text;
}

class FindSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    folder_ = dir_.filePath(QStringLiteral("book"));
    ASSERT_TRUE(QDir().mkpath(folder_));
  }

  // A folder book of `count` page files named 000001.pdg ... listed in
  // `order` (indexes into those names) or in their own order.
  std::shared_ptr<Book> writeBook(int count, std::vector<int> order = {}) {
    std::vector<ListedPage> pages;
    for (int i = 0; i < count; ++i) {
      const QString name = QStringLiteral("%1.pdg").arg(i + 1, 6, 10, QLatin1Char('0'));
      QFile file(folder_ + QLatin1Char('/') + name);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QByteArray(10 + i, 'x'));
      pages.push_back({name});
    }
    if (!order.empty()) {
      std::vector<ListedPage> ordered;
      for (const int i : order) ordered.push_back(pages[static_cast<size_t>(i)]);
      pages = ordered;
    }
    return MakeListedBook(BookKind::Folder, folder_, TBookInfo(), pages);
  }

  // Keeps `text` in the store for page `name` as it is now.
  void store(const std::shared_ptr<Book>& book, const QString& name, const PageText& text) {
    const PageIdentity identity{folder_, name, *book->stamp(name)};
    ASSERT_TRUE(store_.save(identity, TextEngineName(), options_.languages, text));
  }

  QTemporaryDir dir_;
  QString folder_;
  TextStore store_{dir_.filePath(QStringLiteral("text.sqlite"))};
  RecognizeOptions options_;
};

TEST_F(FindSessionTest, HitsComeInTheBooksListOrderForShortAndLongQueries) {
  // Listed out of name order: the hits follow the list, not the names.
  auto book = writeBook(5, {4, 0, 3, 1, 2});
  store(book, QStringLiteral("000005.pdg"), Line(QStringLiteral("中华人民共和国")));
  store(book, QStringLiteral("000001.pdg"), Line(QStringLiteral("人民日报")));
  store(book, QStringLiteral("000004.pdg"), Line(QStringLiteral("无关的话")));
  store(book, QStringLiteral("000002.pdg"), Line(QStringLiteral("为人民服务人民")));
  // A page of the same folder no longer in the book's list is not a hit.
  const PageIdentity gone{folder_, QStringLiteral("000009.pdg"), {1, 1}};
  ASSERT_TRUE(
      store_.save(gone, TextEngineName(), options_.languages, Line(QStringLiteral("人民"))));

  FindSession session(&store_, options_, 1);
  session.setBook(book, book->pages());
  // Two characters: a scan of the pages' texts.
  const std::vector<FindHit> two = session.find(QStringLiteral("人民"));
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(two[0],
            (FindHit{0, QStringLiteral("000005.pdg"), QStringLiteral("中华人民共和国"), 1}));
  EXPECT_EQ(two[1], (FindHit{1, QStringLiteral("000001.pdg"), QStringLiteral("人民日报"), 1}));
  EXPECT_EQ(two[2],
            (FindHit{3, QStringLiteral("000002.pdg"), QStringLiteral("为人民服务人民"), 2}));
  // Four characters: through the index.
  const std::vector<FindHit> four = session.find(QStringLiteral("为人民服"));
  ASSERT_EQ(four.size(), 1u);
  EXPECT_EQ(four[0].index, 3);
  EXPECT_TRUE(session.find(QStringLiteral("没有的")).empty());
  // One character works too.
  EXPECT_EQ(session.find(QStringLiteral("无")).size(), 1u);
}

TEST_F(FindSessionTest, ReadsTheShownPageAndItsNeighboursFirstAndAReachedPageAtOnce) {
  auto book = writeBook(12);
  FindSession session(&store_, options_, 1);
  // The reader waits at its first page until the test lets it go.
  std::mutex mutex;
  std::condition_variable released;
  bool go = false;
  std::atomic<int> calls{0};
  session.setPageReader([&](TextSourcePage&) {
    if (calls++ == 0) {
      std::unique_lock lock(mutex);
      released.wait(lock, [&] { return go; });
    }
    return QueuedText();
  });
  session.setBook(book, book->pages());
  QSignalSpy finished(&session, &FindSession::finished);
  session.start(5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return session.handedOut().size() == 1; }, 5000));
  // The reader reaches page 10 while page 5 is being read, then turns back
  // to the first page.
  session.urgent(10);
  session.focus(0);
  {
    std::lock_guard lock(mutex);
    go = true;
  }
  released.notify_all();
  ASSERT_TRUE(finished.wait(5000));
  // 5 was under way; 10 was wanted at once; then the first page, its
  // neighbours and the rest in list order.
  EXPECT_EQ(session.handedOut(), (std::vector<int>{5, 10, 0, 1, 2, 3, 4, 6, 7, 8, 9, 11}));
  EXPECT_EQ(session.pagesDone(), 12);
}

TEST_F(FindSessionTest, StartsAtTheShownPageAndReportsProgressOnItsOwnThread) {
  auto book = writeBook(8);
  FindSession session(&store_, options_, 2);
  std::atomic<int> calls{0};
  session.setPageReader([&](TextSourcePage&) {
    ++calls;
    return QueuedText();
  });
  session.setBook(book, book->pages());
  std::vector<int> done;
  QThread* const thread = QThread::currentThread();
  bool elsewhere = false;
  const QMetaObject::Connection counting =
      QObject::connect(&session, &FindSession::pageDone, [&](int index, int count, int total) {
        elsewhere = elsewhere || QThread::currentThread() != thread;
        done.push_back(index);
        EXPECT_EQ(count, static_cast<int>(done.size()));
        EXPECT_EQ(total, 8);
      });
  QSignalSpy finished(&session, &FindSession::finished);
  session.start(2);
  ASSERT_TRUE(finished.wait(5000));
  EXPECT_FALSE(elsewhere);
  EXPECT_EQ(done.size(), 8u);
  const std::vector<int> order = session.handedOut();
  ASSERT_EQ(order.size(), 8u);
  EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 4), (std::vector<int>{2, 3, 4, 1}));
  EXPECT_EQ(calls.load(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(session.isDone(i));
  QObject::disconnect(counting);

  // A new book starts afresh: nothing done, nothing read until started.
  auto other = writeBook(3);
  session.setBook(other, other->pages());
  EXPECT_EQ(session.pagesDone(), 0);
  EXPECT_FALSE(session.isDone(0));
  QTest::qWait(50);
  EXPECT_EQ(calls.load(), 8);
  // A page wanted while nothing runs is read alone.
  session.urgent(2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return session.isDone(2); }, 5000));
  QTest::qWait(50);
  EXPECT_EQ(session.pagesDone(), 1);
  EXPECT_EQ(session.handedOut(), std::vector<int>{2});
}

TEST_F(FindSessionTest, ThePagesTextIsTheStoredOneWhileThePageIsUnchanged) {
  auto book = writeBook(2);
  FindSession session(&store_, options_, 1);
  session.setBook(book, book->pages());
  EXPECT_FALSE(session.pageText(0).has_value());
  store(book, QStringLiteral("000001.pdg"), Line(QStringLiteral("书")));
  const std::optional<PageText> text = session.pageText(0);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->plainText(), QStringLiteral("书"));
  // The page file changes: its old text no longer stands for it.
  {
    QFile file(folder_ + QStringLiteral("/000001.pdg"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("more");
  }
  EXPECT_FALSE(session.pageText(0).has_value());
  EXPECT_FALSE(session.pageText(5).has_value());
}

TEST_F(FindSessionTest, TheDefaultReaderTakesStoredPagesWithoutTheEngine) {
  // Every page is in the store: recognition only looks them up, and the
  // session reports the whole book done.
  auto book = writeBook(4);
  const QString names[] = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                           QStringLiteral("丁")};
  for (int i = 0; i < 4; ++i)
    store(book, book->page(i).fileName, Line(QStringLiteral("这是%1页").arg(names[i])));
  FindSession session(&store_, options_, 1);
  session.setBook(book, book->pages());
  QSignalSpy finished(&session, &FindSession::finished);
  session.start(0);
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_EQ(session.pagesDone(), 4);
  const std::vector<FindHit> hits = session.find(QStringLiteral("是丙页"));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].index, 2);
}

}  // namespace
}  // namespace zelk
