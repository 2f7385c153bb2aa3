#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QString>
#include <cstdint>
#include <map>
#include <string>

#include "text/page_text.h"

namespace zelk {

// The recognised text of pages as an invisible layer over their images, so
// PDF readers find, select and copy it: each line's words are drawn in text
// render mode 3 (neither filled nor stroked) in a font without glyphs, sized
// to the line's height and stretched to each word's width. A run of CJK
// characters is one string (no blank comes between its characters when it
// is copied), and a blank follows every other word of a line, filling the gap
// to the next word.
//
// The font is one Type0 font for the whole file, its codes numbered in the
// order characters are first used; its ToUnicode map gives every code its
// character, so text copies as Unicode (outside the basic plane too).
class PdfTextLayer {
 public:
  // The name pages give the font in their /Font resources.
  static constexpr const char* kFontResource = "/ZelkText";

  explicit PdfTextLayer(QPDF& pdf) : pdf_(pdf) {}

  // Content stream operators laying `text` over a page of `width` × `height`
  // pixels drawn at `scale` points per pixel, in default user space (y up
  // from the bottom). Words outside the page are clipped to it; empty when
  // no word is left.
  std::string pageContent(const PageText& text, int width, int height, double scale);

  // The font, made at the first call.
  QPDFObjectHandle font();

  // Writes the font's maps for every character used so far. Call once, after
  // the last page's content and before the file is written.
  void finish();

  // Characters that have a code; at most 65535, the rest share the code of
  // U+FFFD.
  size_t characterCount() const { return codes_.size(); }

 private:
  uint16_t code(char32_t c);

  QPDF& pdf_;
  QPDFObjectHandle font_;
  QPDFObjectHandle toUnicode_;
  QPDFObjectHandle cidToGid_;
  std::map<char32_t, uint16_t> codes_;
};

// A TrueType font of two glyphs, both empty and 500 units of 1000 wide, with
// an ascent of 800 and a descent of 200: what the text layer embeds.
std::string GlyphlessTrueType();

}  // namespace zelk
