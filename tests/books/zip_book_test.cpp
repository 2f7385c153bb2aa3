#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "books/zip_book.h"
#include "books/zip_writer.h"
#include "platform/code_page.h"
#include "platform/errors.h"
#include "platform/local_files.h"
#include "testkit/odd_files.h"
#include "testkit/qt_printers.h"
#include "testkit/raw_zips.h"

namespace zelk {
namespace {

struct FixtureEntry {
  QByteArray rawName;  // stored as given; UTF-8 flag only when `utf8`
  QByteArray data;
  bool utf8 = false;
};

// Writes an archive entry by entry with raw names, so tests control exactly
// what the directory holds (code page 936 names, folders, duplicates).
void writeArchive(const QString& path, const std::vector<FixtureEntry>& entries) {
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(za, nullptr);
  for (const FixtureEntry& e : entries) {
    const zip_flags_t enc = e.utf8 ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437;
    if (e.rawName.endsWith('/')) {
      ASSERT_GE(zip_dir_add(za, e.rawName.chopped(1).constData(), enc), 0);
      continue;
    }
    // libzip keeps the buffer until zip_close; the entries outlive it.
    zip_source_t* src =
        zip_source_buffer(za, e.data.constData(), static_cast<zip_uint64_t>(e.data.size()), 0);
    ASSERT_NE(src, nullptr);
    ASSERT_GE(zip_file_add(za, e.rawName.constData(), src, enc), 0);
  }
  ASSERT_EQ(zip_close(za), 0);
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Sets a 32-bit field at `offset` in every header that starts with `signature`.
void patchHeaders(QByteArray& zip, const QByteArray& signature, int offset, quint32 value) {
  for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
    for (int i = 0; i < 4; ++i) zip[at + offset + i] = static_cast<char>(value >> (8 * i));
  }
}
const QByteArray kLocalHeader("PK\x03\x04");
const QByteArray kCentralHeader("PK\x01\x02");

// An entry whose data libzip asks for piece by piece: `head`, then `fill` up
// to `size` bytes. A bomb needs no buffer of its inflated size.
struct GeneratedData {
  QByteArray head;
  char fill;
  quint64 size;
  quint64 at = 0;
  static zip_int64_t callback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* g = static_cast<GeneratedData*>(state);
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
        g->at = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        const quint64 n = std::min<quint64>(len, g->size - g->at);
        auto* out = static_cast<char*>(data);
        std::fill(out, out + n, g->fill);
        const quint64 head = static_cast<quint64>(g->head.size());
        for (quint64 pos = g->at; pos < head && pos < g->at + n; ++pos)
          out[pos - g->at] = g->head[pos];
        g->at += n;
        return static_cast<zip_int64_t>(n);
      }
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = g->size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(*st);
      }
      case ZIP_SOURCE_FREE:
        delete g;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
      default:
        return -1;
    }
  }
};

void writeGeneratedArchive(const QString& path, const char* name, const QByteArray& head, char fill,
                           quint64 size) {
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(za, nullptr);
  zip_source_t* src =
      zip_source_function(za, GeneratedData::callback, new GeneratedData{head, fill, size});
  ASSERT_NE(src, nullptr);
  ASSERT_GE(zip_file_add(za, name, src, 0), 0);
  ASSERT_EQ(zip_close(za), 0);
}

class ZipBookTest : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir_.filePath(name); }
  test::RawNamedDir dir_;
};

TEST(ZipEntryMatch, WildcardsCaseAndNameParts) {
  struct Case {
    const char* search;
    const char* stored;
    bool matches;
  };
  const Case cases[] = {
      {"*.pdg", "000001.pdg", true},
      {"*.pdg", "book/000001.PDG", true},  // letters without regard to case
      {"*.pdg", "000001.pdgx", false},
      {"000001.pdg", "book/000001.pdg", true},  // bare name at any depth
      {"000001.pdg", "a/b/000001.pdg", true},
      {"*\\000001.pdg", "book/000001.pdg", true},
      {"*\\000001.pdg", "000001.pdg", false},
      {"book\\0000?1.pdg", "book/000001.pdg", true},
      {"?00001.pdg", "000001.pdg", true},
      {"?00001.pdg", "00001.pdg", false},
      {"bookinfo.dat", "BookInfo.DAT", true},
  };
  for (const Case& c : cases) {
    ZipEntry e;
    e.rawName = c.stored;
    EXPECT_EQ(ZipEntryMatches(QString::fromLatin1(c.search), e), c.matches)
        << c.search << " vs " << c.stored;
  }
}

TEST(ZipEntryMatch, DoubleByteCharactersAreNeverFoldedOrSplit) {
  // 乙 is 0xD2 0xD2; 襖 is 0xD2 0x41: its second byte is an ASCII 'A'.
  ZipEntry e;
  e.rawName = QByteArray("\xD2\x41.pdg");
  EXPECT_TRUE(ZipEntryMatches(CodePage::fromGbk("\xD2\x41.pdg"), e));
  EXPECT_FALSE(ZipEntryMatches(CodePage::fromGbk("\xD2\x61.pdg"), e));  // not the same character
  EXPECT_TRUE(ZipEntryMatches(QStringLiteral("?.pdg"), e));             // one character, two bytes
  // A "\" byte inside a character is not a folder separator.
  ZipEntry slash;
  slash.rawName = QByteArray(
      "\x81\x5C"
      "1.pdg");
  EXPECT_FALSE(ZipEntryMatches(QStringLiteral("*\\1.pdg"), slash));
}

// The glob rules written the plain way, over every pair of positions.
bool referenceMatch(const std::string& p, const std::string& n) {
  auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  std::vector<std::vector<char>> m(p.size() + 1, std::vector<char>(n.size() + 1, 0));
  m[0][0] = 1;
  for (size_t i = 1; i <= p.size(); ++i) {
    for (size_t j = 0; j <= n.size(); ++j) {
      if (p[i - 1] == '*')
        m[i][j] = m[i - 1][j] || (j > 0 && m[i][j - 1]);
      else if (j > 0 && (p[i - 1] == '?' || fold(p[i - 1]) == fold(n[j - 1])))
        m[i][j] = m[i - 1][j - 1];
    }
  }
  return m[p.size()][n.size()] != 0;
}

// Patterns made from names by turning characters into "?" and runs into "*",
// sometimes with a wrong character, long enough to cross the matcher's
// 64-position words; each result checked against the plain rules.
TEST(ZipEntryMatch, AgreesWithThePlainRulesOnRandomPatterns) {
  std::mt19937 rng(20261213);
  const char alphabet[] = "aAbB\\.";
  int matched = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string name;
    const int length = static_cast<int>(rng() % 200);
    for (int i = 0; i < length; ++i) name += alphabet[rng() % 6];
    std::string pattern;
    for (size_t i = 0; i < name.size(); ++i) {
      const unsigned r = rng() % 20;
      if (r == 0) {
        pattern += '?';
      } else if (r == 1) {
        pattern += '*';
        i += rng() % 8;
      } else if (r == 2) {
        pattern += "**";
      } else if (r == 3 && round % 3 == 0) {
        pattern += alphabet[rng() % 6];
      } else {
        pattern += name[i];
      }
    }
    if (round % 7 == 0) pattern += '*';
    const bool expected = referenceMatch(pattern, name);
    EXPECT_EQ(ZipWildcardMatch(QByteArray::fromStdString(pattern), QByteArray::fromStdString(name),
                               false),
              expected)
        << pattern << " vs " << name;
    (expected ? matched : refused)++;
  }
  // Both outcomes are common, so both paths were checked.
  EXPECT_GT(matched, 500);
  EXPECT_GT(refused, 500);
}

// A page's own name is the search text of its lookup, and an archive can name
// its pages like patterns. Matching stays within one step per 64 pattern
// characters for each name character; a backtracking matcher spends about
// run² / 2 character steps on each such name.
TEST(ZipEntryMatch, PatternLikeNamesCostNoBacktracking) {
  const QByteArray run(1000, 'a');
  const QByteArray pattern = "*" + run + "b.pdg";
  const quint64 words = static_cast<quint64>(pattern.size() + 1 + 63) / 64;
  for (const QByteArray& name : {"*" + run + "c.pdg", run + run, "*" + run + "b.pdg"}) {
    quint64 steps = 0;
    EXPECT_EQ(ZipWildcardMatch(pattern, name, false, &steps), name.endsWith("b.pdg"));
    EXPECT_LE(steps, static_cast<quint64>(name.size()) * words);
  }
}

TEST_F(ZipBookTest, ArchiveOfPatternLikeNamesListsAndFindsPagesAndSkipsOverlongNames) {
  // 1,000 names of 1,009 bytes; the page asked for is the last one, so the
  // lookup tries its pattern on every entry before it (some 500 million
  // character steps for a backtracking matcher).
  const QString zip = path("patterns.zip");
  const QByteArray run(1000, 'a');
  std::vector<FixtureEntry> entries;
  for (int i = 0; i < 1000; ++i)
    entries.push_back({"*" + run + QByteArray::number(1000 + i) + ".pdg", QByteArray::number(i)});
  const QByteArray overlong = QByteArray(ZipBookArchive::kMaxEntryNameBytes, 'z') + ".pdg";
  entries.push_back({overlong, "long"});
  writeArchive(zip, entries);

  const auto listing = ReadZipBook(zip);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->pageCount(), 1000);
  EXPECT_FALSE(listing->pageNames().contains(QString::fromLatin1(overlong)));
  const ZipPageRead last = ReadZipPage(zip, QString::fromLatin1(entries[999].rawName));
  ASSERT_EQ(last.status, ZipBookArchive::Status::Ok);
  EXPECT_EQ(last.bytes, QByteArray("999"));
  EXPECT_EQ(ReadZipPage(zip, QString::fromLatin1(overlong)).status,
            ZipBookArchive::Status::NotFound);
}

TEST(ZipBookInfo, LooserRulesInsideArchives) {
  const QByteArray text =
      CodePage::toGbk(QStringLiteral("书名=算学启蒙\r\nss号=123\r\n[General Information]\r\n作者 = "
                                     "朱世杰\r\n页数=abc\r\n书名=第二个\r\n"));
  TBookInfo v = UnknownBookInfo(QStringLiteral("/books/"));
  ReadZipBookInfoText(text, v);
  EXPECT_EQ(v.title, QStringLiteral("算学启蒙"));  // before any section, first line wins
  EXPECT_EQ(v.ssNumber, QStringLiteral("123"));    // key names without regard to case
  EXPECT_EQ(v.author, QStringLiteral("Unknown"));  // blanks around "=" are not recognised
  EXPECT_EQ(v.pageCount, -1);                      // not a number
  EXPECT_EQ(v.downloadLocation, QStringLiteral("Unknown"));
  ReadZipBookInfoText(CodePage::toGbk(QStringLiteral("页数=320")), v);
  EXPECT_EQ(v.pageCount, 320);
}

TEST_F(ZipBookTest, ListsPagesAtAnyDepthSkippingFoldersInDirectoryOrder) {
  const QString zip = path("book.zip");
  writeArchive(zip, {{"dir.pdg/", {}},
                     {"book/000002.pdg", "two"},
                     {"000001.pdg", "one"},
                     {"other/000002.pdg", "dup"},
                     {"notes.txt", "x"},
                     {"bookinfo.dat", CodePage::toGbk(QStringLiteral("书名=测试\n页数=3\n"))}});
  const auto listing = ReadZipBook(zip);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->location(), zip);
  EXPECT_EQ(listing->info().location, dir_.path() + QLatin1Char('/'));
  EXPECT_EQ(listing->pageNames(), (QStringList{"000001.pdg", "000002.pdg", "000002.pdg"}));
  const auto& info = listing->info();
  EXPECT_EQ(info.title, QStringLiteral("测试"));
  EXPECT_EQ(info.pageCount, 3);
  EXPECT_EQ(info.author, QStringLiteral("Unknown"));

  // Both rows named 000002.pdg show the first matching entry.
  const ZipPageRead page = ReadZipPage(zip, QStringLiteral("000002.pdg"));
  ASSERT_EQ(page.status, ZipBookArchive::Status::Ok);
  EXPECT_EQ(page.bytes, QByteArray("two"));
  EXPECT_EQ(ReadZipPage(zip, QStringLiteral("000003.pdg")).status,
            ZipBookArchive::Status::NotFound);
}

TEST_F(ZipBookTest, CodePage936NamesListAsTextAndTheirPagesRead) {
  const QString zip = path("gbk.zip");
  const QByteArray gbkName = CodePage::toGbk(QStringLiteral("目录/封面.pdg"));
  writeArchive(zip, {{gbkName, "cover"}, {QStringLiteral("正文.pdg").toUtf8(), "body", true}});
  const auto listing = ReadZipBook(zip);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->pageNames(),
            (QStringList{QStringLiteral("封面.pdg"), QStringLiteral("正文.pdg")}));
  EXPECT_EQ(ReadZipPage(zip, QStringLiteral("封面.pdg")).bytes, QByteArray("cover"));
  EXPECT_EQ(ReadZipPage(zip, QStringLiteral("正文.pdg")).bytes, QByteArray("body"));
}

// The most of an archive's bookinfo.dat that is inflated is kMaxBookInfoBytes:
// a bomb costs nothing, and what lies beyond the cap is ignored.
TEST_F(ZipBookTest, BookInfoIsInflatedUpToItsCapOnly) {
  const QString bomb = path("bomb.zip");
  // 300 MB of blanks after the title, a few hundred KB deflated: larger than
  // any entry the archive reads whole.
  writeGeneratedArchive(bomb, "bookinfo.dat", CodePage::toGbk(QStringLiteral("书名=炸弹\r\n")), ' ',
                        300ull * 1024 * 1024);
  const auto listing = ReadZipBook(bomb);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->info().title, QStringLiteral("炸弹"));

  const QString late = path("late.zip");
  QByteArray text = CodePage::toGbk(QStringLiteral("书名=开头\r\n"));
  text += QByteArray(kMaxBookInfoBytes - text.size() - 2, ';') + "\r\n";
  text += CodePage::toGbk(QStringLiteral("作者=界外\r\n"));
  writeArchive(late, {{"bookinfo.dat", text}});
  const auto lateListing = ReadZipBook(late);
  ASSERT_TRUE(lateListing);
  EXPECT_EQ(lateListing->info().title, QStringLiteral("开头"));
  EXPECT_EQ(lateListing->info().author, QStringLiteral("Unknown"));
}

// A directory whose size for an entry is not the size of its data: the read
// fails with a message that names the page and says what is wrong.
TEST_F(ZipBookTest, EntryWhoseStoredSizeLiesIsDamagedWithAReason) {
  QByteArray page(5000, 0);
  for (int i = 0; i < page.size(); ++i) page[i] = static_cast<char>((i * 31) ^ (i >> 4));
  const QString zip = path("lies.zip");
  writeArchive(zip, {{"000001.pdg", page}});
  const QByteArray original = readAll(zip);
  for (const quint32 told : {4990u, 5010u, 400u * 1024 * 1024}) {
    SCOPED_TRACE(told);
    QByteArray bytes = original;
    patchHeaders(bytes, kLocalHeader, 22, told);
    patchHeaders(bytes, kCentralHeader, 24, told);
    writeAll(zip, bytes);
    const ZipPageRead read = ReadZipPage(zip, QStringLiteral("000001.pdg"));
    EXPECT_NE(read.status, ZipBookArchive::Status::Ok);
    EXPECT_TRUE(read.bytes.isEmpty());
    EXPECT_TRUE(read.error.startsWith(QStringLiteral("000001.pdg: "))) << read.error.toStdString();
    EXPECT_FALSE(read.error.contains(QStringLiteral("No error"))) << read.error.toStdString();
  }
}

// Readers open archives whose entry names repeat; the lookup takes the first.
TEST_F(ZipBookTest, RepeatedEntryNamesOpenAndTheFirstIsRead) {
  const QString zip = path("twice.zip");
  writeArchive(zip, {{"000001.pdg", "first"}, {"000001.pdX", "second"}, {"000002.pdg", "two"}});
  QByteArray bytes = readAll(zip);
  // Rename the second entry in its local and its central header.
  bytes.replace(QByteArray("000001.pdX"), QByteArray("000001.pdg"));
  writeAll(zip, bytes);
  const auto listing = ReadZipBook(zip);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->pageNames(), (QStringList{"000001.pdg", "000001.pdg", "000002.pdg"}));
  EXPECT_EQ(ReadZipPage(zip, QStringLiteral("000001.pdg")).bytes, QByteArray("first"));
  EXPECT_EQ(ReadZipPage(zip, QStringLiteral("000002.pdg")).bytes, QByteArray("two"));
}

// Rows listed under one name, or under a name that reads as a pattern, each
// read their own entry, found by its index: no search by name runs however
// long the archive. Pages of one name list in directory order.
TEST_F(ZipBookTest, EachListedPageReadsItsOwnEntryWithoutASearch) {
  const std::vector<test::RawZipEntry> entries = test::PagesUnderRepeatedAndPatternNames();
  const QString zip = path("repeated.zip");
  test::WriteRawZip(zip, entries);
  const auto listing = ReadZipBook(zip);
  ASSERT_TRUE(listing);
  QStringList names;
  for (const test::RawZipEntry& e : entries) names << QString::fromLatin1(e.name).section(u'/', -1);
  EXPECT_EQ(listing->pageNames(), SortPageNames(names));
  ASSERT_EQ(listing->pages().size(), entries.size());
  // The listed book reads its own pages.
  ZipBook& book = dynamic_cast<ZipBook&>(*listing);
  std::set<qint64> read;
  for (qsizetype i = 0; i < listing->pageCount(); ++i) {
    const ListedPage& page = listing->page(i);
    SCOPED_TRACE(page.fileName.toStdString());
    ASSERT_GE(page.entry, 0);
    ASSERT_LT(page.entry, static_cast<qint64>(entries.size()));
    EXPECT_EQ(names[page.entry], page.fileName);
    EXPECT_TRUE(read.insert(page.entry).second) << "entry read twice";
    if (i > 0 && listing->page(i - 1).fileName == page.fileName) {
      EXPECT_LT(listing->page(i - 1).entry, page.entry);
    }
    const BookRead bytes = book.readPage(i);
    ASSERT_EQ(bytes.status, BookRead::Status::Ok);
    EXPECT_EQ(bytes.bytes, entries[static_cast<size_t>(page.entry)].data);
    EXPECT_TRUE(book.stamp(page).has_value());
  }
  EXPECT_EQ(book.entriesSearched(), 0u);
  // By name alone, the lookup still finds the first match.
  EXPECT_EQ(book.readPage(QStringLiteral("0*3.pdg")).bytes, entries[4].data);
  EXPECT_GT(book.entriesSearched(), 0u);
}

// An archive replaced since it was listed: an entry that no longer holds a
// page of the listed name is not read; the page is looked up by its name.
TEST_F(ZipBookTest, AListedEntryThatNoLongerHoldsItsPageFallsBackToTheName) {
  const QString zip = path("changing.zip");
  test::WriteRawZip(zip, {{"000001.pdg", "one"}, {"000002.pdg", "two"}});
  ZipBook book(zip);
  EXPECT_EQ(book.readPage(ListedPage{QStringLiteral("000002.pdg"), 1}).bytes, "two");
  test::WriteRawZip(zip, {{"000002.pdg", "two again"}, {"000003.pdg", "three"}});
  EXPECT_EQ(book.readPage(ListedPage{QStringLiteral("000002.pdg"), 1}).bytes, "two again");
  EXPECT_EQ(book.readPage(ListedPage{QStringLiteral("000001.pdg"), 0}).status,
            BookRead::Status::NotFound);
  EXPECT_FALSE(book.stamp(ListedPage{QStringLiteral("000001.pdg"), 0}).has_value());
  EXPECT_EQ(book.opens(), 2);
}

// A name that is not valid code page 936 lists with U+FFFD; its row must
// still open its own page, not one its name would match as a pattern ("?"
// stands where the code page could not read a byte).
TEST_F(ZipBookTest, NamesNotValidInTheirCodePageListAndOpen) {
  const QString zip = path("odd.zip");
  const QByteArray odd1 = QByteArray("\xFF") + "a.pdg";
  const QByteArray odd2 = QByteArray("dir/\xFF") + "b.pdg";
  writeArchive(zip, {{"Xa.pdg", "decoy"}, {odd1, "first"}, {odd2, "second"}});
  const auto listing = ReadZipBook(zip);
  ASSERT_TRUE(listing);
  ASSERT_EQ(listing->pageCount(), 3);
  const struct {
    QString page;
    QByteArray data;
  } cases[] = {{QString(QChar::ReplacementCharacter) + "a.pdg", "first"},
               {QString(QChar::ReplacementCharacter) + "b.pdg", "second"}};
  for (const auto& c : cases) {
    EXPECT_TRUE(listing->pageNames().contains(c.page)) << c.page.toStdString();
    const ZipPageRead read = ReadZipPage(zip, c.page);
    ASSERT_EQ(read.status, ZipBookArchive::Status::Ok) << c.page.toStdString();
    EXPECT_EQ(read.bytes, c.data);
  }
}

TEST_F(ZipBookTest, TruncatedOrCorruptArchivesReportErrorsNeverCrash) {
  const QString zip = path("bad.zip");
  QByteArray big(200000, 'a');
  for (int i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 3);
  writeArchive(zip, {{"000001.pdg", big}});
  QFile f(zip);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const QByteArray whole = f.readAll();

  // Cut off: the directory is gone.
  f.resize(whole.size() / 2);
  f.close();
  EXPECT_THROW(ReadZipBook(zip), Error);
  EXPECT_EQ(ReadZipPage(zip, QStringLiteral("000001.pdg")).status,
            ZipBookArchive::Status::OpenFailed);

  // Data damaged inside the entry: the checksum catches it.
  QByteArray damaged = whole;
  for (int i = 100; i < 140; ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(damaged);
  f.close();
  const ZipPageRead read = ReadZipPage(zip, QStringLiteral("000001.pdg"));
  EXPECT_EQ(read.status, ZipBookArchive::Status::Damaged);
  EXPECT_TRUE(read.bytes.isEmpty());
  EXPECT_FALSE(read.error.isEmpty());

  QFile garbage(path("garbage.zip"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("PK\x03\x04 not really an archive");
  garbage.close();
  EXPECT_THROW(ReadZipBook(path("garbage.zip")), Error);
  // A FIFO in place of the archive is refused, not waited on.
  ASSERT_TRUE(test::MakeFifo(path("fifo.zip")));
  {
    test::FifoFeeder feeder(path("fifo.zip"), whole);
    EXPECT_EQ(ReadZipPage(path("fifo.zip"), QStringLiteral("000001.pdg")).status,
              ZipBookArchive::Status::OpenFailed);
    EXPECT_FALSE(feeder.fed());
  }
  EXPECT_FALSE(ReadZipBook(path("missing.zip")));
  EXPECT_EQ(ZipMissingText(QStringLiteral("/b/x.zip")), QStringLiteral("/b/x.zip 不存在!"));
}

// Archives come from anywhere: damaged copies of a real book, with bytes
// flipped or cut off anywhere, list and read as a result or an error, never
// a crash or a read outside a buffer (the sanitizers watch).
TEST_F(ZipBookTest, DamagedArchivesNeverCrash) {
  const QString good = path("good.zip");
  QByteArray page(5000, 0);
  for (int i = 0; i < page.size(); ++i) page[i] = static_cast<char>((i * 31) ^ (i >> 4));
  writeArchive(good, {{"book/000001.pdg", page},
                      {CodePage::toGbk(QStringLiteral("封面.pdg")), page.left(700)},
                      {"bookinfo.dat", CodePage::toGbk(QStringLiteral("书名=书\n页数=2\n"))}});
  QFile f(good);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray original = f.readAll();
  f.close();
  std::mt19937 rng(12345);
  const QString bad = path("bad.zip");
  int listed = 0, read = 0;
  for (int round = 0; round < 2000; ++round) {
    QByteArray bytes = original;
    const int flips = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < flips; ++i)
      bytes[static_cast<qsizetype>(rng() % bytes.size())] = static_cast<char>(rng());
    if (round % 5 == 0) bytes.truncate(static_cast<qsizetype>(rng() % bytes.size()));
    QFile out(bad);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    try {
      if (ReadZipBook(bad)) ++listed;
    } catch (const Error& e) {
      EXPECT_FALSE(e.message().isEmpty());
    }
    for (const QString& name : {QStringLiteral("000001.pdg"), QStringLiteral("封面.pdg")}) {
      const ZipPageRead r = ReadZipPage(bad, name);
      if (r.status == ZipBookArchive::Status::Ok) ++read;
      if (r.status == ZipBookArchive::Status::OpenFailed ||
          r.status == ZipBookArchive::Status::Damaged) {
        EXPECT_FALSE(r.error.isEmpty());
      }
      if (r.status != ZipBookArchive::Status::Ok) {
        EXPECT_TRUE(r.bytes.isEmpty());
      }
    }
  }
  // Both outcomes happen: the damage is not always fatal, nor never.
  EXPECT_GT(listed, 0);
  EXPECT_LT(listed, 2000);
  EXPECT_GT(read, 0);
}

TEST_F(ZipBookTest, WriterPacksPagesThatListAgainAndStopsCleanly) {
  QDir book(path("Book"));
  ASSERT_TRUE(QDir().mkpath(book.path()));
  const QStringList names = {QStringLiteral("000001.pdg"), QStringLiteral("封面.pdg"),
                             QStringLiteral("000002.pdg")};
  for (int i = 0; i < names.size(); ++i) {
    QFile f(book.filePath(names[i]));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1000 * (i + 1), static_cast<char>('a' + i)));
  }
  const QString zip = path("Book.zip");
  {
    ZipBookWriter w(zip);
    ASSERT_TRUE(w.begin());
    for (const QString& n : names) ASSERT_TRUE(w.addFile(book.filePath(n), n));
    EXPECT_FALSE(
        w.addFile(book.filePath(QStringLiteral("missing.pdg")), QStringLiteral("missing.pdg")));
    EXPECT_EQ(w.inputBytes(), 6000u);
    EXPECT_LT(w.compressedBytes(), w.inputBytes());
    EXPECT_EQ(w.ratioText().size(), 7);  // "%6.3f%": six wide, then the sign
    ASSERT_TRUE(w.finish());
  }
  const auto listing = ReadZipBook(zip);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->pageNames(), SortPageNames(names));
  EXPECT_EQ(ReadZipPage(zip, QStringLiteral("封面.pdg")).bytes, QByteArray(2000, 'b'));
  // The name is stored in code page 936, as readers of such books expect.
  ZipBookArchive archive;
  ASSERT_EQ(archive.open(zip), ZipBookArchive::Status::Ok);
  EXPECT_FALSE(archive.entries()[1].utf8);
  EXPECT_EQ(archive.entries()[1].rawName, CodePage::toGbk(QStringLiteral("封面.pdg")));
  archive.close();

  // Stopping after the first page leaves exactly that page, and replaces the old file whole.
  {
    ZipBookWriter w(zip);
    ASSERT_TRUE(w.begin());
    ASSERT_TRUE(w.addFile(book.filePath(names[0]), names[0]));
    ASSERT_TRUE(w.finish());
  }
  EXPECT_EQ(ReadZipBook(zip)->pageNames(), QStringList{names[0]});

  ZipBookWriter empty(path("empty.zip"));
  EXPECT_EQ(empty.ratioText(), QStringLiteral(" 0.000%"));
}

// Only regular files go into an archive: a FIFO or a device among the pages
// is refused by name at once, never waited on or read forever.
TEST_F(ZipBookTest, WriterRefusesFilesThatAreNotRegular) {
  QDir book(path("Book"));
  ASSERT_TRUE(QDir().mkpath(book.path()));
  const QString fifo = book.filePath(QStringLiteral("fifo.dat"));
  const QString device = book.filePath(QStringLiteral("null.pdg"));
  ASSERT_TRUE(test::MakeFifo(fifo));
  ASSERT_TRUE(test::MakeLink(QStringLiteral("/dev/null"), device));
  ZipBookWriter w(path("Book.zip"));
  ASSERT_TRUE(w.begin());
  {
    test::FifoFeeder feeder(fifo, "not a page");
    EXPECT_FALSE(w.addFile(fifo, QStringLiteral("fifo.dat")));
    EXPECT_FALSE(feeder.fed());
  }
  EXPECT_TRUE(w.errorText().contains(QStringLiteral("fifo.dat"))) << w.errorText().toStdString();
  EXPECT_FALSE(w.addFile(device, QStringLiteral("null.pdg")));
  EXPECT_TRUE(w.errorText().contains(QStringLiteral("null.pdg"))) << w.errorText().toStdString();
  EXPECT_EQ(w.fileCount(), 0);
}

// A page that vanishes before the archive is written fails it with the
// page's name; a file already at the ZIP path stays as it was.
TEST_F(ZipBookTest, WriterNamesAPageThatVanishedBeforeWriting) {
  QDir book(path("Book"));
  ASSERT_TRUE(QDir().mkpath(book.path()));
  const QString one = book.filePath(QStringLiteral("000001.pdg"));
  const QString two = book.filePath(QStringLiteral("000002.pdg"));
  writeAll(one, QByteArray(1000, 'a'));
  writeAll(two, QByteArray(1000, 'b'));
  const QString zip = path("Book.zip");
  writeAll(zip, "old archive");
  ZipBookWriter w(zip);
  ASSERT_TRUE(w.begin());
  ASSERT_TRUE(w.addFile(one, QStringLiteral("000001.pdg")));
  ASSERT_TRUE(w.addFile(two, QStringLiteral("000002.pdg")));
  ASSERT_TRUE(QFile::remove(two));
  EXPECT_FALSE(w.finish());
  EXPECT_TRUE(w.errorText().contains(two)) << w.errorText().toStdString();
  EXPECT_EQ(readAll(zip), QByteArray("old archive"));
}

// Pages listed from names that are not UTF-8 are packed under their own
// name bytes, so the archive names them as the folder did.
TEST_F(ZipBookTest, WriterPacksPagesByTheBytesOfTheirNames) {
  QDir book(path("Book"));
  ASSERT_TRUE(QDir().mkpath(book.path()));
  const QByteArray folder = QFile::encodeName(book.path()) + '/';
  const QByteArray raws[] = {CodePage::toGbk(QStringLiteral("封面.pdg")), "\xFF\xFE.pdg"};
  for (const QByteArray& raw : raws) ASSERT_TRUE(test::WriteRawNamed(folder + raw, raw));
  const QString zip = path("Book.zip");
  {
    ZipBookWriter w(zip);
    ASSERT_TRUE(w.begin());
    for (const QByteArray& raw : raws) {
      const QString name = FileNameText(raw);
      ASSERT_TRUE(w.addFile(book.filePath(name), name)) << w.errorText().toStdString();
    }
    ASSERT_TRUE(w.finish()) << w.errorText().toStdString();
  }
  ZipBookArchive archive;
  ASSERT_EQ(archive.open(zip), ZipBookArchive::Status::Ok);
  ASSERT_EQ(archive.entries().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(archive.entries()[i].rawName, raws[i]);
    QByteArray data;
    ASSERT_EQ(archive.read(archive.entries()[i], data), ZipBookArchive::Status::Ok);
    EXPECT_EQ(data, raws[i]);
  }
  archive.close();
  // The archive opens as a book with both pages, and both read.
  const auto listing = ReadZipBook(zip);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->pageNames(), SortPageNames({FileNameText(raws[0]), FileNameText(raws[1])}));
  for (const QByteArray& raw : raws)
    EXPECT_EQ(ReadZipPage(zip, FileNameText(raw)).bytes, raw) << FileNameText(raw).toStdString();
}

// Compressing a listed book folder: its pages in list order, then its *.dat
// files; progress after each page; a cancel keeps the pages added so far; a
// page that cannot be read is named and left out.
TEST_F(ZipBookTest, CompressBookPacksTheListedPagesThenTheDatFiles) {
  QDir folder(path("Book"));
  ASSERT_TRUE(QDir().mkpath(folder.path()));
  const QStringList names = {"cov001.pdg", "000001.pdg", "000002.pdg"};
  for (const QString& n : names) writeAll(folder.filePath(n), QByteArray(500, n.at(0).toLatin1()));
  writeAll(folder.filePath("bookinfo.dat"), "[General Information]\r\n");
  writeAll(folder.filePath("extra.dat"), "x");
  const std::shared_ptr<Book> book = ListBook(folder.path(), BookKind::Folder);
  ASSERT_TRUE(book);
  ASSERT_EQ(book->pageNames(), names);

  const QString zip = path("Book.zip");
  std::vector<std::pair<qsizetype, QString>> added;
  CompressCallbacks callbacks;
  callbacks.pageAdded = [&](qsizetype done, const QString& page, const QString& ratio) {
    added.emplace_back(done, page);
    EXPECT_EQ(ratio.size(), 7) << ratio.toStdString();
  };
  double written = 0;
  callbacks.writing = [&](double done) { written = done; };
  const CompressResult all = CompressBook(*book, zip, callbacks);
  EXPECT_EQ(all.status, CompressResult::Status::Written) << all.error.toStdString();
  EXPECT_TRUE(all.unreadable.isEmpty());
  const std::vector<std::pair<qsizetype, QString>> expected = {
      {1, names[0]}, {2, names[1]}, {3, names[2]}};
  EXPECT_EQ(added, expected);
  EXPECT_EQ(written, 1.0);
  ZipBookArchive archive;
  ASSERT_EQ(archive.open(zip), ZipBookArchive::Status::Ok);
  QStringList entries;
  for (const ZipEntry& e : archive.entries()) entries << e.name;
  archive.close();
  EXPECT_EQ(entries, names + QStringList({"bookinfo.dat", "extra.dat"}));
  const std::shared_ptr<Book> reopened = ListBook(zip, BookKind::Zip);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->pageNames(), names);
  EXPECT_EQ(reopened->readPage(qsizetype{2}).bytes, QByteArray(500, '0'));

  // Cancelled before the second page; a page gone since the listing.
  QFile::remove(folder.filePath(names[0]));
  int asked = 0;
  const CompressResult cancelled =
      CompressBook(*book, zip, {[&] { return ++asked > 2; }, nullptr, nullptr});
  EXPECT_EQ(cancelled.status, CompressResult::Status::Cancelled);
  EXPECT_EQ(cancelled.unreadable, QStringList{names[0]});
  ASSERT_EQ(archive.open(zip), ZipBookArchive::Status::Ok);
  ASSERT_EQ(archive.entries().size(), 1u);
  EXPECT_EQ(archive.entries()[0].name, names[1]);
  archive.close();

  // A ZIP book is no folder; a path that cannot be made fails before any page.
  EXPECT_EQ(CompressBook(*reopened, path("again.zip")).status, CompressResult::Status::NotAFolder);
  EXPECT_FALSE(QFile::exists(path("again.zip")));
  const CompressResult nowhere = CompressBook(*book, path("no/such/folder/Book.zip"));
  EXPECT_NE(nowhere.status, CompressResult::Status::Written);
  EXPECT_FALSE(nowhere.error.isEmpty());
}

// An archive without page entries that holds images (a comic-book archive)
// lists its images in natural order of their whole names, each row reading
// its own entry; other files and a resource-fork folder are left out.
TEST_F(ZipBookTest, AnArchiveOfImagesListsThemInNaturalOrderOfTheirPaths) {
  const QString cbz = path("Comic.cbz");
  test::WriteRawZip(cbz, {{"ch2/p1.png", "c2p1"},
                          {"ch1/p10.png", "c1p10"},
                          {"ch1/p2.jpg", "c1p2"},
                          {"ch10/p1.png", "c10p1"},
                          {"__MACOSX/ch1/._p2.jpg", "fork"},
                          {"ch1/readme.txt", "text"},
                          {"cover.PNG", "cover"}});
  const std::shared_ptr<Book> book = ListBook(cbz, BookKind::Zip);
  ASSERT_TRUE(book);
  EXPECT_EQ(book->pageNames(), (QStringList{"p2.jpg", "p10.png", "p1.png", "p1.png", "cover.PNG"}));
  const QByteArray bytes[] = {"c1p2", "c1p10", "c2p1", "c10p1", "cover"};
  for (qsizetype i = 0; i < book->pageCount(); ++i)
    EXPECT_EQ(book->readPage(i).bytes, bytes[i]) << i;
  EXPECT_EQ(book->info().title, QStringLiteral("Comic"));

  // With one page file it is a book of page files: the images are not pages.
  test::WriteRawZip(cbz, {{"p1.png", "image"}, {"000001.pdg", "page"}});
  EXPECT_EQ(ListBook(cbz, BookKind::Zip)->pageNames(), QStringList{QStringLiteral("000001.pdg")});
  EXPECT_EQ(ListBook(cbz, BookKind::Zip)->info().title, QStringLiteral("Unknown"));
}

TEST(ZipBookName, ZipInLowerCaseOrCbzInAnyCase) {
  const struct {
    const char* path;
    bool zip;
  } cases[] = {
      {"/b/Book.zip", true},  {"/b/Book.ZIP", false}, {"/b/Comic.cbz", true},
      {"/b/Comic.CBZ", true}, {"/b/p.pdg", false},    {"/b/zip", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsZipBookName(QString::fromLatin1(c.path)), c.zip) << c.path;
}

}  // namespace
}  // namespace zelk
