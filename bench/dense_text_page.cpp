#include "dense_text_page.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <random>

#include "codecs/pdg_decode.h"

namespace zelk::bench {

BiLevelImage RenderDenseTextPage(unsigned seed) {
  QImage page(kPageWidth, kPageHeight, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    QFont font(QStringLiteral("Noto Serif CJK SC"));
    font.setPixelSize(44);
    painter.setFont(font);
    painter.setPen(Qt::black);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<char32_t> cjk(0x4E00, 0x9FA5);
    const int margin = 236;
    for (int y = margin + 44; y < kPageHeight - margin; y += 66) {
      QString line;
      for (int x = margin; x + 44 <= kPageWidth - margin; x += 44) {
        const char32_t c = cjk(rng);
        line += QString::fromUcs4(&c, 1);
      }
      painter.drawText(margin, y, line);
    }
  }
  BiLevelImage image;
  image.width = kPageWidth;
  image.height = kPageHeight;
  image.stride = PdgDecode::StrideFor(kPageWidth);
  image.rows.assign(static_cast<size_t>(image.stride) * kPageHeight, 0);
  for (int y = 0; y < kPageHeight; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    uint8_t* row = image.rows.data() + static_cast<size_t>(y) * image.stride;
    for (int x = 0; x < kPageWidth; ++x) {
      if (qGray(in[x]) >= 128) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
  return image;
}

}  // namespace zelk::bench
