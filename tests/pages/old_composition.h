#pragma once

#include <QImage>
#include <QSize>
#include <vector>

#include "codecs/pdg_decode.h"
#include "pages/page_image.h"
#include "pages/page_loader.h"

namespace zelk::test {

// One of the viewer's page commands as it has worked on the full page image.
enum class PageTurn { Clockwise, CounterClockwise, MirrorAcross, MirrorDown };

// A PDG record as the viewer has shown it: rows expanded to 32 bits,
// recoloured, figures drawn, the page turned and mirrored command by command.
inline QImage OldComposition(const QByteArray& record, QRgb ink, QRgb paper,
                             const std::vector<PageTurn>& turns) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(record.constData());
  PdgDecode decoder;
  decoder.Decode(bytes, static_cast<uint32_t>(record.size()));
  QImage image = ExpandBiLevelRows(decoder.GetBits(), decoder.GetStride(), decoder.GetWidth(),
                                   decoder.GetHeight());
  ApplyPageColours(image, ink, paper);
  DrawPageFigures(bytes, static_cast<size_t>(record.size()), image);
  for (PageTurn turn : turns) {
    switch (turn) {
      case PageTurn::Clockwise:
        image = RotatePageImage(image, true);
        break;
      case PageTurn::CounterClockwise:
        image = RotatePageImage(image, false);
        break;
      case PageTurn::MirrorAcross:
        image = MirrorPageImage(image, true);
        break;
      case PageTurn::MirrorDown:
        image = MirrorPageImage(image, false);
        break;
    }
  }
  return image;
}

}  // namespace zelk::test
