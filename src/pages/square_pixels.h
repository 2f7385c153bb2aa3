#pragma once

#include <QtGlobal>

#include "pages/page_model.h"

namespace zelk {

// How many times each row of a bi-level page of this resolution is shown so
// that its pixels come out square: a fax page of standard resolution (204 x
// 98 dpi) shows each row twice. 1 when the pixels are square or nearly so,
// taller than wide, or the resolution is not known; at most 4.
int RowRepeatForSquarePixels(double xDpi, double yDpi);

// `plane` with each row `times` over; empty when that is past `maxBytes`.
BiLevelPlane RepeatRows(const BiLevelPlane& plane, int times, qint64 maxBytes);

}  // namespace zelk
