#pragma once

#include <QString>
#include <QtGlobal>

namespace zelk {

// The largest 32-bit page image made (a full-size composition, a JPEG or GIF
// page). A PDG page may claim up to 65535 x 65535 pixels (16 GiB at 32 bits);
// pages past this are refused with a message instead of failing an
// allocation.
inline constexpr qint64 kMaxPageImageBytes = 512ll * 1024 * 1024;

// The most decoded data one page may hold: its bi-level plane and figures, or
// its colour picture. The same figure as above, so the refusal message reads
// the same.
inline constexpr qint64 kMaxPageDataBytes = kMaxPageImageBytes;

bool PageImageFits(qint64 width, qint64 height, qint64 maxBytes = kMaxPageImageBytes);
QString PageTooLargeText(qint64 width, qint64 height);

}  // namespace zelk
