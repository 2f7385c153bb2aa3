// The thumbnailer's TIFF decoding: none of its own. Linked ahead of the page
// layer, this stands in for pages/tiff_page.cpp, so the thumbnailer does not
// load libtiff for every file it is started for; a TIFF page is a picture
// for the image reader, whose plug-in loads libtiff only for a TIFF file.
#include "pages/tiff_page.h"

namespace zelk {

TiffPlaneDecode DecodeTiffPlane(const QByteArray&, qint64) {
  TiffPlaneDecode out;
  out.status = TiffPlaneDecode::Status::NotBiLevel;
  return out;
}

}  // namespace zelk
