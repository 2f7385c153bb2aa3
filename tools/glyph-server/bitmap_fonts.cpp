/*
 * Maps Unicode code points to glyphs in bitmap fonts that are kept as raw text, either BDF
 * converted from PCF files or GNU Unifont .hex lines. addBdf and addHex scan that text once per
 * plane and record, for each native glyph code, the offset of its record. glyph() turns a code
 * point into a plane and native code through nativeCode, looks up the offset and parses only that
 * record into a FontGlyph, dropping any glyph whose sizes or digits fail the checks. loadFont
 * builds a font by name, converting and caching its PCF files through bdfFromPcf, and reports each
 * problem as a warning instead of failing.
 */
#include "bitmap_fonts.h"

#include <iconv.h>
#include <QFile>
#include <QFileInfo>

#include <cctype>

#include "conversion_cache.h"

namespace zelk::glyphserver {
namespace {

// The client refuses larger cells.
constexpr int kMaxCell = 300;
// GNU Unifont glyphs are 16 pixels high, 2 of them below the baseline.
constexpr int kUnifontCell = 16;
constexpr int kUnifontDescent = 2;
// loadFont reads one file per plane for planes 1 to kCnsPlanes.
constexpr int kCnsPlanes = 7;

// Empty text also passes, so callers check the length separately.
bool isHexText(const QByteArray& text) {
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Returns the trimmed line that starts at pos and sets *next to the start of the following line.
// For a last line without a newline, *next becomes text.size() + 1, which ends every loop that
// compares it against the size.
QByteArray lineAt(const QByteArray& text, qsizetype pos, qsizetype* next) {
  qsizetype end = text.indexOf('\n', pos);
  if (end < 0) end = text.size();
  *next = end + 1;
  return text.mid(pos, end - pos).trimmed();
}

// If any part is not an integer the whole result is empty, so callers test the count. For example,
// "BBX 8 16 0 -2" with a keyword length of 4 gives {8, 16, 0, -2}, and a line with nothing after
// the keyword gives an empty list.
QList<int> numbersAfter(const QByteArray& line, qsizetype keywordLength) {
  QList<int> numbers;
  for (const QByteArray& part : line.mid(keywordLength).simplified().split(' ')) {
    bool ok = false;
    const int value = part.toInt(&ok);
    if (!ok) return {};
    numbers.append(value);
  }
  return numbers;
}

}  // namespace

std::optional<QByteArray> convertCodes(const QByteArray& in, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Output room is four bytes per input byte plus 16. A conversion that needs more makes iconv
  // return -1, so the result is nullopt, never a partial text.
  QByteArray out(in.size() * 4 + 16, '\0');
  char* inPtr = const_cast<char*>(in.constData());
  size_t inLeft = static_cast<size_t>(in.size());
  char* outPtr = out.data();
  size_t outLeft = static_cast<size_t>(out.size());
  const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  // A call with no input writes any closing shift sequence a stateful code set needs. If it fails,
  // the result is nullopt as well.
  const bool flushed = iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1) || inLeft != 0 || !flushed) return std::nullopt;
  out.truncate(outPtr - out.data());
  return out;
}

// GB 2312 and CNS 11643 number glyphs by row and column bytes. Clearing the high bit of each EUC
// byte gives the 7-bit code the font files index. For example, GB2312 bytes B0 A1 become plane 1,
// code 0x3021.
std::optional<std::pair<int, uint>> BitmapFont::nativeCode(char32_t code) const {
  if (encoding_ == Encoding::Unicode) return std::pair<int, uint>{1, uint(code)};
  const QByteArray utf8 = QString::fromUcs4(&code, 1).toUtf8();
  if (encoding_ == Encoding::Gb2312) {
    const auto gb = convertCodes(utf8, "UTF-8", "GB2312");
    // Characters outside GB 2312, and single-byte ASCII, have no glyph here.
    if (!gb || gb->size() != 2) return std::nullopt;
    return std::pair<int, uint>{1,
                                (uint(uchar(gb->at(0)) & 0x7f) << 8) | (uchar(gb->at(1)) & 0x7f)};
  }
  // EUC-TW: plane 1 as two bytes, every plane as 8E A0+plane and two bytes.
  const auto cns = convertCodes(utf8, "UTF-8", "EUC-TW");
  if (!cns) return std::nullopt;
  if (cns->size() == 2)
    return std::pair<int, uint>{1,
                                (uint(uchar(cns->at(0)) & 0x7f) << 8) | (uchar(cns->at(1)) & 0x7f)};
  // The four-byte form carries the plane as its second byte minus 0xA0. For example, 8E A2 C4 A1
  // gives plane 2, code 0x4421.
  if (cns->size() == 4 && uchar(cns->at(0)) == 0x8e)
    return std::pair<int, uint>{int(uchar(cns->at(1))) - 0xa0,
                                (uint(uchar(cns->at(2)) & 0x7f) << 8) | (uchar(cns->at(3)) & 0x7f)};
  return std::nullopt;
}

void BitmapFont::addBdf(int plane, QByteArray bdf) {
  Plane p;
  p.text = std::move(bdf);
  const qsizetype box = p.text.indexOf("\nFONTBOUNDINGBOX ");
  if (box >= 0) {
    qsizetype next = 0;
    // box + 1 skips the newline. The keyword with its space is 16 bytes long. The larger of the
    // box's width and height becomes the plane's cell, used for glyphs without DWIDTH.
    const QList<int> numbers = numbersAfter(lineAt(p.text, box + 1, &next), 16);
    if (numbers.size() == 4) p.cell = std::max(numbers[0], numbers[1]);
  }
  // Each code maps to the offset of the line after its ENCODING line, so glyph() starts parsing at
  // the record's DWIDTH and BBX. A repeated code keeps its last record.
  for (qsizetype pos = p.text.indexOf("\nENCODING "); pos >= 0;
       pos = p.text.indexOf("\nENCODING ", pos + 1)) {
    qsizetype next = 0;
    const QList<int> numbers = numbersAfter(lineAt(p.text, pos + 1, &next), 9);
    // "ENCODING -1 n" marks a glyph outside the font's encoding.
    if (!numbers.isEmpty() && numbers[0] >= 0) p.index.insert(uint(numbers[0]), next);
  }
  // A plane with no indexed glyph is not stored, which keeps empty() true when nothing loaded. A
  // second call for the same plane replaces the first.
  if (!p.index.isEmpty()) planes_[plane] = std::move(p);
}

void BitmapFont::addHex(QByteArray hex) {
  Plane p;
  p.hex = true;
  p.cell = kUnifontCell;
  p.text = std::move(hex);
  for (qsizetype pos = 0; pos < p.text.size();) {
    qsizetype next = 0;
    const QByteArray line = lineAt(p.text, pos, &next);
    const qsizetype colon = line.indexOf(':');
    bool ok = false;
    const uint code = line.left(colon).toUInt(&ok, 16);
    // A line without a colon or with an unparsable code is skipped. The offset points at the line
    // start, because glyph() rereads the whole line.
    if (colon > 0 && ok) p.index.insert(code, pos);
    pos = next;
  }
  if (!p.index.isEmpty()) planes_[1] = std::move(p);
}

std::optional<FontGlyph> BitmapFont::glyph(char32_t code) const {
  const auto native = nativeCode(code);
  if (!native) return std::nullopt;
  const auto plane = planes_.find(native->first);
  if (plane == planes_.end()) return std::nullopt;
  const Plane& p = plane->second;
  const auto at = p.index.constFind(native->second);
  if (at == p.index.cend()) return std::nullopt;

  FontGlyph g;
  qsizetype next = 0;
  if (p.hex) {
    const QByteArray line = lineAt(p.text, *at, &next);
    const QByteArray digits = line.mid(line.indexOf(':') + 1);
    // 32 digits are 16 rows of 2 digits, which is 8 pixels wide. 64 digits are 16 rows of 4
    // digits, which is 16 pixels wide.
    if (!isHexText(digits) || (digits.size() != 32 && digits.size() != 64)) return std::nullopt;
    const qsizetype perRow = digits.size() / kUnifontCell;
    g.cell = kUnifontCell;
    g.w = int(perRow * 4);
    g.h = kUnifontCell;
    // The bottom two rows sit below the baseline, expressed the way a BDF BBX gives its y offset.
    g.y = -kUnifontDescent;
    for (int r = 0; r < kUnifontCell; ++r) g.rows.append(digits.mid(r * perRow, perRow));
    return g;
  }
  bool inBitmap = false, boxSeen = false;
  // Reads lines from the record's offset until ENDCHAR. Every line after BITMAP is taken as one
  // row.
  for (qsizetype pos = *at; pos < p.text.size(); pos = next) {
    const QByteArray line = lineAt(p.text, pos, &next);
    if (line.startsWith("ENDCHAR")) break;
    if (inBitmap) {
      g.rows.append(line);
    } else if (line.startsWith("DWIDTH ")) {
      const QList<int> n = numbersAfter(line, 7);
      if (n.size() == 2) g.cell = n[0];
    } else if (line.startsWith("BBX ")) {
      const QList<int> n = numbersAfter(line, 4);
      if (n.size() != 4) return std::nullopt;
      g.w = n[0], g.h = n[1], g.x = n[2], g.y = n[3];
      boxSeen = true;
    } else if (line == "BITMAP") {
      inBitmap = true;
    } else if (line.startsWith("STARTCHAR")) {
      break;  // the record ended without ENDCHAR
    }
  }
  // Without a usable DWIDTH, the cell comes from the plane's FONTBOUNDINGBOX.
  if (g.cell <= 0) g.cell = p.cell;
  // Rows are padded to whole bytes, with two hex digits per byte. For example, w = 12 gives 2
  // bytes, so 4 digits.
  const qsizetype digitsPerRow = 2 * ((qsizetype(g.w) + 7) / 8);
  // The glyph is refused when BBX is missing, the box is empty, the cell is outside 1 to kMaxCell,
  // or the row count differs from the height.
  if (!boxSeen || g.w <= 0 || g.h <= 0 || g.cell <= 0 || g.cell > kMaxCell || g.rows.size() != g.h)
    return std::nullopt;
  // Rows may be longer than digitsPerRow but never shorter.
  for (const QByteArray& row : g.rows)
    if (row.size() < digitsPerRow || !isHexText(row)) return std::nullopt;
  return g;
}

QStringList fontNames() {
  return {QStringLiteral("song40"), QStringLiteral("cns24"), QStringLiteral("unifont16")};
}

QByteArray bdfFromPcf(const QString& source, const QDir& cache, QString* error) {
  const QString base = QFileInfo(source).fileName();
  const bool gzipped = base.endsWith(QLatin1String(".gz"));
  // For example, "cc40s.pcf.gz" is kept as "cc40s.bdf", before cachedConversion tags it with the
  // path hash.
  const QString name = base.left(base.indexOf(QLatin1String(".pcf"))) + QStringLiteral(".bdf");
  return cachedConversion(
      source, cache, name,
      [&](QString* err) {
        std::vector<PipeStep> steps;
        // A gzipped source is decompressed to standard output and piped into pcf2bdf.
        if (gzipped) steps.push_back({QStringLiteral("gzip"), {QStringLiteral("-dc")}});
        steps.push_back({QStringLiteral("pcf2bdf"), {}});
        return runPipeline(source, steps, err);
      },
      error);
}

std::unique_ptr<BitmapFont> loadFont(const QString& name, const FontPaths& paths,
                                     QStringList* warnings) {
  const QDir x11(paths.x11Dir);
  auto addPcf = [&](BitmapFont& font, int plane, const QString& file) {
    QString error;
    QByteArray bdf = bdfFromPcf(x11.filePath(file), paths.cache, &error);
    // An empty text means a missing file or a failed conversion. The plane is skipped, so a CNS
    // font still serves the planes that did load.
    if (bdf.isEmpty())
      warnings->append(QStringLiteral("%1: %2").arg(name, error));
    else
      font.addBdf(plane, std::move(bdf));
  };

  std::unique_ptr<BitmapFont> font;
  if (name == QLatin1String("song40")) {
    font = std::make_unique<BitmapFont>(name, Encoding::Gb2312, Reading::Simplified);
    addPcf(*font, 1, QStringLiteral("cc40s.pcf.gz"));
  } else if (name == QLatin1String("cns24")) {
    font = std::make_unique<BitmapFont>(name, Encoding::Cns11643, Reading::Traditional);
    for (int plane = 1; plane <= kCnsPlanes; ++plane)
      addPcf(*font, plane, QStringLiteral("cns%1-24.pcf.gz").arg(plane));
  } else if (name == QLatin1String("unifont16")) {
    font = std::make_unique<BitmapFont>(name, Encoding::Unicode, Reading::Simplified);
    QFile file(paths.unifontHex);
    if (file.open(QIODevice::ReadOnly))
      font->addHex(file.readAll());
    else
      warnings->append(QStringLiteral("%1: %2 is missing").arg(name, paths.unifontHex));
  }
  // An unknown name gives a null pointer with no warning. A font that loaded nothing is still
  // returned, with a warning.
  if (font && font->empty())
    warnings->append(QStringLiteral("%1: no glyphs, the font is not served").arg(name));
  return font;
}

}  // namespace zelk::glyphserver
