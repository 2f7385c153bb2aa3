#pragma once

namespace zelk {

// The size of a `longerSide` thumbnail of a `width` x `height` page: the
// longer side exactly `longerSide`, the other in proportion and at least one
// pixel. 0 x 0 for an empty page or a size that is not positive.
void ThumbnailExtent(int width, int height, int longerSide, int* thumbWidth, int* thumbHeight);

}  // namespace zelk
