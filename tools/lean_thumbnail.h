#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelk::tools {

// The thumbnail of a PDG page record without Qt: the page's rows shrunk as
// the viewer shrinks them with smoothing, in its default colours, its JPEG
// figures drawn over them, as a PNG whose longer side is `longerSide`
// pixels. It takes only the plain case, a record the built-in decoder
// decodes whole whose figures all decode; it returns nothing for everything
// else (GIF or JFIF data, a refused, damaged, empty or huge page, a figure
// that fails or is progressive), which the full thumbnail command then makes
// or refuses with its message.
std::vector<uint8_t> LeanPdgThumbnail(const uint8_t* data, size_t size, int longerSide);

}  // namespace zelk::tools
