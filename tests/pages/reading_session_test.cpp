/*
 * Tests for how a reading session loads pages. A load either decodes the page or takes it from the
 * session's cache, which neighbours prefetched on a worker also fill. Each fixture test writes
 * page files into a temporary folder, opens a book over it and calls load, prefetch and
 * waitForPrefetch. It then checks decodeCount, fromCache and pageInfo against a from-scratch
 * decode. Gate and GatedBook hold the worker inside a read, so a test can stop the session or
 * replace the prefetch queue at a known moment.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "books/zip_book.h"
#include "pages/page_loader.h"
#include "pages/page_render.h"
#include "pages/reading_session.h"
#include "platform/errors.h"
#include "testkit/file_writes.h"
#include "testkit/page_fixtures.h"
#include "testkit/raw_zips.h"
#include "testkit/zip_books.h"

namespace zelk {
namespace {

using test::Touch;
using test::WriteFile;
using test::WriteZipBook;

using test::BiLevel;
using test::PdgPage;

// Opaque ARGB colours, used both to fill pictures and as ink and paper when composing.
constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kBlue = 0xFF0000FFu;

// A PDG page `width` pixels wide, black on its left half; the width tells
// pages apart once decoded.
QByteArray Page(int width, uint8_t typeCode = 0) {
  // The type code lets a test make pages that differ in the record field a decode copies into
  // TPageInfo.
  PdgEncodeOptions options;
  options.typeCode = typeCode;
  // Eight rows high, black on the left half, so pixel (0, 0) is ink and the right half is paper.
  return PdgPage(BiLevel(width, 8, [width](int x, int) { return x < width / 2; }), options);
}

// What a decode from scratch makes of a page file.
struct Reference {
  // Filled by UpdateRecord from the decode, so it is what pageInfo should read after any load of
  // the same file.
  TPageInfo info;
  PageModel page;
  // Reads and decodes the file directly, without any session or cache, so it is the result a
  // cached load must match field for field and pixel for pixel.
  explicit Reference(const QString& path) {
    DecodedPage decoded = DecodePage(ReadPageFile(path));
    decoded.UpdateRecord(info, path);
    page = std::move(decoded.page);
  }
};

// Each test gets one session over one temporary folder; builtIn_ stays at its defaults and is
// passed wherever a test wants the ordinary decode path.
class ReadingSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QString path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
  void write(const QString& name, const QByteArray& bytes) { WriteFile(path(name), bytes); }
  void openFolder() { session_.setBook(OpenFolderBook(dir_.path())); }

  QTemporaryDir dir_;
  ReadingSession session_;
  PageLoadOptions builtIn_;
};

// Worked case: with five rows and row 2 current, the next two are r3 and r4, then the previous
// one, r1. At either end the missing side is left out, an index outside the rows gives nothing,
// and a lone row has no neighbours.
TEST(PrefetchNeighbours, TheNextTwoThenThePreviousRow) {
  const QStringList rows = {"r0", "r1", "r2", "r3", "r4"};
  const struct {
    QStringList rows;
    int current;
    QStringList paths;
  } cases[] = {
      {rows, 2, {"r3", "r4", "r1"}},
      {rows, 0, {"r1", "r2"}},
      {rows, 3, {"r4", "r2"}},
      {rows, 4, {"r3"}},
      {rows, -1, {}},  // no row selected
      {rows, 5, {}},
      {{"r0"}, 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrefetchNeighbours(c.rows, c.current), c.paths) << c.current;
  }
}

// Four pages of different kinds (PDG, GIF, JPEG and a PDG with a figure) check that a load from
// the cache sets every field and pixel as a fresh decode would.
TEST_F(ReadingSessionTest, ATurnToAPrefetchedPageDecodesNothingAndRecordsThePageAsADecodeWould) {
  write("a.pdg", Page(16));
  write("b.pdg", samples::WriteGif(test::Solid(5, 4, kRed)));
  write("c.pdg", samples::WriteJpeg(test::Solid(6, 3, kBlue)));
  PdgEncodeOptions figure;
  figure.typeCode = 0x1A;
  figure.figures.push_back({0, 0, 8, 4, test::JpegBytes(test::Solid(8, 4, kRed))});
  write("d.pdg", PdgPage(BiLevel(24, 8, [](int x, int) { return x > 12; }), figure));
  const QStringList rows = {path("a.pdg"), path("b.pdg"), path("c.pdg"), path("d.pdg")};
  openFolder();

  // The count is 1: a is loaded and decoded.
  ASSERT_EQ(session_.load(rows[0], false, builtIn_).result, PageLoadResult::Shown);
  EXPECT_EQ(session_.decodeCount(), 1);
  // The neighbours of row 0 are b and c, both decoded on the worker, so the count becomes 3.
  session_.prefetch(PrefetchNeighbours(rows, 0), builtIn_);
  session_.waitForPrefetch();
  EXPECT_EQ(session_.decodeCount(), 3);
  // Row 1 is cached already; only row 3 is decoded.
  session_.prefetch(PrefetchNeighbours(rows, 2), builtIn_);
  session_.waitForPrefetch();
  EXPECT_EQ(session_.decodeCount(), 4);

  // Row 0 goes last: a is still the page shown, and loading it first would be skipped by the skip
  // rule instead of being served from the cache.
  for (const QString& row : {rows[1], rows[2], rows[3], rows[0]}) {
    SCOPED_TRACE(row.toStdString());
    const SessionLoad load = session_.load(row, false, builtIn_);
    EXPECT_EQ(load.result, PageLoadResult::Shown);
    EXPECT_TRUE(load.fromCache);
    const Reference decoded(row);
    EXPECT_EQ(session_.pageInfo, decoded.info);
    // Composed with default render options, so the two images differ only if the cached model
    // differs.
    EXPECT_EQ(ComposePage(load.page, {}), ComposePage(decoded.page, {}));
  }
  EXPECT_EQ(session_.decodeCount(), 4);
  // The rows differ in every field a decode sets.
  EXPECT_EQ(Reference(rows[3]).info.figureCount, 1);
  EXPECT_EQ(Reference(rows[3]).info.typeCode, 0x1A);
}

// A cached page whose file changes is decoded again on its next load. "Rewritten" changes the
// content and width, while "touched" changes only the file's stamp.
TEST_F(ReadingSessionTest, APageChangedOnDiskAfterItWasCachedIsReadAgain) {
  const struct {
    const char* change;
    bool resized;
  } cases[] = {{"rewritten", true}, {"touched", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    // A fresh session for each case, so decodeCount starts from zero.
    ReadingSession session;
    session.setBook(OpenFolderBook(dir_.path()));
    write("a.pdg", Page(16));
    write("b.pdg", Page(24));
    session.load(path("a.pdg"), false, builtIn_);
    session.prefetch({path("b.pdg")}, builtIn_);
    session.waitForPrefetch();
    // Two decodes: a loaded, b prefetched.
    ASSERT_EQ(session.decodeCount(), 2);
    ASSERT_TRUE(session.isCached(path("b.pdg")));

    if (c.resized) {
      write("b.pdg", Page(40));
    } else {
      Touch(path("b.pdg"), 5);
    }
    const SessionLoad changed = session.load(path("b.pdg"), false, builtIn_);
    EXPECT_FALSE(changed.fromCache);
    EXPECT_EQ(changed.page.Width(), c.resized ? 40 : 24);
    EXPECT_EQ(session.pageInfo.width, c.resized ? 40 : 24);
    // The changed b is decoded once more, whether its bytes changed or only its stamp did.
    EXPECT_EQ(session.decodeCount(), 3);

    // Cached again at its new stamp; the worker also looks at the file.
    EXPECT_TRUE(session.load(path("a.pdg"), false, builtIn_).fromCache);
    EXPECT_TRUE(session.load(path("b.pdg"), false, builtIn_).fromCache);
    // The rewrite changes a's stamp; the prefetch must notice it and decode again (count 4), and
    // the load that follows then takes the new page from the cache.
    write("a.pdg", Page(56));
    session.prefetch({path("a.pdg")}, builtIn_);
    session.waitForPrefetch();
    EXPECT_EQ(session.decodeCount(), 4);
    const SessionLoad prefetched = session.load(path("a.pdg"), false, builtIn_);
    EXPECT_TRUE(prefetched.fromCache);
    EXPECT_EQ(prefetched.page.Width(), 56);
    EXPECT_EQ(session.decodeCount(), 4);
  }
}

// Loading the page already shown without force is Skipped and decodes nothing. Force always
// decodes from the file, even when the page is cached.
TEST_F(ReadingSessionTest, TheSkipRuleHoldsAndReloadDecodesAgainFromTheFile) {
  write("a.pdg", Page(16));
  openFolder();
  ASSERT_EQ(session_.load(path("a.pdg"), false, builtIn_).result, PageLoadResult::Shown);
  EXPECT_EQ(session_.load(path("a.pdg"), false, builtIn_).result, PageLoadResult::Skipped);
  EXPECT_EQ(session_.decodeCount(), 1);

  const SessionLoad reload = session_.load(path("a.pdg"), true, builtIn_);
  EXPECT_EQ(reload.result, PageLoadResult::Shown);
  EXPECT_FALSE(reload.fromCache);
  EXPECT_EQ(session_.decodeCount(), 2);

  // Changed on disk: selecting the page shown still skips; reload shows it.
  write("a.pdg", Page(40));
  const TPageInfo shown = session_.pageInfo;
  EXPECT_EQ(session_.load(path("a.pdg"), false, builtIn_).result, PageLoadResult::Skipped);
  // A skipped load leaves pageInfo as it was, even though the file on disk changed.
  EXPECT_EQ(session_.pageInfo, shown);
  EXPECT_EQ(session_.load(path("a.pdg"), true, builtIn_).page.Width(), 40);
  EXPECT_EQ(session_.pageInfo.width, 40);
  EXPECT_EQ(session_.decodeCount(), 3);
}

// The cache keeps the page model, not a coloured image, so ink and paper chosen after the decode
// still apply.
TEST_F(ReadingSessionTest, ColoursChosenAfterTheDecodeApplyToACachedPage) {
  write("a.pdg", Page(16));
  write("b.pdg", Page(24));
  openFolder();
  const SessionLoad first = session_.load(path("a.pdg"), false, builtIn_);
  EXPECT_EQ(ComposePage(first.page, {}).pixel(0, 0), kPageBlack);
  // Loading b makes a no longer the page shown, so the next load of a is served from the cache
  // rather than skipped.
  session_.load(path("b.pdg"), false, builtIn_);

  const SessionLoad cached = session_.load(path("a.pdg"), false, builtIn_);
  ASSERT_TRUE(cached.fromCache);
  RenderOptions colours;
  colours.ink = kRed;
  colours.paper = kBlue;
  const QImage image = ComposePage(cached.page, colours);
  EXPECT_EQ(image.pixel(0, 0), kRed);
  // (15, 7) is in the right half of a 16 × 8 page, so it is paper.
  EXPECT_EQ(image.pixel(15, 7), kBlue);
}

// With builtInDecoder off, a prefetch decodes and caches nothing. A PDG load then reports
// OutsideDecoder, even if the page is cached, while still recording the format in pageInfo.
TEST_F(ReadingSessionTest, TheOutsideDecoderPathIsNeverPrefetchedNorServedFromTheCache) {
  write("a.pdg", Page(16));
  write("b.pdg", samples::WriteGif(test::Solid(5, 4, kRed)));
  openFolder();
  PageLoadOptions outside;
  outside.builtInDecoder = false;
  session_.prefetch({path("a.pdg"), path("b.pdg")}, outside);
  session_.waitForPrefetch();
  EXPECT_EQ(session_.decodeCount(), 0);
  EXPECT_EQ(session_.cacheBytes(), 0);

  // Both pages are loaded on the built-in path so both are cached. Loading b also makes a no
  // longer the page shown.
  session_.load(path("a.pdg"), false, builtIn_);
  session_.load(path("b.pdg"), false, builtIn_);
  ASSERT_TRUE(session_.isCached(path("a.pdg")));
  const SessionLoad pdg = session_.load(path("a.pdg"), false, outside);
  EXPECT_EQ(pdg.result, PageLoadResult::OutsideDecoder);
  EXPECT_FALSE(pdg.fromCache);
  EXPECT_EQ(session_.pageInfo.formatName, "PDG");
  // A GIF page never goes to the outside decoder, cached or not.
  const SessionLoad gif = session_.load(path("b.pdg"), false, outside);
  EXPECT_EQ(gif.result, PageLoadResult::Shown);
  EXPECT_TRUE(gif.fromCache);
}

// A cached page whose file has gone or become a folder must fail with the same message a plain
// ReadPageFile gives, and must leave pageInfo untouched.
TEST_F(ReadingSessionTest, ACachedPageThatCannotBeReadFailsAsAnUncachedOne) {
  const struct {
    const char* what;
    std::function<void(const QString&)> spoil;
  } cases[] = {
      {"removed", [](const QString& p) { QFile::remove(p); }},
      {"replaced by a folder", [](const QString& p) { QFile::remove(p), QDir().mkdir(p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ReadingSession session;
    session.setBook(OpenFolderBook(dir.path()));
    const QString a = dir.filePath("a.pdg");
    WriteFile(a, Page(16));
    WriteFile(dir.filePath("b.pdg"), Page(24));
    session.load(a, false, builtIn_);
    // Loading b makes a no longer the page shown, so the load of a below is not skipped.
    session.load(dir.filePath("b.pdg"), false, builtIn_);
    ASSERT_TRUE(session.isCached(a));
    c.spoil(a);

    QString expected;
    try {
      ReadPageFile(a);
    } catch (const Error& e) {
      expected = e.message();
    }
    // Makes sure the spoiling really makes the read fail, so the comparison below means something.
    ASSERT_FALSE(expected.isEmpty());
    const TPageInfo before = session.pageInfo;
    try {
      session.load(a, false, builtIn_);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), expected);
    }
    EXPECT_EQ(session.pageInfo, before);
  }
}

// A missing file and a truncated one fail on the worker without being cached. Only good.pdg counts
// as a decode, and the later loads of the failed pages still throw.
TEST_F(ReadingSessionTest, PagesThatFailOnTheWorkerAreNotCachedAndFailWhenLoaded) {
  write("broken.pdg", test::TinyGif(4, 4, false).left(20));  // cut short
  write("good.pdg", Page(16));
  openFolder();
  session_.prefetch({path("missing.pdg"), path("broken.pdg"), path("good.pdg")}, builtIn_);
  session_.waitForPrefetch();
  EXPECT_FALSE(session_.isCached(path("missing.pdg")));
  EXPECT_FALSE(session_.isCached(path("broken.pdg")));
  EXPECT_TRUE(session_.isCached(path("good.pdg")));
  EXPECT_EQ(session_.decodeCount(), 1);
  EXPECT_THROW(session_.load(path("broken.pdg"), false, builtIn_), Error);
  EXPECT_EQ(session_.pageInfo.formatName, "GIF");  // as an uncached load leaves it
  EXPECT_THROW(session_.load(path("missing.pdg"), false, builtIn_), Error);
}

// PageCacheBytes is constexpr: 64 maps to the default budget and a negative value maps to no cache
// at all.
TEST_F(ReadingSessionTest, TheCacheKeepsToItsBudgetDroppingTheLeastRecentlyUsed) {
  static_assert(PageCacheBytes(64) == kDefaultPageCacheBytes);
  static_assert(PageCacheBytes(-1) == 0);
  for (const char* name : {"a.pdg", "b.pdg", "c.pdg", "d.pdg"}) write(name, Page(64));
  openFolder();
  session_.load(path("a.pdg"), false, builtIn_);
  // All four pages are 64 wide, so each takes the bytes measured after the first load.
  const qint64 pageBytes = session_.cacheBytes();
  ASSERT_GT(pageBytes, 0);
  session_.setCacheBudget(2 * pageBytes);
  const auto cached = [&] {
    QString names;
    for (const char* name : {"a", "b", "c", "d"}) {
      if (session_.isCached(path(QString::fromLatin1(name) + ".pdg"))) names += name;
    }
    return names;
  };

  // Trace with room for two pages: a, b, c loaded drops a. Touching b makes c the least recent, so
  // loading d drops c, leaving b and d.
  session_.load(path("b.pdg"), false, builtIn_);
  session_.load(path("c.pdg"), false, builtIn_);
  EXPECT_EQ(cached(), "bc");
  EXPECT_TRUE(session_.load(path("b.pdg"), false, builtIn_).fromCache);  // now the most recent
  session_.load(path("d.pdg"), false, builtIn_);
  EXPECT_EQ(cached(), "bd");
  EXPECT_EQ(session_.cacheBytes(), 2 * pageBytes);

  // Shrinking the budget evicts at once, least recent first. One page of room keeps d, and one
  // byte less keeps nothing.
  session_.setCacheBudget(pageBytes);
  EXPECT_EQ(cached(), "d");
  session_.setCacheBudget(pageBytes - 1);
  EXPECT_EQ(cached(), "");
  // A page larger than the whole budget is shown but never kept, and the used bytes stay at zero.
  session_.load(path("a.pdg"), false, builtIn_);  // larger than the whole budget
  EXPECT_EQ(cached(), "");
  EXPECT_EQ(session_.cacheBytes(), 0);
}

// Rows listed under one name, or under a name that reads as a pattern, are
// pages of their own: each loads (and is cached, and prefetched) from its
// own entry, and loading one after another of the same name is no reload.
TEST_F(ReadingSessionTest, PagesOfOneNameLoadFromTheirOwnEntries) {
  const std::vector<test::RawZipEntry> entries = test::PagesUnderRepeatedAndPatternNames();
  const QString zip = path("repeated.zip");
  test::WriteRawZip(zip, entries);
  const std::shared_ptr<Book> listing = ListBook(zip, BookKind::Zip);
  ASSERT_TRUE(listing);
  session_.setBook(listing);
  QList<SessionPage> rows;
  // Each row carries its archive entry index, so rows sharing a file name are still told apart as
  // SessionPage keys.
  for (const ListedPage& page : listing->pages())
    rows << SessionPage(zip + "/" + page.fileName, page.entry);
  ASSERT_EQ(rows.size(), static_cast<qsizetype>(entries.size()));
  // The expected width comes from the entry index, because the names cannot tell these pages
  // apart.
  const auto width = [&](const SessionPage& row) {
    return test::RepeatedNamePageWidth(static_cast<size_t>(row.entry));
  };
  for (const SessionPage& row : rows) {
    SCOPED_TRACE(row.path.toStdString());
    const SessionLoad load = session_.load(row, false, builtIn_);
    ASSERT_EQ(load.result, PageLoadResult::Shown);
    EXPECT_EQ(load.page.Width(), width(row));
    EXPECT_EQ(session_.pageInfo.width, width(row));
    EXPECT_EQ(session_.pageInfo.entry, row.entry);
  }
  // Each row decodes exactly once; none takes another row's cached page.
  EXPECT_EQ(session_.decodeCount(), static_cast<int>(rows.size()));
  for (const SessionPage& row : rows) {
    EXPECT_TRUE(session_.isCached(row));
    const SessionLoad again = session_.load(row, false, builtIn_);
    EXPECT_TRUE(again.fromCache);
    EXPECT_EQ(again.page.Width(), width(row));
  }
  // The prefetch worker reads by entry too.
  ReadingSession ahead;
  ahead.setBook(OpenZipBook(zip));
  ahead.prefetchPages(rows, builtIn_);
  ahead.waitForPrefetch();
  for (const SessionPage& row : rows) {
    const SessionLoad load = ahead.load(row, false, builtIn_);
    EXPECT_TRUE(load.fromCache);
    EXPECT_EQ(load.page.Width(), width(row));
  }
  EXPECT_EQ(ahead.decodeCount(), static_cast<int>(rows.size()));
}

// Loads and the prefetch share one open of the archive. A missing entry is reported without
// changing anything. Replacing the archive reopens it, so changed entries are decoded again and
// removed ones are missing.
TEST_F(ReadingSessionTest, AZipBookIsReadWithOneOpenUntilTheArchiveIsReplaced) {
  const QString zip = path("book.zip");
  WriteZipBook(zip, {{"001.pdg", Page(16)}, {"002.pdg", Page(24)}, {"003.pdg", Page(32)}});
  write("loose.pdg", Page(48));
  session_.setBook(OpenZipBook(zip));
  // The cast only reaches opens(); the session keeps owning the book.
  auto* book = dynamic_cast<ZipBook*>(session_.book().get());
  ASSERT_NE(book, nullptr);
  const QString page1 = zip + "/001.pdg", page2 = zip + "/002.pdg", page3 = zip + "/003.pdg";

  EXPECT_EQ(session_.load(page1, false, builtIn_).page.Width(), 16);
  session_.prefetch({page2, page3}, builtIn_);
  session_.waitForPrefetch();
  EXPECT_EQ(session_.load(page3, false, builtIn_).page.Width(), 32);
  EXPECT_EQ(session_.load(page2, false, builtIn_).page.Width(), 24);
  // Three decodes: page1 by the load, and pages 2 and 3 by the prefetch; the later loads take them
  // from the cache.
  EXPECT_EQ(session_.decodeCount(), 3);
  EXPECT_EQ(book->opens(), 1);
  // For a page inside an archive, the folder is the archive path with a trailing slash.
  EXPECT_EQ(session_.pageInfo.folder, zip + "/");
  EXPECT_EQ(session_.pageInfo.fileName, "002.pdg");

  // No such entry: reported, nothing else changes.
  const TPageInfo shown = session_.pageInfo;
  const SessionLoad missing = session_.load(zip + "/009.pdg", false, builtIn_);
  EXPECT_TRUE(missing.zipPageMissing);
  EXPECT_EQ(missing.result, PageLoadResult::Skipped);
  EXPECT_EQ(session_.pageInfo, shown);
  // A page outside the book is read from the disk.
  EXPECT_EQ(session_.load(path("loose.pdg"), false, builtIn_).page.Width(), 48);

  // Page 3 is no longer listed, and page 1 now has another width.
  WriteZipBook(zip, {{"001.pdg", Page(72)}, {"002.pdg", Page(24)}});
  const SessionLoad replaced = session_.load(page1, false, builtIn_);
  EXPECT_FALSE(replaced.fromCache);
  EXPECT_EQ(replaced.page.Width(), 72);
  EXPECT_TRUE(session_.load(page3, false, builtIn_).zipPageMissing);
  EXPECT_EQ(book->opens(), 2);
}

// A book whose reads wait until the test lets them go, so a test can hold the
// worker inside a read.
struct Gate {
  // The mutex guards entered and open; changed is signalled both when a read enters and when the
  // gate opens.
  std::mutex mutex;
  std::condition_variable changed;
  QStringList entered;
  bool open = false;

  // Blocks until at least `reads` reads have entered the book.
  void waitEntered(int reads) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return entered.size() >= reads; });
  }
  // Nothing closes the gate again, so once released, every read, current or later, passes straight
  // through.
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
  QStringList reads() {
    std::lock_guard lock(mutex);
    return entered;
  }
};

class GatedBook final : public Book {
 public:
  explicit GatedBook(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
  BookKind kind() const override { return BookKind::Folder; }
  QString location() const override { return QStringLiteral("/gate"); }
  // Records the read and wakes waitEntered, then waits for the gate while holding the same mutex
  // through the condition variable.
  BookRead readPage(const ListedPage& page) override {
    std::unique_lock lock(gate_->mutex);
    gate_->entered << page.fileName;
    gate_->changed.notify_all();
    gate_->changed.wait(lock, [&] { return gate_->open; });
    // Every page is the same 16-wide PDG at stamp {1, 1}, matching stamp(), so a cached page never
    // looks changed on disk.
    return {BookRead::Status::Ok, Page(16), {}, PageStamp{1, 1}};
  }
  std::optional<PageStamp> stamp(const ListedPage&) override { return PageStamp{1, 1}; }

 private:
  std::shared_ptr<Gate> gate_;
};

// Closing the book and calling stop both end the worker. The read under way may still finish, but
// its decode is dropped and nothing is cached; a later prefetch starts a worker again.
TEST(ReadingSessionWorker, StopsWhenTheBookClosesAndDropsTheDecodeUnderWay) {
  const struct {
    const char* how;
    std::function<void(ReadingSession&)> close;
  } cases[] = {
      {"book closed", [](ReadingSession& s) { s.setBook(nullptr); }},
      {"stopped", [](ReadingSession& s) { s.stop(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    auto gate = std::make_shared<Gate>();
    ReadingSession session;
    session.setBook(std::make_unique<GatedBook>(gate));
    // Default options: the gated pages go through the built-in decoder.
    session.prefetch({"/gate/a.pdg", "/gate/b.pdg", "/gate/c.pdg"}, {});
    // The worker is now held inside the read of a.pdg.
    gate->waitEntered(1);
    // Let the read finish only once the close has asked the worker to stop.
    std::thread releaser([&] {
      while (!session.stopping()) std::this_thread::yield();
      gate->release();
    });
    // The close runs while the worker is still inside the read; the releaser opens the gate only
    // once stopping() shows the stop was asked for.
    c.close(session);
    releaser.join();
    // b and c are never read: the stop ends the queue after the read under way.
    EXPECT_EQ(gate->reads(), QStringList{"a.pdg"});
    EXPECT_EQ(session.decodeCount(), 0);
    EXPECT_FALSE(session.isCached("/gate/a.pdg"));
    EXPECT_EQ(session.cacheBytes(), 0);
    session.waitForPrefetch();  // nothing left: returns at once

    // A new prefetch starts a worker again.
    session.setBook(std::make_unique<GatedBook>(gate));
    session.prefetch({"/gate/c.pdg"}, {});
    session.waitForPrefetch();
    EXPECT_TRUE(session.isCached("/gate/c.pdg"));
    EXPECT_EQ(session.decodeCount(), 1);
  }
}

// The reader turned on while the worker read a neighbour: a page the new
// queue no longer has is passed, and is neither decoded nor cached.
TEST(ReadingSessionWorker, APagePassedWhileItIsReadIsNeitherDecodedNorCached) {
  // The second prefetch replaces the queue while a is being read. a's finished read is then thrown
  // away and b is never read.
  auto gate = std::make_shared<Gate>();
  ReadingSession session;
  session.setBook(std::make_unique<GatedBook>(gate));
  session.prefetch({"/gate/a.pdg", "/gate/b.pdg"}, {});
  gate->waitEntered(1);
  session.prefetch({"/gate/c.pdg"}, {});
  gate->release();
  session.waitForPrefetch();
  // b does not appear: the new queue holds only c.
  EXPECT_EQ(gate->reads(), (QStringList{"a.pdg", "c.pdg"}));
  EXPECT_FALSE(session.isCached("/gate/a.pdg"));
  EXPECT_TRUE(session.isCached("/gate/c.pdg"));
  EXPECT_EQ(session.decodeCount(), 1);  // c alone
}

}  // namespace
}  // namespace zelk

namespace zelk {
namespace {

// The hook between reading and decoding runs for a page that is read and not
// skipped, whether it is then decoded or taken from the cache, and for no
// other load: a page that cannot be read, or the page already shown.
TEST_F(ReadingSessionTest, PastTheSkipRuleIsCalledOnlyForAPageReadAndNotSkipped) {
  // The hook, passed as the fourth argument, counts the calls made past the skip rule.
  write("a.pdg", Page(16));
  write("b.pdg", Page(24));
  openFolder();
  int calls = 0;
  const auto hook = [&calls] { ++calls; };
  const struct {
    const char* name;
    bool force;
    int calls;  // after the load
  } steps[] = {
      {"a.pdg", false, 1},                       // read and decoded
      {"a.pdg", false, 1},                       // the page shown: skipped
      {"a.pdg", true, 2},                        // reload
      {"b.pdg", false, 3}, {"a.pdg", false, 4},  // from the cache
  };
  // Trace: a is read and decoded (1). a again is skipped (1). The forced reload decodes (2). b is
  // read and decoded (3). a is read and served from the cache (4).
  for (const auto& s : steps) {
    session_.load(path(s.name), s.force, builtIn_, hook);
    EXPECT_EQ(calls, s.calls) << s.name << (s.force ? " forced" : "");
  }
  // The missing file throws before the point where the hook would run, so the count stays at 4.
  EXPECT_THROW(session_.load(path("missing.pdg"), false, builtIn_, hook), Error);
  EXPECT_EQ(calls, 4);
}

}  // namespace
}  // namespace zelk
