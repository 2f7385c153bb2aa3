#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "pages/page_limits.h"

namespace zelk {

// A progressive stream of a real picture has about ten scans, and each scan
// is a pass over the whole picture's coefficients; a stream past this many is
// refused, so a few hundred bytes of scan headers cannot cost minutes.
inline constexpr int kMaxJpegScans = 100;

struct JpegReadOptions {
  // Pages are read for speed (fast integer transform, smoothing on); figures
  // inside PDG pages with the reader's defaults.
  bool fast = false;
  // Caps the picture and the reader's working memory together: a multi-scan
  // stream keeps every coefficient of the picture (2 bytes per sample) while
  // it is read.
  qint64 maxImageBytes = kMaxPageImageBytes;
  // When set, the picture is decoded at the smallest of 1/8, 1/4, 1/2 and full
  // size that still covers it, for pictures drawn shrunk into a rectangle.
  QSize coverSize = QSize();
  int maxScans = kMaxJpegScans;
  // Reads the header and makes the size checks, nothing more: `width`,
  // `height` and `tooLarge` are set, the picture stays null. For callers that
  // only measure a picture, or pass its stream on without decoding it, under
  // the same cap.
  bool sizeOnly = false;
};

struct JpegReadResult {
  QImage image;   // opaque Format_ARGB32; null on failure, and when sizeOnly
  QString error;  // the reader's own message on failure; empty on success
  bool tooLarge = false;
  int width = 0;  // as decoded (after scaling), also when too large
  int height = 0;
};

// Decodes a JPEG stream straight into a 32-bit page image. Never throws.
JpegReadResult ReadJpeg(const uint8_t* data, size_t size, const JpegReadOptions& options);

}  // namespace zelk
