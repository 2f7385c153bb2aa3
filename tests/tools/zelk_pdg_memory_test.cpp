// zelk-pdg's commands run in this process, so the heap they hold can be
// measured: raw and PBM files come from the decoder's rows and a render is
// drawn at its own size, so none of them holds a full-size 32-bit page.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

#include "codecs/pdg_encode.h"
#include "codecs/row_block_pool.h"
#include "testkit/allocation_peak.h"
#include "testkit/file_writes.h"
#include "testkit/page_fixtures.h"
#include "tools/pdg_commands.h"

namespace zelk {
namespace {

// A4 at 300 dpi: a 32-bit image of it takes 34.8 MB, its rows 1.1 MB.
constexpr int kWidth = 2480;
constexpr int kHeight = 3508;
constexpr long long kFullImageBytes = 4ll * kWidth * kHeight;

struct CountedRun {
  int status = -1;
  QString err;
  long long peak = 0;
};

// Runs zelk-pdg in this process, counting the most memory it held at once.
// Pixel blocks an earlier run left to the decoders' pool are freed first, so
// each run allocates its own, as a fresh process does.
CountedRun RunCounted(const QStringList& args) {
  RowBlockPool::Shared().Clear();
  CountedRun run;
  QString outText;
  run.peak = test::AllocationPeak([&] {
    QTextStream out(&outText);
    QTextStream err(&run.err);
    run.status = tools::RunZelkPdg(args, out, err);
  });
  return run;
}

// Stripes of ink every 64 rows and a red figure across the middle.
QByteArray A4Page() {
  BiLevelImage image;
  image.width = kWidth;
  image.height = kHeight;
  image.stride = (kWidth + 31) / 32 * 4;
  image.rows.assign(static_cast<size_t>(image.stride) * kHeight, 0xFF);
  for (int y = 0; y < kHeight; y += 64) {
    std::fill_n(image.rows.begin() + static_cast<ptrdiff_t>(y) * image.stride, image.stride, 0);
  }
  QImage red(400, 300, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "JPEG", 90);
  }
  PdgEncodeOptions options;
  options.figures.push_back(
      {200, 1500, 2200, 2000, std::vector<uint8_t>(jpeg.begin(), jpeg.end())});
  const std::vector<uint8_t> record = PdgEncode(image, options);
  return QByteArray(reinterpret_cast<const char*>(record.data()),
                    static_cast<qsizetype>(record.size()));
}

TEST(ZelkPdgMemoryTest, DecodeAndRenderHoldNoFullSizeImage) {
  if (!test::kCountsAllocations) GTEST_SKIP() << "this build cannot count allocations";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString page = dir.filePath(QStringLiteral("a4.pdg"));
  test::WriteFile(page, A4Page());
  const long long rowBytes = (kWidth + 31) / 32 * 4ll * kHeight;
  const struct {
    const char* name;
    QStringList args;
  } cases[] = {
      {"raw", {"decode", "--format", "raw", page, "-o", dir.filePath("a4.raw")}},
      {"pbm", {"decode", "--format", "pbm", page, "-o", dir.filePath("a4.pbm")}},
      {"render ppm",
       {"render", "--width", "900", "--format", "ppm", page, "-o", dir.filePath("a4.ppm")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CountedRun run = RunCounted(c.args);
    const long long peak = run.peak;
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // The rows themselves were held, so the count saw the work...
    EXPECT_GE(peak, rowBytes);
    // ...and a quarter of a 32-bit page is far more than rows, file and
    // figure (or the 900 x 1273 render) take together.
    EXPECT_LT(peak, kFullImageBytes / 4);
  }
}

// A JPEG page that claims 4096 x 4096 pixels (64 MiB at 32 bits) in a few
// hundred bytes: a thumbnail decodes it at 1/8 (512 x 512, 1 MiB) and the
// page's information needs only its header.
TEST(ZelkPdgMemoryTest, JpegThumbnailsAndInformationDecodeNoFullSizePicture) {
  if (!test::kCountsAllocations) GTEST_SKIP() << "this build cannot count allocations";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString page = dir.filePath(QStringLiteral("claims_4096.jpg"));
  test::WriteFile(page, test::JpegClaimingASquareOf(4096));
  constexpr long long kFullPicture = 4ll * 4096 * 4096;
  const struct {
    const char* name;
    QStringList args;
    long long limit;
  } cases[] = {
      {"thumbnail", {"thumbnail", "-s", "64", page, dir.filePath("thumb.png")}, kFullPicture / 16},
      {"info", {"info", page}, kFullPicture / 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CountedRun run = RunCounted(c.args);
    const long long peak = run.peak;
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, c.limit);
  }
}

}  // namespace
}  // namespace zelk
