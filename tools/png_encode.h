#pragma once

#include <QByteArray>
#include <QImage>

namespace zelk::tools {

// An opaque picture as an 8-bit RGB PNG file, written in one pass through
// zlib without Qt's image writers (which look through every image format
// plug-in first). Rows are coded with the Sub filter at zlib's fastest level:
// thumbnails are small, and their makers are started once per file. Empty for
// a null image.
QByteArray EncodePng(const QImage& image);

}  // namespace zelk::tools
