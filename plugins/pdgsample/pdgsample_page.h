#pragma once

#include <QImage>
#include <QString>

namespace zelk::pdgsample {

// The largest page this decoder renders, in bytes of 32-bit pixels.
inline constexpr qint64 kMaxPageBytes = 512ll * 1024 * 1024;
// The largest page file it reads.
inline constexpr qint64 kMaxFileBytes = 256ll * 1024 * 1024;

// Reads and renders a PDG page file at full size: the bi-level page in black
// and white with its JPEG figures drawn over it. A null image when the file
// cannot be read or holds no page. Safe to run on any thread.
QImage RenderPageFile(const QString& path);

}  // namespace zelk::pdgsample
