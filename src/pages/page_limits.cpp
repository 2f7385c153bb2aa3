#include "pages/page_limits.h"

#include <QCoreApplication>

namespace zelk {

bool PageImageFits(qint64 width, qint64 height, qint64 maxBytes) {
  if (width < 0 || height < 0) return false;
  // Both factors are at most 65535 for a PDG page; check before multiplying
  // anyway, since GIF and JPEG headers may claim more.
  if (width != 0 && height > maxBytes / 4 / width) return false;
  return width * height * 4 <= maxBytes;
}

QString PageTooLargeText(qint64 width, qint64 height) {
  return QCoreApplication::translate("Pages", "页面太大, 无法显示: %1 X %2 像素 (最多 %3 MB)")
      .arg(width)
      .arg(height)
      .arg(kMaxPageImageBytes / (1024 * 1024));
}

}  // namespace zelk
