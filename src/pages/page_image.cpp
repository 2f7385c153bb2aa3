#include "pages/page_image.h"

#include <cstring>
#include <memory>

namespace zelk {
namespace {

// A pooled image's block starts with a header: the block's size and its
// pool. 16 bytes keep the pixels 16-byte aligned.
struct BlockHeader {
  size_t bytes;
  RowBlockPool* pool;
};
constexpr size_t kBlockHeader = 16;
static_assert(sizeof(BlockHeader) <= kBlockHeader);

void GiveBackBlock(void* info) {
  auto* block = static_cast<uint8_t*>(info);
  BlockHeader header;
  std::memcpy(&header, block, sizeof header);
  header.pool->GiveBack(std::unique_ptr<uint8_t[]>(block), header.bytes);
}

}  // namespace

QRgb PixelFromColourValue(qint32 bbggrr) {
  const quint32 v = static_cast<quint32>(bbggrr);
  return qRgb(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

void ApplyPageColours(QImage& image, QRgb ink, QRgb paper) {
  ink |= 0xFF000000u;
  paper |= 0xFF000000u;
  const bool mapPaper = paper != kPageWhite;
  const bool mapInk = ink != kPageBlack;
  if (image.isNull() || (!mapPaper && !mapInk)) return;
  if (image.format() != QImage::Format_ARGB32) image.convertTo(QImage::Format_ARGB32);
  const int width = image.width();
  for (int y = 0; y < image.height(); ++y) {
    auto* px = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      if (px[x] == kPageWhite) {
        if (mapPaper) px[x] = paper;
      } else if (px[x] == kPageBlack) {
        if (mapInk) px[x] = ink;
      }
    }
  }
}

QImage PooledImage(int width, int height, QImage::Format format, RowBlockPool& pool) {
  if (width <= 0 || height <= 0) return {};
  const qsizetype bytesPerLine = qsizetype{width} * 4;
  const BlockHeader header{
      kBlockHeader + static_cast<size_t>(bytesPerLine) * static_cast<size_t>(height), &pool};
  std::unique_ptr<uint8_t[]> block = pool.Take(header.bytes);
  if (!block) return {};
  std::memcpy(block.get(), &header, sizeof header);
  uint8_t* raw = block.get();
  QImage image(raw + kBlockHeader, width, height, bytesPerLine, format, GiveBackBlock, raw);
  // The image owns the block from here on, and gives it back when it goes.
  if (!image.isNull()) block.release();
  return image;
}

RowBlockPool& PagePartPixels() {
  // About two screens of 256-pixel tiles.
  static RowBlockPool pool(48, size_t{16} << 20);
  return pool;
}

}  // namespace zelk
