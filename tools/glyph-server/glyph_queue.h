#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "bitmap_fonts.h"
#include "unihan.h"

namespace zelk::glyphserver {

// The glyph text the stroke tool reads: a BDF character record with the
// character's code, stroke count and pinyin (code page 936) ahead of its box.
QByteArray glyphText(char32_t code, const FontGlyph& glyph, const QString& strokes,
                     const QString& pinyin);

struct ServedGlyph {
  char32_t code = 0;
  QString font;     // the font it was taken from
  QByteArray text;  // glyph text
  bool stored = false;
};

// The glyph of `code` from the first of `fonts` that has it.
std::optional<ServedGlyph> findGlyph(char32_t code, const std::vector<const BitmapFont*>& fonts,
                                     const Unihan& unihan);

// The characters handed out, in turn.
class GlyphQueue {
 public:
  void add(ServedGlyph glyph) { glyphs_.push_back(std::move(glyph)); }
  bool empty() const { return glyphs_.empty(); }
  const std::vector<ServedGlyph>& glyphs() const { return glyphs_; }
  // The next character whose strokes have not come back yet; once all have,
  // all of them again in turn. Null when the queue is empty.
  const ServedGlyph* next();
  // Marks `code` as analysed; false when it is not in the queue.
  bool markStored(char32_t code);

 private:
  std::vector<ServedGlyph> glyphs_;
  size_t next_ = 0;  // always < glyphs_.size() when not empty
};

}  // namespace zelk::glyphserver
