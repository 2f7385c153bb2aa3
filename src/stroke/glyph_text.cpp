/*
 * Turns a glyph server's reply, decoded from code page 936, into fields and a picture. SplitLines
 * cuts the text into lines. ParseGlyph takes the text fields and the cell size from before the
 * first BBX line, then plots the hex rows between BITMAP and ENDCHAR onto an n-by-n grid through
 * HexByte and PlotRasterRows. Any GlyphError is caught and turned into the reply's error text with
 * an empty picture.
 */
#include "stroke/glyph_text.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

#include "platform/code_page.h"
#include "platform/errors.h"

namespace zelk::stroke {
namespace {

int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Reads up to `count` decimal integers the way "%d %d ..." does: blanks
// skipped before each, reading stops at the first that does not convert.
// Values beyond the 32-bit range are held at its ends.
int scanInts(QStringView text, int count, int* out) {
  qsizetype i = 0;
  int read = 0;
  while (read < count) {
    while (i < text.size() && text[i].isSpace()) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
      negative = text[i] == QLatin1Char('-');
      ++i;
    }
    // isDigit also accepts non-ASCII digits, so the extra check keeps only '0' to '9'; a sign with
    // no digit after it ends reading.
    if (i >= text.size() || !text[i].isDigit() || text[i].unicode() > '9') break;
    long long v = 0;
    while (i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
      // Capping the running value at 2^32 keeps long digit runs from overflowing before the clamp
      // to the int range.
      v = std::min<long long>(v * 10 + (text[i].unicode() - '0'), 1LL << 32);
      ++i;
    }
    if (negative) v = -v;
    out[read++] = static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
  return read;
}

}  // namespace

QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
    lines.append(text.mid(start, i - start));
    // A "\r\n" pair is one break, while a lone "\r" or "\n" is one each; so "a\r\n\nb" gives "a",
    // "" and "b".
    if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  // A trailing break adds no empty last line.
  if (start < text.size()) lines.append(text.mid(start));
  return lines;
}

int HexByte(const QString& row, qsizetype pos) {
  const int hi = pos >= 0 && pos < row.size() ? hexDigit(row[pos]) : -1;
  const int lo = pos >= 0 && pos + 1 < row.size() ? hexDigit(row[pos + 1]) : -1;
  if (hi < 0 || lo < 0) throw GlyphError{QString::fromLatin1(kIllegalRasterText)};
  // Two hex digits read high then low, so "3F" gives 63; a missing or non-hex character throws the
  // illegal-raster error.
  return hi * 16 + lo;
}

void PlotRasterRows(const QStringList& rows, std::vector<std::uint8_t>& grid, int h, int w, int x,
                    int y, int n) {
  // 64-bit positions: the box values come from the server and may be anything.
  for (qsizetype i = 0; i < rows.size(); ++i) {
    // Rows run downward from the top of the box: with n=16, h=10 and y=2, row 0 lands on grid row
    // 4.
    const long long gy = static_cast<long long>(n) - h - y + i;
    int byte = 0;
    for (int c = 0; c < w; ++c) {
      // Each group of eight columns reads one hex byte, found two characters per byte; column 9
      // uses characters 2–3 and bit 0x40.
      if (c % 8 == 0) byte = HexByte(rows[i], static_cast<qsizetype>(c / 8) * 2);
      if (!(byte & (0x80 >> (c % 8)))) continue;
      const long long gx = static_cast<long long>(c) + x;
      // Pixels outside the n-by-n grid are dropped rather than written.
      if (gx < 0 || gy < 0 || gx >= n || gy >= n) continue;
      grid[static_cast<size_t>(gy * n + gx)] = 1;
    }
  }
}

GlyphReply ParseGlyph(const QStringList& lines) {
  GlyphReply reply;
  try {
    if (lines.size() < 4)
      throw GlyphError{QCoreApplication::translate("Strokes", kTooFewLinesText)};
    int n = -1;
    bool haveCell = false;
    int box[4] = {0, 0, 0, 0};  // w, h, x, y
    for (const QString& line : lines) {
      if (line.startsWith(QLatin1String("UNICODE "))) {
        // Each value is the rest of the line after its keyword, trimmed of blanks.
        reply.unicode = line.mid(7).trimmed();
      } else if (line.startsWith(QLatin1String("STROKENUM "))) {
        reply.strokeNum = line.mid(9).trimmed();
      } else if (line.startsWith(QLatin1String("PINYIN "))) {
        reply.pinyin = line.mid(6).trimmed();
      } else if (line.startsWith(QLatin1String("DWIDTH "))) {
        int v[2];
        if (scanInts(QStringView(line).mid(7), 2, v) >= 1) {
          // Only the first DWIDTH number is used, as the square cell's side.
          n = v[0];
          haveCell = true;
        }
      } else if (line.startsWith(QLatin1String("BBX "))) {
        scanInts(QStringView(line).mid(4), 4, box);
        // Negative x and y offsets are raised to 0.
        box[2] = std::max(box[2], 0);
        box[3] = std::max(box[3], 0);
        // Scanning stops at the first BBX, so keywords after it are never read.
        break;
      }
    }
    const int w = box[0], h = box[1], x = box[2], y = box[3];

    QStringList rows;
    bool inBitmap = false;
    for (const QString& line : lines) {
      // ENDCHAR is tested before appending and BITMAP after it, so neither marker line is taken as
      // a row.
      if (line.startsWith(QLatin1String("ENDCHAR"))) inBitmap = false;
      if (w > 0 && h > 0 && inBitmap && !line.trimmed().isEmpty()) rows.append(line);
      if (line.startsWith(QLatin1String("BITMAP"))) inBitmap = true;
    }
    // The number of non-blank bitmap rows must equal the box height exactly.
    if (rows.size() != h) throw GlyphError{QCoreApplication::translate("Strokes", kRowCountText)};
    // A reply without DWIDTH, or with a cell size outside 0..kMaxCellSize, fails here, before any
    // grid is allocated.
    if (!haveCell || n < 0 || n > kMaxCellSize)
      throw GlyphError{QCoreApplication::translate("Strokes", kCellSizeText)};

    std::vector<std::uint8_t> grid(static_cast<size_t>(n) * static_cast<size_t>(n), 0);
    PlotRasterRows(rows, grid, h, w, x, y, n);
    QImage picture(n, n, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c)
        if (grid[static_cast<size_t>(r) * n + c]) picture.setPixel(c, r, qRgb(0, 0, 255));
    reply.picture = picture;
  } catch (const GlyphError& e) {
    reply.error = e.text;
    reply.picture = QImage();
  }
  return reply;
}

GlyphReply ParseGlyphReply(const QByteArray& body) {
  return ParseGlyph(SplitLines(CodePage::fromGbk(body)));
}

QString RequestToken(std::uint32_t a, std::uint32_t b) {
  // The product wraps modulo 2^32 and is printed as eight zero-padded lowercase hex digits; for
  // example, 2 and 3 give "00000006".
  return QStringLiteral("%1").arg(static_cast<std::uint32_t>(a * b), 8, 16, QLatin1Char('0'));
}

CodeCharacter CharacterForCode(const QString& code) {
  CodeCharacter result;
  // Any length other than 4 or 6 returns a result with applies false, and no parsing is attempted.
  if (code.size() != 4 && code.size() != 6) return result;
  bool ok = false;
  const uint value = code.toUInt(&ok, 16);
  if (!ok)
    throw Error(
        QCoreApplication::translate("Strokes", "'%1' is not a valid integer value").arg(code));
  result.applies = true;
  // The label shows what code page 936 can hold of the unit.
  const QChar unit(static_cast<char16_t>(value & 0xFFFF));
  result.text = CodePage::fromGbk(CodePage::toGbk(QString(unit)));
  return result;
}

}  // namespace zelk::stroke
