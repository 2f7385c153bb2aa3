// Whole page files of any kind through the page loader: format detection,
// GIF and JPEG readers, PDG decoding, figures drawn over the page.

#include <QGuiApplication>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pages/page_loader.h"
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
  options.maxImageBytes = 64ll * 1024 * 1024;
  zelk::TPageInfo info;
  QImage image;
  try {
    zelk::LoadPageData(QStringLiteral("/fuzz/page.pdg"), bytes, true, options, info, image);
  } catch (const zelk::Error& e) {
    if (e.message().isEmpty()) std::abort();  // every refusal says why
  }
  if (!image.isNull() && image.format() != QImage::Format_ARGB32 &&
      image.format() != QImage::Format_RGB32)
    std::abort();
  return 0;
}
