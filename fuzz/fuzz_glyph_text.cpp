// Glyph texts as the collection server answers them: code page 936 bytes
// through the line splitter and the glyph reader, and the raster plotter on
// its own with any box.

#include <QString>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "platform/code_page.h"
#include "platform/errors.h"
#include "stroke/glyph_text.h"

namespace {

using namespace zelk::stroke;

void readGlyph(const QByteArray& bytes) {
  const QStringList lines = SplitLines(zelk::CodePage::fromGbk(bytes));
  for (const QString& line : lines)
    CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
  const GlyphReply reply = ParseGlyph(lines);
  if (reply.error.isEmpty()) {
    const QImage& p = reply.picture;
    // A cell of size 0 gives an empty picture, and that is no failure.
    CHECK(p.width() == p.height() && p.width() <= kMaxCellSize);
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x) {
        const QRgb c = p.pixel(x, y);
        CHECK(c == qRgb(255, 255, 255) || c == qRgb(0, 0, 255));
      }
  } else {
    CHECK(reply.picture.isNull());
    CHECK(reply.error == QString::fromUtf8(kTooFewLinesText) ||
          reply.error == QString::fromUtf8(kRowCountText) ||
          reply.error == QString::fromUtf8(kCellSizeText) ||
          reply.error == QString::fromLatin1(kIllegalRasterText));
  }
  try {
    const CodeCharacter c = CharacterForCode(reply.unicode);
    CHECK(c.applies == (reply.unicode.size() == 4 || reply.unicode.size() == 6));
    if (c.applies) CHECK(c.text.size() >= 1);
  } catch (const zelk::Error& e) {
    CHECK(!e.message().isEmpty());
  }
}

int32_t readInt(const uint8_t*& data, size_t& size) {
  int32_t v = 0;
  if (size >= 4) {
    std::memcpy(&v, data, 4);
    data += 4;
    size -= 4;
  }
  return v;
}

// Any box, rows from the rest of the input: the plot stays inside the grid
// and sets no more cells than the rows hold stroke bits.
void plotRaster(const uint8_t* data, size_t size) {
  const int w = readInt(data, size), h = readInt(data, size), x = readInt(data, size),
            y = readInt(data, size);
  const int n = static_cast<int>(static_cast<uint32_t>(readInt(data, size)) % (kMaxCellSize + 1));
  const QStringList rows =
      SplitLines(QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size)));
  long long bits = 0;
  for (const QString& row : rows)
    for (QChar c : row) {
      bool ok = false;
      const uint v = QString(c).toUInt(&ok, 16);
      if (ok) bits += std::popcount(v);
    }
  std::vector<std::uint8_t> grid(static_cast<size_t>(n) * static_cast<size_t>(n), 0);
  try {
    PlotRasterRows(rows, grid, h, w, x, y, n);
  } catch (const GlyphError& e) {
    CHECK(e.text == QString::fromLatin1(kIllegalRasterText));
  }
  long long set = 0;
  for (std::uint8_t cell : grid) {
    CHECK(cell <= 1);
    set += cell;
  }
  CHECK(set <= bits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the way in, so one corpus serves both.
  if (size > 0 && data[0] == 0xFF) {
    plotRaster(data + 1, size - 1);
    return 0;
  }
  readGlyph(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  return 0;
}
