#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

#include "pages/page_model.h"

namespace zelk::tools {

// "cannot write PATH: REASON" in the interface language.
QString CannotWriteText(const QString& path, const QString& reason);

// Writes a command's result to `path` through an OutputFile ("-" is standard
// output; a file is replaced only when whole, a device or FIFO written
// straight into): `write` gets the open device and returns false when it
// could not write everything. On failure `error` says why.
bool WriteOutput(const QString& path, QString* error,
                 const std::function<bool(QIODevice& file)>& write);

// Page files written straight from what they are made of: no copy of the
// whole page is made on the way. Each goes through WriteOutput; on failure
// `error` says why.

// The plane's row block as the decoder leaves it: height × stride bytes,
// 1 = white, padding as decoded.
bool WriteRawRows(const QString& path, const BiLevelPlane& plane, QString* error);

// Binary PBM (P4): 1 is black there, so the rows are inverted; each row is
// (width + 7) / 8 bytes and its padding bits are 0.
bool WritePbm(const QString& path, const BiLevelPlane& plane, QString* error);

// Binary PPM (P6) of a 32-bit image, its alpha left out.
bool WritePpm(const QString& path, const QImage& image, QString* error);

bool WritePng(const QString& path, const QImage& image, QString* error);

// The size a page of `page` pixels is drawn at for `width` and, when
// positive, `height`: `width` wide with the height in proportion, or with
// both, the largest size of the page's proportions inside them. At least one
// pixel each way; empty for an empty page.
QSize FittedSize(const QSize& page, int width, int height);

}  // namespace zelk::tools
