#include "text/text_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

namespace zelk {
namespace {

// These strings are only keys for the store. No recognition engine runs in these tests.
const QString kEngine = QStringLiteral("engine 1");
const QString kLanguages = QStringLiteral("chi_sim+eng");
const QString kBook = QStringLiteral("/books/one");

// Every word gets the same confidence. A paragraph start is also made a line start, matching what
// the recognizer tests expect.
TextWord Word(const QString& text, QRect box, bool line = false, bool paragraph = false) {
  TextWord w;
  w.text = text;
  w.box = box;
  w.confidence = 87.5f;
  w.lineStart = line || paragraph;
  w.paragraphStart = paragraph;
  return w;
}

// A page of one line per text, each character a word as the engine gives
// Chinese text.
PageText Lines(const QStringList& lines) {
  PageText text;
  int y = 10;
  for (const QString& line : lines) {
    // Characters step 32 pixels right in 30-wide boxes, and lines step 50 down. For example, the
    // second character of the second line sits at (42, 60).
    int x = 10;
    bool first = true;
    for (const QChar c : line) {
      text.words.push_back(Word(QString(c), QRect(x, y, 30, 32), first));
      first = false;
      x += 32;
    }
    y += 50;
  }
  return text;
}

// By default a page has size 1000 and time 5000 in kBook. Changing any one of name, size, time or
// book gives an identity the store treats as another page.
PageIdentity Page(const QString& name, qint64 size = 1000, qint64 modified = 5000,
                  const QString& book = kBook) {
  return {book, name, PageStamp{size, modified}};
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // Returns an empty array both for an empty file and for a file that cannot be opened.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // An ASSERT inside a void helper returns only from this helper on failure, so the calling test
  // goes on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Runs SQL on a database file of its own connection; the first column of
// the first row, or the error.
QString Sql(const QString& path, const char* sql) {
  // Open and exec results are not checked. An error shows up only as the message text, which
  // replaces any row value.
  sqlite3* db = nullptr;
  sqlite3_open(QFile::encodeName(path).constData(), &db);
  QString first;
  char* error = nullptr;
  sqlite3_exec(
      db, sql,
      [](void* out, int, char** values, char**) {
        auto* text = static_cast<QString*>(out);
        // Keeps the first column of the first row only, because once first is non-null later rows
        // leave it alone. A NULL value is stored as an empty string, which still counts as set.
        if (text->isNull()) *text = QString::fromUtf8(values[0] ? values[0] : "");
        return 0;
      },
      &first, &error);
  if (error) first = QString::fromUtf8(error);
  sqlite3_free(error);
  sqlite3_close(db);
  return first;
}

// Each test gets its own temporary folder, removed with the fixture. The store path lies in a data
// subfolder that nothing creates beforehand.
class TextStoreTest : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
  QString path_ = dir_.filePath(QStringLiteral("data/text.sqlite"));
};

TEST_F(TextStoreTest, KeepsAPagesTextAcrossAReopenUntilThePageChanges) {
  PageText text;
  text.words = {Word(QStringLiteral("Zelk"), QRect(10, 20, 80, 30), true, true),
                Word(QStringLiteral("reads"), QRect(100, 20, 90, 30)),
                Word(QStringLiteral("书"), QRect(10, 70, 40, 40), true)};
  PageText blank;
  blank.note = TextNote::NoInk;
  {
    TextStore store(path_);
    ASSERT_TRUE(store.isOpen()) << store.errorText().toStdString();
    // lookup returns an optional, which is empty when nothing is kept under that exact identity,
    // engine and languages.
    EXPECT_FALSE(store.lookup(Page("p1.pdg"), kEngine, kLanguages));
    ASSERT_TRUE(store.save(Page("p1.pdg"), kEngine, kLanguages, text));
    ASSERT_TRUE(store.save(Page("p2.pdg"), kEngine, kLanguages, blank));
    // Failures are not kept: the page is read again next time.
    PageText failed;
    failed.note = TextNote::DecodeFailed;
    // save reports false for a DecodeFailed result, and the later lookup and the page count of 2
    // show that no row was written.
    EXPECT_FALSE(store.save(Page("p3.pdg"), kEngine, kLanguages, failed));
  }
  TextStore store(path_);
  // Reopening a file the store wrote itself sets nothing aside.
  EXPECT_TRUE(store.setAsidePath().isEmpty());
  const auto kept = store.lookup(Page("p1.pdg"), kEngine, kLanguages);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->words, text.words);
  EXPECT_EQ(kept->note, TextNote::None);
  const auto keptBlank = store.lookup(Page("p2.pdg"), kEngine, kLanguages);
  ASSERT_TRUE(keptBlank);
  EXPECT_EQ(keptBlank->note, TextNote::NoInk);
  EXPECT_FALSE(store.lookup(Page("p3.pdg"), kEngine, kLanguages));
  EXPECT_EQ(store.pageCount(kBook), 2);

  // Another size, time, engine, language or book is another page.
  EXPECT_FALSE(store.lookup(Page("p1.pdg", 1001), kEngine, kLanguages));
  EXPECT_FALSE(store.lookup(Page("p1.pdg", 1000, 5001), kEngine, kLanguages));
  EXPECT_FALSE(store.lookup(Page("p1.pdg"), QStringLiteral("engine 2"), kLanguages));
  EXPECT_FALSE(store.lookup(Page("p1.pdg"), kEngine, QStringLiteral("eng")));
  EXPECT_FALSE(
      store.lookup(Page("p1.pdg", 1000, 5000, QStringLiteral("/books/two")), kEngine, kLanguages));

  // The changed page, read again, takes the old text's place, in the index too.
  PageText changed;
  changed.words = {Word(QStringLiteral("Changed"), QRect(5, 5, 50, 20), true, true)};
  // Saving p1.pdg with a new stamp replaces the row under the old stamp. pageCount stays 2, and
  // the old word "reads" is no longer found.
  ASSERT_TRUE(store.save(Page("p1.pdg", 1200, 6000), kEngine, kLanguages, changed));
  EXPECT_FALSE(store.lookup(Page("p1.pdg"), kEngine, kLanguages));
  EXPECT_EQ(store.lookup(Page("p1.pdg", 1200, 6000), kEngine, kLanguages)->words, changed.words);
  EXPECT_EQ(store.pageCount(kBook), 2);
  EXPECT_TRUE(store.find(kBook, QStringLiteral("reads")).empty());
  EXPECT_EQ(store.find(kBook, QStringLiteral("Changed")).size(), 1u);
  // Checked through a separate connection: the store writes schema version 3 and uses SQLite's
  // write-ahead log journal mode.
  EXPECT_EQ(Sql(path_, "PRAGMA user_version"), QStringLiteral("3"));
  EXPECT_EQ(Sql(path_, "PRAGMA journal_mode"), QStringLiteral("wal"));
}

TEST_F(TextStoreTest, FindsTextInTheBooksPageOrderWithSnippets) {
  TextStore store(path_);
  ASSERT_TRUE(store.isOpen());
  // Saved out of order; page-kind order puts "cov001" first, then the
  // numbered pages.
  const struct {
    const char* name;
    QStringList lines;
  } pages[] = {
      {"000010.pdg", {QStringLiteral("第三章扫描图书"), QStringLiteral("图书馆与图书")}},
      {"000002.pdg", {QStringLiteral("没有要找的字")}},
      {"cov001.pdg", {QStringLiteral("扫描图书的文字识别")}},
      {"000001.pdg", {QStringLiteral("序言"), QStringLiteral("图书的扫描图书")}},
  };
  // The expected match counts follow from these lines. 图书 occurs once on cov001, twice on 000001
  // and three times on 000010, counting across its line break.
  for (const auto& p : pages)
    ASSERT_TRUE(store.save(Page(QString::fromLatin1(p.name)), kEngine, kLanguages, Lines(p.lines)));
  // Another book's page with the same words is not found.
  ASSERT_TRUE(store.save(Page(QStringLiteral("000003.pdg"), 1, 1, QStringLiteral("/books/two")),
                         kEngine, kLanguages, Lines({QStringLiteral("扫描图书")})));

  const struct {
    const char* query;
    std::vector<QString> pages;
    std::vector<int> matches;
  } cases[] = {
      {"图书", {"cov001.pdg", "000001.pdg", "000010.pdg"}, {1, 2, 3}},
      {"扫描图书", {"cov001.pdg", "000001.pdg", "000010.pdg"}, {1, 1, 1}},
      {"书馆与", {"000010.pdg"}, {1}},
      // A phrase runs on across a line break.
      {"言图", {"000001.pdg"}, {1}},
      {"书图书馆", {"000010.pdg"}, {1}},
      {"不在书里", {}, {}},
      // LIKE's and the index's own characters stand for themselves.
      {"图%", {}, {}},
      {"\"图书", {}, {}},
  };
  // Every snippet must contain the query itself, and the pages must come back in page-kind order
  // with their match counts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const std::vector<TextHit> hits = store.find(kBook, QString::fromUtf8(c.query));
    std::vector<QString> names;
    std::vector<int> matches;
    for (const TextHit& hit : hits) {
      names.push_back(hit.page);
      matches.push_back(hit.matches);
      EXPECT_TRUE(hit.snippet.contains(QString::fromUtf8(c.query))) << hit.snippet.toStdString();
    }
    EXPECT_EQ(names, c.pages);
    EXPECT_EQ(matches, c.matches);
  }
  // The snippet is the match in its context, on one line.
  const std::vector<TextHit> hits = store.find(kBook, QStringLiteral("馆与"));
  ASSERT_EQ(hits.size(), 1u);
  // Here the snippet is the page's two lines run together with the line break dropped.
  EXPECT_EQ(hits[0].snippet, QStringLiteral("第三章扫描图书图书馆与图书"));
  // offset counts characters within the snippet. 第三章扫描图书 is seven characters and 图书 two more, so
  // 馆与 starts at 9.
  EXPECT_EQ(hits[0].offset, 9);
}

TEST_F(TextStoreTest, FindsLettersWithoutRegardToCase) {
  TextStore store(path_);
  PageText text;
  text.words = {Word(QStringLiteral("Scanned"), QRect(0, 0, 9, 9), true),
                Word(QStringLiteral("BOOKS"), QRect(10, 0, 9, 9))};
  ASSERT_TRUE(store.save(Page("a.pdg"), kEngine, kLanguages, text));
  // Latin letters match in any case, across the space between two words and as a single letter.
  for (const char* query : {"scanned books", "sCAN", "Bo", "s"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(store.find(kBook, QString::fromLatin1(query)).size(), 1u);
  }
  // A query of only spaces finds nothing.
  EXPECT_TRUE(store.find(kBook, QStringLiteral("  ")).empty());
}

TEST_F(TextStoreTest, SetsADamagedOrForeignFileAsideAndStartsAnew) {
  QDir().mkpath(QFileInfo(path_).absolutePath());
  const QByteArray garbage = QByteArray("not a database at all ").repeated(300);
  const struct {
    const char* name;
    std::function<void()> make;
    bool setAside;
  } cases[] = {
      {"garbage bytes", [&] { WriteAll(path_, garbage); }, true},
      {"another program's database",
       [&] { Sql(path_, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('x')"); }, true},
      {"a database with one of our table names",
       [&] { Sql(path_, "CREATE TABLE pages (id INTEGER); PRAGMA user_version = 0"); }, true},
      {"an empty file", [&] { WriteAll(path_, QByteArray()); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes every file in the data folder, so a set-aside copy or log file left by the previous
    // case cannot affect this one.
    for (const QString& f : QDir(QFileInfo(path_).absolutePath()).entryList(QDir::Files))
      QFile::remove(QFileInfo(path_).absolutePath() + QLatin1Char('/') + f);
    c.make();
    const QByteArray before = ReadAll(path_);
    TextStore store(path_);
    ASSERT_TRUE(store.isOpen()) << store.errorText().toStdString();
    // An empty file is simply opened as a new store. The other cases must be moved to a name
    // starting with path_ and .damaged-, with their bytes unchanged.
    if (c.setAside) {
      ASSERT_FALSE(store.setAsidePath().isEmpty());
      EXPECT_TRUE(store.setAsidePath().startsWith(path_ + QStringLiteral(".damaged-")));
      EXPECT_EQ(ReadAll(store.setAsidePath()), before);
    } else {
      EXPECT_TRUE(store.setAsidePath().isEmpty());
    }
    // After setting a file aside, the store must work at once: it saves a page and finds it again.
    ASSERT_TRUE(store.save(Page("p.pdg"), kEngine, kLanguages, Lines({QStringLiteral("新库")})));
    EXPECT_TRUE(store.lookup(Page("p.pdg"), kEngine, kLanguages));
  }
}

// A store of the first schema indexed each page's lines apart; opened, its
// index is made again from the words it keeps, which stay as they were.
TEST_F(TextStoreTest, UpgradesAnOlderSchemaSoPhrasesRunOnAcrossLinesAndHyphens) {
  // Each older schema's index as it was written: the lines apart (1), then
  // run on with a hyphenated word's halves apart (2).
  const struct {
    int version;
    const char* index;
  } olders[] = {
      {1, "'序言' || char(10) || '图书的扫描' || char(10) || 'scan-' || char(10) || 'ned'"},
      {2, "'序言图书的扫描 scan- ned'"},
  };
  PageText text = Lines({QStringLiteral("序言"), QStringLiteral("图书的扫描")});
  // scan- and ned each start a line, so each older index form below holds the hyphenated word's
  // halves apart.
  text.words.push_back(Word(QStringLiteral("scan-"), QRect(10, 110, 60, 30), true));
  text.words.push_back(Word(QStringLiteral("ned"), QRect(10, 160, 40, 30), true));
  for (const auto& older : olders) {
    SCOPED_TRACE(older.version);
    // Removes the database and its WAL and shared-memory files, so each version starts from no
    // file.
    for (const char* end : {"", "-wal", "-shm"}) QFile::remove(path_ + QLatin1String(end));
    {
      TextStore store(path_);
      ASSERT_TRUE(store.save(Page("000001.pdg"), kEngine, kLanguages, text));
    }
    // Rewrites the indexed text to the older form and lowers user_version through a raw
    // connection. It expects exactly one page_text row.
    ASSERT_EQ(Sql(path_, QStringLiteral("UPDATE page_text SET text = %1; PRAGMA user_version = %2; "
                                        "SELECT count(*) FROM page_text")
                             .arg(QString::fromLatin1(older.index))
                             .arg(older.version)
                             .toUtf8()
                             .constData()),
              QStringLiteral("1"));
    TextStore store(path_);
    ASSERT_TRUE(store.isOpen()) << store.errorText().toStdString();
    EXPECT_TRUE(store.setAsidePath().isEmpty());
    EXPECT_EQ(Sql(path_, "PRAGMA user_version"), QStringLiteral("3"));
    // Each query needs the version 3 index: 言图 and 序言图书 cross the line break, and "scanned"
    // crosses the hyphen.
    for (const char* query : {"言图", "序言图书", "scanned"}) {
      SCOPED_TRACE(query);
      const std::vector<TextHit> hits = store.find(kBook, QString::fromUtf8(query));
      ASSERT_EQ(hits.size(), 1u);
      EXPECT_EQ(hits[0].page, QStringLiteral("000001.pdg"));
    }
    const std::optional<PageText> kept = store.lookup(Page("000001.pdg"), kEngine, kLanguages);
    ASSERT_TRUE(kept);
    // The upgrade rebuilds only the index. The kept words come back exactly as they were saved.
    EXPECT_EQ(kept->words, text.words);
  }
}

TEST_F(TextStoreTest, LeavesANewerSchemaAlone) {
  QDir().mkpath(QFileInfo(path_).absolutePath());
  // user_version 9 is above the version the store writes. The store must not open the file, must
  // not set it aside and must not change its version.
  Sql(path_, "CREATE TABLE pages (id INTEGER); PRAGMA user_version = 9");
  TextStore store(path_);
  EXPECT_FALSE(store.isOpen());
  EXPECT_TRUE(store.errorText().contains(QStringLiteral("newer")))
      << store.errorText().toStdString();
  EXPECT_TRUE(store.setAsidePath().isEmpty());
  EXPECT_FALSE(store.lookup(Page("p.pdg"), kEngine, kLanguages));
  EXPECT_FALSE(store.save(Page("p.pdg"), kEngine, kLanguages, Lines({QStringLiteral("字")})));
  EXPECT_EQ(Sql(path_, "PRAGMA user_version"), QStringLiteral("9"));
}

TEST_F(TextStoreTest, SetsAsideAFileFoundDamagedAfterOpening) {
  {
    TextStore store(path_);
    const QString line = QStringLiteral("扫描图书的文字识别").repeated(40);
    // 60 pages, each one line of 360 characters, make the file larger than 64 KiB, which the
    // assertion below checks.
    for (int i = 0; i < 60; ++i)
      ASSERT_TRUE(store.save(Page(QStringLiteral("%1.pdg").arg(i, 6, 10, QLatin1Char('0'))),
                             kEngine, kLanguages, Lines({line})));
  }
  // Closing the last connection folded the log into the file; now its later
  // pages are overwritten with garbage.
  QByteArray bytes = ReadAll(path_);
  ASSERT_GT(bytes.size(), 64 * 1024);
  // Every byte from offset 8192 onward is replaced by a pattern made from its own offset, and the
  // bytes before it are kept.
  for (qsizetype i = 8192; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37);
  WriteAll(path_, bytes);

  TextStore store(path_);
  if (store.setAsidePath().isEmpty()) {
    // The damage lies past what opening reads: the first call that meets it
    // sets the file aside.
    ASSERT_TRUE(store.isOpen());
    for (int i = 0; i < 60 && store.setAsidePath().isEmpty(); ++i)
      store.lookup(Page(QStringLiteral("%1.pdg").arg(i, 6, 10, QLatin1Char('0'))), kEngine,
                   kLanguages);
    store.find(kBook, QStringLiteral("文字识别"));
  }
  ASSERT_FALSE(store.setAsidePath().isEmpty());
  // The set-aside copy must hold exactly the damaged bytes.
  EXPECT_EQ(ReadAll(store.setAsidePath()), bytes);
  ASSERT_TRUE(store.isOpen());
  // The new file starts empty, so none of the old book's pages are counted.
  EXPECT_EQ(store.pageCount(kBook), 0);
  EXPECT_TRUE(store.save(Page("000000.pdg"), kEngine, kLanguages, Lines({QStringLiteral("新")})));
}

// Two connections, as two processes would have, writing at once: every page
// of both is kept and the file stays whole.
TEST_F(TextStoreTest, TwoWritersAtOnceKeepEveryPage) {
  constexpr int kPages = 80;
  // Each writer opens its own TextStore on the same file and counts only the saves that report
  // true.
  auto writer = [&](const QString& book, int* saved) {
    TextStore store(path_);
    for (int i = 0; i < kPages; ++i) {
      PageText text;
      text.words = {Word(QStringLiteral("第%1页").arg(i), QRect(0, 0, 90, 30), true, true)};
      // All 80 pages of each book get size 1 and time 1. The two books differ only in their book
      // path.
      if (store.save(Page(QStringLiteral("%1.pdg").arg(i), 1, 1, book), kEngine, kLanguages, text))
        ++*saved;
    }
  };
  int savedA = 0, savedB = 0;
  std::thread a(writer, QStringLiteral("/a"), &savedA);
  std::thread b(writer, QStringLiteral("/b"), &savedB);
  a.join();
  b.join();
  EXPECT_EQ(savedA, kPages);
  EXPECT_EQ(savedB, kPages);
  TextStore store(path_);
  EXPECT_EQ(store.pageCount(QStringLiteral("/a")), kPages);
  EXPECT_EQ(store.pageCount(QStringLiteral("/b")), kPages);
  EXPECT_EQ(store.find(QStringLiteral("/b"), QStringLiteral("第79页")).size(), 1u);
  // integrity_check returns ok only when SQLite finds no damage in the file.
  EXPECT_EQ(Sql(path_, "PRAGMA integrity_check"), QStringLiteral("ok"));
}

TEST(TextStorePath, IsInTheUsersDataFolderUnlessTheEnvironmentNamesOne) {
  qunsetenv(TextStore::kPathVariable);
  // With the variable unset, the expected path is the zelk-viewer folder under XDG_DATA_HOME, as
  // this test reads that variable.
  EXPECT_EQ(TextStore::DefaultPath(),
            qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/zelk-viewer/text.sqlite"));
  qputenv(TextStore::kPathVariable, "/tmp/elsewhere.sqlite");
  EXPECT_EQ(TextStore::DefaultPath(), QStringLiteral("/tmp/elsewhere.sqlite"));
  // Unsets the variable again, so later tests see the default path.
  qunsetenv(TextStore::kPathVariable);
}

}  // namespace
}  // namespace zelk
