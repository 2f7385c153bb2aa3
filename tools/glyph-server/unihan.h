#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include "bitmap_fonts.h"

namespace zelk::glyphserver {

// Total stroke counts (kTotalStrokes) and Mandarin readings (kMandarin) of
// the Unihan database as Debian's unicode-data package installs it.
class Unihan {
 public:
  // Reads the Unihan files of `dir`, compressed with bzip2 or plain; their
  // two fields are kept in `cache`. Missing files leave the values empty.
  void load(const QString& dir, const QDir& cache, QStringList* warnings);

  // Where Unihan gives two values, the first is the simplified and the last
  // the traditional one. Empty when the database has none.
  QString totalStrokes(char32_t code, Reading reading) const;
  QString mandarin(char32_t code, Reading reading) const;
  bool empty() const { return fields_.isEmpty(); }

 private:
  QString value(char32_t code, const char* field, Reading reading) const;

  // Lines "U+XXXX<tab>field<tab>values", looked up when a glyph is made:
  // only a few characters are served.
  QList<QByteArray> fields_;
};

}  // namespace zelk::glyphserver
