// Whole page files of any kind through the page loader: format detection,
// GIF and JPEG readers, PDG decoding, figures drawn over the page.

#include <QGuiApplication>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pages/page_loader.h"
#include "pages/page_render.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  zelk::PageLoadOptions options;
  // Keep a run's memory small; the cap's own handling is part of what runs.
  options.maxBytes = 64ll * 1024 * 1024;
  const zelk::DecodedPage decoded = zelk::DecodePage(bytes, options);
  if (decoded.Failed() && decoded.error.isEmpty()) std::abort();  // every refusal says why
  const zelk::TPageInfo& info = decoded.info;
  const zelk::PageModel& page = decoded.page;
  const QImage& picture = page.Picture();
  if (!picture.isNull() && picture.format() != QImage::Format_ARGB32 &&
      picture.format() != QImage::Format_RGB32)
    std::abort();
  // Both sizes the record reports are those of the page held.
  if (page.Width() != info.width || page.Height() != info.height) std::abort();
  if (!page.IsNull()) {
    zelk::RenderOptions render;
    render.smooth = true;
    const QImage shown = zelk::RenderPage(page, QSize(97, 131), render);
    if (shown.size() != QSize(97, 131)) std::abort();
  }
  return 0;
}
