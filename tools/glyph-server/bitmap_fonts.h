#pragma once

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

namespace zelk::glyphserver {

// One glyph as its font holds it.
struct FontGlyph {
  int cell = 0;                    // glyph cell size: the reply's DWIDTH
  int w = 0, h = 0, x = 0, y = 0;  // the font's own BBX
  QList<QByteArray> rows;          // h rows, two hexadecimal digits per 8 pixels
};

// Which of Unihan's values fits a font: the first is the simplified
// (mainland) one, a second one the traditional.
enum class Reading { Simplified, Traditional };

// How a font numbers its glyphs.
enum class Encoding { Unicode, Gb2312, Cns11643 };

// A bitmap font read from Debian's font files; glyphs are looked up by
// Unicode code point and read from the font text on demand.
class BitmapFont {
 public:
  BitmapFont(QString name, Encoding encoding, Reading reading)
      : name_(std::move(name)), encoding_(encoding), reading_(reading) {}

  const QString& name() const { return name_; }
  Reading reading() const { return reading_; }
  bool empty() const { return planes_.empty(); }
  std::optional<FontGlyph> glyph(char32_t code) const;

  // Adds a BDF text as the glyphs of one plane (CNS 11643 has several; the
  // other encodings use plane 1).
  void addBdf(int plane, QByteArray bdf);
  // Adds a text in the .hex form of GNU Unifont ("XXXX:digits" per line).
  void addHex(QByteArray hex);

 private:
  struct Plane {
    bool hex = false;
    int cell = 0;  // from FONTBOUNDINGBOX, for glyphs without DWIDTH
    QByteArray text;
    QHash<uint, qsizetype> index;  // native code -> offset of its record
  };
  std::optional<std::pair<int, uint>> nativeCode(char32_t code) const;

  QString name_;
  Encoding encoding_;
  Reading reading_;
  std::map<int, Plane> planes_;
};

// Where the font files are and where their converted forms are kept.
struct FontPaths {
  QString x11Dir = QStringLiteral("/usr/share/fonts/X11/misc");
  QString unifontHex = QStringLiteral("/usr/share/unifont/unifont.hex");
  QDir cache;
};

// The three fonts served, by name: "song40" (40-pixel GB 2312 Song),
// "cns24" (24-pixel CNS 11643 Song, planes 1 to 7) and "unifont16". A font
// whose files are missing or cannot be converted comes back empty, with a
// line in `warnings`.
std::unique_ptr<BitmapFont> loadFont(const QString& name, const FontPaths& paths,
                                     QStringList* warnings);
QStringList fontNames();

// The text of `source` (a .pcf or .pcf.gz file) converted to BDF by
// pcf2bdf, kept in `cache` and converted again only when the source is newer.
// Empty when the file is missing or the conversion fails.
QByteArray bdfFromPcf(const QString& source, const QDir& cache, QString* error);

// A conversion between two iconv code sets; nullopt when any byte does not convert.
std::optional<QByteArray> convertCodes(const QByteArray& in, const char* from, const char* to);

}  // namespace zelk::glyphserver
