// Runs the built zelk-pdg and checks what scripts rely on: output, files,
// stderr lines and exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codecs/pdg_decode.h"
#include "codecs/pdg_encode.h"
#include "codecs/pdg_figures.h"
#include "codecs/pdg_record.h"
#include "page_writers.h"
#include "platform/version.h"
#include "testkit/odd_files.h"
#include "testkit/page_fixtures.h"
#include "testkit/tiff_files.h"
#include "testkit/zelk_pdg_run.h"
#include "testkit/zip_books.h"

namespace zelk {
namespace {

using test::ToolRun;
using test::ZelkPdg;

// Copies the encoder's bytes into a QByteArray so they can be written with QFile.
QByteArray ToBytes(const std::vector<uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// A page: white, a black box at (2..9, 3..6), width 37, height 11.
BiLevelImage TestImage() {
  BiLevelImage image;
  image.width = 37;
  image.height = 11;
  // 37 pixels need 5 bytes per row; the stride pads each row to 8, giving 11 x 8 = 88 bytes. A set
  // bit is paper and a cleared bit is ink.
  image.stride = 8;
  image.rows.assign(88, 0xFF);
  for (int y = 3; y < 7; ++y) {
    for (int x = 2; x < 10; ++x)
      image.rows[y * 8 + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
  }
  return image;
}

QByteArray RedJpeg() {
  // The same bytes serve as fig.pdg's figure and as the standalone page red.jpg.
  QImage red(16, 16, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  red.save(&buffer, "JPEG", 95);
  return bytes;
}

class ZelkPdgTest : public ::testing::Test {
 protected:
  // Every test starts from four files: fig.pdg (type 0x2C, one figure), plain.pdg (no options),
  // refused.pdg (plain.pdg with one byte changed, which the tests expect to be reported as
  // refused) and red.jpg.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    PdgEncodeOptions options;
    options.typeCode = 0x2C;
    const QByteArray jpeg = RedJpeg();
    // The figure spans x 20 to 30 and y 0 to 5 of the 37 x 11 page. Field order follows the encode
    // test, which reads the third value back as the right edge.
    options.figures.push_back({20, 0, 30, 5, std::vector<uint8_t>(jpeg.begin(), jpeg.end())});
    Write("fig.pdg", ToBytes(PdgEncode(TestImage(), options)));
    Write("plain.pdg", ToBytes(PdgEncode(TestImage())));
    std::vector<uint8_t> refused = PdgEncode(TestImage());
    refused[15] = 0x64;
    Write("refused.pdg", ToBytes(refused));
    Write("red.jpg", jpeg);
  }

  QString Path(const QString& name) const { return dir_.filePath(name); }
  // ASSERT_TRUE in a void helper returns only from Write, so the calling test goes on after a
  // failed open.
  void Write(const QString& name, const QByteArray& bytes) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray Read(const QString& name) const {
    QFile f(Path(name));
    // A file that cannot be opened reads as an empty array, which lets tests compare a result
    // against the bytes they expect.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir dir_;
};

TEST_F(ZelkPdgTest, InfoPrintsTheStatusBarFields) {
  const ToolRun r = ZelkPdg({QStringLiteral("info"), Path("fig.pdg"), Path("plain.pdg")});
  EXPECT_EQ(r.exitCode, 0);
  // Each page gets one tab-separated line: the base name, width X height, depth, format, the type
  // code as two hex digits with H (0x2C gives 2CH), and the figure count.
  EXPECT_EQ(r.out,
            "File:fig.pdg\t37X11\t1bit\tFormat:PDG\tType:2CH\tFigures:1\n"
            "File:plain.pdg\t37X11\t1bit\tFormat:PDG\tType:00H\tFigures:0\n");
  EXPECT_TRUE(r.err.isEmpty());
}

TEST_F(ZelkPdgTest, InfoJsonIsOneArray) {
  const ToolRun r = ZelkPdg(
      {QStringLiteral("info"), QStringLiteral("--json"), Path("fig.pdg"), Path("plain.pdg")});
  EXPECT_EQ(r.exitCode, 0);
  // All pages go into one JSON array, in the order they were given.
  const QJsonArray pages = QJsonDocument::fromJson(r.out).array();
  ASSERT_EQ(pages.size(), 2);
  const QJsonObject first = pages[0].toObject();
  EXPECT_EQ(first.value("file").toString(), QStringLiteral("fig.pdg"));
  EXPECT_EQ(first.value("format").toString(), QStringLiteral("PDG"));
  EXPECT_EQ(first.value("width").toInt(), 37);
  EXPECT_EQ(first.value("height").toInt(), 11);
  EXPECT_EQ(first.value("bitsPerPixel").toInt(), 1);
  EXPECT_EQ(first.value("typeCode").toInt(), 0x2C);
  EXPECT_EQ(first.value("figureCount").toInt(), 1);
  EXPECT_EQ(pages[1].toObject().value("figureCount").toInt(), 0);
}

TEST_F(ZelkPdgTest, FailedPagesAreReportedAndTheRestStillRun) {
  const ToolRun r = ZelkPdg(
      {QStringLiteral("info"), Path("refused.pdg"), Path("missing.pdg"), Path("plain.pdg")});
  // Any failed page makes the exit status 1, but the good page after the failures is still
  // printed.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "File:plain.pdg\t37X11\t1bit\tFormat:PDG\tType:00H\tFigures:0\n");
  // One stderr line per failed page, each starting with the full path given on the command line.
  const QList<QByteArray> lines = r.err.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith(Path("refused.pdg").toUtf8() + ": refused"));
  EXPECT_TRUE(lines[1].startsWith(Path("missing.pdg").toUtf8() + ": "));

  const ToolRun json = ZelkPdg(
      {QStringLiteral("info"), QStringLiteral("--json"), Path("refused.pdg"), Path("plain.pdg")});
  EXPECT_EQ(json.exitCode, 1);
  // In JSON mode, failed pages are left out of the array rather than given as empty entries.
  EXPECT_EQ(QJsonDocument::fromJson(json.out).array().size(), 1);
}

// Raw is the decoder's row block byte for byte; PBM is its rows cut to
// (37 + 7) / 8 = 5 bytes, inverted (1 = black), the 3 bits past the width 0.
TEST_F(ZelkPdgTest, DecodeRawAndPbmAreTheDecodersRows) {
  for (const char* format : {"raw", "pbm"}) {
    const ToolRun r = ZelkPdg(
        {"decode", "--format", format, Path("fig.pdg"), "-o", Path(QStringLiteral("p.") + format)});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  }
  const QByteArray page = Read("fig.pdg");
  // Decodes the same record in this process to get the rows that raw and PBM must reproduce.
  PdgDecode d;
  ASSERT_EQ(d.Decode(reinterpret_cast<const uint8_t*>(page.constData()),
                     static_cast<uint32_t>(page.size())),
            0);
  // The stride of 8 is what the row indexing below assumes.
  ASSERT_EQ(d.GetStride(), 8);
  const QByteArray rows(reinterpret_cast<const char*>(d.GetBits()), d.GetBitsSize());
  EXPECT_EQ(Read("p.raw"), rows);

  QByteArray pbm("P4\n37 11\n");
  for (int y = 0; y < 11; ++y) {
    for (int i = 0; i < 5; ++i) {
      const auto inverted = static_cast<uint8_t>(~rows[y * 8 + i]);
      // 37 = 4 x 8 + 5, so only the top 5 bits of the fifth byte belong to the page.
      pbm.append(static_cast<char>(i == 4 ? inverted & 0xF8 : inverted));  // 11111000
    }
  }
  EXPECT_EQ(Read("p.pbm"), pbm);
}

TEST_F(ZelkPdgTest, DecodePbmAndPng) {
  EXPECT_EQ(ZelkPdg({"decode", "--pbm", Path("plain.pdg"), "-o", Path("p.pbm")}).exitCode, 0);
  const QByteArray pbm = Read("p.pbm");
  ASSERT_TRUE(pbm.startsWith("P4\n37 11\n"));
  // The 9-byte header plus 11 rows of 5 bytes makes 64 bytes.
  EXPECT_EQ(pbm.size(), 9 + 11 * 5);
  const QImage fromPbm(Path("p.pbm"));
  ASSERT_EQ(fromPbm.size(), QSize(37, 11));
  // (2, 3) is the box's top-left corner, (10, 3) is one past its right edge, and (36, 10) is the
  // last pixel, just before the padding bits.
  EXPECT_EQ(fromPbm.pixel(2, 3), qRgb(0, 0, 0));
  EXPECT_EQ(fromPbm.pixel(10, 3), qRgb(255, 255, 255));
  EXPECT_EQ(fromPbm.pixel(36, 10), qRgb(255, 255, 255));

  // Unlike PBM, a PNG decode draws the figure over the bi-level page.
  EXPECT_EQ(ZelkPdg({"decode", "--png", Path("fig.pdg"), "-o", Path("f.png")}).exitCode, 0);
  const QImage png(Path("f.png"));
  ASSERT_EQ(png.size(), QSize(37, 11));
  EXPECT_EQ(png.pixel(5, 5), qRgb(0, 0, 0));
  EXPECT_EQ(png.pixel(15, 8), qRgb(255, 255, 255));
  // The red figure is drawn over (20, 0) to (30, 5).
  const QRgb figure = png.pixel(25, 2);
  EXPECT_GT(qRed(figure), 200);
  EXPECT_LT(qGreen(figure), 60);
  // Row 8 is below the figure's bottom edge at 5.
  EXPECT_EQ(png.pixel(25, 8), qRgb(255, 255, 255));
}

TEST_F(ZelkPdgTest, DecodeManyPagesIntoAFolder) {
  const ToolRun r = ZelkPdg({"decode", "--format", "pbm", "-d", Path("out"), Path("fig.pdg"),
                             Path("refused.pdg"), Path("plain.pdg")});
  // refused.pdg fails with one line and no file, while the other two pages are still written under
  // their base names.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.count('\n'), 1);
  EXPECT_TRUE(QFile::exists(Path("out/fig.pbm")));
  EXPECT_TRUE(QFile::exists(Path("out/plain.pbm")));
  EXPECT_FALSE(QFile::exists(Path("out/refused.pbm")));
  EXPECT_EQ(Read("out/plain.pbm"), Read("out/fig.pbm"));  // the figure is not in the bi-level page
}

// Reads a binary PPM's size and the pixel at (x, y); an invalid colour when
// the header or the size is wrong.
struct Ppm {
  QSize size;
  QByteArray pixels;
  // Three bytes per pixel, row after row. For example, (10, 8) in a 74-wide picture starts at (8 x
  // 74 + 10) x 3 = 1806.
  QRgb At(int x, int y) const {
    const qsizetype at = (qsizetype{y} * size.width() + x) * 3;
    return qRgb(uchar(pixels[at]), uchar(pixels[at + 1]), uchar(pixels[at + 2]));
  }
};
Ppm ReadPpm(const QByteArray& bytes) {
  // Only the first 32 bytes are split. The three header lines (magic, "W H", 255) must all lie
  // there, and a fourth piece must follow them.
  const QList<QByteArray> lines = bytes.left(32).split('\n');
  if (lines.size() < 4 || lines[0] != "P6" || lines[2] != "255") return {};
  const QList<QByteArray> size = lines[1].split(' ');
  if (size.size() != 2) return {};
  // The header is the three lines plus their three newlines: "P6\n74 22\n255\n" gives 2 + 5 + 3 +
  // 3 = 13.
  const qsizetype header = lines[0].size() + lines[1].size() + lines[2].size() + 3;
  Ppm ppm{{size[0].toInt(), size[1].toInt()}, bytes.mid(header)};
  // A pixel block of any other length gives a default Ppm, whose invalid size fails every size
  // comparison.
  if (ppm.pixels.size() != qsizetype{ppm.size.width()} * ppm.size.height() * 3) return {};
  return ppm;
}

// The page is 37 x 11; the size follows the width, or fits inside both.
TEST_F(ZelkPdgTest, RenderScalesToTheWidthOrFitsInside) {
  QImage photo(24, 18, QImage::Format_RGB32);
  photo.fill(qRgb(0, 0, 255));
  ASSERT_TRUE(photo.save(Path("photo.jpg"), "JPEG", 95));
  // Sizes are derived from the 37 x 11 page. Width 74 gives 11 x 2 = 22. With width 100 and height
  // 11 the height ratio 1 is the smaller, so the page stays 37 x 11. With width 20 and height 100,
  // 11 x 20 / 37 = 5.95 gives 6. The 24 x 18 photo at width 48 gives 36, and a height of 9 halves
  // it to 12 x 9.
  const struct {
    const char* page;
    QStringList size;
    QSize expected;
  } cases[] = {
      {"fig.pdg", {"--width", "74"}, {74, 22}},
      {"fig.pdg", {"--width", "10"}, {10, 3}},                      // 2.97 rounds up
      {"fig.pdg", {"--width", "1"}, {1, 1}},                        // never an empty side
      {"fig.pdg", {"--width", "100", "--height", "11"}, {37, 11}},  // height-bound
      {"fig.pdg", {"--height", "100", "--width", "20"}, {20, 6}},   // width-bound
      {"fig.pdg", {"--width", "74", "--height", "22"}, {74, 22}},   // exactly
      {"photo.jpg", {"--width", "48"}, {48, 36}},
      {"photo.jpg", {"--width", "48", "--height", "9"}, {12, 9}},
  };
  for (const auto& c : cases) {
    const QString trace = QString::fromLatin1(c.page) + u' ' + c.size.join(u' ');
    SCOPED_TRACE(trace.toStdString());
    // Both formats must come out the same size for every case.
    for (const char* format : {"png", "ppm"}) {
      const QString out = Path(QStringLiteral("out.") + format);
      // Removing the old output keeps a file left by the previous case from passing this one.
      QFile::remove(out);
      const ToolRun r = ZelkPdg(QStringList{"render"} + c.size +
                                QStringList{"--format", format, Path(c.page), "-o", out});
      EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
      const QSize size = QByteArray(format) == "png"
                             ? QImage(out, "PNG").size()
                             : ReadPpm(Read(QStringLiteral("out.ppm"))).size;
      EXPECT_EQ(size, c.expected) << format;
    }
  }
}

// At twice the size: the ink box covers (4..19, 6..13), the red figure
// (40..59, 0..9); the rest is paper. PNG is the default format.
TEST_F(ZelkPdgTest, RenderDrawsThePageAndItsFigures) {
  // No --format is given, so this file is written as PNG.
  ASSERT_EQ(ZelkPdg({"render", "--width", "74", Path("fig.pdg"), "-o", Path("f.png")}).exitCode, 0);
  ASSERT_EQ(
      ZelkPdg({"render", "--width", "74", "--format", "ppm", Path("fig.pdg"), "-o", Path("f.ppm")})
          .exitCode,
      0);
  const QByteArray ppmBytes = Read("f.ppm");
  EXPECT_TRUE(ppmBytes.startsWith("P6\n74 22\n255\n"));
  // 13 header bytes plus 74 x 22 x 3 = 4884 pixel bytes.
  EXPECT_EQ(ppmBytes.size(), 13 + 74 * 22 * 3);
  const Ppm ppm = ReadPpm(ppmBytes);
  const QImage png(Path("f.png"), "PNG");
  ASSERT_EQ(png.size(), QSize(74, 22));
  ASSERT_EQ(ppm.size, QSize(74, 22));
  // One point each in the ink box, the paper, the figure and the far corner. PPM and PNG must
  // agree on every one of them.
  for (const auto at : {QPoint(10, 8), QPoint(30, 16), QPoint(50, 4), QPoint(70, 20)}) {
    SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
    EXPECT_EQ(ppm.At(at.x(), at.y()), png.pixel(at));
  }
  EXPECT_EQ(ppm.At(10, 8), qRgb(0, 0, 0));
  EXPECT_EQ(ppm.At(30, 16), qRgb(255, 255, 255));
  EXPECT_EQ(ppm.At(70, 20), qRgb(255, 255, 255));
  const QRgb figure = ppm.At(50, 4);
  EXPECT_GT(qRed(figure), 200);
  EXPECT_LT(qGreen(figure), 60);
  EXPECT_LT(qBlue(figure), 60);

  // The same spot on the page without the figure is paper.
  ASSERT_EQ(ZelkPdg({"render", "--width", "74", "--format", "ppm", Path("plain.pdg"), "-o",
                     Path("p.ppm")})
                .exitCode,
            0);
  EXPECT_EQ(ReadPpm(Read("p.ppm")).At(50, 4), qRgb(255, 255, 255));
}

// --trim renders the page cut to its ink with a small border: plain.pdg's
// ink (2..9, 3..6) with 4 pixels round it, kept on the page, is (0..13,
// 0..10); fig.pdg's figure (20..29, 0..4) counts as ink too.
TEST_F(ZelkPdgTest, RenderTrimCutsThePageToItsInk) {
  // plain.pdg trims to 14 x 11, and a width of 28 doubles it to 28 x 22. For fig.pdg the ink and
  // the figure together span x 2..29 and y 0..6; the border, kept on the page, gives x 0..33 and y
  // 0..10, so 34 x 11. Then 11 x 28 / 34 = 9.06 gives 9.
  const struct {
    const char* page;
    QSize expected;
  } cases[] = {
      {"plain.pdg", {28, 22}},
      {"fig.pdg", {28, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    const ToolRun r = ZelkPdg({"render", "--width", "28", "--trim", "--format", "ppm", Path(c.page),
                               "-o", Path("t.ppm")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const Ppm ppm = ReadPpm(Read("t.ppm"));
    EXPECT_EQ(ppm.size, c.expected);
  }
  // plain.pdg at twice its size: the ink box (4..19, 6..13), paper beside it.
  ASSERT_EQ(ZelkPdg({"render", "--width", "28", "--trim", "--format", "ppm", Path("plain.pdg"),
                     "-o", Path("t.ppm")})
                .exitCode,
            0);
  const Ppm ppm = ReadPpm(Read("t.ppm"));
  // At the doubled scale, (10, 8) lies inside the box (4..19, 6..13), (24, 8) lies right of it and
  // (10, 18) lies below it.
  EXPECT_EQ(ppm.At(10, 8), qRgb(0, 0, 0));
  EXPECT_EQ(ppm.At(24, 8), qRgb(255, 255, 255));
  EXPECT_EQ(ppm.At(10, 18), qRgb(255, 255, 255));
}

// Into a folder as <name>.<format>; failed pages are named on stderr, one
// line each, get no file and make the exit status 1, the rest are written.
TEST_F(ZelkPdgTest, RenderManyPagesIntoAFolder) {
  // A zero-byte page is expected to be reported as empty, not as refused or missing.
  Write("empty.pdg", QByteArray());
  for (const char* format : {"png", "ppm"}) {
    SCOPED_TRACE(format);
    const QString dir = Path(QStringLiteral("out-") + format);
    const ToolRun r =
        ZelkPdg({"render", "--width", "20", "--format", format, "-d", dir, Path("fig.pdg"),
                 Path("refused.pdg"), Path("missing.pdg"), Path("empty.pdg"), Path("red.jpg")});
    EXPECT_EQ(r.exitCode, 1);
    const QList<QByteArray> lines = r.err.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << r.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith(Path("refused.pdg").toUtf8() + ": refused"));
    EXPECT_TRUE(lines[1].startsWith(Path("missing.pdg").toUtf8() + ": "));
    EXPECT_TRUE(lines[2].startsWith(Path("empty.pdg").toUtf8() + ": empty"));
    // Only the two good pages produce files; entryList returns them sorted by name.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files),
              (QStringList{QStringLiteral("fig.") + format, QStringLiteral("red.") + format}));
  }
  // One page to a named file fails the same way and writes nothing.
  const ToolRun one =
      ZelkPdg({"render", "--width", "20", Path("refused.pdg"), "-o", Path("r.png")});
  EXPECT_EQ(one.exitCode, 1);
  EXPECT_TRUE(one.err.startsWith(Path("refused.pdg").toUtf8() + ": refused"));
  EXPECT_FALSE(QFile::exists(Path("r.png")));
}

TEST_F(ZelkPdgTest, EncodeMakesAPageThatDecodesBack) {
  QImage source(37, 11, QImage::Format_RGB32);
  source.fill(Qt::white);
  for (int y = 3; y < 7; ++y) {
    // Dark grey (20, 20, 20) becomes ink, so these rows should match TestImage's box exactly.
    for (int x = 2; x < 10; ++x) source.setPixel(x, y, qRgb(20, 20, 20));
  }
  ASSERT_TRUE(source.save(Path("src.png")));
  // --type takes hex with an h suffix, so 3Ah is 0x3A. --figure takes four numbers and a JPEG
  // path.
  const ToolRun r = ZelkPdg({"encode", Path("src.png"), "-o", Path("made.pdg"), "--type", "3Ah",
                             "--figure", "1,2,3,4," + Path("red.jpg")});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QByteArray made = Read("made.pdg");
  const auto* bytes = reinterpret_cast<const uint8_t*>(made.constData());
  EXPECT_EQ(PdgTypeCode(bytes, static_cast<size_t>(made.size())), 0x3A);
  // The bi-level rows equal those of the hand-made page.
  EXPECT_EQ(ZelkPdg({"decode", "--pbm", Path("made.pdg"), "-o", Path("m.pbm")}).exitCode, 0);
  EXPECT_EQ(ZelkPdg({"decode", "--pbm", Path("plain.pdg"), "-o", Path("p.pbm")}).exitCode, 0);
  EXPECT_EQ(Read("m.pbm"), Read("p.pbm"));
  const PdgFigureTable table = ReadPdgFigureTable(bytes, static_cast<size_t>(made.size()));
  ASSERT_EQ(table.count, 1);
  EXPECT_EQ(table.figures[0].right, 3);
  // The figure's JPEG bytes are stored in the record unchanged, at the offset and length the
  // figure table gives.
  EXPECT_EQ(made.mid(table.figures[0].offset, table.figures[0].length), Read("red.jpg"));

  const ToolRun missing = ZelkPdg({"encode", Path("src.png"), "-o", Path("x.pdg"), "--figure",
                                   "1,2,3,4," + Path("nothere.jpg")});
  EXPECT_EQ(missing.exitCode, 1);
  // A missing figure file is named on stderr by its own path, not by the source image's path.
  EXPECT_TRUE(missing.err.startsWith(Path("nothere.jpg").toUtf8() + ": "));
  // A PDG page is not accepted as the picture to encode; the run fails without creating the
  // output.
  const ToolRun unreadable = ZelkPdg({"encode", Path("fig.pdg"), "-o", Path("x.pdg")});
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_FALSE(QFile::exists(Path("x.pdg")));
}

TEST_F(ZelkPdgTest, JpegPagesGoThroughThePageLoader) {
  QImage photo(24, 18, QImage::Format_RGB32);
  photo.fill(qRgb(0, 0, 255));
  ASSERT_TRUE(photo.save(Path("photo.jpg"), "JPEG", 95));
  const ToolRun info = ZelkPdg({"info", Path("photo.jpg")});
  EXPECT_EQ(info.exitCode, 0);
  // A JPEG page reports 24 bits and Format:JPG, and counts as one figure.
  EXPECT_TRUE(info.out.startsWith("File:photo.jpg\t24X18\t24bit\tFormat:JPG\tType:"));
  EXPECT_TRUE(info.out.endsWith("\tFigures:1\n"));

  EXPECT_EQ(ZelkPdg({"decode", "--png", Path("photo.jpg"), "-o", Path("photo.png")}).exitCode, 0);
  const QImage png(Path("photo.png"));
  ASSERT_EQ(png.size(), QSize(24, 18));
  EXPECT_GT(qBlue(png.pixel(12, 9)), 200);

  // Raw output is bi-level rows, so a JPEG page fails here with a single line and no file.
  const ToolRun raw = ZelkPdg({"decode", "--raw", Path("photo.jpg"), "-o", Path("photo.raw")});
  EXPECT_EQ(raw.exitCode, 1);
  EXPECT_EQ(raw.err.count('\n'), 1);
  EXPECT_TRUE(raw.err.startsWith(Path("photo.jpg").toUtf8() + ": "));
  EXPECT_FALSE(QFile::exists(Path("photo.raw")));
}

TEST_F(ZelkPdgTest, GifPagesByTheLoadersDetection) {
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(qRgb(0, 128, 0));
  // The last argument picks which header the GIF is written with. Only the true form is detected
  // as GIF.
  Write("new.gif", samples::WriteGif(picture, true));
  Write("old.gif", samples::WriteGif(picture, false));
  const ToolRun r = ZelkPdg({"info", Path("new.gif"), Path("old.gif")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.out.startsWith("File:new.gif\t30X20\t8bit\tFormat:GIF\tType:"));
  // "GIF87a" is not looked for: the file takes the PDG path and is refused.
  EXPECT_TRUE(r.err.startsWith(Path("old.gif").toUtf8() + ": refused"));
  EXPECT_EQ(r.err.count('\n'), 1);
}

// The thumbnail command as zelk-pdg runs it and as the desktop's thumbnailer
// program does: the same arguments after the command name.
struct ThumbnailProgram {
  // name labels the SCOPED_TRACE, path is the program to run, and command is put before the
  // arguments.
  const char* name;
  QString path;
  QStringList command;
};
// The paths come from macros the build defines for this test.
const ThumbnailProgram kThumbnailPrograms[] = {
    {"zelk-pdg thumbnail", QStringLiteral(ZELK_PDG_PATH), {QStringLiteral("thumbnail")}},
    {"zelk-thumbnailer", QStringLiteral(ZELK_THUMBNAILER_PATH), {}},
};
ToolRun RunThumbnail(const ThumbnailProgram& program, const QStringList& args) {
  return test::RunTool(program.path, program.command + args);
}

// The thumbnailer's command: the longer side exactly the size asked, the
// other in proportion, for PDG, JPEG and GIF pages alike.
TEST_F(ZelkPdgTest, ThumbnailsHaveTheLongerSideAskedFor) {
  // The stride rounds each row up to whole 32-bit words: 500 pixels give 64 bytes.
  const auto pdg = [](int w, int h) {
    BiLevelImage image;
    image.width = w;
    image.height = h;
    image.stride = (w + 31) / 32 * 4;
    image.rows.assign(static_cast<size_t>(image.stride) * h, 0xFF);
    // Clearing the first byte inks the first 8 pixels of the top row.
    image.rows[0] = 0x00;  // a little ink in the corner
    return ToBytes(PdgEncode(image));
  };
  QImage photo(300, 100, QImage::Format_RGB32);
  photo.fill(qRgb(0, 0, 255));
  ASSERT_TRUE(photo.save(Path("wide.jpg"), "JPEG", 95));
  Write("tall.pdg", pdg(500, 1000));
  Write("wide.pdg", pdg(1000, 300));
  Write("tiny.pdg", pdg(3, 2));
  Write("page.gif", samples::WriteGif(photo.scaled(40, 120), true));
  const struct {
    const char* page;
    int size;
    QSize expected;
  } cases[] = {
      {"tall.pdg", 256, {128, 256}}, {"wide.pdg", 256, {256, 77}}, {"tiny.pdg", 256, {256, 171}},
      {"wide.pdg", 1, {1, 1}},       {"wide.jpg", 64, {64, 21}},   {"page.gif", 90, {30, 90}},
  };
  for (const ThumbnailProgram& program : kThumbnailPrograms) {
    SCOPED_TRACE(program.name);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.page);
      // Naming the file by page and size lets the colour check after the inner loop find the
      // wide.jpg thumbnail made by the current program.
      const QString out = Path(QStringLiteral("thumb-%1-%2.png").arg(c.page).arg(c.size));
      QFile::remove(out);
      const ToolRun r = RunThumbnail(program, {"-s", QString::number(c.size), Path(c.page), out});
      EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
      const QImage thumb(out);
      EXPECT_EQ(thumb.size(), c.expected);
    }
    // Ink survives the shrinking as grey, and colour pages keep their colour.
    const QImage jpeg(Path("thumb-wide.jpg-64.png"));
    ASSERT_FALSE(jpeg.isNull());
    EXPECT_GT(qBlue(jpeg.pixel(32, 10)), 200);
    EXPECT_LT(qRed(jpeg.pixel(32, 10)), 60);
  }
}

// The desktop thumbnailer makes a plain PDG page itself, without Qt: run
// without zelk-thumbnail-full beside it, it still makes one, its text the
// viewer's rendering exactly and its figure within a few levels of it (the
// figure is shrunk by its own averaging); a page it does not make itself
// (damaged, or another format) goes to the full command, missing here.
TEST_F(ZelkPdgTest, TheThumbnailerMakesPlainPagesWithoutTheFullCommand) {
  const QString alone = Path(QStringLiteral("alone"));
  ASSERT_TRUE(QDir().mkpath(alone));
  // The thumbnailer is copied alone into a fresh folder, so no zelk-thumbnail-full sits beside it.
  const QString lean = alone + QStringLiteral("/zelk-thumbnailer");
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZELK_THUMBNAILER_PATH), lean));
  ASSERT_TRUE(QFile::setPermissions(lean, QFile::ReadOwner | QFile::ExeOwner));

  QImage gradient(120, 90, QImage::Format_RGB32);
  for (int y = 0; y < gradient.height(); ++y) {
    // A gradient, unlike a flat colour, lets two ways of shrinking the figure give different
    // pixels.
    for (int x = 0; x < gradient.width(); ++x) gradient.setPixel(x, y, qRgb(x * 2, y * 2, 128));
  }
  const std::vector<uint8_t> jpeg = test::JpegBytes(gradient);
  PdgEncodeOptions options;
  options.figures.push_back({300, 100, 540, 280, jpeg});
  const BiLevelImage text =
      test::BiLevel(600, 400, [](int x, int y) { return (x / 3 + y / 5) % 4 == 0; });
  Write("figured.pdg", ToBytes(PdgEncode(text, options)));

  const ToolRun made = test::RunTool(lean, {"-s", "150", Path("figured.pdg"), Path("lean.png")});
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  ASSERT_EQ(ZelkPdg({"thumbnail", "-s", "150", Path("figured.pdg"), Path("full.png")}).exitCode, 0);
  const QImage leanThumb = QImage(Path("lean.png")).convertToFormat(QImage::Format_RGB32);
  const QImage fullThumb = QImage(Path("full.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(leanThumb.size(), QSize(150, 100));
  ASSERT_EQ(fullThumb.size(), leanThumb.size());
  // The figure covers x 75..135, y 25..70 at this size.
  const QRect figure(75, 25, 60, 45);
  int worst = 0;
  for (int y = 0; y < leanThumb.height(); ++y) {
    for (int x = 0; x < leanThumb.width(); ++x) {
      const QRgb a = leanThumb.pixel(x, y);
      const QRgb b = fullThumb.pixel(x, y);
      // Outside the figure the two thumbnails must be identical; inside it, only the largest
      // channel difference is tracked.
      if (!figure.contains(x, y)) {
        ASSERT_EQ(a, b) << x << "," << y;
        continue;
      }
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b))});
    }
  }
  EXPECT_LE(worst, 12);
  // Thumbnail x 130 is page x 520, which maps to gradient column (520 - 300) / 2 = 110, where red
  // is 2 x 110 = 220.
  EXPECT_GT(qRed(leanThumb.pixel(130, 30)), 150);  // the figure, not the text

  // These pages go to the full command. With that command absent, the run exits 1, says so and
  // writes nothing.
  for (const char* page : {"refused.pdg", "red.jpg"}) {
    SCOPED_TRACE(page);
    const ToolRun handed = test::RunTool(lean, {"-s", "64", Path(page), Path("handed.png")});
    EXPECT_EQ(handed.exitCode, 1);
    EXPECT_TRUE(handed.err.startsWith("zelk-thumbnailer: cannot run zelk-thumbnail-full"))
        << handed.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("handed.png")));
  }
}

// Both programs make the same file of a page whose figure is of one colour
// (so no way of shrinking it differs), and that file holds the page as the
// viewer renders it.
TEST_F(ZelkPdgTest, BothThumbnailersWriteTheViewersRendering) {
  QList<QByteArray> files;
  for (const ThumbnailProgram& program : kThumbnailPrograms) {
    // Each file is named by the count so far, 0.png then 1.png. Read below uses the same index
    // because the append happens after it.
    const QString out = Path(QStringLiteral("%1.png").arg(files.size()));
    const ToolRun r = RunThumbnail(program, {"-s", "74", Path("fig.pdg"), out});
    ASSERT_EQ(r.exitCode, 0) << program.name << r.err.toStdString();
    files << Read(QStringLiteral("%1.png").arg(files.size()));
  }
  // Both programs must write byte-identical PNGs.
  EXPECT_EQ(files[0], files[1]);
  // zelk-pdg render draws the page at a size as the viewer does.
  ASSERT_EQ(ZelkPdg({"render", "--width", "74", Path("fig.pdg"), "-o", Path("r.png")}).exitCode, 0);
  const QImage rendered = QImage(Path("r.png")).convertToFormat(QImage::Format_RGB32);
  const QImage thumb = QImage::fromData(files[0]).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(rendered.size(), thumb.size());
  EXPECT_EQ(rendered, thumb);
}

TEST_F(ZelkPdgTest, TiffBooksAreListedRenderedThumbnailedAndExported) {
  // Three Group 4 pages: ink on the left half, a third, a quarter.
  std::vector<test::TiffPageFields> pagesFields;
  for (const int part : {2, 3, 4}) {
    BiLevelImage image;
    image.width = 400;
    image.height = 200;
    // 400 pixels need 50 bytes per row; the stride pads them to 52.
    image.stride = 52;
    image.rows.assign(static_cast<size_t>(image.stride) * image.height, 0xFF);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width / part; ++x)
        image.rows[static_cast<size_t>(y * image.stride + x / 8)] &=
            static_cast<uint8_t>(~(0x80 >> (x % 8)));
    test::TiffPageFields fields;
    fields.width = image.width;
    fields.height = image.height;
    fields.stride = image.stride;
    fields.pixels = image.rows;
    pagesFields.push_back(fields);
  }
  const std::vector<uint8_t> tiff = test::WriteTiff(pagesFields);
  Write("fax.tif", QByteArray(reinterpret_cast<const char*>(tiff.data()),
                              static_cast<qsizetype>(tiff.size())));

  const ToolRun list = ZelkPdg({"list", "--json", Path("fax.tif")});
  ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
  EXPECT_TRUE(list.out.contains("\"kind\":\"tiff\""));
  // Pages of a TIFF book are named by number with four digits, starting at 0001.
  EXPECT_TRUE(list.out.contains("\"pages\":[\"0001.tif\",\"0002.tif\",\"0003.tif\"]"));

  // A page of the book by its path inside the file; the file alone is its
  // first page.
  ASSERT_EQ(
      ZelkPdg({"render", "--width", "100", Path("fax.tif/0002.tif"), "-o", Path("2.png")}).exitCode,
      0);
  const QImage second(Path("2.png"));
  // 400 x 200 at width 100 is 100 x 50. The second page's ink ends at x 133, which is 33 here.
  ASSERT_EQ(second.size(), QSize(100, 50));
  EXPECT_LT(qGray(second.pixel(20, 25)), 60);   // inside the ink of the left third
  EXPECT_GT(qGray(second.pixel(50, 25)), 200);  // past it
  // The book has no ninth page.
  EXPECT_NE(ZelkPdg({"render", Path("fax.tif/0009.tif"), "-o", Path("9.png")}).exitCode, 0);

  for (const ThumbnailProgram& program : kThumbnailPrograms) {
    SCOPED_TRACE(program.name);
    // The program name, with its space replaced, keeps each program's output separate.
    const QString out = Path(QStringLiteral("fax-%1.png").arg(program.name).replace(u' ', u'-'));
    const ToolRun r = RunThumbnail(program, {"-s", "100", Path("fax.tif"), out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage thumb(out);
    ASSERT_EQ(thumb.size(), QSize(100, 50));
    // The file alone stands for its first page, whose ink covers the left half, up to x 50.
    EXPECT_LT(qGray(thumb.pixel(30, 25)), 60);  // the first page's ink: the left half
    EXPECT_GT(qGray(thumb.pixel(70, 25)), 200);
  }

  const ToolRun pdf = ZelkPdg({"pdf", Path("fax.tif"), "-o", Path("fax.pdf")});
  EXPECT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
  EXPECT_TRUE(Read("fax.pdf").startsWith("%PDF"));
}

TEST_F(ZelkPdgTest, AThumbnailOfAnUnreadablePageFailsAndWritesNothing) {
  Write("empty.pdg", QByteArray());
  for (const ThumbnailProgram& program : kThumbnailPrograms) {
    SCOPED_TRACE(program.name);
    for (const char* page : {"refused.pdg", "empty.pdg", "missing.pdg"}) {
      SCOPED_TRACE(page);
      // Unreadable, empty and missing pages each exit 1, with stderr starting with the page's
      // path, and leave no file.
      const ToolRun r = RunThumbnail(program, {"-s", "128", Path(page), Path("out.png")});
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_TRUE(r.err.startsWith(Path(page).toUtf8() + ": "));
      EXPECT_FALSE(QFile::exists(Path("out.png")));
    }
    // Each of these is a usage error: no -s, a size of 0, a size that is no number, no output
    // path, or an unknown option.
    for (const QStringList& args :
         {QStringList{Path("plain.pdg"), Path("out.png")},
          QStringList{"-s", "0", Path("plain.pdg"), Path("out.png")},
          QStringList{"-s", "big", Path("plain.pdg"), Path("out.png")},
          QStringList{"-s", "64", Path("plain.pdg")},
          QStringList{"-s", "64", "-x", Path("plain.pdg"), Path("o.png")}}) {
      const ToolRun r = RunThumbnail(program, args);
      EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
      EXPECT_TRUE(r.err.contains("-s SIZE PAGE OUT.png")) << r.err.toStdString();
    }
    // Nothing was written by any of the failing runs.
    EXPECT_FALSE(QFile::exists(Path("out.png")));
  }
}

TEST_F(ZelkPdgTest, WrongUsageExitsTwoWithTheUsageText) {
  // Every case is a usage error: no command or an unknown one, no page, unknown options, no format
  // or no output, one output for two pages, both -o and -d, a format the command does not write, a
  // width missing, 0, not a number or too large, a negative height, a --type above one byte
  // (0x1FF) or not hex, a --figure with three numbers, or one with 70000 as a value.
  const std::vector<QStringList> cases = {
      {},
      {"frobnicate"},
      {"info"},
      {"info", "--xml", Path("plain.pdg")},
      {"decode", Path("plain.pdg"), "-o", Path("o")},
      {"decode", "--raw", Path("plain.pdg")},
      {"decode", "--raw", Path("plain.pdg"), Path("fig.pdg"), "-o", Path("o")},
      {"decode", "--format", "tiff", "-d", Path("o"), Path("plain.pdg")},
      {"decode", "--raw", "--png", Path("plain.pdg"), "-o", Path("o")},
      {"decode", "--raw", Path("plain.pdg"), "-o", Path("o"), "-d", Path("d")},
      {"render", Path("plain.pdg"), "-o", Path("o")},
      {"render", "--width", "0", Path("plain.pdg"), "-o", Path("o")},
      {"render", "--width", "wide", Path("plain.pdg"), "-o", Path("o")},
      {"render", "--width", "40000", Path("plain.pdg"), "-o", Path("o")},
      {"render", "--width", "10", "--height", "-3", Path("plain.pdg"), "-o", Path("o")},
      {"render", "--width", "10", "--format", "jpeg", Path("plain.pdg"), "-o", Path("o")},
      {"render", "--width", "10", Path("plain.pdg")},
      {"render", "--width", "10", Path("plain.pdg"), Path("fig.pdg"), "-o", Path("o")},
      {"render", "--width", "10", Path("plain.pdg"), "-o", Path("o"), "-d", Path("d")},
      {"render", "--width", "10", "-o", Path("o")},
      {"render", "--width", "10", "--smooth", Path("plain.pdg"), "-o", Path("o")},
      {"encode", Path("src.png")},
      {"encode", Path("src.png"), "-o", Path("o"), "--type", "1FF"},
      {"encode", Path("src.png"), "-o", Path("o"), "--type", "zz"},
      {"encode", Path("src.png"), "-o", Path("o"), "--figure", "1,2,3," + Path("red.jpg")},
      {"encode", Path("src.png"), "-o", Path("o"), "--figure", "1,2,3,70000," + Path("red.jpg")},
  };
  for (const QStringList& args : cases) {
    const ToolRun r = ZelkPdg(args);
    EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains("usage: zelk-pdg info")) << args.join(' ').toStdString();
    // A usage error prints nothing to standard output.
    EXPECT_TRUE(r.out.isEmpty());
  }
  // None of the rejected runs created the output path.
  EXPECT_FALSE(QFile::exists(Path("o")));
}

mode_t NodeType(const QString& path) {
  struct stat st {};
  // lstat reports the node itself rather than what it points to. A missing path returns 0, which
  // matches no file type.
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & S_IFMT;
}

bool MakeCharDevice(const QString& path, unsigned int major, unsigned int minor) {
  // mknod of a character device normally needs privilege, so callers skip the device checks when
  // this returns false and report errno.
  return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

bool HasHan(const QString& text) {
  // One Han character is enough to count a message as Chinese.
  for (const QChar c : text) {
    if (c.script() == QChar::Script_Han) return true;
  }
  return false;
}

// Every command that writes a file, with OUT standing for its output; `exact`
// when two runs write the same bytes (a PDF carries a fresh /ID each time).
struct OutputCommand {
  const char* name;
  QStringList args;
  // The leading bytes every output must start with. The empty signature for encode matches any
  // output.
  QByteArray signature;
  bool exact;
};

std::vector<OutputCommand> OutputCommands(const QString& page, const QString& book,
                                          const QString& image) {
  // OUT marks the argument that each test replaces with its own output path.
  return {
      {"thumbnail", {"thumbnail", "-s", "16", page, "OUT"}, "\x89PNG", true},
      {"pdf", {"pdf", book, "-o", "OUT"}, "%PDF-", false},
      {"render png", {"render", "--width", "20", page, "-o", "OUT"}, "\x89PNG", true},
      {"render ppm",
       {"render", "--width", "20", "--format", "ppm", page, "-o", "OUT"},
       "P6\n",
       true},
      {"decode pbm", {"decode", "--pbm", page, "-o", "OUT"}, "P4\n", true},
      {"decode png", {"decode", "--png", page, "-o", "OUT"}, "\x89PNG", true},
      {"encode", {"encode", image, "-o", "OUT"}, QByteArray(), true},
  };
}

QStringList WithOutput(QStringList args, const QString& out) {
  // Anchoring to the whole argument replaces only the bare OUT, never OUT inside a longer path.
  args.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), out);
  return args;
}

// "-" and /dev/stdout are standard output; a character device (the test's
// own copy of the null device) and a FIFO are written into and stay what
// they are: nothing is renamed over them.
TEST_F(ZelkPdgTest, OutputsGoIntoStandardOutputDevicesAndFifos) {
  const QString book = Path("book");
  ASSERT_TRUE(QDir().mkpath(book));
  Write("book/000001.pdg", Read("plain.pdg"));
  QImage source(37, 11, QImage::Format_RGB32);
  source.fill(Qt::white);
  ASSERT_TRUE(source.save(Path("src.png")));
  const QString null = Path("null");
  // When device nodes cannot be made, the standard-output and FIFO checks still run; the skip is
  // reported only at the end.
  const bool devices = MakeCharDevice(null, 1, 3);
  for (const OutputCommand& c : OutputCommands(Path("plain.pdg"), book, Path("src.png"))) {
    SCOPED_TRACE(c.name);
    const QString file = Path("reference.out");
    // A run into an ordinary file gives the bytes the other destinations must match.
    const ToolRun reference = ZelkPdg(WithOutput(c.args, file));
    ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();
    const QByteArray expected = Read("reference.out");
    ASSERT_TRUE(expected.startsWith(c.signature));
    const auto matches = [&](const QByteArray& bytes) {
      // A PDF is checked by its signature and a trailing %%EOF, because two runs differ in /ID.
      return c.exact ? bytes == expected
                     : bytes.startsWith(c.signature) && bytes.trimmed().endsWith("%%EOF");
    };

    for (const QString& out : {QStringLiteral("-"), QStringLiteral("/dev/stdout")}) {
      const ToolRun r = ZelkPdg(WithOutput(c.args, out));
      EXPECT_EQ(r.exitCode, 0) << out.toStdString() << ": " << r.err.toStdString();
      EXPECT_TRUE(matches(r.out)) << out.toStdString() << ": " << r.out.size() << " bytes";
    }
    // "-" must not turn up as a file in the test folder.
    EXPECT_FALSE(QFile::exists(Path("-")));

    const QString fifo = Path("fifo");
    ASSERT_TRUE(test::MakeFifo(fifo));
    // The drain is opened before the run starts, so the tool has a reader on the FIFO and its
    // write does not wait for one.
    test::FifoDrain drain(fifo);
    ASSERT_TRUE(drain.opened());
    const ToolRun piped = ZelkPdg(WithOutput(c.args, fifo));
    EXPECT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    EXPECT_TRUE(matches(drain.take()));
    // After the run the path must still be a FIFO, not a file put in its place.
    EXPECT_EQ(NodeType(fifo), S_IFIFO);
    // Removing the FIFO lets the next command get a fresh one.
    ASSERT_TRUE(QFile::remove(fifo));

    if (devices) {
      const ToolRun r = ZelkPdg(WithOutput(c.args, null));
      EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
      EXPECT_EQ(NodeType(null), S_IFCHR);
    }
  }
  if (!devices) GTEST_SKIP() << "cannot make device nodes here: " << std::strerror(errno);
}

// The test's own copy of the full device: every write fails with ENOSPC, and
// the message names that cause.
TEST_F(ZelkPdgTest, AFailedWriteNamesItsCause) {
  const QString full = Path("full");
  if (!MakeCharDevice(full, 1, 7))
    GTEST_SKIP() << "cannot make device nodes here: " << std::strerror(errno);
  for (const QStringList& args :
       {QStringList{"thumbnail", "-s", "16", Path("plain.pdg"), full},
        QStringList{"decode", "--pbm", Path("plain.pdg"), "-o", full},
        QStringList{"render", "--width", "20", Path("plain.pdg"), "-o", full}}) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    const ToolRun r = ZelkPdg(args);
    EXPECT_EQ(r.exitCode, 1);
    // The message must carry ENOSPC's text, not strerror's text for an unknown code.
    EXPECT_TRUE(r.err.contains(std::strerror(ENOSPC))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Unknown error")) << r.err.toStdString();
    // Every failed write leaves the device node in place.
    EXPECT_EQ(NodeType(full), S_IFCHR);
  }
}

// However OUT is spelt (the same path, "./", a hard link), a result is never
// written over a file the command reads; the input is left as it was.
TEST_F(ZelkPdgTest, AnOutputThatIsAnInputIsRefused) {
  const QString book = Path("book");
  ASSERT_TRUE(QDir().mkpath(book));
  for (const char* name : {"000001.pdg", "000002.pdg", "000003.pdg"})
    Write(QStringLiteral("book/") + name, Read("plain.pdg"));
  QImage source(37, 11, QImage::Format_RGB32);
  source.fill(Qt::white);
  ASSERT_TRUE(source.save(Path("src.png")));
  test::WriteZipBook(Path("book.zip"), {{QStringLiteral("000001.pdg"), Read("plain.pdg")}});
  // A hard link gives plain.pdg a second name for the same file, so the check must compare files,
  // not the spelling of their paths.
  ASSERT_EQ(::link(QFile::encodeName(Path("plain.pdg")).constData(),
                   QFile::encodeName(Path("alias.pdg")).constData()),
            0);
  // A PDG page that happens to carry the name its decoded PBM would get.
  ASSERT_TRUE(QDir().mkpath(Path("pages")));
  // decode -d pages would name this page's result pages/scan.pbm, which is the input itself.
  Write("pages/scan.pbm", Read("plain.pdg"));

  const QString page = Path("plain.pdg");
  const struct {
    QStringList args;
    const char* input;  // the file that must stay as it was
  } cases[] = {
      {{"thumbnail", "-s", "16", page, page}, "plain.pdg"},
      {{"thumbnail", "-s", "16", page, dir_.path() + "/./plain.pdg"}, "plain.pdg"},
      {{"thumbnail", "-s", "16", page, Path("alias.pdg")}, "plain.pdg"},
      {{"render", "--width", "20", page, "-o", page}, "plain.pdg"},
      {{"decode", "--png", page, "-o", Path("alias.pdg")}, "plain.pdg"},
      {{"decode", "--format", "pbm", "-d", Path("pages"), Path("pages/scan.pbm")},
       "pages/scan.pbm"},
      {{"encode", Path("src.png"), "-o", Path("src.png")}, "src.png"},
      {{"encode", Path("src.png"), "-o", Path("red.jpg"), "--figure", "1,1,5,5," + Path("red.jpg")},
       "red.jpg"},
      {{"pdf", Path("book.zip"), "-o", Path("book.zip")}, "book.zip"},
      {{"pdf", book, "-o", Path("book/000003.pdg")}, "book/000003.pdg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const QByteArray before = Read(QString::fromLatin1(c.input));
    // A non-empty starting file makes the comparison after the run mean something.
    ASSERT_FALSE(before.isEmpty());
    const ToolRun r = ZelkPdg(c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("is one of the inputs")) << r.err.toStdString();
    // A refusal gives exactly one stderr line.
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_EQ(Read(QString::fromLatin1(c.input)), before);
  }
}

// Two books' pages of the same name into one folder: the second would land
// on the first one's result. It is refused and named; the first stays.
TEST_F(ZelkPdgTest, PagesOfTheSameNameInOneFolderAreNotWrittenOverEachOther) {
  ASSERT_TRUE(QDir().mkpath(Path("a")));
  ASSERT_TRUE(QDir().mkpath(Path("b")));
  Write("a/000002.pdg", Read("plain.pdg"));
  // Sampling (25, 2) tells the two results apart: white comes from a/ and red from b/.
  Write("b/000002.pdg", Read("fig.pdg"));  // draws a red figure where a/ has paper
  const struct {
    QStringList args;
    const char* result;
  } cases[] = {
      {{"render", "--width", "37"}, "000002.png"},
      {{"render", "--width", "37", "--format", "ppm"}, "000002.ppm"},
      {{"decode", "--format", "png"}, "000002.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const QString out = Path("out");
    // The folder is emptied before each case, so every run starts without results.
    QDir(out).removeRecursively();
    const ToolRun r =
        ZelkPdg(c.args + QStringList{"-d", out, Path("a/000002.pdg"), Path("b/000002.pdg")});
    EXPECT_EQ(r.exitCode, 1);
    const QList<QByteArray> lines = r.err.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith(Path("b/000002.pdg").toUtf8() + ": ")) << lines[0].data();
    EXPECT_TRUE(lines[0].contains("already holds the result of " + Path("a/000002.pdg").toUtf8()))
        << lines[0].data();
    // Only a/'s result is there; b/'s page got no file of any name.
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{c.result});
    // The page from a/: paper where b/'s page has its red figure.
    const QImage written(QDir(out).filePath(c.result));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.pixel(25, 2), qRgb(255, 255, 255));
  }
  // Running again over the same folder replaces this run's own results.
  const ToolRun again =
      ZelkPdg({"render", "--width", "37", "-d", Path("out"), Path("a/000002.pdg")});
  // A file left by an earlier run is no conflict; only two results of the same run are.
  EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
}

// A record the decoder takes with a width or a height of 0: an empty page,
// as the viewer shows it. Made from a real page with the field cleared.
QByteArray EmptyPageRecord(size_t sizeField) {
  // Zeroes the two bytes at the given offset, either pdg::kWidthOffset or pdg::kHeightOffset.
  std::vector<uint8_t> record = PdgEncode(TestImage());
  record[sizeField] = 0;
  record[sizeField + 1] = 0;
  return ToBytes(record);
}

TEST_F(ZelkPdgTest, AnEmptyPageIsAPageNotARefusal) {
  Write("width_zero.pdg", EmptyPageRecord(pdg::kWidthOffset));
  Write("height_zero.pdg", EmptyPageRecord(pdg::kHeightOffset));
  for (const char* name : {"width_zero.pdg", "height_zero.pdg"}) {
    SCOPED_TRACE(name);
    const QByteArray page = Read(name);
    PdgDecode decoder;
    // The decoder accepts the record and returns 0.
    ASSERT_EQ(decoder.Decode(reinterpret_cast<const uint8_t*>(page.constData()),
                             static_cast<uint32_t>(page.size())),
              0);

    const ToolRun info = ZelkPdg({"info", Path(name)});
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    // Either cleared field reports the page as 0X0.
    EXPECT_EQ(info.out,
              QByteArray("File:") + name + "\t0X0\t1bit\tFormat:PDG\tType:00H\tFigures:0\n");

    const QString raw = Path(QString::fromLatin1(name) + ".raw");
    const ToolRun decoded = ZelkPdg({"decode", "--raw", Path(name), "-o", raw});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
    EXPECT_TRUE(QFile::exists(raw));
    // A raw decode of an empty page writes an existing file of zero bytes.
    EXPECT_EQ(QFileInfo(raw).size(), 0);

    const QString pbm = Path(QString::fromLatin1(name) + ".pbm");
    EXPECT_EQ(ZelkPdg({"decode", "--pbm", Path(name), "-o", pbm}).exitCode, 0);
    // The PBM is the header alone.
    EXPECT_EQ(Read(QString::fromLatin1(name) + ".pbm"), "P4\n0 0\n");

    // There is nothing to draw: those still fail, saying so.
    const ToolRun rendered = ZelkPdg({"render", "--width", "20", Path(name), "-o", Path("e.png")});
    EXPECT_EQ(rendered.exitCode, 1);
    EXPECT_TRUE(rendered.err.contains("empty page")) << rendered.err.toStdString();
  }
}

TEST_F(ZelkPdgTest, AJpegClaimingAHugePictureIsMeasuredFromItsHeader) {
  Write("claims_4096.jpg", test::JpegClaimingASquareOf(4096));
  const ToolRun info = ZelkPdg({"info", Path("claims_4096.jpg")});
  EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
  // The 4096 x 4096 size and 24 bits come from the JPEG header, which is all the file really
  // holds.
  EXPECT_TRUE(info.out.startsWith("File:claims_4096.jpg\t4096X4096\t24bit\tFormat:JPG\t"))
      << info.out.toStdString();
  const ToolRun thumb =
      ZelkPdg({"thumbnail", "-s", "64", Path("claims_4096.jpg"), Path("claims.png")});
  EXPECT_EQ(thumb.exitCode, 0) << thumb.err.toStdString();
  // A square picture at 64 gives 64 x 64.
  EXPECT_EQ(QImage(Path("claims.png")).size(), QSize(64, 64));
}

TEST_F(ZelkPdgTest, DpiStaysWithinItsBounds) {
  const QString book = Path("book");
  ASSERT_TRUE(QDir().mkpath(book));
  Write("book/000001.pdg", Read("plain.pdg"));
  const struct {
    const char* dpi;
    int exitCode;
  } cases[] = {{"10", 2}, {"49", 2}, {"50", 0}, {"4800", 0}, {"4801", 2}, {"300dpi", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    const QString pdf = Path("out.pdf");
    QFile::remove(pdf);
    const ToolRun r = ZelkPdg({"pdf", book, "-o", pdf, "--dpi", c.dpi});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    // The PDF exists only after a successful run.
    EXPECT_EQ(QFile::exists(pdf), c.exitCode == 0);
    if (c.exitCode == 2) {
      EXPECT_TRUE(r.err.contains("--dpi takes a whole number from 50 to 4800"));
    }
  }
  // The help names the bounds and standard output.
  const ToolRun help = ZelkPdg({"--help"});
  // --help exits 0 and prints to standard output.
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.contains("[--dpi N]")) << help.out.toStdString();
  EXPECT_TRUE(help.out.contains("50")) << help.out.toStdString();
  EXPECT_TRUE(help.out.contains("4800")) << help.out.toStdString();
  EXPECT_TRUE(help.out.contains("- for standard output")) << help.out.toStdString();
}

// --lang takes zh or en; anything else is a mistake, never a path swallowed.
TEST_F(ZelkPdgTest, TheLanguageOptionNeedsALanguage) {
  // Each case is missing a language: --lang followed by a path, --lang as the last argument, and
  // an unknown language in the = form.
  for (const QStringList& args : {QStringList{"list", "--lang", Path("book")},
                                  QStringList{"info", Path("plain.pdg"), "--lang"},
                                  QStringList{"--lang=fr", "info", Path("plain.pdg")}}) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    const ToolRun r = ZelkPdg(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.startsWith("zelk-pdg: --lang")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("usage: zelk-pdg info"));
    EXPECT_TRUE(r.out.isEmpty());
  }
  const ToolRun named = ZelkPdg({"list", "--lang", Path("book")});
  // The error names the argument it would not take as a language.
  EXPECT_TRUE(named.err.contains(Path("book").toUtf8())) << named.err.toStdString();
  // Given properly, it may stand anywhere.
  const ToolRun english = ZelkPdg({"info", "--lang", "en", Path("plain.pdg")});
  EXPECT_EQ(english.exitCode, 0) << english.err.toStdString();
  EXPECT_TRUE(english.out.startsWith("File:plain.pdg\t"));
}

// Messages follow the locale, the viewer's setting and --lang, the tool's
// own and those of the layers below alike (a ZIP book that is no archive).
TEST_F(ZelkPdgTest, MessagesFollowTheLocaleAndTheLanguageOption) {
  Write("broken.zip", "this is no archive");
  const QStringList list{"list", Path("broken.zip")};
  const QStringList unknown{"info", "--xml", Path("plain.pdg")};
  // Sets LC_ALL for the child run only, through the environment passed to ZelkPdg.
  const std::vector<std::pair<QString, QString>> chinese = {{"LC_ALL", "zh_CN.UTF-8"}};
  const struct {
    const char* name;
    QStringList extra;
    std::vector<std::pair<QString, QString>> environment;
    bool han;
  } cases[] = {
      {"English locale", {}, {}, false},
      {"Chinese locale", {}, chinese, true},
      {"Chinese locale, --lang en", {"--lang", "en"}, chinese, false},
      {"English locale, --lang zh", {"--lang=zh"}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun broken = ZelkPdg(list + c.extra, c.environment);
    EXPECT_EQ(broken.exitCode, 1);
    // Removing the path leaves only the message text to check for Han characters.
    const QString brokenText = QString::fromUtf8(broken.err).remove(Path("broken.zip"));
    EXPECT_EQ(HasHan(brokenText), c.han) << broken.err.toStdString();
    const ToolRun usage = ZelkPdg(unknown + c.extra, c.environment);
    EXPECT_EQ(usage.exitCode, 2);
    // The usage error must follow the same language as the listing error.
    EXPECT_EQ(HasHan(QString::fromUtf8(usage.err)), c.han) << usage.err.toStdString();
    EXPECT_TRUE(usage.err.contains("--xml"));
  }
  // The viewer's setting counts when there is no option.
  const QString config = QDir::homePath() + QStringLiteral("/.config/Zelk");
  ASSERT_TRUE(QDir().mkpath(config));
  {
    QFile settings(config + QStringLiteral("/Viewer.conf"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // Language=zh in the viewer's settings, with no option given and the default locale.
    settings.write("[Interface]\nLanguage=zh\n");
  }
  const ToolRun stored = ZelkPdg(unknown);
  // The settings file is removed before the expectation is checked, so later tests run without it.
  QFile::remove(config + QStringLiteral("/Viewer.conf"));
  EXPECT_TRUE(HasHan(QString::fromUtf8(stored.err))) << stored.err.toStdString();
}

TEST_F(ZelkPdgTest, VersionIsTheBuildsVersion) {
  const ToolRun r = ZelkPdg({"--version"});
  EXPECT_EQ(r.exitCode, 0);
  // One line: the program name, a space, kZelkVersion and a newline.
  EXPECT_EQ(r.out, QByteArray("zelk-pdg ") + kZelkVersion + "\n");
  EXPECT_TRUE(r.err.isEmpty());
}

}  // namespace
}  // namespace zelk
