// The one page worker: the reading session and the page list's thumbnails
// share it, so a page is decoded once whatever asks for it, the reader's
// neighbours go before thumbnails, and pages decoded for thumbnails never
// push the reader's pages out of the one budget.

#include "pages/page_worker.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <mutex>
#include <utility>
#include <vector>

#include "books/book_folder.h"
#include "books/book_info.h"
#include "pages/reading_session.h"
#include "pages/thumbnail_renderer.h"
#include "testkit/file_writes.h"
#include "testkit/page_fixtures.h"

namespace zelk {
namespace {

using test::BiLevel;
using test::PdgPage;

// A PDG page `width` pixels wide and 64 high; the width tells pages apart.
QByteArray Page(int width) {
  return PdgPage(BiLevel(width, 64, [width](int x, int) { return x < width / 2; }));
}

// A page whose plane takes far more memory than its thumbnail.
QByteArray WidePage(int width) {
  return PdgPage(BiLevel(width, 64, [](int x, int) { return x % 3 == 0; }));
}

QString Name(int i) {
  return QStringLiteral("p%1.pdg").arg(i, 3, 10, QLatin1Char('0'));
}

// What was read, in order, by everyone reading through books of this log.
struct ReadLog {
  std::mutex mutex;
  QStringList reads;
  QHash<QString, int> times;
  void add(const QString& entry) {
    std::lock_guard lock(mutex);
    reads << entry;
    ++times[entry];
  }
  QStringList all() {
    std::lock_guard lock(mutex);
    return reads;
  }
  int timesRead(const QString& entry) {
    std::lock_guard lock(mutex);
    return times.value(entry);
  }
};

// A folder book that notes every page read in the log.
class LoggedBook final : public Book {
 public:
  LoggedBook(const QString& folder, std::shared_ptr<ReadLog> log)
      : folder_(OpenFolderBook(folder)), log_(std::move(log)) {}
  BookKind kind() const override { return folder_->kind(); }
  QString location() const override { return folder_->location(); }
  BookRead readPage(const ListedPage& page) override {
    log_->add(page.fileName);
    return folder_->readPage(page);
  }
  std::optional<PageStamp> stamp(const ListedPage& page) override { return folder_->stamp(page); }

 private:
  std::unique_ptr<Book> folder_;
  std::shared_ptr<ReadLog> log_;
};

class PageWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    for (int i = 0; i < 12; ++i) test::WriteFile(path(i), Page(16 + 8 * i));
  }
  QString path(int i) const { return dir_.path() + QLatin1Char('/') + Name(i); }
  // The folder listed with its first `count` pages.
  std::shared_ptr<Book> listed(int count) const {
    std::vector<ListedPage> pages;
    for (int i = 0; i < count; ++i) pages.push_back({Name(i)});
    return MakeListedBook(BookKind::Folder, dir_.path(), UnknownBookInfo(dir_.path()),
                          std::move(pages));
  }
  // Thumbnails of this folder rendered on the session's worker.
  std::unique_ptr<ThumbnailRenderer> thumbnailsOn(ReadingSession& session,
                                                  std::function<void(int)> starting = {}) {
    ThumbnailRenderer::Options options;
    options.worker = session.worker();
    options.renderStarting = std::move(starting);
    auto renderer = std::make_unique<ThumbnailRenderer>(options);
    QObject::connect(renderer.get(), &ThumbnailRenderer::thumbnailReady,
                     [this](int row, const QImage& image) { delivered_[row] = image; });
    renderer->setBook(listed(12));
    return renderer;
  }
  bool waitForThumbnails(int count) {
    return QTest::qWaitFor([&] { return delivered_.size() >= count; }, 20000);
  }

  QTemporaryDir dir_;
  QHash<int, QImage> delivered_;
  PageLoadOptions builtIn_;
};

// Pictures are forgotten by the start of their keys, and their bytes with
// them; other pictures and the pages stay.
TEST_F(PageWorkerTest, PicturesAreDroppedByTheStartOfTheirKeys) {
  PageWorker worker(1 << 20);
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (const char* key : {"tile 1 7 a", "tile 1 7 b", "tile 1 71 a", "tile 2 7 a"})
    worker.keepPicture(QString::fromLatin1(key), picture);
  const qint64 one = picture.sizeInBytes();
  ASSERT_EQ(worker.usedBytes(), 4 * one);
  worker.dropPictures(QStringLiteral("tile 1 7 "));
  EXPECT_TRUE(worker.picture(QStringLiteral("tile 1 7 a")).isNull());
  EXPECT_TRUE(worker.picture(QStringLiteral("tile 1 7 b")).isNull());
  EXPECT_FALSE(worker.picture(QStringLiteral("tile 1 71 a")).isNull());
  EXPECT_FALSE(worker.picture(QStringLiteral("tile 2 7 a")).isNull());
  EXPECT_EQ(worker.usedBytes(), 2 * one);
}

TEST_F(PageWorkerTest, APageIsDecodedOnceForTheReaderAndItsThumbnailInEitherOrder) {
  ReadingSession session;
  session.setBook(OpenFolderBook(dir_.path()));
  const auto renderer = thumbnailsOn(session);

  // Shown first: its thumbnail is rendered from the decoded page.
  ASSERT_EQ(session.load(path(0), false, builtIn_).result, PageLoadResult::Shown);
  EXPECT_EQ(session.decodeCount(), 1);
  renderer->request({0});
  ASSERT_TRUE(waitForThumbnails(1));
  EXPECT_EQ(delivered_[0].size(), ThumbnailSize({16, 64}, 96));
  EXPECT_EQ(session.decodeCount(), 1);

  // Thumbnail first: the reader's turn takes the page the thumbnail decoded.
  renderer->request({3});
  ASSERT_TRUE(waitForThumbnails(2));
  EXPECT_EQ(session.decodeCount(), 2);
  const SessionLoad turned = session.load(path(3), false, builtIn_);
  EXPECT_TRUE(turned.fromCache);
  EXPECT_EQ(turned.page.Width(), 16 + 8 * 3);
  EXPECT_EQ(session.pageInfo.width, 16 + 8 * 3);
  EXPECT_EQ(session.decodeCount(), 2);
  EXPECT_EQ(renderer->renderedCount(), 2);
}

TEST_F(PageWorkerTest, TheReadersNeighboursGoBeforeThumbnailsStillQueued) {
  auto log = std::make_shared<ReadLog>();
  ReadingSession session;
  session.setBook(std::make_unique<LoggedBook>(dir_.path(), log));
  QSemaphore started, release;
  bool first = true;
  const auto renderer = thumbnailsOn(session, [&](int row) {
    log->add(QStringLiteral("thumbnail %1").arg(row));
    if (std::exchange(first, false)) {
      started.release();
      release.tryAcquire(1, 20000);
    }
  });
  renderer->request({0, 1, 2, 3});
  ASSERT_TRUE(started.tryAcquire(1, 20000));
  // The reader turned while the worker was on thumbnail 0.
  session.prefetch({path(8), path(9), path(7)}, builtIn_);
  release.release();
  ASSERT_TRUE(waitForThumbnails(4));
  session.waitForPrefetch();
  EXPECT_EQ(log->all(), (QStringList{"thumbnail 0", Name(8), Name(9), Name(7), "thumbnail 1",
                                     "thumbnail 2", "thumbnail 3"}));
}

// One budget for both: a page decoded for a thumbnail is kept only in room
// the reader's pages leave, and goes first; the reader's pages stay.
TEST_F(PageWorkerTest, PagesDecodedForThumbnailsNeverPushOutTheReadersPages) {
  for (int i = 0; i < 12; ++i) test::WriteFile(path(i), WidePage(1600 + 8 * i));
  ReadingSession session;
  session.setBook(OpenFolderBook(dir_.path()));
  session.load(path(11), false, builtIn_);
  const qint64 pageBytes = session.cacheBytes();
  ASSERT_GT(pageBytes, 0);
  // Room for the reader's three pages and the six pictures (96 x 4), not
  // for one page more.
  const qint64 budget = 3 * pageBytes + pageBytes * 3 / 4;
  ASSERT_GE(budget - 3 * pageBytes, 6 * 96 * 4 * 4);
  session.setCacheBudget(budget);
  session.load(path(10), false, builtIn_);
  session.load(path(9), false, builtIn_);
  const auto renderer = thumbnailsOn(session);
  renderer->request({0, 1, 2, 3, 4, 5});
  ASSERT_TRUE(waitForThumbnails(6));
  for (const int page : {9, 10, 11}) EXPECT_TRUE(session.isCached(path(page))) << page;
  int thumbnailPagesKept = 0;
  for (int page = 0; page < 6; ++page) thumbnailPagesKept += session.isCached(path(page));
  EXPECT_EQ(thumbnailPagesKept, 0);
  for (int row = 0; row < 6; ++row) EXPECT_FALSE(renderer->cached(row).isNull()) << row;
  EXPECT_LE(session.cacheBytes(), budget);

  // With a budget to spare, pages decoded for thumbnails stay, and a turn
  // to one takes it without decoding.
  session.setCacheBudget(20 * pageBytes);
  renderer->setSize(48, 1.0);
  delivered_.clear();
  renderer->request({6, 7});
  ASSERT_TRUE(waitForThumbnails(2));
  const int decodes = session.decodeCount();
  EXPECT_TRUE(session.load(path(7), false, builtIn_).fromCache);
  EXPECT_EQ(session.decodeCount(), decodes);
}

// The worker may read, decode and keep a page after the reader looked for it
// and while the reader reads it: the reader's decode takes the kept page of
// the same file, and decodes it again only when the file changed meanwhile.
TEST_F(PageWorkerTest, APageKeptWhileTheReaderReadItIsNotDecodedAgain) {
  PageWorker worker(64 << 20);
  const std::shared_ptr<Book> book = listed(12);
  const PageKey key(path(2));
  const PageSource source{book, {Name(2)}};
  ASSERT_FALSE(worker.take(key, source, builtIn_));
  BookRead readByTheReader = PageWorker::Read(source, key.path);
  ASSERT_TRUE(worker.obtain(key, source, builtIn_, PageWorker::Keep::Recent, {}));
  ASSERT_EQ(worker.timesDecoded(key), 1);
  const PageWork taken = worker.decode(key, std::move(readByTheReader), builtIn_, false);
  EXPECT_TRUE(taken.fromCache);
  EXPECT_EQ(taken.decoded.page.Width(), 16 + 8 * 2);
  EXPECT_EQ(worker.timesDecoded(key), 1);

  // Changed on disk: the reader's newer read is decoded.
  test::WriteFile(path(2), Page(200));
  BookRead changed = PageWorker::Read(source, key.path);
  ASSERT_NE(changed.stamp, taken.stamp);
  const PageWork fresh = worker.decode(key, std::move(changed), builtIn_, false);
  EXPECT_FALSE(fresh.fromCache);
  EXPECT_EQ(fresh.decoded.page.Width(), 200);
  EXPECT_EQ(worker.timesDecoded(key), 2);
}

// A burst of turns, each load followed by the prefetch of its neighbours as
// the window does, without waiting for the worker: the loads take the pages
// the worker has decoded or is decoding, so no page is decoded twice.
TEST_F(PageWorkerTest, ABurstOfTurnsDecodesNoPageTwice) {
  constexpr int kPages = 42;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QList<SessionPage> rows;
  for (int i = 0; i < kPages; ++i) {
    const QString file = dir.filePath(Name(i));
    test::WriteFile(file, Page(800 + 8 * i));
    rows << SessionPage(file);
  }
  ReadingSession session;
  session.setBook(OpenFolderBook(dir.path()));
  for (int turn = 0; turn <= 40; ++turn) {
    const SessionLoad load = session.load(rows[turn], false, builtIn_);
    ASSERT_EQ(load.result, PageLoadResult::Shown) << turn;
    EXPECT_EQ(load.page.Width(), 800 + 8 * turn);
    EXPECT_EQ(session.pageInfo.fileName, Name(turn));
    session.prefetchPages(PrefetchNeighbours(rows, turn), builtIn_);
  }
  session.waitForPrefetch();
  int decoded = 0;
  for (const SessionPage& row : rows) {
    EXPECT_LE(session.worker()->timesDecoded(row), 1) << row.path.toStdString();
    decoded += session.worker()->timesDecoded(row);
  }
  EXPECT_GE(decoded, 41);  // every page shown
  EXPECT_EQ(session.decodeCount(), decoded);
}

}  // namespace
}  // namespace zelk
