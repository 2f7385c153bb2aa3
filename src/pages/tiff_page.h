#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "pages/page_limits.h"
#include "pages/page_model.h"

namespace zelk {

// A TIFF page: the first directory of a TIFF file (a TIFF book hands each of
// its pages over as a file of its own).
//
// A bi-level page (one sample of one bit, min-is-white or min-is-black)
// becomes the same plane a PDG page's rows are: strips coded as Modified
// Huffman, T.4 (one- or two-dimensional) or T.6 through our fax decoder,
// whatever their fill order, uncompressed strips copied, anything else
// (other compressions, tiles) decoded by libtiff. Other pages are pictures
// for the image reader.
struct TiffPlaneDecode {
  enum class Status {
    BiLevel,     // `plane` holds the page
    NotBiLevel,  // a grey or colour page; nothing decoded but the resolution
    Failed,      // `error` says why
    TooLarge,    // the plane would pass the cap; `width` and `height` say how large
  };
  Status status = Status::Failed;
  BiLevelPlane plane;
  int width = 0;
  int height = 0;
  // Pixels per inch from the page's resolution fields; 0 when it has none.
  double xDpi = 0;
  double yDpi = 0;
  // Coded data that broke or ended early: the rows it did not give are
  // white.
  bool rowsFailed = false;
  QString error;
};

TiffPlaneDecode DecodeTiffPlane(const QByteArray& data, qint64 maxBytes = kMaxPageDataBytes);

// A bi-level page whose data is one strip of T.6 with the first bit of each
// byte its most significant (fill order 1), as a PDF's CCITTFaxDecode filter
// takes it (K -1): where the strip lies in the file.
struct TiffGroup4Strip {
  qint64 offset = 0;
  qint64 length = 0;
  int width = 0;
  int height = 0;
  // The photometric is min-is-black: the codes' white runs are black.
  bool blackIs1 = false;
};
std::optional<TiffGroup4Strip> FindTiffGroup4Strip(const QByteArray& data);

}  // namespace zelk
