#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "pages/page_loader.h"
#include "pages/page_render.h"
#include "platform/errors.h"
#include "testkit/allocation_peak.h"
#include "testkit/odd_files.h"
#include "testkit/page_fixtures.h"
#include "testkit/reference_composition.h"

namespace zelk {
namespace {

using test::BiLevel;
using test::PdgPage;

constexpr QRgb kRed = 0xFFFF0000u;

// A 16 x 8 page, black on its left half.
QByteArray LeftHalfPage(uint8_t type = 0) {
  PdgEncodeOptions options;
  options.typeCode = type;
  return PdgPage(BiLevel(16, 8, [](int x, int) { return x < 8; }), options);
}

// A page record and the page held, loaded as the reading session loads a
// page read into memory: the skip rule, then the decode by the file's name,
// whose value updates
// the record; a failed decode is thrown after that.
PageLoadResult LoadInto(const QString& path, const QByteArray& data, bool force,
                        const PageLoadOptions& options, TPageInfo& info, PageModel& model) {
  if (PageLoadSkips(path, force, info)) return PageLoadResult::Skipped;
  DecodedPage decoded = DecodePage(data, options, SplitPagePath(path).fileName);
  decoded.UpdateRecord(info, path);
  switch (decoded.status) {
    case DecodedPage::Status::Failed:
      throw Error(decoded.error);
    case DecodedPage::Status::EmptyFile:
      return PageLoadResult::EmptyFile;
    case DecodedPage::Status::OutsideDecoder:
      return PageLoadResult::OutsideDecoder;
    case DecodedPage::Status::Decoded:
      break;
  }
  model = std::move(decoded.page);
  return PageLoadResult::Shown;
}

struct Loaded {
  TPageInfo info;
  PageModel model;
  RenderOptions colours;
  PageLoadResult load(const QString& path, const QByteArray& data, bool force = false,
                      const PageLoadOptions& options = {}) {
    return LoadInto(path, data, force, options, info, model);
  }
  // The page at full size as it is shown with `colours`.
  QImage image() const { return ComposePage(model, colours); }
  // Which decoded page is held: the plane's or the picture's identity.
  qint64 key() const {
    return model.IsBiLevel() ? reinterpret_cast<qint64>(model.Plane()) : model.Picture().cacheKey();
  }
};

TEST(DetectPageFormat, LooksForGif89aFromByteZeroAndJfifFromByteSix) {
  const struct {
    QByteArray header;
    PageFormat format;
  } cases[] = {
      {"GIF89a\x01\x00", PageFormat::Gif},
      {"xxGIF89a", PageFormat::Gif},  // anywhere in the text from byte 0
      {"GIF87a\x01\x00", PageFormat::Pdg},
      {QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11), PageFormat::Jpeg},
      {QByteArray("\xFF\xD8\xFF\xE1\x00\x10"
                  "Exif\x00",
                  11),
       PageFormat::Pdg},
      {"abJFIF", PageFormat::Pdg},  // before byte 6
      {QByteArray("GIF\x00"
                  "89a",
                  7),
       PageFormat::Pdg},                                 // the zero ends the text
      {QByteArray(16, 'x') + "JFIF", PageFormat::Jpeg},  // bytes 16 to 19
      {QByteArray(17, 'x') + "JFIF", PageFormat::Pdg},   // past the 20 bytes
      {"HH", PageFormat::Pdg},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DetectPageFormat(c.header), c.format) << c.header.toHex().toStdString();
  }
}

TEST(SplitPagePath, FolderKeepsItsDelimiter) {
  const PagePathParts parts = SplitPagePath(QStringLiteral("/books/a/000001.pdg"));
  EXPECT_EQ(parts.folder, QStringLiteral("/books/a/"));
  EXPECT_EQ(parts.fileName, QStringLiteral("000001.pdg"));
}

TEST(DecodePage, PdgPageBecomesBlackAndWhitePixelsAndTheRecordIsFilled) {
  Loaded page;
  ASSERT_EQ(page.load("/b/000001.pdg", LeftHalfPage(0x1A)), PageLoadResult::Shown);
  EXPECT_EQ(page.info,
            (TPageInfo{"/b/", "000001.pdg", 16, 8, 1, 0, 0x1A, "PDG", PageDamage::None, -1}));
  ASSERT_EQ(page.image().size(), QSize(16, 8));
  EXPECT_EQ(page.image().format(), QImage::Format_ARGB32);
  EXPECT_EQ(page.image().pixel(7, 3), kPageBlack);
  EXPECT_EQ(page.image().pixel(8, 3), kPageWhite);
}

TEST(DecodePage, SamePageIsSkippedUnlessForcedAndOtherFoldersLoad) {
  Loaded page;
  ASSERT_EQ(page.load("/b/000001.pdg", LeftHalfPage()), PageLoadResult::Shown);
  const qint64 shown = page.key();
  // Different bytes under the same path: the skip rule does not look at them.
  EXPECT_EQ(page.load("/b/000001.pdg", QByteArray("GIF89a")), PageLoadResult::Skipped);
  EXPECT_EQ(page.key(), shown);
  EXPECT_EQ(page.info.formatName, QStringLiteral("PDG"));

  EXPECT_EQ(page.load("/b/000001.pdg", LeftHalfPage(7), true), PageLoadResult::Shown);
  EXPECT_NE(page.key(), shown);
  EXPECT_EQ(page.info.typeCode, 7);

  EXPECT_EQ(page.load("/c/000001.pdg", LeftHalfPage(9)), PageLoadResult::Shown);
  EXPECT_EQ(page.info.folder, QStringLiteral("/c/"));
  EXPECT_EQ(page.info.typeCode, 9);
  // The comparison is exact: another letter case is another page.
  EXPECT_EQ(page.load("/C/000001.pdg", LeftHalfPage(10)), PageLoadResult::Shown);
}

TEST(DecodePage, PageOddWidthShowsItsLastColumn) {
  Loaded page;
  const QByteArray record =
      PdgPage(BiLevel(1001, 3, [](int x, int y) { return x == 1000 || (y == 1 && x == 0); }));
  ASSERT_EQ(page.load("/b/wide.pdg", record), PageLoadResult::Shown);
  ASSERT_EQ(page.image().width(), 1001);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(page.image().pixel(1000, y), kPageBlack) << y;
  EXPECT_EQ(page.image().pixel(999, 0), kPageWhite);
  EXPECT_EQ(page.image().pixel(0, 1), kPageBlack);
}

TEST(DecodePage, EmptyFileTakesTheNameAndChangesNothingElse) {
  Loaded page;
  ASSERT_EQ(page.load("/b/000001.pdg", LeftHalfPage(5)), PageLoadResult::Shown);
  const qint64 shown = page.key();
  EXPECT_EQ(page.load("/d/empty.pdg", QByteArray()), PageLoadResult::EmptyFile);
  EXPECT_EQ(page.info,
            (TPageInfo{"/d/", "empty.pdg", 16, 8, 1, 0, 5, "PDG", PageDamage::None, -1}));
  EXPECT_EQ(page.key(), shown);
}

TEST(DecodePage, Gif87aAndJpegWithoutJfifTakeThePdgPathQuietly) {
  const QImage picture = test::Solid(20, 10, qRgb(0, 128, 0));
  for (const QByteArray& data :
       {samples::WriteGif(picture, false), samples::WriteJpeg(picture, 90, false)}) {
    Loaded page;
    page.model = PageModel(test::Solid(3, 3, kRed));
    EXPECT_NO_THROW(EXPECT_EQ(page.load("/b/p.pdg", data), PageLoadResult::Shown));
    EXPECT_EQ(page.info.formatName, QStringLiteral("PDG"));
    EXPECT_EQ(page.info.bitsPerPixel, 1);
    EXPECT_TRUE(page.image().isNull());
    EXPECT_EQ(page.info.width, 0);
    EXPECT_EQ(page.info.typeCode, static_cast<quint8>(data[15]));
  }
}

QByteArray Saved(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format, 100)) << format;
  return bytes;
}

// A page of an image book (a name not ending in .pdg) is read by what it
// is: a GIF89a (an older GIF keeps the page-file rule), any JPEG, a PNG, BMP, TIFF or WebP picture.
// The same bytes named .pdg keep the page-file rule.
TEST(DecodePage, ImageBookPagesAreReadByWhatTheyAre) {
  const QRgb green = qRgb(0, 128, 0);
  const QImage picture = test::Solid(20, 10, green);
  const struct {
    const char* name;
    QByteArray data;
    PageFormat format;
    const char* formatName;
  } cases[] = {
      {"p.gif", samples::WriteGif(picture, true), PageFormat::Gif, "GIF"},
      {"p.jpg", samples::WriteJpeg(picture, 90, false), PageFormat::Jpeg, "JPG"},
      {"p.png", Saved(picture, "PNG"), PageFormat::Picture, "PNG"},
      {"p.bmp", Saved(picture, "BMP"), PageFormat::Picture, "BMP"},
      // A colour TIFF page: a picture through the TIFF path.
      {"p.tif", Saved(picture, "TIFF"), PageFormat::Tiff, "TIFF"},
      {"p.webp", Saved(picture, "WEBP"), PageFormat::Picture, "WEBP"},
      {"p.PDG", Saved(picture, "PNG"), PageFormat::Pdg, "PDG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DetectPageFormat(c.data, QString::fromLatin1(c.name)), c.format);
    Loaded page;
    ASSERT_EQ(page.load(QStringLiteral("/b/") + QString::fromLatin1(c.name), c.data),
              PageLoadResult::Shown);
    EXPECT_EQ(page.info.formatName, QString::fromLatin1(c.formatName));
    if (c.format == PageFormat::Pdg) {
      EXPECT_TRUE(page.image().isNull());
      continue;
    }
    EXPECT_EQ(page.info.width, 20);
    EXPECT_EQ(page.info.height, 10);
    EXPECT_EQ(page.info.figureCount, 1);
    const QRgb shown = page.image().pixel(10, 5);
    EXPECT_NEAR(qRed(shown), qRed(green), 4);
    EXPECT_NEAR(qGreen(shown), qGreen(green), 4);
    EXPECT_NEAR(qBlue(shown), qBlue(green), 4);
  }

  // The cap holds for pictures as for every page: the record stays as it was.
  Loaded page;
  PageLoadOptions small;
  small.maxBytes = 1000;
  try {
    page.load(QStringLiteral("/b/big.png"), Saved(test::Solid(100, 100, kRed), "PNG"), false,
              small);
    ADD_FAILURE() << "a picture past the cap loaded";
  } catch (const Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("100 X 100"))) << e.message().toStdString();
  }
  EXPECT_EQ(page.info, TPageInfo());
}

TEST(DecodePage, GifAndJpegPagesAreDecodedAndNeverRecoloured) {
  const RenderOptions red{kRed, 0xFF00FF00u, true, {}};
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int x = 0; x < 20; ++x) {
    for (int y = 0; y < 30; ++y) picture.setPixel(x, y, qRgb(0, 0, 0));
  }
  {
    Loaded page;
    page.colours = red;
    const QByteArray gif = samples::WriteGif(picture);
    ASSERT_EQ(page.load("/b/g.pdg", gif), PageLoadResult::Shown);
    EXPECT_EQ(page.info, (TPageInfo{"/b/", "g.pdg", 40, 30, 8, 1, static_cast<quint8>(gif[15]),
                                    "GIF", PageDamage::None, -1}));
    EXPECT_EQ(page.image().format(), QImage::Format_ARGB32);
    EXPECT_EQ(page.image().pixel(5, 5), kPageBlack);
    EXPECT_EQ(page.image().pixel(35, 5), kPageWhite);
  }
  {
    Loaded page;
    page.colours = red;
    const QByteArray jpeg = samples::WriteJpeg(picture, 95);
    ASSERT_EQ(page.load("/b/j.pdg", jpeg), PageLoadResult::Shown);
    EXPECT_EQ(page.info, (TPageInfo{"/b/", "j.pdg", 40, 30, 24, 1, static_cast<quint8>(jpeg[15]),
                                    "JPG", PageDamage::None, -1}));
    EXPECT_LT(qGray(page.image().pixel(5, 5)), 20);
    EXPECT_GT(qGray(page.image().pixel(35, 5)), 235);
    EXPECT_EQ(qAlpha(page.image().pixel(5, 5)), 255);
  }
}

TEST(DecodePage, UndecodableGifReportsWithTheRecordNamingTheNewPage) {
  Loaded page;
  ASSERT_EQ(page.load("/b/000001.pdg", LeftHalfPage()), PageLoadResult::Shown);
  const qint64 shown = page.key();
  EXPECT_THROW(page.load("/b/bad.pdg", QByteArray("GIF89a\x10\x00\x10\x00 broken", 17)), Error);
  EXPECT_EQ(page.info.fileName, QStringLiteral("bad.pdg"));
  EXPECT_EQ(page.info.formatName, QStringLiteral("GIF"));
  EXPECT_EQ(page.info.bitsPerPixel, 8);
  EXPECT_EQ(page.info.width, 16);  // still the shown page's size
  EXPECT_EQ(page.key(), shown);
}

TEST(DecodePage, InkAndPaperColoursApplyToPdgPagesButFiguresKeepTheirs) {
  PdgEncodeOptions options;
  options.figures.push_back({12, 0, 16, 4, test::JpegBytes(test::Solid(8, 8, qRgb(0, 0, 0)))});
  const QByteArray record = PdgPage(BiLevel(16, 8, [](int x, int) { return x < 8; }), options);
  Loaded page;
  page.colours = {kRed, 0xFFFFFFC0u, true, {}};
  ASSERT_EQ(page.load("/b/p.pdg", record), PageLoadResult::Shown);
  EXPECT_EQ(page.image().pixel(2, 2), kRed);
  EXPECT_EQ(page.image().pixel(10, 6), 0xFFFFFFC0u);
  // The figure's black stays black.
  EXPECT_LT(qGray(page.image().pixel(14, 2)), 16);
  EXPECT_NE(page.image().pixel(14, 2), kRed);
  EXPECT_EQ(page.info.figureCount, 1);
}

TEST(DecodePage, OutsideDecoderLeavesTheImageToTheBridge) {
  Loaded page;
  page.model = PageModel(test::Solid(3, 3, kRed));
  PageLoadOptions outside;
  outside.builtInDecoder = false;
  EXPECT_EQ(page.load("/b/p.pdg", LeftHalfPage(), false, outside), PageLoadResult::OutsideDecoder);
  EXPECT_EQ(page.info.formatName, QStringLiteral("PDG"));
  EXPECT_EQ(page.image().size(), QSize(3, 3));
  // GIF pages do not go to it.
  EXPECT_EQ(page.load("/b/g.pdg", samples::WriteGif(test::Solid(4, 4, kRed)), false, outside),
            PageLoadResult::Shown);
}

// One value for the page, its information and its error: the record takes
// from it as far as the decode went, and the page shown before stays in the
// fields the decode did not reach.
TEST(DecodePage, TheRecordTakesWhatTheDecodeLearntAndKeepsTheRest) {
  TPageInfo before;
  before.folder = QStringLiteral("/old/");
  before.fileName = QStringLiteral("old.pdg");
  before.width = 11;
  before.height = 22;
  before.bitsPerPixel = 24;
  before.figureCount = 7;
  before.typeCode = 9;
  before.formatName = QStringLiteral("JPG");
  before.damage = PageDamage::RowsFailed;
  PageLoadOptions outside;
  outside.builtInDecoder = false;
  PageLoadOptions small;
  small.maxBytes = 1000;
  const QByteArray gif = samples::WriteGif(test::Solid(5, 4, kRed));
  const struct {
    const char* name;
    QByteArray data;
    PageLoadOptions options;
    DecodedPage::Status status;
    bool error;
    // The record after, from `before`, as the decode leaves it.
    std::function<void(TPageInfo&)> expect;
  } cases[] = {
      {"decoded PDG",
       LeftHalfPage(0x1A),
       {},
       DecodedPage::Status::Decoded,
       false,
       [](TPageInfo& r) {
         r.folder = "/b/", r.fileName = "p.pdg", r.width = 16, r.height = 8;
         r.bitsPerPixel = 1, r.figureCount = 0, r.typeCode = 0x1A, r.formatName = "PDG";
         r.damage = PageDamage::None;
       }},
      {"empty file",
       QByteArray(),
       {},
       DecodedPage::Status::EmptyFile,
       false,
       [](TPageInfo& r) { r.folder = "/b/", r.fileName = "p.pdg"; }},
      {"for the outside decoder", LeftHalfPage(0x1A), outside, DecodedPage::Status::OutsideDecoder,
       false,
       [](TPageInfo& r) {
         r.folder = "/b/", r.fileName = "p.pdg", r.bitsPerPixel = 1, r.typeCode = 0x1A;
         r.formatName = "PDG", r.damage = PageDamage::None;
       }},
      {"GIF the reader refuses",
       gif.left(20),
       {},
       DecodedPage::Status::Failed,
       true,
       [&](TPageInfo& r) {
         r.folder = "/b/", r.fileName = "p.pdg", r.bitsPerPixel = 8, r.figureCount = 1;
         r.typeCode = static_cast<quint8>(gif[15]), r.formatName = "GIF";
       }},
      {"too large", PdgPage(BiLevel(100, 100, [](int, int) { return false; })), small,
       DecodedPage::Status::Failed, true, [](TPageInfo&) {}},  // nothing changes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedPage decoded = DecodePage(c.data, c.options);
    EXPECT_EQ(decoded.status, c.status);
    EXPECT_EQ(decoded.error.isEmpty(), !c.error);
    EXPECT_EQ(decoded.page.IsNull(), c.status != DecodedPage::Status::Decoded);
    TPageInfo record = before;
    decoded.UpdateRecord(record, QStringLiteral("/b/p.pdg"));
    TPageInfo expected = before;
    c.expect(expected);
    EXPECT_EQ(record, expected);
  }
}

TEST(DecodePage, PageTooLargeReportsAndLeavesEverythingAsItWas) {
  Loaded page;
  ASSERT_EQ(page.load("/b/000001.pdg", LeftHalfPage(3)), PageLoadResult::Shown);
  const TPageInfo before = page.info;
  const qint64 shown = page.key();
  PageLoadOptions small;
  // Less than any of the three pages' decoded data: a 100 x 100 bi-level
  // plane takes 1,300 bytes or more.
  small.maxBytes = 1000;
  const QImage picture = test::Solid(100, 100, kRed);
  for (const QByteArray& data : {PdgPage(BiLevel(100, 100, [](int, int) { return false; })),
                                 samples::WriteGif(picture), samples::WriteJpeg(picture)}) {
    try {
      page.load("/b/big.pdg", data, false, small);
      ADD_FAILURE() << "a page past the cap loaded";
    } catch (const Error& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("100 X 100"))) << e.message().toStdString();
    }
    EXPECT_EQ(page.info, before);
    EXPECT_EQ(page.key(), shown);
  }
}

// Two figure entries, the second patched in by hand.
QByteArray TwoFigurePage(uint32_t secondOffset, uint32_t secondLength) {
  PdgEncodeOptions options;
  options.figures.push_back({0, 0, 8, 8, test::JpegBytes(test::Solid(8, 8, qRgb(0, 0, 255)))});
  options.figures.push_back({8, 0, 16, 8, test::JpegBytes(test::Solid(8, 8, qRgb(255, 0, 0)))});
  QByteArray record = PdgPage(BiLevel(16, 8, [](int, int) { return false; }), options);
  if (secondOffset != 0) {
    test::PutU32(record, 140 + 20 + 12, secondOffset == 1 ? record.size() : secondOffset);
    test::PutU32(record, 140 + 20 + 16, secondLength);
  }
  return record;
}

TEST(DrawPageFigures, CountsEntriesAndDrawsOnlyStreamsInsideTheRecord) {
  {
    Loaded page;  // both figures drawn
    ASSERT_EQ(page.load("/b/p.pdg", TwoFigurePage(0, 0)), PageLoadResult::Shown);
    EXPECT_EQ(page.info.figureCount, 2);
    EXPECT_GT(qBlue(page.image().pixel(3, 3)), 200);
    EXPECT_GT(qRed(page.image().pixel(12, 3)), 200);
    EXPECT_LT(qBlue(page.image().pixel(12, 3)), 60);
  }
  {
    Loaded page;  // entry 1 at the record's size: counted, not drawn
    ASSERT_EQ(page.load("/b/p.pdg", TwoFigurePage(1, 100)), PageLoadResult::Shown);
    EXPECT_EQ(page.info.figureCount, 2);
    EXPECT_GT(qBlue(page.image().pixel(3, 3)), 200);
    EXPECT_EQ(page.image().pixel(12, 3), kPageWhite);
  }
  {
    Loaded page;  // entry 0 no longer in use: the table ends at once
    QByteArray record = TwoFigurePage(0, 0);
    test::PutU32(record, 140, 2);
    ASSERT_EQ(page.load("/b/p.pdg", record), PageLoadResult::Shown);
    EXPECT_EQ(page.info.figureCount, 0);
    EXPECT_EQ(page.image().pixel(3, 3), kPageWhite);
    EXPECT_EQ(page.image().pixel(12, 3), kPageWhite);
  }
}

TEST(DrawPageFigures, StreamRunningPastTheRecordIsSkippedAndTheTableGoesOn) {
  QByteArray record = TwoFigurePage(0, 0);
  // Entry 0's stream now runs one byte past the end.
  const uint32_t offset0 = static_cast<uint8_t>(record[152]) |
                           (static_cast<uint8_t>(record[153]) << 8) |
                           (static_cast<uint8_t>(record[154]) << 16);
  test::PutU32(record, 140 + 16, static_cast<uint32_t>(record.size()) - offset0 + 1);
  Loaded page;
  ASSERT_EQ(page.load("/b/p.pdg", record), PageLoadResult::Shown);
  EXPECT_EQ(page.info.figureCount, 2);
  EXPECT_EQ(page.image().pixel(3, 3), kPageWhite);
  EXPECT_GT(qRed(page.image().pixel(12, 3)), 200);
}

TEST(DrawPageFigures, AFigureIsDecodedNoLargerThanItsRectangleNeeds) {
  // 1600 x 1200 pixels (7.3 MiB at 32 bits) for a 64 x 48 corner of the page.
  PdgEncodeOptions options;
  options.figures.push_back({0, 0, 64, 48, test::JpegBytes(test::Solid(1600, 1200, 0xFF0000FFu))});
  const QByteArray record = PdgPage(BiLevel(128, 96, [](int, int) { return false; }), options);
  QImage image = test::Solid(128, 96, kPageWhite);
  int count = 0;
  const long long peak = test::AllocationPeak([&] {
    count = test::DrawPageFigures(reinterpret_cast<const uint8_t*>(record.constData()),
                                  static_cast<size_t>(record.size()), image);
  });
  EXPECT_EQ(count, 1);
  EXPECT_GT(qBlue(image.pixel(32, 24)), 200);
  EXPECT_LT(qRed(image.pixel(32, 24)), 60);
  EXPECT_EQ(image.pixel(100, 80), kPageWhite);
  if (test::kCountsAllocations) {
    EXPECT_LT(peak, 1 << 20);
  }
}

// Tiny files that claim huge pictures end in the page-too-large error before
// anything near the claimed size is allocated. A GIF gets half the cap, since
// the reader may keep a second image of a frame's size.
TEST(DecodePage, HugeClaimsAreRefusedBeforeAllocating) {
  // 340 bytes claiming 65535 x 65535 pixels: a 512 MiB row block.
  QByteArray pdg = PdgPage(BiLevel(8, 8, [](int, int) { return false; }));
  pdg.resize(340);  // the header alone, no data
  test::PutU32(pdg, 28, 0);
  for (int at : {16, 18}) pdg[at] = pdg[at + 1] = '\xFF';
  struct Case {
    const char* name;
    QByteArray data;
    const char* size;
  };
  for (const Case& c :
       {Case{"pdg", pdg, "65535 X 65535"},
        // 67 bytes in the wild; its picture alone is just under the cap.
        Case{"gif", test::TinyGif(11585, 11585, false), "11585 X 11585"},
        Case{"cmyk", test::ProgressiveStream(11585, 11585, 4, 2, true), "11585 X 11585"}}) {
    SCOPED_TRACE(c.name);
    Loaded page;
    QString error;
    const long long peak = test::AllocationPeak([&] {
      try {
        page.load(QStringLiteral("/b/hostile.pdg"), c.data);
      } catch (const Error& e) {
        error = e.message();
      }
    });
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.size))) << error.toStdString();
    EXPECT_TRUE(page.image().isNull());
    EXPECT_LT(peak, 4 << 20);
  }
}

// A GIF with transparency is laid over white in its own pixels: near the cap,
// a second full-size image would double the page's memory.
TEST(DecodePage, TransparentGifIsLaidOverWhiteWithoutASecondImage) {
  Loaded page;
  const long long peak = test::AllocationPeak(
      [&] { page.load(QStringLiteral("/b/g.pdg"), test::TinyGif(1500, 1500, true)); });
  ASSERT_EQ(page.image().size(), QSize(1500, 1500));
  EXPECT_EQ(page.image().format(), QImage::Format_ARGB32);
  EXPECT_EQ(page.image().pixel(0, 0), kRed);
  EXPECT_EQ(page.image().pixel(1, 0), kPageWhite);
  EXPECT_EQ(page.image().pixel(1499, 1499), kPageWhite);
  const long long picture = 1500ll * 1500 * 4;
  if (test::kCountsAllocations) {
    EXPECT_LT(peak, picture * 3 / 2);
  }
}

TEST(ReadPageFile, ReadsWholeFilesAndReportsMissingOnes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("a.pdg"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(LeftHalfPage());
  file.close();
  EXPECT_EQ(ReadPageFile(path), LeftHalfPage());
  try {
    ReadPageFile(dir.filePath(QStringLiteral("missing.pdg")));
    ADD_FAILURE() << "no error for a missing file";
  } catch (const Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("missing.pdg")));
  }
}

// Only a regular file (or a link to one) is a page, read no further than its
// size when opened: a FIFO is refused, not waited on, and a device is never
// read.
TEST(ReadPageFile, RefusesFilesThatAreNotRegular) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString page = dir.filePath(QStringLiteral("a.pdg"));
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(LeftHalfPage());
  file.close();
  const QString linked = dir.filePath(QStringLiteral("linked.pdg"));
  ASSERT_TRUE(test::MakeLink(page, linked));
  EXPECT_EQ(ReadPageFile(linked), LeftHalfPage());

  const QString fifo = dir.filePath(QStringLiteral("fifo.pdg"));
  const QString device = dir.filePath(QStringLiteral("null.pdg"));
  ASSERT_TRUE(test::MakeFifo(fifo));
  ASSERT_TRUE(test::MakeLink(QStringLiteral("/dev/null"), device));
  for (const QString& path : {fifo, device}) {
    test::FifoFeeder feeder(fifo, LeftHalfPage());
    try {
      ReadPageFile(path);
      ADD_FAILURE() << "no error for " << path.toStdString();
    } catch (const Error& e) {
      EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
  }
}

// A page whose name is not UTF-8 is listed under its code page 936 text and
// read by the bytes of its name.
TEST(ReadPageFile, ReadsPagesListedFromNamesThatAreNotUtf8) {
  test::RawNamedDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray raw = "\xB7\xE2\xC3\xE6.pdg";  // 封面.pdg in code page 936
  ASSERT_TRUE(test::WriteRawNamed(QFile::encodeName(dir.path()) + '/' + raw, LeftHalfPage()));
  EXPECT_EQ(ReadPageFile(dir.filePath(QStringLiteral("封面.pdg"))), LeftHalfPage());
}

}  // namespace
}  // namespace zelk

namespace zelk {
namespace {

// Damaged pages from anywhere, one named damage each: every one ends in a
// page (possibly empty) or an error, never a crash or a read outside the data
// (ASan watches), and a page held always has the size its record reports.
// Random damage at volume is the fuzz target's job (fuzz_page_load).
enum class Outcome { EmptyPage, Page, Error };

TEST(DecodePage, NamedDamageEndsInAPageOrAnError) {
  PdgEncodeOptions options;
  options.figures.push_back({2, 2, 30, 30, test::JpegBytes(test::Solid(16, 16, qRgb(0, 90, 0)))});
  options.figures.push_back({30, 2, 60, 30, test::JpegBytes(test::Solid(16, 16, qRgb(90, 0, 0)))});
  const QByteArray pdg =
      test::PdgPage(test::BiLevel(64, 48, [](int x, int y) { return (x * y) % 5 == 0; }), options);
  const QByteArray jpeg = samples::WriteJpeg(test::Solid(40, 30, qRgb(10, 20, 30)));
  const QByteArray gif = samples::WriteGif(test::Solid(40, 30, qRgb(10, 20, 30)));
  const auto with = [](QByteArray data, qsizetype at, uint32_t value) {
    test::PutU32(data, at, value);
    return data;
  };
  const auto scrambled = [](QByteArray data, qsizetype from, qsizetype count) {
    for (qsizetype i = from; i < from + count && i < data.size(); ++i)
      data[i] = static_cast<char>(0xA5 ^ (i * 37));
    return data;
  };
  const struct {
    const char* name;
    QByteArray data;
    Outcome outcome;
  } cases[] = {
      {"pdg cut in its fax data", pdg.left(360), Outcome::EmptyPage},
      {"pdg cut in its last figure", pdg.left(pdg.size() - 40), Outcome::Page},
      {"pdg data length past the end", with(pdg, 28, 0x7FFFFFF0u), Outcome::EmptyPage},
      {"pdg header length past the end", with(pdg, 24, 0xFFFFFFF0u), Outcome::EmptyPage},
      {"pdg fax data scrambled", scrambled(pdg, 340, 64), Outcome::Page},
      {"pdg figure stream past the end", with(pdg, 140 + 16, 0x7FFFFFF0u), Outcome::Page},
      {"pdg figure stream scrambled", scrambled(pdg, pdg.size() - 200, 120), Outcome::Page},
      {"jpeg cut after its header", jpeg.left(200), Outcome::Error},
      {"jpeg start of frame scrambled", scrambled(jpeg, 150, 20), Outcome::Error},
      {"gif cut in its image data", gif.left(gif.size() - 20), Outcome::Page},
      {"gif screen scrambled", scrambled(gif, 6, 4), Outcome::Error},
  };
  for (const auto& c : cases) {
    TPageInfo info;
    PageModel page;
    Outcome outcome = Outcome::Error;
    try {
      if (LoadInto("/b/p.pdg", c.data, true, {}, info, page) == PageLoadResult::Shown)
        outcome = page.IsNull() ? Outcome::EmptyPage : Outcome::Page;
    } catch (const Error& e) {
      EXPECT_FALSE(e.message().isEmpty()) << c.name;
    }
    EXPECT_EQ(outcome, c.outcome) << c.name;
    // An empty page is one the decoder refused, and the record says so.
    EXPECT_EQ(info.damage, outcome == Outcome::EmptyPage ? PageDamage::Refused : PageDamage::None)
        << c.name;
    if (outcome == Outcome::Page) {
      EXPECT_EQ(page.Size(), QSize(info.width, info.height)) << c.name;
    }
  }
}

}  // namespace
}  // namespace zelk
