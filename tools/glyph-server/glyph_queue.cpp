/*
 * Builds the glyph records handed to the stroke tool and keeps the queue they are handed out from.
 * findGlyph takes the glyph from the first font, in the order given, that has the code. It adds
 * the Unihan stroke count and pinyin chosen by that font's reading, and glyphText lays these out
 * as one STARTCHAR…ENDCHAR record. GlyphQueue::next goes round the queue from where the last call
 * stopped and prefers entries not yet marked stored; markStored sets that mark when a submission
 * comes back.
 */
#include "glyph_queue.h"

namespace zelk::glyphserver {
namespace {

// The pinyin in GBK: a strict conversion first, then a transliterating one. Empty when both fail,
// and glyphText then leaves out the PINYIN line.
QByteArray pinyinBytes(const QString& pinyin) {
  const QByteArray utf8 = pinyin.toUtf8();
  if (auto gbk = convertCodes(utf8, "UTF-8", "GBK")) return *gbk;
  // A few readings have letters outside code page 936 (ḿ, ẑ): drop their marks.
  if (auto plain = convertCodes(utf8, "UTF-8", "GBK//TRANSLIT")) return *plain;
  return {};
}

}  // namespace

QByteArray glyphText(char32_t code, const FontGlyph& glyph, const QString& strokes,
                     const QString& pinyin) {
  // The code in upper-case hex, at least four digits: U+6C38 gives "6C38" and U+41 gives "0041".
  // Five-digit codes keep all five.
  const QByteArray hex = QByteArray::number(uint(code), 16).toUpper().rightJustified(4, '0');
  QByteArray text = "STARTCHAR U+" + hex + "\n";
  text += "UNICODE " + hex + "\n";
  // An empty Unihan value means no STROKENUM line at all, not an empty one.
  if (!strokes.isEmpty()) text += "STROKENUM " + strokes.toLatin1() + "\n";
  const QByteArray reading = pinyinBytes(pinyin);
  if (!reading.isEmpty()) text += "PINYIN " + reading + "\n";
  // ENCODING is the same code in decimal: 6C38 gives 27704.
  text += "ENCODING " + QByteArray::number(uint(code)) + "\n";
  text += "SWIDTH 1000 0\n";
  text += "DWIDTH " + QByteArray::number(glyph.cell) + " 0\n";
  text += "BBX " + QByteArray::number(glyph.w) + ' ' + QByteArray::number(glyph.h) + ' ' +
          QByteArray::number(glyph.x) + ' ' + QByteArray::number(glyph.y) + "\n";
  text += "BITMAP\n";
  for (const QByteArray& row : glyph.rows) text += row.toUpper() + "\n";
  text += "ENDCHAR\n";
  return text;
}

std::optional<ServedGlyph> findGlyph(char32_t code, const std::vector<const BitmapFont*>& fonts,
                                     const Unihan& unihan) {
  for (const BitmapFont* font : fonts) {
    const std::optional<FontGlyph> glyph = font->glyph(code);
    if (!glyph) continue;
    ServedGlyph served;
    served.code = code;
    served.font = font->name();
    served.text = glyphText(code, *glyph, unihan.totalStrokes(code, font->reading()),
                            unihan.mandarin(code, font->reading()));
    return served;
  }
  return std::nullopt;
}

// Searches at most one full round, starting at next_, for an entry not yet stored. If every entry
// is stored, pick stays at next_, so all of them come round again in turn. next_ then moves one
// past the pick and wraps. Example: three entries, entry 1 stored, next_ = 1: entry 1 is skipped,
// pick is 2 and next_ becomes 0.
const ServedGlyph* GlyphQueue::next() {
  if (glyphs_.empty()) return nullptr;
  size_t pick = next_;
  for (size_t i = 0; i < glyphs_.size(); ++i) {
    const size_t at = (next_ + i) % glyphs_.size();
    if (!glyphs_[at].stored) {
      pick = at;
      break;
    }
  }
  next_ = (pick + 1) % glyphs_.size();
  return &glyphs_[pick];
}

// Every entry with this code is marked, not only the first, so a code listed twice is stored for
// both.
bool GlyphQueue::markStored(char32_t code) {
  bool found = false;
  for (ServedGlyph& glyph : glyphs_)
    if (glyph.code == code) glyph.stored = found = true;
  return found;
}

}  // namespace zelk::glyphserver
