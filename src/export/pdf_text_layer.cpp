/*
 * Builds an invisible, searchable PDF text layer with QPDF. pageContent turns a page's words into
 * invisible text operators, one run per word or CJK stretch, each scaled horizontally to its pixel
 * box. It also hands out 16-bit codes per distinct character, and these codes are shared by every
 * page. The first page that has text creates the Type0 font around the outline-free TrueType
 * program. The font's ToUnicode and CIDToGIDMap streams stay empty until finish fills them from
 * the codes, so finish comes after the last page.
 */
#include "export/pdf_text_layer.h"

#include <QRect>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace zelk {
namespace {

using Handle = QPDFObjectHandle;

const char kFontName[] = "/ZelkTextLayer";
// Every glyph's advance, and the font's ascent and descent, in thousandths
// of the font size: a line's band runs from its baseline's descent to its
// ascent, the whole size.
constexpr int kAdvance = 500;
constexpr int kAscent = 800;
constexpr int kDescent = -200;
constexpr char32_t kReplacement = 0xFFFD;
// Codes must fit a two-byte string code, so at most 65535 are given out.
constexpr size_t kMaxCodes = 0xFFFF;  // code 0 is left unused
// Entries per bfchar block a CMap may hold.
constexpr size_t kCMapBlock = 100;

// A number for a content stream: at most four decimals, no trailing zeros.
std::string Num(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", v);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // Trailing zeros go, then a bare point: 2.5000 becomes 2.5 and 3.0000 becomes 3; a tiny negative
  // that rounds to -0.0000 is left as -0 and turned into 0 next.
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

void Hex16(std::string& out, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
  out += text;
}

// The character as UTF-16BE in hex, for a CMap.
std::string Utf16Hex(char32_t c) {
  std::string out;
  // Characters above the BMP become a surrogate pair: U+1F600 gives v = 0xF600, high 0xD800 +
  // 0x3D, low 0xDC00 + 0x200, so D83DDE00.
  if (c > 0xFFFF && c <= 0x10FFFF) {
    const char32_t v = c - 0x10000;
    Hex16(out, 0xD800 + (v >> 10));
    Hex16(out, 0xDC00 + (v & 0x3FF));
  } else {
    Hex16(out, c > 0x10FFFF ? kReplacement : c);
  }
  return out;
}

// One string drawn in one go: a word, or CJK characters run together.
struct Run {
  int left = 0, right = 0;  // pixels, right exclusive
  std::u32string text;
};

// ---- the embedded font ----

void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xFFFF);
}

uint32_t CheckSum(const std::string& data) {
  uint32_t sum = 0;
  // Sums the data as big-endian 32-bit words, wrapping modulo 2^32; a short last word is padded
  // with zero bytes.
  for (size_t i = 0; i < data.size(); i += 4) {
    uint32_t word = 0;
    for (size_t j = 0; j < 4; ++j)
      word = (word << 8) | (i + j < data.size() ? static_cast<uint8_t>(data[i + j]) : 0u);
    sum += word;
  }
  return sum;
}

}  // namespace

std::string GlyphlessTrueType() {
  // Tables are added in ascending tag order, the order the table directory must list them in.
  std::vector<std::pair<std::string, std::string>> tables;
  std::string cmap;
  Put16(cmap, 0);   // version
  Put16(cmap, 1);   // one subtable
  Put16(cmap, 3);   // Windows
  Put16(cmap, 1);   // Unicode BMP
  Put32(cmap, 12);  // its offset
  // Format 4 with the closing segment alone: no character has a glyph.
  for (uint32_t v : {4u, 24u, 0u, 2u, 2u, 0u, 0u, 0xFFFFu, 0u, 0xFFFFu, 1u, 0u}) Put16(cmap, v);
  // Twelve 16-bit fields make up the 24 bytes the length field gives. The one segment maps 0xFFFF
  // through delta 1 to 0x10000, which wraps to glyph 0.
  tables.emplace_back("cmap", cmap);
  tables.emplace_back("glyf", std::string());
  std::string head;
  Put32(head, 0x00010000);                                  // version
  Put32(head, 0x00010000);                                  // revision
  Put32(head, 0);                                           // checkSumAdjustment, set below
  Put32(head, 0x5F0F3CF5);                                  // magic
  Put16(head, 3);                                           // baseline and left side bearing at 0
  Put16(head, 1000);                                        // units per em
  head.append(16, '\0');                                    // created, modified
  // xMin, yMin, xMax, yMax; the cast keeps -200 as its two's-complement bits.
  for (int v : {0, kDescent, kAdvance, kAscent}) Put16(head, static_cast<uint16_t>(v));  // box
  Put16(head, 0);                                           // style
  Put16(head, 8);                                           // smallest readable size
  Put16(head, 2);                                           // direction hint
  Put16(head, 0);                                           // short loca offsets
  Put16(head, 0);                                           // glyph data format
  tables.emplace_back("head", head);
  std::string hhea;
  Put32(hhea, 0x00010000);
  // Ascender, descender, line gap, widest advance, three extents, caret rise 1 and run 0, caret
  // offset, four reserved, metric format, and last two horizontal metrics to match hmtx.
  for (int v : {kAscent, kDescent, 0, kAdvance, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2})
    Put16(hhea, static_cast<uint16_t>(v));
  tables.emplace_back("hhea", hhea);
  std::string hmtx;
  // Glyph 0, and glyph 1 that every used code maps to, both advance 500 units.
  for (int glyph = 0; glyph < 2; ++glyph) {
    Put16(hmtx, kAdvance);
    Put16(hmtx, 0);
  }
  tables.emplace_back("hmtx", hmtx);
  // Short offsets: three zero entries for two glyphs and the end, so both glyphs are empty.
  tables.emplace_back("loca", std::string(6, '\0'));  // both glyphs empty
  std::string maxp;
  Put32(maxp, 0x00010000);
  Put16(maxp, 2);  // glyphs
  for (uint32_t v : {0u, 0u, 0u, 0u, 2u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u}) Put16(maxp, v);
  tables.emplace_back("maxp", maxp);
  std::string post;
  Put32(post, 0x00030000);  // no glyph names
  Put32(post, 0);           // italic angle
  Put16(post, 0);           // underline position
  Put16(post, 0);           // underline thickness
  Put32(post, 1);           // fixed pitch
  post.append(16, '\0');
  tables.emplace_back("post", post);

  const auto count = static_cast<uint32_t>(tables.size());  // 8
  std::string font;
  Put32(font, 0x00010000);
  Put16(font, count);
  Put16(font, 128);  // 16 × the largest power of two not above the count
  // With eight tables the entry selector is log2 8 = 3 and the range shift 8 × 16 - 128 = 0.
  Put16(font, 3);
  Put16(font, count * 16 - 128);
  // Table data starts after the 12-byte header and eight 16-byte records, at 140.
  uint32_t offset = 12 + 16 * count;
  size_t headOffset = 0;
  std::string data;
  for (const auto& [tag, table] : tables) {
    font += tag;
    Put32(font, CheckSum(table));
    Put32(font, offset);
    Put32(font, static_cast<uint32_t>(table.size()));
    if (tag == "head") headOffset = offset;
    std::string padded = table;
    // Padding to a multiple of four keeps each next offset aligned; the 54-byte head gets two
    // zeros.
    padded.append((4 - padded.size() % 4) % 4, '\0');
    data += padded;
    offset += static_cast<uint32_t>(padded.size());
  }
  font += data;
  // The font is summed with the adjustment still zero; storing 0xB1B0AFBA minus that sum, eight
  // bytes into head, makes the finished font sum to 0xB1B0AFBA.
  const uint32_t adjustment = 0xB1B0AFBAu - CheckSum(font);
  for (int i = 0; i < 4; ++i)
    font[headOffset + 8 + i] = static_cast<char>((adjustment >> (24 - 8 * i)) & 0xFF);
  return font;
}

uint16_t PdfTextLayer::code(char32_t c) {
  if (const auto it = codes_.find(c); it != codes_.end()) return it->second;
  // Once 65534 codes exist, new characters share U+FFFD's code; U+FFFD itself can still take
  // 65535, so every code stays within 16 bits.
  if (codes_.size() >= kMaxCodes - 1 && c != kReplacement) return code(kReplacement);
  const auto next = static_cast<uint16_t>(codes_.size() + 1);
  codes_.emplace(c, next);
  return next;
}

QPDFObjectHandle PdfTextLayer::font() {
  if (font_.isInitialized()) return font_;
  const std::string program = GlyphlessTrueType();
  Handle file = pdf_.newStream(program);
  file.getDict().replaceKey("/Length1", Handle::newInteger(static_cast<long long>(program.size())));

  Handle descriptor = Handle::newDictionary();
  descriptor.replaceKey("/Type", Handle::newName("/FontDescriptor"));
  descriptor.replaceKey("/FontName", Handle::newName(kFontName));
  descriptor.replaceKey("/Flags", Handle::newInteger(5));  // fixed pitch, symbolic
  descriptor.replaceKey("/FontBBox", Handle::newFromRectangle(
                                         Handle::Rectangle(0, kDescent, kAdvance, kAscent)));
  descriptor.replaceKey("/ItalicAngle", Handle::newInteger(0));
  descriptor.replaceKey("/Ascent", Handle::newInteger(kAscent));
  descriptor.replaceKey("/Descent", Handle::newInteger(kDescent));
  descriptor.replaceKey("/CapHeight", Handle::newInteger(kAscent));
  descriptor.replaceKey("/StemV", Handle::newInteger(80));
  descriptor.replaceKey("/FontFile2", file);

  Handle system = Handle::newDictionary();
  system.replaceKey("/Registry", Handle::newString("Adobe"));
  system.replaceKey("/Ordering", Handle::newString("Identity"));
  system.replaceKey("/Supplement", Handle::newInteger(0));

  // Left empty here; finish fills this stream, and the ToUnicode one, once every code is known.
  cidToGid_ = pdf_.newStream(std::string());
  Handle cidFont = Handle::newDictionary();
  cidFont.replaceKey("/Type", Handle::newName("/Font"));
  cidFont.replaceKey("/Subtype", Handle::newName("/CIDFontType2"));
  cidFont.replaceKey("/BaseFont", Handle::newName(kFontName));
  cidFont.replaceKey("/CIDSystemInfo", system);
  cidFont.replaceKey("/FontDescriptor", pdf_.makeIndirectObject(descriptor));
  // Every CID advances 500 units, the width pageContent assumes for a run's natural width.
  cidFont.replaceKey("/DW", Handle::newInteger(kAdvance));
  cidFont.replaceKey("/CIDToGIDMap", cidToGid_);

  toUnicode_ = pdf_.newStream(std::string());
  Handle descendants = Handle::newArray();
  descendants.appendItem(pdf_.makeIndirectObject(cidFont));
  Handle font = Handle::newDictionary();
  font.replaceKey("/Type", Handle::newName("/Font"));
  font.replaceKey("/Subtype", Handle::newName("/Type0"));
  font.replaceKey("/BaseFont", Handle::newName(kFontName));
  font.replaceKey("/Encoding", Handle::newName("/Identity-H"));
  font.replaceKey("/DescendantFonts", descendants);
  font.replaceKey("/ToUnicode", toUnicode_);
  font_ = pdf_.makeIndirectObject(font);
  return font_;
}

std::string PdfTextLayer::pageContent(const PageText& text, int width, int height, double scale) {
  std::string content;
  const auto& words = text.words;
  // A line runs from `begin` to the next word marked as a line start; its first word opens it
  // whatever its flag.
  for (size_t begin = 0; begin < words.size();) {
    size_t end = begin + 1;
    while (end < words.size() && !words[end].lineStart) ++end;
    // The line's band: from its highest word's top to its lowest's bottom.
    int top = height, bottom = 0;
    std::vector<Run> runs;
    for (size_t i = begin; i < end; ++i) {
      const TextWord& word = words[i];
      const std::u32string characters = word.text.toStdU32String();
      const QRect box = word.box.normalized();
      const int left = std::clamp(box.left(), 0, width);
      const int right = std::clamp(box.left() + box.width(), 0, width);
      const int wordTop = std::clamp(box.top(), 0, height);
      const int wordBottom = std::clamp(box.top() + box.height(), 0, height);
      // A word without text, or with no height after clamping, adds nothing to the band or the
      // runs.
      if (characters.empty() || wordBottom <= wordTop) continue;
      top = std::min(top, wordTop);
      bottom = std::max(bottom, wordBottom);
      // Adjacent CJK words join one run with no space, widening it to the further right edge.
      if (!runs.empty() && IsCjkCharacter(runs.back().text.back()) &&
          IsCjkCharacter(characters.front())) {
        runs.back().text += characters;
        runs.back().right = std::max(runs.back().right, right);
      } else {
        runs.push_back({left, std::max(left, right), characters});
      }
    }
    begin = end;
    if (runs.empty()) continue;
    const double size = (bottom - top) * scale;
    // PDF y grows upward. The baseline sits a fifth of the size above the band's bottom, so the
    // descent reaches the bottom and the ascent the top. Take a 50-pixel band at scale 0.24 with
    // page height 3000 and bottom 150: size 12 and baseline 684 + 2.4 = 686.4.
    const double baseline = (height - bottom) * scale - kDescent / 1000.0 * size;
    // Render mode 3 neither fills nor strokes; BT and it are written once, and ET closes them
    // after the last line.
    if (content.empty()) content = "BT\n3 Tr\n";
    content += std::string(kFontResource) + " " + Num(size) + " Tf\n";
    for (size_t r = 0; r < runs.size(); ++r) {
      Run& run = runs[r];
      int to = run.right;
      // Every run but the last gains a space and reaches the next run's left edge, so extracted
      // text keeps word gaps.
      if (r + 1 < runs.size()) {
        run.text += U' ';
        to = std::max(to, runs[r + 1].left);
      }
      // An empty box still gets a pixel, so the string has a width.
      const double span = std::max(to - run.left, 1) * scale;
      // Tz squeezes the natural width onto the box: five characters at size 12 take 5 × 0.5 × 12 =
      // 30, so a 14.4 span gives Tz 48.
      const double natural = static_cast<double>(run.text.size()) * kAdvance / 1000.0 * size;
      content += Num(100.0 * span / natural) + " Tz\n1 0 0 1 " + Num(run.left * scale) + " " +
                 Num(baseline) + " Tm\n<";
      for (const char32_t c : run.text) Hex16(content, code(c));
      content += "> Tj\n";
    }
  }
  if (!content.empty()) {
    content += "ET\n";
    font();
  }
  return content;
}

void PdfTextLayer::finish() {
  if (!font_.isInitialized()) return;
  std::vector<std::pair<uint16_t, char32_t>> byCode;
  byCode.reserve(codes_.size());
  for (const auto& [c, code] : codes_) byCode.emplace_back(code, c);
  std::sort(byCode.begin(), byCode.end());

  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // At most 100 entries per block: 250 codes make blocks of 100, 100 and 50.
  for (size_t i = 0; i < byCode.size(); i += kCMapBlock) {
    const size_t n = std::min(kCMapBlock, byCode.size() - i);
    cmap += std::to_string(n) + " beginbfchar\n";
    for (size_t j = i; j < i + n; ++j) {
      cmap += '<';
      Hex16(cmap, byCode[j].first);
      cmap += "> <" + Utf16Hex(byCode[j].second) + ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  toUnicode_.replaceStreamData(cmap, Handle::newNull(), Handle::newNull());

  // Every code used draws glyph 1; code 0 is unused and keeps glyph 0.
  std::string map(2 * (byCode.size() + 1), '\0');
  // Two big-endian bytes per CID from 0 to the last code; a low byte of 1 maps a used code to
  // glyph 1. Three codes give 00 00 00 01 00 01 00 01.
  for (size_t cid = 1; cid <= byCode.size(); ++cid) map[2 * cid + 1] = 1;
  cidToGid_.replaceStreamData(map, Handle::newNull(), Handle::newNull());
}

}  // namespace zelk
