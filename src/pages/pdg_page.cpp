#include "pages/pdg_page.h"

#include <algorithm>
#include <limits>

#include "codecs/pdg_decode.h"
#include "codecs/pdg_figures.h"
#include "codecs/pdg_record.h"
#include "pages/jpeg_reader.h"

namespace zelk {
namespace {

std::vector<PageFigure> ReadFigures(const uint8_t* data, size_t size, qint64 budget, int* count) {
  const PdgFigureTable table = ReadPdgFigureTable(data, size);
  *count = table.count;
  std::vector<PageFigure> figures;
  for (const PdgFigure& figure : table.figures) {
    if (!figure.drawable || figure.offset >= size || figure.length > size - figure.offset) {
      continue;
    }
    // The rectangle runs from (left, top) up to (right, bottom), not including them.
    const QRect rect(figure.left, figure.top, figure.right - figure.left,
                     figure.bottom - figure.top);
    if (rect.isEmpty()) continue;
    JpegReadResult read = ReadJpeg(data + figure.offset, figure.length, {false, budget});
    if (read.image.isNull()) continue;
    budget -= read.image.sizeInBytes();
    figures.push_back({rect, std::move(read.image)});
  }
  return figures;
}

uint32_t RecordSize(size_t size) {
  return static_cast<uint32_t>(std::min<size_t>(size, std::numeric_limits<uint32_t>::max()));
}

// Marks `out` too large, with the record's size, when the decoder would take
// the record but its plane would take more than `maxBytes`.
template <class Out>
bool PastTheCap(const uint8_t* data, size_t size, qint64 maxBytes, Out& out) {
  if (!PdgDecode::AcceptsRecord(data, RecordSize(size))) return false;
  const int width = pdg::ReadU16(data + pdg::kWidthOffset);
  const int height = pdg::ReadU16(data + pdg::kHeightOffset);
  const qint64 planeBytes = static_cast<qint64>(PdgDecode::StrideFor(width)) * height;
  if (planeBytes <= maxBytes) return false;
  out.tooLarge = true;
  out.width = width;
  out.height = height;
  return true;
}

}  // namespace

PdgPlaneDecode DecodePdgPlane(const uint8_t* data, size_t size, qint64 maxBytes) {
  PdgPlaneDecode out;
  if (PastTheCap(data, size, maxBytes, out)) return out;
  PdgDecode decoder;
  const bool failed = decoder.Decode(data, RecordSize(size)) != 0;
  if (failed && decoder.GetBits() == nullptr) {
    // A size the decoder takes from the header and then refuses is past its
    // own pixel limit: too large, like a plane past the cap.
    out.tooLarge = decoder.GetWidth() > 0;
    out.refused = !out.tooLarge;
    if (out.tooLarge) {
      out.width = decoder.GetWidth();
      out.height = decoder.GetHeight();
    }
    return out;
  }
  out.rowsFailed = failed;
  out.plane.width = decoder.GetWidth();
  out.plane.height = decoder.GetHeight();
  out.plane.stride = decoder.GetStride();
  out.plane.rows = decoder.TakeBits();
  out.width = out.plane.width;
  out.height = out.plane.height;
  return out;
}

PdgGroup4Code CodePdgPlaneGroup4(const uint8_t* data, size_t size, qint64 maxBytes,
                                 std::vector<uint8_t>& buffer) {
  PdgGroup4Code out;
  if (PastTheCap(data, size, maxBytes, out)) return out;
  PdgDecode decoder;
  out.coded = decoder.EncodeGroup4(data, RecordSize(size), buffer);
  out.width = decoder.GetWidth();
  out.height = decoder.GetHeight();
  if (out.coded.empty()) {
    // Past the decoder's own pixel limit, as DecodePdgPlane has it.
    out.tooLarge = out.width > 0 && int64_t{out.width} * out.height > PdgDecode::kMaxPixels;
    out.refused = !out.tooLarge && (out.width == 0 || out.height == 0);
    out.failed = !out.tooLarge && !out.refused;
  }
  return out;
}

PdgPageBuild BuildPdgPage(const uint8_t* data, size_t size, qint64 maxBytes) {
  PdgPageBuild build;
  PdgPlaneDecode decoded = DecodePdgPlane(data, size, maxBytes);
  build.refused = decoded.refused;
  build.tooLarge = decoded.tooLarge;
  build.rowsFailed = decoded.rowsFailed;
  build.width = decoded.width;
  build.height = decoded.height;
  if (decoded.plane.rows == nullptr) {
    // A refused page is not an error: it shows as an empty page, its
    // figure entries counted.
    if (decoded.refused) build.figureCount = ReadPdgFigureTable(data, size).count;
    return build;
  }
  std::vector<PageFigure> figures =
      ReadFigures(data, size, maxBytes - decoded.plane.ByteSize(), &build.figureCount);
  build.model = PageModel(std::move(decoded.plane), std::move(figures));
  return build;
}

}  // namespace zelk
