// Writes starting corpora for the fuzz targets: encoded pages (plain, with
// figures, damaged), code-word streams and a few images; glyph texts, stroke
// files, book information, ZIP books, settings files with bookmarks, decoder
// lists and glyph server requests, each made by the program's own writers
// where it has one.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "books/bookmarks.h"
#include "books/zip_writer.h"
#include "codecs/pdg_encode.h"
#include "codecs/pdg_record.h"
#include "extdec/decoder_list.h"
#include "glyph_http_server.h"
#include "glyph_queue.h"
#include "platform/code_page.h"
#include "platform/configure_settings.h"
#include "stroke/stroke_file.h"
#include "testkit/page_fixtures.h"
#include "testkit/random_streams.h"
#include "testkit/test_images.h"
#include "testkit/tiff_files.h"
#include "text/text_store.h"

namespace {

// Writes one seed named "seed" followed by n inside dir, creating dir and its parents first. An
// existing seed of that name is overwritten, and binary mode keeps line ends as given.
void Save(const std::filesystem::path& dir, int n, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / ("seed" + std::to_string(n)), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Packs width and height as two little-endian 16-bit values, keeping only their low 16 bits: width
// 300 (0x012C) gives 0x2C, then 0x01.
std::vector<uint8_t> Dimensions(int32_t width, int32_t height) {
  return {static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
          static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8)};
}

// An 8 x 8 grey JFIF picture and a 4 x 4 GIF89a, made once with an image
// tool: the page loader's two other formats, for the fuzzer to mutate.
const std::vector<uint8_t> kSmallJfif = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x10, 0x0B, 0x0C, 0x0E, 0x0C,
    0x0A, 0x10, 0x0E, 0x0D, 0x0E, 0x12, 0x11, 0x10, 0x13, 0x18, 0x28, 0x1A, 0x18, 0x16, 0x16,
    0x18, 0x31, 0x23, 0x25, 0x1D, 0x28, 0x3A, 0x33, 0x3D, 0x3C, 0x39, 0x33, 0x38, 0x37, 0x40,
    0x48, 0x5C, 0x4E, 0x40, 0x44, 0x57, 0x45, 0x37, 0x38, 0x50, 0x6D, 0x51, 0x57, 0x5F, 0x62,
    0x67, 0x68, 0x67, 0x3E, 0x4D, 0x71, 0x79, 0x70, 0x64, 0x78, 0x5C, 0x65, 0x67, 0x63, 0xFF,
    0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xC4, 0x00,
    0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0xFF, 0xC4, 0x00, 0x17, 0x10, 0x00, 0x03, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x16, 0x63, 0xA1, 0xFF,
    0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x3B, 0xD7, 0x4F, 0xFF, 0xD9,
};
const std::vector<uint8_t> kSmallGif = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x04, 0x00, 0xF0, 0x00, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
    0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8F, 0x09, 0x05, 0x00, 0x3B,
};

// Copies into a vector and writes through the other overload, so both overloads name files the
// same way.
void Save(const std::filesystem::path& dir, int n, const QByteArray& bytes) {
  Save(dir, n, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Turns UTF-8 source text into code page 936 bytes, so the seeds hold that encoding rather than
// UTF-8.
QByteArray Gbk(const char* utf8) {
  return zelk::CodePage::toGbk(QString::fromUtf8(utf8));
}

// Glyph texts as the glyph server writes them, and raster plots: 0xFF, five
// 32-bit numbers (w, h, x, y, n) and rows.
void GlyphTextSeeds(const std::filesystem::path& dir) {
  using zelk::glyphserver::FontGlyph;
  // Three glyphs with two, three and sixteen hex rows; in the last, every row is alike.
  const FontGlyph glyphs[] = {
      {16, 8, 2, 4, 6, {"FF", "81"}},
      {40, 24, 3, 8, 30, {"FFFFFF", "800001", "FFFFFF"}},
      {24, 16, 16, 0, 0, QList<QByteArray>(16, "A55A")},
  };
  int n = 0;
  for (const FontGlyph& g : glyphs) {
    // n numbers both the seed and the code point, so the writer's three seeds carry 0x6C38, 0x6C39
    // and 0x6C3A.
    Save(dir, n,
         zelk::glyphserver::glyphText(0x6C38 + n, g, QStringLiteral("5"), QStringLiteral("yǒng")));
    ++n;
  }
  // Hand-written texts beyond the writer's output. One has CRLF line ends, one has a DWIDTH of
  // 400, and one has a BBX claiming two rows whose first bitmap row "ZZ" is not hex.
  Save(dir, n++,
       QByteArray("UNICODE 4E00\r\nDWIDTH 8 0\r\nBBX 8 1 0 0\r\nBITMAP\r\nFF\r\n"
                  "ENDCHAR\r\n"));
  Save(dir, n++, QByteArray("UNICODE 4E00\nDWIDTH 400 0\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\n"));
  Save(dir, n++, QByteArray("UNICODE 4E00\nDWIDTH 8 0\nBBX 8 2 0 0\nBITMAP\nZZ\n00\nENDCHAR\n"));
  QByteArray plot(1, '\xFF');
  // The numbers are copied from memory, so they are in the host's byte order: w 12, h 2, x 1, y 3,
  // n 16, followed by two hex rows.
  for (int32_t v : {12, 2, 1, 3, 16}) plot.append(reinterpret_cast<const char*>(&v), 4);
  plot += "F0F0\nA5A5\n";
  Save(dir, n++, plot);
}

// Stroke files as the stroke tool saves them.
void StrokeFileSeeds(const std::filesystem::path& dir) {
  using namespace zelk::stroke;
  const QStringList strokes = {QStringLiteral("1:0.1000;0.2000,0.5000;0.2000"),
                               QStringLiteral("2:0.5000;0.1000,0.5000;0.9000")};
  // Seed 0 has an empty second field and a time with dashes. Seed 1 fills that field and writes
  // the time with slashes and no leading zeros, so the reader meets both forms.
  Save(dir, 0,
       encodeLines(strokeFileLines(QStringLiteral("6C38"), QString(),
                                   QStringLiteral("2026-01-02 03:04:05"), strokes)));
  Save(dir, 1,
       encodeLines(strokeFileLines(QStringLiteral("6C38"), QStringLiteral("张三"),
                                   QStringLiteral("2026/1/2 03:04:05"), strokes)));
  // Hand-written in code page 936 with CRLF ends: a creator line, a one-point stroke and a comment
  // block spread over two lines.
  Save(dir, 2, Gbk("%CREATOR: 李四\r\n3:0.1;0.1\r\n%COMMENT:\r\n注释\r\n%ENDCOMMENT\r\n"));
}

// bookinfo.dat under both rules: a clean file, keys before the section,
// quotes, blanks around "=", another section, a number that is not one.
void BookInfoSeeds(const std::filesystem::path& dir) {
  // Only the first text uses CRLF. The last has a line with no "=", an empty title, and a page
  // count given twice, first as the lowest 32-bit int.
  const char* texts[] = {
      ("[General Information]\r\n书名=算学启蒙\r\n作者=朱世杰\r\nSS号=10000001\r\n页数=120\r\n"
       "下载位置=D:\\Books\\\r\n"),
      "书名=无节\n页数=7\n[General Information]\n作者= \"引号\" \n",
      "[Other]\n书名=别处\n[ general information ]\nss号 = 42\n页数=12x\n",
      "[General Information]\n书名=\n作者\n页数=-2147483648\n页数=3\n",
  };
  int n = 0;
  for (const char* t : texts) Save(dir, n++, Gbk(t));
}

// ZIP books made by the book packer: pages at the top and one folder down,
// bookinfo.dat, names in code page 936 and in UTF-8.
void ZipBookSeeds(const std::filesystem::path& dir) {
  // Holds the source files and each archive; all of them are removed when the function returns,
  // after the archives have been copied into seeds.
  QTemporaryDir work;
  // Writes bytes under work and returns their path, which the packer later reads as a source file.
  auto file = [&](const QString& name, const QByteArray& bytes) {
    const QString path = work.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
  };
  // Fixed seed, so the page and the archives come out the same on every run.
  std::mt19937 rng(7);
  const std::vector<uint8_t> page = zelk::PdgEncode(zelk::test::TextLikePage(rng, 24, 8), {});
  const QString pagePath =
      file(QStringLiteral("page"),
           QByteArray(reinterpret_cast<const char*>(page.data()), qsizetype(page.size())));
  const QString infoPath =
      file(QStringLiteral("info"), Gbk("[General Information]\r\n书名=压缩图书\r\n页数=3\r\n"));
  const QString jpegPath = file(
      QStringLiteral("jpeg"),
      QByteArray(reinterpret_cast<const char*>(kSmallJfif.data()), qsizetype(kSmallJfif.size())));
  // Pairs of archive name and source file. The first book has a page and bookinfo.dat at the top.
  // The second has a folder with a Chinese name holding a page and an upper-case .PDG file with
  // JPEG contents, plus a page at the top. The third has accented names, a name ending in "/", and
  // a page three folders down.
  const QList<QList<std::pair<QString, QString>>> books = {
      {{QStringLiteral("000001.pdg"), pagePath}, {QStringLiteral("bookinfo.dat"), infoPath}},
      {{QStringLiteral("书/cov001.pdg"), pagePath},
       {QStringLiteral("书/000001.PDG"), jpegPath},
       {QStringLiteral("!00001.pdg"), pagePath}},
      {{QStringLiteral("ünï/000002.pdg"), pagePath},
       {QStringLiteral("dir/"), infoPath},
       {QStringLiteral("a/b/c/att001.pdg"), pagePath},
       {QStringLiteral("bookinfo.dat"), infoPath}},
  };
  int n = 0;
  for (const auto& book : books) {
    const QString zipPath = work.filePath(QStringLiteral("book.zip"));
    // All books share one archive path, so the previous book's file is removed before the writer
    // starts.
    QFile::remove(zipPath);
    zelk::ZipBookWriter writer(zipPath);
    // A book the writer cannot begin or finish is skipped without using a number, so seed numbers
    // stay consecutive.
    if (!writer.begin()) continue;
    for (const auto& [name, path] : book) writer.addFile(path, name);
    if (!writer.finish()) continue;
    QFile zip(zipPath);
    if (zip.open(QIODevice::ReadOnly)) Save(dir, n++, zip.readAll());
  }
}

// Books for the PDF export, in fuzz_pdf_export's input form: a flags byte,
// then [name byte][length, 2 bytes][bytes] per page.
void PdfExportSeeds(const std::filesystem::path& dir) {
  // Appends one page record: the name byte, the size low byte first, then the bytes. Only the low
  // 16 bits of the size are stored, while every byte is appended.
  auto add = [](QByteArray& input, int name, const QByteArray& bytes) {
    input.append(static_cast<char>(name));
    input.append(static_cast<char>(bytes.size() & 0xFF));
    input.append(static_cast<char>((bytes.size() >> 8) & 0xFF));
    input.append(bytes);
  };
  auto bytes = [](const std::vector<uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
  };
  // A generator local to this function, so these pages do not depend on the draws made in main.
  std::mt19937 rng(11);
  const QByteArray jfif = bytes(kSmallJfif);
  const QByteArray pdg = bytes(zelk::PdgEncode(zelk::test::TextLikePage(rng, 120, 40), {}));
  zelk::PdgEncodeOptions withFigure;
  // The figure stream is the JFIF picture followed by 300 bytes of 0x5A.
  std::vector<uint8_t> padded = kSmallJfif;
  padded.resize(padded.size() + 300, 0x5A);
  withFigure.figures.push_back({4, 4, 60, 30, padded});
  // After encoding, the loop below copies the first figure-table entry over each later one, so
  // every entry points into this one stream.
  QByteArray shared = bytes(zelk::PdgEncode(zelk::test::TextLikePage(rng, 120, 40), withFigure));
  // Ten entries on the one padded stream.
  for (int i = 1; i < zelk::pdg::kMaxFigures; ++i)
    shared.replace(zelk::pdg::kFigureTableOffset + i * zelk::pdg::kFigureEntrySize,
                   zelk::pdg::kFigureEntrySize,
                   shared.mid(zelk::pdg::kFigureTableOffset, zelk::pdg::kFigureEntrySize));
  const QByteArray huge = zelk::test::ProgressiveStream(60000, 60000, 3, 2, true);

  // Pages named 0, 3, 5 and 1: an encoded page, the JFIF and GIF pictures, and the page whose
  // figure entries share one stream.
  QByteArray every(1, '\0');  // a book folder at 300 dpi
  add(every, 0, pdg);
  add(every, 3, jfif);
  add(every, 5, bytes(kSmallGif));
  add(every, 1, shared);
  QByteArray repeated(1, '\3');  // a ZIP book at 72 dpi
  // Name 0 appears three times so the export meets repeated names, followed by 12 with a page and
  // 13 with the JFIF picture.
  for (int name : {0, 0, 0, 12, 13}) add(repeated, name, name == 13 ? jfif : pdg);
  // Flags 2: the 60000 by 60000 stream first, then a plain page, then bytes in no page format.
  QByteArray refused(1, '\2');
  add(refused, 2, huge);
  add(refused, 0, pdg);
  add(refused, 4, QByteArray("not a page"));
  QByteArray cancelled(1, '\x09');
  for (int name : {0, 1, 2}) add(cancelled, name, pdg);
  int n = 0;
  // Saved in this order as seeds 0 to 3.
  for (const QByteArray* input : {&every, &repeated, &refused, &cancelled}) Save(dir, n++, *input);
}

// Reads find nothing, and writes and removals report success without keeping anything, so any
// secret the settings object asks for comes back absent.
class NoKeyring : public zelk::SecretStore {
 public:
  ReadResult read(const QString&) override { return {Status::NotFound, {}}; }
  Status write(const QString&, const QString&) override { return Status::Ok; }
  Status remove(const QString&) override { return Status::Ok; }
};

// Settings files as the viewer writes them at exit, with bookmark trees.
void SettingsSeeds(const std::filesystem::path& dir) {
  QTemporaryDir home;
  // Sends user-scope native settings into the temporary folder, so settings written with that
  // format and scope land under home.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
  // If no file appears at this path, the open below fails and that tree yields no seed.
  const QString file = home.filePath(QStringLiteral("Zelk/Viewer.conf"));
  using zelk::BookmarkNode;
  // Three trees: an empty one; a single bookmark; and one three levels deep whose middle node has
  // no path. The last sits beside a name full of settings syntax (@, ;, comma, quotes) and a path
  // with a backslash and "=".
  const zelk::BookmarkTree trees[] = {
      {},
      {{QStringLiteral("Unknown[000001.pdg]"), QStringLiteral("/books/a/000001.pdg"), {}}},
      {{QStringLiteral("算学[cov001.pdg]"),
        QStringLiteral("/书/cov001.pdg"),
        {{QStringLiteral("子"),
          QString(),
          {{QStringLiteral("孙"), QStringLiteral("/z.zip/x.pdg"), {}}}}}},
       {QStringLiteral("@at;comma, \"quote\""), QStringLiteral("/p\\q=r.pdg"), {}}},
  };
  int n = 0;
  for (const auto& tree : trees) {
    {
      // The settings object lives only in this block, and the file is read after it has been
      // destroyed.
      zelk::RegsConfigure settings(std::make_unique<NoKeyring>());
      const zelk::StoredBookmarks stored = zelk::StoreBookmarks(tree);
      settings.ReadHistory = stored.readHistory;
      settings.HistoryAddr = stored.historyAddr;
      settings.DecoderPath = QStringLiteral("pdg2=/opt/pdg2.so\nother=/x/y.so");
      // Name and colour change with n, so each seed differs beyond its bookmarks; the colour is 0,
      // 0x123456 and 0x2468AC in turn.
      settings.ContributorName = QStringLiteral("张三 %1").arg(n);
      settings.ForeColor = 0x123456 * n;
    }
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) Save(dir, n++, f.readAll());
    // Removed so the next tree's file does not keep keys from this one.
    QFile::remove(file);
  }
  // Hand-written, with values of the wrong kind: a byte array for the history, a rect for its
  // address, and a colour that is not a number.
  Save(dir, n++,
       QByteArray("[Configure]\nReadHistory=@ByteArray(a\\r\\n)\nHistoryAddr=@Rect(1 2 3 4)\n"
                  "ForeColor=x\nStartShow=false\n"));
}

// Decoder lists as the decoder manager stores them, and hand-edited ones.
void DecoderListSeeds(const std::filesystem::path& dir) {
  // Two name/path pairs through the list writer; the second has a non-ASCII name and an "=" inside
  // its path.
  Save(dir, 0,
       zelk::DecoderListText({{QStringLiteral("pdg2"), QStringLiteral("/opt/pdg2.so")},
                              {QStringLiteral("解码器"), QStringLiteral("/x=y/z.so")}})
           .toUtf8());
  // Hand-edited: a line of spaces, a line with no "=", an empty name, an empty path, a bare CR
  // between "b=" and "c=d", and trailing spaces.
  Save(dir, 1, QByteArray("  \r\njunk\r\n =/a\r\n\r\nb=\rc=d  \n"));
}

// Requests a stroke tool sends, and a few it does not.
void GlyphRequestSeeds(const std::filesystem::path& dir) {
  const QByteArray body = QByteArray(zelk::stroke::kBodyField) + "%UNICODE: 6C38\r\n1:0.1;0.1\r\n";
  // The requests are: a GET with a Host line; a GET with an absolute URL over HTTP/1.1; a POST
  // whose Content-Length matches the body; a chunked POST; a GET claiming a very long body; and an
  // unknown method.
  const QByteArray requests[] = {
      "GET /cgi-bin/getchar.cgi?0000002a HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n",
      "GET http://127.0.0.1:8080/cgi-bin/getchar.cgi?deadbeef HTTP/1.1\r\n\r\n",
      "POST /cgi-bin/putchar.cgi HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: " +
          QByteArray::number(body.size()) + "\r\n\r\n" + body,
      "POST /cgi-bin/putchar.cgi HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
      "GET /cgi-bin/putchar.cgi HTTP/1.0\r\nContent-Length: 99999999\r\n\r\n",
      "BREW /index.html HTTP/1.0\r\n\r\n",
  };
  int n = 0;
  for (const QByteArray& r : requests) Save(dir, n++, r);
  // A head just under its cap, so that mutations try both sides of it.
  const QByteArray line = "GET /cgi-bin/getchar.cgi?0000002a HTTP/1.0\r\nX-Pad: ";
  // The line is 51 bytes, the pad is 8 less than the cap minus the line, and 4 bytes close the
  // head, so the seed is 4 bytes under kMaxHeadBytes.
  Save(dir, n++,
       line + QByteArray(zelk::glyphserver::kMaxHeadBytes - line.size() - 8, 'a') + "\r\n\r\n");
}

// Text stores as recognition leaves them: a page of Chinese and English
// words; the same file with a page of it damaged; a file that only starts
// like a database.
void TextStoreSeeds(const std::filesystem::path& dir) {
  QTemporaryDir temp;
  const QString path = temp.filePath(QStringLiteral("text.sqlite"));
  {
    // The store lives only in this block, so it is closed before the file is read back.
    zelk::TextStore store(path);
    zelk::PageText text;
    // Three words at x 10, 50 and 90, each 30 by 32; only the first starts a line.
    int x = 10;
    for (const QString& w : {QStringLiteral("图"), QStringLiteral("书"), QStringLiteral("Book")}) {
      zelk::TextWord word;
      word.text = w;
      word.box = QRect(x, 20, 30, 32);
      word.confidence = 90;
      word.lineStart = x == 10;
      text.words.push_back(word);
      x += 40;
    }
    store.save({QStringLiteral("/book"), QStringLiteral("000001.pdg"), {1234, 5678}},
               QStringLiteral("engine"), QStringLiteral("chi_sim"), text);
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  Save(dir, 0, bytes);
  // Only a file over 8192 bytes is damaged. The 64 bytes from offset 4196, which is 100 bytes into
  // the second 4096-byte stretch, become 0xFF.
  if (bytes.size() > 8192) {
    QByteArray damaged = bytes;
    damaged.replace(4096 + 100, 64, QByteArray(64, '\xff'));
    Save(dir, 1, damaged);
  }
  // The 15 header characters with no terminator, then 200 zero bytes, 215 bytes in all.
  Save(dir, 2, QByteArray("SQLite format 3") + QByteArray(200, '\0'));
}

// TIFF files of every coding the page reader takes, one page or several.
void TiffPageSeeds(const std::filesystem::path& dir, std::mt19937& rng) {
  // TIFF compression codes: 4 is Group 4 fax, 3 is Group 3 fax, 2 is CCITT run lengths, 1 is none,
  // 5 is LZW and 32773 is PackBits. Each code is paired with fill options, a fill order, a
  // photometric value and a strip height.
  const struct {
    uint16_t compression;
    uint32_t options;
    uint16_t fillOrder;
    uint16_t photometric;
    uint32_t rowsPerStrip;
  } codings[] = {
      {4, 0, 1, 0, 0}, {4, 0, 2, 1, 16}, {3, 0, 1, 0, 0}, {3, 5, 2, 0, 8},
      {2, 0, 1, 1, 0}, {1, 0, 2, 0, 7},  {5, 0, 1, 0, 0}, {32773, 0, 1, 1, 3},
  };
  int n = 0;
  for (const auto& c : codings) {
    std::vector<zelk::test::TiffPageFields> pages;
    // One to three pages per file, cycling with n: 1, 2, 3, 1, 2, 3, 1, 2.
    for (int k = 0; k < 1 + n % 3; ++k) {
      // Widths run from 1 to 200 and heights from 1 to 50, drawn from the generator passed in by
      // main.
      const int32_t w = 1 + static_cast<int32_t>(rng() % 200);
      const int32_t h = 1 + static_cast<int32_t>(rng() % 50);
      const zelk::BiLevelImage image = zelk::test::TextLikePage(rng, w, h);
      zelk::test::TiffPageFields fields;
      fields.width = w;
      fields.height = h;
      fields.stride = image.stride;
      fields.pixels = image.rows;
      fields.compression = c.compression;
      fields.faxOptions = c.options;
      fields.fillOrder = c.fillOrder;
      fields.photometric = c.photometric;
      fields.rowsPerStrip = c.rowsPerStrip;
      fields.xResolution = 204;
      fields.yResolution = 98;
      pages.push_back(fields);
    }
    // A grey page among them.
    zelk::test::TiffPageFields grey;
    grey.width = 9;
    grey.height = 5;
    grey.bitsPerSample = 8;
    grey.photometric = 1;
    // Nine by five 8-bit pixels, 45 bytes all equal to n * 30, appended only for odd n.
    grey.pixels.assign(45, static_cast<uint8_t>(n * 30));
    if (n % 2) pages.push_back(grey);
    Save(dir, n++, zelk::test::WriteTiff(pages));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Takes exactly one argument, the corpus root; each target's seeds go into a folder named after
  // it.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds CORPUS_ROOT\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  // Fixed seed, so the corpus is the same on each run; TiffPageSeeds goes on drawing from it after
  // this loop.
  std::mt19937 rng(2024);
  for (int i = 0; i < 40; ++i) {
    const int32_t w = 1 + static_cast<int32_t>(rng() % 300);
    const int32_t h = 1 + static_cast<int32_t>(rng() % 60);
    // Odd i gives a text-like page. Even i gives a random image whose last argument is 0, 0.2,
    // 0.4, 0.6 or 0.8.
    const zelk::BiLevelImage image = i % 2 ? zelk::test::TextLikePage(rng, w, h)
                                           : zelk::test::RandomImage(rng, w, h, 0.1 * (i % 10));
    zelk::PdgEncodeOptions options;
    options.typeCode = static_cast<uint8_t>(rng());
    // Every fifth page carries a figure of only four bytes.
    if (i % 5 == 0) options.figures.push_back({1, 2, 30, 40, {0xFF, 0xD8, 0xFF, 0xD9}});
    std::vector<uint8_t> record = zelk::PdgEncode(image, options);
    // Every third record is mutated after encoding, so the decoder's seeds include damaged
    // records.
    if (i % 3 == 0) zelk::test::Mutate(rng, record);
    Save(root / "fuzz_pdg_decode", i, record);
    // For i = 0, 4, 8 and so on up to 36, the page-load and thumbnail seeds carry the JFIF picture
    // as a figure covering the whole page.
    if (i % 4 == 0) {
      // Pages with a real JPEG figure inside the record.
      zelk::PdgEncodeOptions withFigure = options;
      withFigure.figures.assign(
          1, {0, 0, static_cast<uint16_t>(w), static_cast<uint16_t>(h), kSmallJfif});
      Save(root / "fuzz_page_load", i, zelk::PdgEncode(image, withFigure));
      // The thumbnail target's input starts with one extra byte, here i.
      std::vector<uint8_t> sized{static_cast<uint8_t>(i)};
      const std::vector<uint8_t> page = zelk::PdgEncode(image, withFigure);
      sized.insert(sized.end(), page.begin(), page.end());
      Save(root / "fuzz_lean_thumbnail", i, sized);
    } else {
      // Other page-load seeds reuse the record, mutated ones included.
      Save(root / "fuzz_page_load", i, record);
    }

    bool ok = false;
    std::vector<uint8_t> area = Dimensions(w, h);
    // Odd i codes the image with the 2D Group 3 coder; even i uses a random code stream unrelated
    // to the size written before it.
    const std::vector<uint8_t> coded =
        i % 2 ? zelk::G3Fax2DEncode(image, &ok) : zelk::test::RandomCodeStream(rng, 300);
    area.insert(area.end(), coded.begin(), coded.end());
    Save(root / "fuzz_g3fax2d", i, area);

    // The round-trip input is the size followed by the image rows as stored.
    std::vector<uint8_t> raw = Dimensions(w, h);
    raw.insert(raw.end(), image.rows.begin(), image.rows.end());
    Save(root / "fuzz_pdg_roundtrip", i, raw);

    // The Group 4 coder's input: the size, the stride's slack, the rows.
    std::vector<uint8_t> plain = Dimensions(w, h);
    plain.push_back(static_cast<uint8_t>(i % 5));
    plain.insert(plain.end(), image.rows.begin(), image.rows.end());
    Save(root / "fuzz_g4_encode", i, plain);
  }
  // Numbered 100 and 101 so the pictures do not overwrite seeds 0 to 39.
  Save(root / "fuzz_page_load", 100, kSmallJfif);
  Save(root / "fuzz_page_load", 101, kSmallGif);

  // Runs first among these, since it continues the generator used above.
  TiffPageSeeds(root / "fuzz_tiff_page", rng);
  GlyphTextSeeds(root / "fuzz_glyph_text");
  StrokeFileSeeds(root / "fuzz_stroke_file");
  BookInfoSeeds(root / "fuzz_book_info");
  ZipBookSeeds(root / "fuzz_zip_book");
  SettingsSeeds(root / "fuzz_bookmarks");
  DecoderListSeeds(root / "fuzz_decoder_list");
  GlyphRequestSeeds(root / "fuzz_glyph_request");
  PdfExportSeeds(root / "fuzz_pdf_export");
  TextStoreSeeds(root / "fuzz_text_store");
  return 0;
}
