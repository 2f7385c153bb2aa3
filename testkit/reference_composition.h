#pragma once

// The page composed the way the viewer once showed it, step by step at full
// size: rows expanded to 32 bits, recoloured, figures drawn, turned and
// mirrored command by command, then scaled. The render tests compare the
// viewer's direct rendering against it; a benchmark times its steps.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelk::test {

// Expands decoded bi-level rows (most significant bit first, 1 white) into a
// 32-bit page image of pure black and white. Each row uses its first
// ceil(width / 8) bytes; `stride` is the distance between rows.
QImage ExpandBiLevelRows(const uint8_t* bits, qsizetype stride, int width, int height);

// A quarter turn: clockwise moves (x, y) of a W x H image to (H - 1 - y, x),
// counter-clockwise to (y, W - 1 - x).
QImage RotatePageImage(const QImage& image, bool clockwise);
// Mirrors left to right (`horizontal`) or top to bottom.
QImage MirrorPageImage(const QImage& image, bool horizontal);

// The page image drawn at `size`. Smoothing averages the page pixels each
// target pixel covers when shrinking and interpolates linearly when
// enlarging; without smoothing it samples the nearest pixel.
QImage ScalePageImage(const QImage& image, const QSize& size, bool smooth);

// Draws the JPEG figures of a PDG page record over `image` and returns the
// number of figure entries counted. A figure whose stream lies outside the
// record, or that cannot be decoded, is counted and not drawn.
int DrawPageFigures(const uint8_t* data, size_t size, QImage& image);

// One of the viewer's page commands as it has worked on the full page image.
enum class PageTurn { Clockwise, CounterClockwise, MirrorAcross, MirrorDown };

// A PDG record as the viewer has shown it: rows expanded to 32 bits,
// recoloured, figures drawn, the page turned and mirrored command by command.
QImage OldComposition(const QByteArray& record, QRgb ink, QRgb paper,
                      const std::vector<PageTurn>& turns);

}  // namespace zelk::test
