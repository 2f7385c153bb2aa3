#pragma once

#include <QRect>

#include "pages/page_model.h"

namespace zelk {

// The part of a page that holds its ink, in page pixels: the box around
// every mark but dust. Dust is an isolated speck (a cluster of a few ink
// pixels far from any other ink) or a thin scanner edge (a dark strip lying
// along a side of the page). Figures always count as ink. A colour picture's
// ink is every pixel that differs clearly from its paper: the most common
// colour of the picture. Empty when the page holds no ink.
QRect PageInkBox(const PageModel& page);

// The rectangle a trimmed page shows: the ink box with a small even border
// (a fiftieth of the page's shorter side, 4 pixels at least) kept within the
// page; the whole page when it holds no ink.
QRect TrimmedPageRect(const PageModel& page);

// `rect` of `page` (kept within the page) as a page of its own: plane rows
// and figures moved with it, a picture copied. A null page for an empty rect.
PageModel CropPage(const PageModel& page, const QRect& rect);

}  // namespace zelk
