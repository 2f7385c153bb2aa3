#pragma once

#include <QRgb>

namespace zelk {

// Page pixels are 32-bit words, every one opaque (alpha FFh).
inline constexpr QRgb kPageBlack = 0xFF000000u;
inline constexpr QRgb kPageWhite = 0xFFFFFFFFu;

}  // namespace zelk
