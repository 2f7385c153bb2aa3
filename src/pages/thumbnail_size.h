#pragma once

#include <QSize>

namespace zelk {

// The size of a `longerSide` thumbnail of a `page`-sized page: the longer side
// exactly `longerSide`, the other in proportion and at least one pixel. The
// page list and the thumbnailer programs share it.
QSize ThumbnailSize(const QSize& page, int longerSide);

}  // namespace zelk
