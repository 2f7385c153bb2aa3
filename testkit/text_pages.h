#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

#include "codecs/pdg_encode.h"

namespace zelk::test {

// A word drawn on a text page and the box its ink lies in (page pixels).
struct DrawnWord {
  QString text;
  QRect box;
};

// A bi-level page with known words on it.
struct TextPage {
  BiLevelImage image;
  std::vector<DrawnWord> words;
};

// Draws `lines` (words separated by single spaces) on a white page of `size`
// in a CJK font whose characters are `pixelSize` pixels, the lines 1.6 sizes
// apart from `margin`, and cuts it at half grey into bi-level rows
// (1 = white). Needs a QGuiApplication.
inline TextPage DrawTextPage(QSize size, const QStringList& lines, int pixelSize, int margin = 40) {
  QImage canvas(size, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  TextPage page;
  {
    QPainter painter(&canvas);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    int baseline = margin + metrics.ascent();
    for (const QString& line : lines) {
      int x = margin;
      for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        painter.drawText(x, baseline, word);
        page.words.push_back({word, metrics.tightBoundingRect(word).translated(x, baseline)});
        x += metrics.horizontalAdvance(word + QLatin1Char(' '));
      }
      baseline += pixelSize * 16 / 10;
    }
  }
  BiLevelImage& image = page.image;
  image.width = size.width();
  image.height = size.height();
  image.stride = (image.width + 31) / 32 * 4;
  image.rows.assign(static_cast<size_t>(image.stride) * static_cast<size_t>(image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    uint8_t* row = image.rows.data() + static_cast<size_t>(y) * static_cast<size_t>(image.stride);
    for (int x = 0; x < image.width; ++x)
      if (qGray(in[x]) >= 128) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
  }
  return page;
}

}  // namespace zelk::test
