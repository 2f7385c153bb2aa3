/*
 * Draws a reproducible page of random CJK characters with QPainter, then thresholds it into a
 * packed bi-level image; AddFootFigures appends JPEG gradient figures to an encoder's options for
 * the same page size.
 */
#include "dense_text_page.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <random>

#include "codecs/pdg_decode.h"
#include "page_writers.h"

namespace zelk::bench {
namespace {

std::vector<uint8_t> GradientFigure(int w, int h, const QColor& from) {
  QImage picture(w, h, QImage::Format_RGB32);
  QPainter p(&picture);
  QLinearGradient g(0, 0, w, h);
  g.setColorAt(0, from);
  g.setColorAt(1, QColor(240, 200, 120));
  p.fillRect(picture.rect(), g);
  p.end();
  const QByteArray jpeg = samples::WriteJpeg(picture, 85);
  return std::vector<uint8_t>(jpeg.begin(), jpeg.end());
}

}  // namespace

void AddFootFigures(PdgEncodeOptions& options, const QColor& left, const QColor& right) {
  // The box spans 900 by 250, matching the figure's pixel size.
  options.figures.push_back({250, 3200, 1150, 3450, GradientFigure(900, 250, left)});
  if (right.isValid())
    options.figures.push_back({1330, 3200, 2230, 3450, GradientFigure(900, 250, right)});
}

BiLevelImage RenderDenseTextPage(unsigned seed) {
  QImage page(kPageWidth, kPageHeight, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    // Scoped so the painter finishes before the scanlines are read below.
    QPainter painter(&page);
    QFont font(QStringLiteral("Noto Serif CJK SC"));
    font.setPixelSize(44);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // A fixed seed repeats the same characters on every run.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<char32_t> cjk(0x4E00, 0x9FA5);
    const int margin = 236;
    // Lines of 45 characters (2008 / 44), baselines 280 to 3250, give 46 lines: 2,070 characters.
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
  // Zero-filled rows start all black; only white pixels set bits.
  image.rows.assign(static_cast<size_t>(image.stride) * kPageHeight, 0);
  for (int y = 0; y < kPageHeight; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    uint8_t* row = image.rows.data() + static_cast<size_t>(y) * image.stride;
    for (int x = 0; x < kPageWidth; ++x) {
      // Bits are packed most significant first: x = 10 sets mask 0x20 in byte 1.
      if (qGray(in[x]) >= 128) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
  return image;
}

}  // namespace zelk::bench
