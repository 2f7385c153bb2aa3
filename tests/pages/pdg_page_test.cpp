#include "pages/pdg_page.h"

#include <gtest/gtest.h>

#include "codecs/g4_encode.h"
#include "codecs/pdg_decode.h"
#include "codecs/pdg_record.h"
#include "codecs/row_block_pool.h"
#include "testkit/page_fixtures.h"

namespace zelk {
namespace {

using test::BiLevel;
using test::PdgPage;

PdgPageBuild Build(const QByteArray& record, qint64 maxBytes = kMaxPageDataBytes) {
  return BuildPdgPage(reinterpret_cast<const uint8_t*>(record.constData()),
                      static_cast<size_t>(record.size()), maxBytes);
}

// A record whose header claims `width` x `height` over an empty data area:
// the decoder would leave every row black.
QByteArray ClaimedSize(uint16_t width, uint16_t height) {
  QByteArray record = PdgPage(BiLevel(8, 1, [](int, int) { return false; }));
  record[pdg::kWidthOffset] = char(width & 0xFF);
  record[pdg::kWidthOffset + 1] = char(width >> 8);
  record[pdg::kHeightOffset] = char(height & 0xFF);
  record[pdg::kHeightOffset + 1] = char(height >> 8);
  test::PutU32(record, pdg::kDataLengthOffset, 0);
  return record;
}

TEST(BuildPdgPage, KeepsTheDecodersRowsAndDecodesTheFigures) {
  PdgEncodeOptions options;
  options.figures.push_back({4, 2, 12, 6, test::JpegBytes(test::Solid(8, 4, qRgb(0, 0, 255)))});
  const QByteArray record = PdgPage(BiLevel(40, 9, [](int x, int y) { return x == y; }), options);
  const PdgPageBuild build = Build(record);
  ASSERT_TRUE(build.model.IsBiLevel());
  EXPECT_FALSE(build.tooLarge);
  EXPECT_EQ(build.figureCount, 1);
  const BiLevelPlane& plane = *build.model.Plane();
  EXPECT_EQ(plane.width, 40);
  EXPECT_EQ(plane.height, 9);
  EXPECT_EQ(plane.stride, 8);
  EXPECT_EQ(plane.Row(3)[0], 0xEF);  // 11101111: pixel 3 black
  EXPECT_EQ(plane.Row(0)[1], 0xFF);
  ASSERT_EQ(build.model.Figures().size(), 1u);
  EXPECT_EQ(build.model.Figures()[0].rect, QRect(4, 2, 8, 4));
  EXPECT_GT(qBlue(build.model.Figures()[0].picture.pixel(3, 2)), 200);
  EXPECT_EQ(build.model.ByteSize(), 8 * 9 + 8 * 4 * 4);
}

TEST(BuildPdgPage, RefusedRecordsAreEmptyPagesNotErrors) {
  QByteArray record = ClaimedSize(65535, 65535);
  record[0] = 'G';  // no longer a page record
  const PdgPageBuild build = Build(record, 1024);
  EXPECT_TRUE(build.model.IsNull());
  EXPECT_FALSE(build.tooLarge);
  EXPECT_EQ(build.model.ByteSize(), 0);
}

TEST(BuildPdgPage, SizeCapCountsTheDecodedPlaneFromTheHeader) {
  // 64 pixels wide: 8 bytes a row.
  const struct {
    uint16_t width, height;
    qint64 cap;
    bool tooLarge;
  } cases[] = {
      {64, 100, 800, false},
      {64, 100, 799, true},
      {65, 100, 1200, false},  // 65 pixels take 12 bytes a row
      {65, 100, 1199, true},
      // 16 GiB at 32 bits, 512 MiB at one bit: refused from the header.
      {65535, 65535, 64ll << 20, true},
  };
  for (const auto& c : cases) {
    const PdgPageBuild build = Build(ClaimedSize(c.width, c.height), c.cap);
    EXPECT_EQ(build.tooLarge, c.tooLarge) << c.width << " x " << c.height << " / " << c.cap;
    EXPECT_EQ(build.width, c.width);
    EXPECT_EQ(build.height, c.height);
    EXPECT_EQ(build.model.IsNull(), c.tooLarge);
  }
  // At the default cap the largest page a record can claim is 512 MiB less
  // 8 KiB at one bit: it fits, where its 32-bit image never could.
  EXPECT_LE(qint64{PdgDecode::StrideFor(65535)} * 65535, kMaxPageDataBytes);
  EXPECT_FALSE(PageImageFits(65535, 65535));
  // The decoder's own pixel limit refuses it all the same, and that is
  // reported as too large, not shown as an empty page.
  const PdgPageBuild huge = Build(ClaimedSize(65535, 65535), kMaxPageDataBytes);
  EXPECT_TRUE(huge.tooLarge);
  EXPECT_EQ(huge.width, 65535);
  EXPECT_TRUE(huge.model.IsNull());
}

bool Stripes(int x, int y) { return (x / 3 + y / 2) % 2 == 0; }

// Coding a record as Group 4 refuses what decoding it refuses, with the
// same size and flags, and codes the rows decoding gives.
TEST(CodePdgPlaneGroup4, RefusesAsDecodePdgPlaneAndCodesItsRows) {
  QByteArray notARecord = PdgPage(BiLevel(40, 3, Stripes));
  notARecord[0] = 'G';
  const struct {
    QByteArray record;
    qint64 cap;
    const char* what;
  } cases[] = {
      {PdgPage(BiLevel(333, 217, Stripes)), kMaxPageDataBytes, "a page"},
      {ClaimedSize(40, 3), kMaxPageDataBytes, "data that runs out: black rows"},
      {ClaimedSize(64, 100), 799, "past the cap"},
      {ClaimedSize(65535, 65535), kMaxPageDataBytes, "past the decoder's pixels"},
      {ClaimedSize(0, 5), kMaxPageDataBytes, "no width"},
      {ClaimedSize(7, 0), kMaxPageDataBytes, "no height"},
      {notARecord, kMaxPageDataBytes, "not a page record"},
  };
  std::vector<uint8_t> buffer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto* data = reinterpret_cast<const uint8_t*>(c.record.constData());
    const auto size = static_cast<size_t>(c.record.size());
    const PdgPlaneDecode decoded = DecodePdgPlane(data, size, c.cap);
    const PdgGroup4Code code = CodePdgPlaneGroup4(data, size, c.cap, buffer);
    EXPECT_EQ(code.tooLarge, decoded.tooLarge);
    EXPECT_EQ(code.refused, decoded.refused || (!decoded.tooLarge && !decoded.plane.rows));
    EXPECT_EQ(code.failed, decoded.rowsFailed);
    EXPECT_EQ(code.width, decoded.width);
    EXPECT_EQ(code.height, decoded.height);
    const BiLevelPlane& plane = decoded.plane;
    const std::vector<uint8_t> rows =
        plane.rows ? EncodeGroup4(plane.rows.get(), static_cast<int32_t>(plane.stride), plane.width,
                                  plane.height, static_cast<size_t>(plane.ByteSize()))
                   : std::vector<uint8_t>{};
    EXPECT_EQ(std::vector<uint8_t>(code.coded.begin(), code.coded.end()), rows);
  }
}

TEST(BuildPdgPage, FigureThatWouldPassTheCapIsCountedAndLeftOut) {
  PdgEncodeOptions options;
  options.figures.push_back({0, 0, 8, 8, test::JpegBytes(test::Solid(16, 16, qRgb(255, 0, 0)))});
  const QByteArray record = PdgPage(BiLevel(32, 8, [](int, int) { return false; }), options);
  // The plane takes 32 bytes, the figure 16 x 16 x 4 = 1024.
  const PdgPageBuild fits = Build(record, 32 + 1024);
  EXPECT_EQ(fits.model.Figures().size(), 1u);
  const PdgPageBuild over = Build(record, 32 + 1023);
  EXPECT_FALSE(over.tooLarge);
  EXPECT_EQ(over.figureCount, 1);
  EXPECT_TRUE(over.model.Figures().empty());
  EXPECT_EQ(over.model.Width(), 32);
}

TEST(BuildPdgPage, APageThatGoesLeavesItsBlocksToTheNextPageOfItsSize) {
  RowBlockPool& pool = RowBlockPool::Shared();
  pool.Clear();
  PdgEncodeOptions options;
  options.figures.push_back(
      {0, 0, 300, 200, test::JpegBytes(test::Solid(300, 200, qRgb(0, 0, 255)))});
  const QByteArray record =
      PdgPage(BiLevel(2000, 600, [](int x, int y) { return (x ^ y) % 7 == 0; }), options);
  PdgPageBuild first = Build(record);
  ASSERT_TRUE(first.model.IsBiLevel());
  ASSERT_EQ(first.model.Figures().size(), 1u);
  const uint8_t* rows = first.model.Plane()->rows.get();
  const uchar* pixels = first.model.Figures()[0].picture.constBits();

  // A copy of the picture still in use keeps its block; the rows go back.
  QImage picture = first.model.Figures()[0].picture;
  first = {};
  EXPECT_EQ(pool.KeptBlocks(), 1);
  picture = QImage();
  EXPECT_EQ(pool.KeptBlocks(), 2);

  const PdgPageBuild second = Build(record);
  EXPECT_EQ(pool.KeptBlocks(), 0);
  EXPECT_EQ(second.model.Plane()->rows.get(), rows);
  EXPECT_EQ(second.model.Figures()[0].picture.constBits(), pixels);
  // Written over whole: the same pixels as a page decoded into fresh memory.
  pool.Clear();
  const PdgPageBuild fresh = Build(record);
  EXPECT_NE(fresh.model.Plane()->rows.get(), rows);
  const BiLevelPlane& a = *second.model.Plane();
  const BiLevelPlane& b = *fresh.model.Plane();
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(a.rows.get()), a.ByteSize()),
            QByteArray(reinterpret_cast<const char*>(b.rows.get()), b.ByteSize()));
  EXPECT_EQ(second.model.Figures()[0].picture, fresh.model.Figures()[0].picture);
}

}  // namespace
}  // namespace zelk
