#pragma once

#include <QColor>

#include "codecs/pdg_encode.h"

namespace zelk::bench {

// An A4 page at 300 dpi.
inline constexpr int kPageWidth = 2480;
inline constexpr int kPageHeight = 3508;

// Ten-and-a-half point text at 300 dpi (44 pixels), lines 66 pixels apart,
// 2 cm margins: about 2,000 characters drawn from the whole CJK block with a
// CJK font, thresholded to bi-level rows (1 = white). `seed` picks the
// characters. Needs a QGuiApplication.
BiLevelImage RenderDenseTextPage(unsigned seed = 7);

// Figures at the foot of a dense page, 900 x 250 pixels each: one at the
// left drawn from `left`, and one at the right drawn from `right` when that
// colour is valid. Each is a gradient into a warm yellow, as a JPEG stream.
void AddFootFigures(PdgEncodeOptions& options, const QColor& left, const QColor& right = QColor());

}  // namespace zelk::bench
