// TIFF files through the TIFF page reader: libtiff's reading of the
// directories, our fax decoder on the strips, the strips libtiff decodes,
// the pages a TIFF book cuts out of a file, and the page loader on them.

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "books/tiff_file.h"
#include "pages/page_loader.h"
#include "pages/tiff_page.h"

namespace {

// Keep a run's memory small; the cap's own handling is part of what runs.
constexpr qint64 kCap = 64ll * 1024 * 1024;

void CheckPage(const QByteArray& bytes) {
  const zelk::TiffPlaneDecode plane = zelk::DecodeTiffPlane(bytes, kCap);
  if (plane.status == zelk::TiffPlaneDecode::Status::BiLevel) {
    const zelk::BiLevelPlane& p = plane.plane;
    if (!p.rows || p.width != plane.width || p.height != plane.height || p.width <= 0 ||
        p.height <= 0 || p.stride < (p.width + 7) / 8 || p.ByteSize() > kCap)
      std::abort();
  }
  if (plane.status == zelk::TiffPlaneDecode::Status::Failed && plane.error.isEmpty())
    std::abort();  // every refusal says why
  if (const auto strip = zelk::FindTiffGroup4Strip(bytes)) {
    // The strip a PDF would get lies inside the file, of a bi-level page.
    if (strip->offset < 0 || strip->length <= 0 || strip->offset + strip->length > bytes.size() ||
        plane.status == zelk::TiffPlaneDecode::Status::NotBiLevel)
      std::abort();
  }
  zelk::PageLoadOptions options;
  options.maxBytes = kCap;
  const zelk::DecodedPage decoded = zelk::DecodePage(bytes, options, QStringLiteral("page.tif"));
  if (decoded.Failed() && decoded.error.isEmpty()) std::abort();
  if (decoded.page.Width() != decoded.info.width || decoded.page.Height() != decoded.info.height)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  CheckPage(bytes);
  // The pages of a multi-page file as a TIFF book hands them over.
  QString problem;
  const std::unique_ptr<zelk::TiffReader> reader =
      zelk::TiffReader::OpenBytes(bytes, kCap, &problem);
  if (!reader) {
    if (problem.isEmpty()) std::abort();
    return 0;
  }
  for (const quint64 offset : reader->pageOffsets(8)) {
    const std::optional<QByteArray> page =
        zelk::ExtractTiffDirectory(*reader, offset, kCap, &problem);
    if (!page) {
      if (problem.isEmpty()) std::abort();
      continue;
    }
    if (!zelk::IsTiffData(*page)) std::abort();
    CheckPage(*page);
  }
  return 0;
}
