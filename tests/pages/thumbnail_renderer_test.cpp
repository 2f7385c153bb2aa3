// The page list's thumbnail renderer: pages rendered on its worker thread,
// handed back on the caller's thread, wanted rows first, nothing delivered
// for a book the list left, and a memory cache that serves a book again.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <mutex>
#include <vector>

#include "books/zip_book.h"
#include "books/zip_writer.h"
#include "pages/thumbnail_renderer.h"
#include "testkit/page_fixtures.h"
#include "testkit/raw_zips.h"

namespace zelk {
namespace {

using test::BiLevel;
using test::PdgPage;

struct Delivery {
  int row;
  QImage image;
  QThread* thread;
};

// The shade of page `i`, so that a thumbnail tells which page it shows.
QRgb Shade(int i) {
  return qRgb(250 - 9 * (i % 25), 220, 40 + 7 * (i % 25));
}

bool Near(QRgb a, QRgb b, int slack = 12) {
  return std::abs(qRed(a) - qRed(b)) <= slack && std::abs(qGreen(a) - qGreen(b)) <= slack &&
         std::abs(qBlue(a) - qBlue(b)) <= slack;
}

class ThumbnailRendererTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  // A folder book: JPEG pages 60 x 100 in their shades, named p000.pdg, ...
  QString writeBook(const QString& name, int pages, int firstShade = 0) {
    const QString folder = dir_.filePath(name);
    EXPECT_TRUE(QDir().mkpath(folder));
    for (int i = 0; i < pages; ++i) {
      QFile file(folder + QLatin1Char('/') + pageName(i));
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(samples::WriteJpeg(test::Solid(60, 100, Shade(firstShade + i)), 95));
    }
    return folder;
  }
  static QString pageName(int i) {
    return QStringLiteral("p%1.pdg").arg(i, 3, 10, QLatin1Char('0'));
  }
  static QStringList pageNames(int pages) {
    QStringList names;
    for (int i = 0; i < pages; ++i) names << pageName(i);
    return names;
  }
  // The book at `location` listed with `pages` rows p000.pdg, ...
  static std::shared_ptr<Book> Listed(BookKind kind, const QString& location, int pages) {
    std::vector<ListedPage> listed;
    for (const QString& name : pageNames(pages)) listed.push_back({name});
    return MakeListedBook(kind, location, UnknownBookInfo(location), std::move(listed));
  }

  // Records every delivery with the thread it arrived on.
  void watch(ThumbnailRenderer& renderer) {
    QObject::connect(&renderer, &ThumbnailRenderer::thumbnailReady,
                     [this](int row, const QImage& image) {
                       deliveries_.push_back({row, image, QThread::currentThread()});
                     });
  }
  bool waitForDeliveries(size_t count) {
    return QTest::qWaitFor([&] { return deliveries_.size() >= count; }, 20000);
  }
  std::vector<int> deliveredRows() const {
    std::vector<int> rows;
    for (const Delivery& d : deliveries_) rows.push_back(d.row);
    return rows;
  }

  QTemporaryDir dir_;
  std::vector<Delivery> deliveries_;
};

// Holds the worker on the first row it starts until released.
struct Gate {
  QSemaphore started;
  QSemaphore release;
  std::atomic<bool> first{true};
  std::mutex mutex;
  std::vector<QThread*> threads;
  std::function<void(int)> hook() {
    return [this](int) {
      {
        std::lock_guard lock(mutex);
        threads.push_back(QThread::currentThread());
      }
      if (first.exchange(false)) {
        started.release();
        // Bounded, so that a failed test cannot hang on the worker.
        release.tryAcquire(1, 20000);
      }
    };
  }
};

TEST_F(ThumbnailRendererTest, RendersFolderAndZipPagesOnItsWorkerAndDeliversOnTheCallersThread) {
  const QString folder = writeBook(QStringLiteral("book"), 3);
  // Page 3: a bi-level PDG page, black on its left half, 50 wide and 200 high.
  {
    QFile pdg(folder + QLatin1Char('/') + pageName(3));
    ASSERT_TRUE(pdg.open(QIODevice::WriteOnly));
    pdg.write(PdgPage(BiLevel(50, 200, [](int x, int) { return x < 25; })));
    QFile junk(folder + QLatin1Char('/') + pageName(4));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no page at all");
  }
  const QString zip = dir_.filePath(QStringLiteral("book.zip"));
  {
    ZipBookWriter writer(zip);
    ASSERT_TRUE(writer.begin());
    for (int i = 0; i < 5; ++i)
      ASSERT_TRUE(writer.addFile(folder + QLatin1Char('/') + pageName(i), pageName(i)));
    ASSERT_TRUE(writer.finish());
  }
  // Row 5 names a page that is not there.

  for (const auto& [location, kind] :
       {std::pair{folder, BookKind::Folder}, std::pair{zip, BookKind::Zip}}) {
    SCOPED_TRACE(location.toStdString());
    deliveries_.clear();
    Gate gate;
    ThumbnailRenderer::Options options;
    options.renderStarting = gate.hook();
    ThumbnailRenderer renderer(options);
    watch(renderer);
    renderer.setBook(Listed(kind, location, 6));
    renderer.request({0, 1, 2, 3, 4, 5});
    ASSERT_TRUE(gate.started.tryAcquire(1, 20000));
    gate.release.release();
    ASSERT_TRUE(waitForDeliveries(6));

    std::lock_guard lock(gate.mutex);
    ASSERT_EQ(gate.threads.size(), 6u);
    for (QThread* thread : gate.threads) EXPECT_NE(thread, QCoreApplication::instance()->thread());
    for (const Delivery& d : deliveries_)
      EXPECT_EQ(d.thread, QCoreApplication::instance()->thread());

    EXPECT_EQ(deliveredRows(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (int i = 0; i < 3; ++i) {
      const QImage& image = deliveries_[i].image;
      EXPECT_EQ(image.size(), QSize(58, 96));
      EXPECT_TRUE(Near(image.pixel(29, 48), Shade(i))) << i;
    }
    // The bi-level page is rendered from its rows, smoothed: ink left, paper right.
    const QImage& pdg = deliveries_[3].image;
    EXPECT_EQ(pdg.size(), QSize(24, 96));
    EXPECT_EQ(pdg.pixel(4, 48), qRgb(0, 0, 0));
    EXPECT_EQ(pdg.pixel(20, 48), qRgb(255, 255, 255));
    // A page that cannot be decoded and a missing one get the placeholder.
    const QImage placeholder = ThumbnailPlaceholder(96);
    EXPECT_EQ(deliveries_[4].image, placeholder);
    EXPECT_EQ(deliveries_[5].image, placeholder);
  }
}

// Rows listed under one name, or under a name that reads as a pattern, show
// their own entries.
TEST_F(ThumbnailRendererTest, RowsOfOneNameShowTheirOwnEntries) {
  const std::vector<test::RawZipEntry> entries = test::PagesUnderRepeatedAndPatternNames();
  const QString zip = dir_.filePath(QStringLiteral("repeated.zip"));
  test::WriteRawZip(zip, entries);
  const std::shared_ptr<Book> listing = ReadZipBook(zip);
  ASSERT_TRUE(listing);
  ThumbnailRenderer renderer;
  watch(renderer);
  renderer.setBook(listing);
  QList<int> rows;
  for (int i = 0; i < listing->pageCount(); ++i) rows << i;
  renderer.request(rows);
  ASSERT_TRUE(waitForDeliveries(entries.size()));
  for (const Delivery& d : deliveries_) {
    const size_t entry = static_cast<size_t>(listing->page(d.row).entry);
    EXPECT_EQ(d.image.size(), ThumbnailSize(QSize(test::RepeatedNamePageWidth(entry), 7), 96))
        << listing->page(d.row).fileName.toStdString();
  }
}

TEST_F(ThumbnailRendererTest, RowsAskedForLaterGoAheadOfRowsStillQueued) {
  const QString folder = writeBook(QStringLiteral("book"), 20);
  Gate gate;
  ThumbnailRenderer::Options options;
  options.renderStarting = gate.hook();
  ThumbnailRenderer renderer(options);
  watch(renderer);
  renderer.setBook(Listed(BookKind::Folder, folder, 20));
  QList<int> all;
  for (int i = 0; i < 20; ++i) all << i;
  renderer.request(all);
  ASSERT_TRUE(gate.started.tryAcquire(1, 20000));
  // The reader scrolled: rows 15 and 16 are in sight now, then 17.
  renderer.request({15, 16, 17, 99, -1});
  gate.release.release();
  ASSERT_TRUE(waitForDeliveries(20));
  EXPECT_EQ(deliveredRows(), (std::vector<int>{0, 15, 16, 17, 1,  2,  3,  4,  5,  6,
                                               7, 8,  9,  10, 11, 12, 13, 14, 18, 19}));
  QTest::qWait(50);
  EXPECT_EQ(deliveries_.size(), 20u) << "every row once";
  EXPECT_EQ(renderer.renderedCount(), 20);
}

TEST_F(ThumbnailRendererTest, NothingIsDeliveredForABookTheListLeft) {
  const QString first = writeBook(QStringLiteral("first"), 10);
  const QString second = writeBook(QStringLiteral("second"), 10, 10);
  Gate gate;
  ThumbnailRenderer::Options options;
  options.renderStarting = gate.hook();
  ThumbnailRenderer renderer(options);
  watch(renderer);
  renderer.setBook(Listed(BookKind::Folder, first, 10));
  renderer.request({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  // The worker is inside row 0 of the first book when the list changes book.
  ASSERT_TRUE(gate.started.tryAcquire(1, 20000));
  renderer.setBook(Listed(BookKind::Folder, second, 10));
  renderer.request({3});
  gate.release.release();
  ASSERT_TRUE(waitForDeliveries(1));
  // The worker takes one row at a time, so a stray result would have come
  // first: no need to wait for one after row 3.
  ASSERT_EQ(deliveries_.size(), 1u);
  EXPECT_EQ(deliveries_[0].row, 3);
  EXPECT_TRUE(Near(deliveries_[0].image.pixel(29, 48), Shade(13)));

  // Once the list closes, queued rows are dropped too.
  deliveries_.clear();
  Gate secondGate;
  options.renderStarting = secondGate.hook();
  ThumbnailRenderer closing(options);
  watch(closing);
  closing.setBook(Listed(BookKind::Folder, first, 10));
  closing.request({0, 1, 2});
  ASSERT_TRUE(secondGate.started.tryAcquire(1, 20000));
  closing.clear();
  secondGate.release.release();
  // A row of another book asked for now is rendered after anything the worker
  // still held, so it must be the only delivery and the only page rendered.
  closing.setBook(Listed(BookKind::Folder, second, 10));
  closing.request({5});
  ASSERT_TRUE(waitForDeliveries(1));
  EXPECT_EQ(deliveredRows(), std::vector<int>{5});
  EXPECT_TRUE(Near(deliveries_[0].image.pixel(29, 48), Shade(15)));
  EXPECT_EQ(closing.renderedCount(), 1);
}

TEST_F(ThumbnailRendererTest, ABookListedAgainIsServedFromTheMemoryCacheWithinItsBudget) {
  const QString first = writeBook(QStringLiteral("first"), 6);
  const QString second = writeBook(QStringLiteral("second"), 6, 6);
  ThumbnailRenderer renderer;
  watch(renderer);
  renderer.setBook(Listed(BookKind::Folder, first, 6));
  renderer.request({0, 1, 2, 3, 4, 5});
  ASSERT_TRUE(waitForDeliveries(6));
  renderer.setBook(Listed(BookKind::Folder, second, 6));
  EXPECT_TRUE(renderer.cached(0).isNull());
  renderer.setBook(Listed(BookKind::Folder, first, 6));
  ASSERT_FALSE(renderer.cached(2).isNull());
  EXPECT_TRUE(Near(renderer.cached(2).pixel(29, 48), Shade(2)));

  deliveries_.clear();
  renderer.request({4, 2});
  // Delivered at once, in the order asked, without the worker.
  ASSERT_EQ(deliveredRows(), (std::vector<int>{4, 2}));
  EXPECT_TRUE(Near(deliveries_[0].image.pixel(29, 48), Shade(4)));
  EXPECT_EQ(renderer.renderedCount(), 6);

  // Another size is another picture.
  renderer.setSize(48, 2.0);
  EXPECT_TRUE(renderer.cached(2).isNull());
  deliveries_.clear();
  renderer.request({2});
  ASSERT_TRUE(waitForDeliveries(1));
  EXPECT_EQ(deliveries_[0].image.size(), QSize(29, 48));
  EXPECT_EQ(deliveries_[0].image.devicePixelRatio(), 2.0);

  // A budget of about two thumbnails keeps only the latest ones.
  ThumbnailRenderer::Options small;
  small.cacheBytes = 2 * 58 * 96 * 4 + 1024;
  ThumbnailRenderer tight(small);
  deliveries_.clear();
  watch(tight);
  tight.setBook(Listed(BookKind::Folder, first, 6));
  tight.request({0, 1, 2, 3});
  ASSERT_TRUE(waitForDeliveries(4));
  EXPECT_TRUE(tight.cached(0).isNull());
  EXPECT_TRUE(tight.cached(1).isNull());
  EXPECT_FALSE(tight.cached(2).isNull());
  EXPECT_FALSE(tight.cached(3).isNull());
}

TEST(ThumbnailSize, KeepsThePageShapeWithTheLongerSideExact) {
  const struct {
    QSize page;
    int longer;
    QSize expected;
  } cases[] = {
      {{600, 1000}, 96, {58, 96}},  // tall
      {{1000, 600}, 96, {96, 58}},  // wide
      {{500, 500}, 96, {96, 96}},   // square
      {{10, 20000}, 96, {1, 96}},   // a sliver keeps one pixel
      {{0, 100}, 96, {}},           // no page
      {{100, 100}, 0, {}},          // no size
  };
  for (const auto& c : cases)
    EXPECT_EQ(ThumbnailSize(c.page, c.longer), c.expected) << c.page.width();
}

}  // namespace
}  // namespace zelk
