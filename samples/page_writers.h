#pragma once

#include <QByteArray>
#include <QImage>

namespace zelk::samples {

// A baseline JPEG of `image` (RGB). With `jfif` false the stream carries no
// JFIF segment, as some scanners write it.
QByteArray WriteJpeg(const QImage& image, int quality = 85, bool jfif = true);

// A GIF of `image`, reduced to at most 256 colours. `gif89a` false writes
// the older version tag "GIF87a".
QByteArray WriteGif(const QImage& image, bool gif89a = true);

}  // namespace zelk::samples
