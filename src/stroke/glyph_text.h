#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace zelk::stroke {

inline constexpr const char* kTooFewLinesText =
    QT_TRANSLATE_NOOP("Strokes", "下载数据不完整!请重新点击下载");
inline constexpr const char* kRowCountText = QT_TRANSLATE_NOOP("Strokes", "下载数据不完整!");
inline constexpr const char* kCellSizeText = QT_TRANSLATE_NOOP("Strokes", "点阵太大或者不存在!");
inline constexpr const char* kIllegalRasterText = "illegal raster data\n";
// Larger cells are refused: the grid is n by n bytes and the picture n by n pixels.
inline constexpr int kMaxCellSize = 300;

// A failure of the glyph reader; its text is what the user sees.
struct GlyphError {
  QString text;
};

// Lines split at CR, LF or CR LF; a final line break adds no empty line.
QStringList SplitLines(const QString& text);

// Value of the two hexadecimal digits of `row` at `pos`; throws GlyphError.
int HexByte(const QString& row, qsizetype pos);

// Sets the stroke cells of the n by n `grid` (row-major, top row first).
void PlotRasterRows(const QStringList& rows, std::vector<std::uint8_t>& grid, int h, int w, int x,
                    int y, int n);

struct GlyphReply {
  QString unicode;  // as the header gave them, trimmed
  QString strokeNum;
  QString pinyin;
  QImage picture;  // n by n, white with pure blue stroke pixels; null on failure
  QString error;   // the message to show; empty on success
};

// Reads a glyph text. Never throws: a failure comes back as `error`, with the
// header fields read up to that point.
GlyphReply ParseGlyph(const QStringList& lines);
// Reads a glyph text as the server sends it, in GBK.
GlyphReply ParseGlyphReply(const QByteArray& body);

// The request token: eight lowercase hexadecimal digits of a * b.
QString RequestToken(std::uint32_t a, std::uint32_t b);

// The character for a code text of exactly 4 or 6 hexadecimal digits, its low
// 16 bits taken as one UTF-16 unit. nullopt-like empty result with ok=false
// when the length does not fit; throws zelk::Error when it is not hexadecimal.
struct CodeCharacter {
  bool applies = false;
  QString text;
};
CodeCharacter CharacterForCode(const QString& code);

}  // namespace zelk::stroke
