/*
 * Renders a PDG page file to an ARGB32 image. The file is read whole and decoded by PdgDecode into
 * 1-bit rows. Each drawable figure in the record's figure table is then loaded as JPEG and painted
 * over its rectangle. A missing, empty or oversized file, a failed decode, or an oversized page
 * gives a null image; a figure that fails to load is skipped.
 */
#include "pdgsample/pdgsample_page.h"

#include <QFile>
#include <QPainter>
#include <climits>
#include <cstring>

#include "codecs/pdg_decode.h"
#include "codecs/pdg_figures.h"

namespace zelk::pdgsample {
namespace {

QByteArray readPageFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return {};
  return file.readAll();
}

}  // namespace

QImage RenderPageFile(const QString& path) {
  const QByteArray data = readPageFile(path);
  if (data.isEmpty()) return {};
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
  const auto size = static_cast<uint32_t>(data.size());

  PdgDecode decoder;
  if (decoder.Decode(bytes, size) != 0) return {};
  const int width = decoder.GetWidth();
  const int height = decoder.GetHeight();
  // Four bytes per ARGB32 pixel, counted in 64 bits so the product cannot overflow int.
  if (width <= 0 || height <= 0 || qint64{width} * height * 4 > kMaxPageBytes) return {};

  QImage rows(width, height, QImage::Format_Mono);
  if (rows.isNull()) return {};
  rows.setColorTable({0xFF000000u, 0xFFFFFFFFu});  // bit 1 is white
  // Only the bytes holding the width's bits are copied, so 13 pixels take 2 bytes whatever the
  // decoder's stride.
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  for (int y = 0; y < height; ++y) {
    std::memcpy(rows.scanLine(y), decoder.GetBits() + static_cast<size_t>(y) * decoder.GetStride(),
                rowBytes);
  }
  QImage page = rows.convertToFormat(QImage::Format_ARGB32);

  const PdgFigureTable table = ReadPdgFigureTable(bytes, data.size());
  QPainter painter(&page);
  // Source mode makes figure pixels replace the page's pixels instead of blending with them.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const PdgFigure& f : table.figures) {
    // From (left, top) up to (right, bottom), not including them.
    const QRect target(f.left, f.top, f.right - f.left, f.bottom - f.top);
    if (!f.drawable || target.isEmpty() || f.length > static_cast<uint32_t>(INT_MAX)) continue;
    QImage figure;
    if (!figure.loadFromData(bytes + f.offset, static_cast<int>(f.length), "JPEG")) continue;
    painter.drawImage(target, figure);
  }
  return page;
}

}  // namespace zelk::pdgsample
