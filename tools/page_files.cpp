/*
 * Writes page results through OutputFile. WriteOutput opens the target, runs a caller's writer on
 * the open device, then commits, or cancels on failure, and words the reason. The raw, PBM and PPM
 * writers feed it rows built block by block in WriteRows, so no whole-page copy is made. PNG hands
 * the device to QImage. FittedSize works out the drawn size of a page for a requested width and an
 * optional height.
 */
#include "tools/page_files.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/output_file.h"

namespace zelk::tools {
namespace {

// Rows go out in blocks of about this many bytes.
constexpr qsizetype kBlockBytes = 256 * 1024;

bool WriteAll(QIODevice& file, const char* data, qsizetype size) {
  return file.write(data, size) == size;
}

// Writes `header`, then `height` rows of `rowBytes`, each made into the block
// by `makeRow(y, out)`.
template <typename MakeRow>
bool WriteRows(QIODevice& file, const QByteArray& header, int height, qsizetype rowBytes,
               MakeRow makeRow) {
  if (!WriteAll(file, header.constData(), header.size())) return false;
  // An empty plane or image gets its header and nothing else.
  if (height <= 0 || rowBytes <= 0) return true;
  // For example, a 1000-pixel PPM row is 3000 bytes, and 262144 / 3000 gives 87 rows per block. A
  // row wider than a block still gets a block of one row.
  const int rowsPerBlock = static_cast<int>(std::max<qsizetype>(1, kBlockBytes / rowBytes));
  // The block is reused for every pass. A last, shorter pass writes only its `rows` rows, so
  // leftover bytes from the pass before never reach the file.
  std::vector<char> block(static_cast<size_t>(rowsPerBlock * rowBytes));
  for (int y = 0; y < height; y += rowsPerBlock) {
    const int rows = std::min(rowsPerBlock, height - y);
    for (int i = 0; i < rows; ++i) {
      makeRow(y + i, reinterpret_cast<uint8_t*>(block.data()) + i * rowBytes);
    }
    if (!WriteAll(file, block.data(), rows * rowBytes)) return false;
  }
  return true;
}

}  // namespace

QString CannotWriteText(const QString& path, const QString& reason) {
  return QCoreApplication::translate("ZelkPdg", "无法写入 %1：%2").arg(path, reason);
}

bool WriteOutput(const QString& path, QString* error,
                 const std::function<bool(QIODevice& file)>& write) {
  OutputFile file(path);
  QString reason;
  // An open failure takes the device's own error text; nothing is written, so nothing is
  // cancelled.
  if (!file.open(QIODevice::WriteOnly)) {
    reason = file.errorString();
  } else if (!write(file)) {
    // A writer can stop without a failed write: an encoder that refused.
    reason = file.writeFailed() ? file.errorString()
                                : QCoreApplication::translate("ZelkPdg", "无法编码图像");
    // Cancelling keeps a partly written result from being put in place of the target.
    file.cancelWriting();
  } else if (file.commit()) {
    return true;
  } else {
    reason = file.errorString();
  }
  *error = CannotWriteText(path, reason);
  return false;
}

bool WriteRawRows(const QString& path, const BiLevelPlane& plane, QString* error) {
  return WriteOutput(path, error, [&](QIODevice& file) {
    // A plane without rows (an empty page) gives an empty file, which counts as written.
    return plane.rows == nullptr ||
           WriteAll(file, reinterpret_cast<const char*>(plane.rows.get()), plane.ByteSize());
  });
}

bool WritePbm(const QString& path, const BiLevelPlane& plane, QString* error) {
  const QByteArray header =
      QStringLiteral("P4\n%1 %2\n").arg(plane.width).arg(plane.height).toLatin1();
  // PBM rows are packed to whole bytes, not to the plane's stride. For width 13, rowBytes is 2 and
  // the mask is 0xF8, which keeps the 5 pixel bits of the last byte and clears its 3 padding bits.
  const qsizetype rowBytes = (plane.width + 7) / 8;
  const uint8_t lastMask =
      plane.width % 8 == 0 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - plane.width % 8));
  return WriteOutput(path, error, [&](QIODevice& file) {
    // With no rows the height is taken as 0, so only the header is written and Row is never
    // called.
    const int height = plane.rows == nullptr ? 0 : plane.height;
    return WriteRows(file, header, height, rowBytes, [&](int y, uint8_t* out) {
      const uint8_t* row = plane.Row(y);
      // Only the first rowBytes of each plane row are read, so the stride padding is left out.
      // Inversion turns the plane's 1 = white into PBM's 1 = black.
      for (qsizetype i = 0; i < rowBytes; ++i) out[i] = static_cast<uint8_t>(~row[i]);
      out[rowBytes - 1] &= lastMask;
    });
  });
}

bool WritePpm(const QString& path, const QImage& image, QString* error) {
  // Any 32-bit image is used as it is, including one with alpha. qRed, qGreen and qBlue then read
  // the colour and drop the alpha.
  const QImage rgb32 = image.depth() == 32 ? image : image.convertToFormat(QImage::Format_RGB32);
  const QByteArray header =
      QStringLiteral("P6\n%1 %2\n255\n").arg(rgb32.width()).arg(rgb32.height()).toLatin1();
  const int width = rgb32.width();
  return WriteOutput(path, error, [&](QIODevice& file) {
    return WriteRows(file, header, rgb32.height(), qsizetype{width} * 3, [&](int y, uint8_t* out) {
      const auto* in = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y));
      for (int x = 0; x < width; ++x, out += 3) {
        out[0] = static_cast<uint8_t>(qRed(in[x]));
        out[1] = static_cast<uint8_t>(qGreen(in[x]));
        out[2] = static_cast<uint8_t>(qBlue(in[x]));
      }
    });
  });
}

bool WritePng(const QString& path, const QImage& image, QString* error) {
  return WriteOutput(path, error, [&](QIODevice& file) { return image.save(&file, "PNG"); });
}

QSize FittedSize(const QSize& page, int width, int height) {
  if (page.isEmpty() || width <= 0) return {};
  const int64_t pw = page.width();
  const int64_t ph = page.height();
  const auto scaled = [](int64_t side, int64_t to, int64_t from) {
    // Rounds to the nearest pixel and never goes below 1. For a 2000 x 3000 page at width 500, the
    // height is (3000 * 500 + 1000) / 2000 = 750.
    return static_cast<int>(std::max<int64_t>(1, (side * to + from / 2) / from));
  };
  // Width-bound unless the proportional height would pass `height`.
  if (height <= 0 || int64_t{width} * ph <= int64_t{height} * pw) {
    return {width, scaled(ph, width, pw)};
  }
  return {scaled(pw, height, ph), height};
}

}  // namespace zelk::tools
