#pragma once

#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "pages/page_limits.h"

namespace zelk {

struct JpegReadOptions {
  // Pages are read for speed (fast integer transform, smoothing on); figures
  // inside PDG pages with the reader's defaults.
  bool fast = false;
  qint64 maxImageBytes = kMaxPageImageBytes;
};

struct JpegReadResult {
  QImage image;   // opaque Format_ARGB32; null on failure
  QString error;  // the reader's own message on failure
  bool tooLarge = false;
  int width = 0;  // from the header, also when the picture was too large
  int height = 0;
};

// Decodes a JPEG stream straight into a 32-bit page image. Never throws.
JpegReadResult ReadJpeg(const uint8_t* data, size_t size, const JpegReadOptions& options);

}  // namespace zelk
