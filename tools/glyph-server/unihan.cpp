/*
 * Loads the two Unihan fields used in glyph text and looks them up by code. load reads each of the
 * three Unihan files, plain or bzip2-packed, and keeps only the kTotalStrokes and kMandarin lines.
 * It stores that filtered text through cachedConversion, so later runs reuse it. Each result that
 * holds data lines becomes one block of fields_. value searches the blocks in file order and
 * returns the first line that matches both code and field.
 */
#include "unihan.h"

#include <QFileInfo>

#include "conversion_cache.h"

namespace zelk::glyphserver {
namespace {

// kTotalStrokes moved between these files over Unicode versions.
const char* const kFiles[] = {"Unihan_IRGSources", "Unihan_DictionaryLikeData", "Unihan_Readings"};

// The field name is matched with its surrounding tabs, so a field whose name merely begins with
// one of these does not count.
bool wanted(const QByteArray& line) {
  return line.contains("\tkTotalStrokes\t") || line.contains("\tkMandarin\t");
}

}  // namespace

void Unihan::load(const QString& dir, const QDir& cache, QStringList* warnings) {
  const QDir folder(dir);
  for (const char* base : kFiles) {
    const QString plain = folder.filePath(QString::fromLatin1(base) + QStringLiteral(".txt"));
    const QString packed = plain + QStringLiteral(".bz2");
    // The plain .txt is used when present. Otherwise the .bz2 path is used whether it exists or
    // not, and a failure there comes back as the warning below.
    const bool isPacked = !QFileInfo::exists(plain);
    const QString source = isPacked ? packed : plain;
    QString error;
    const QByteArray fields = cachedConversion(
        source, cache, QString::fromLatin1(base) + QStringLiteral(".strokes-readings.txt"),
        [&](QString* err) -> std::optional<QByteArray> {
          std::optional<QByteArray> text;
          if (isPacked) {
            text = runPipeline(source, {{QStringLiteral("bzip2"), {QStringLiteral("-dc")}}}, err);
          } else {
            QFile file(source);
            if (file.open(QIODevice::ReadOnly)) text = file.readAll();
          }
          if (!text) return std::nullopt;
          // Never empty, so a file without the two fields is not converted again.
          QByteArray kept = "# kTotalStrokes and kMandarin\n";
          for (const QByteArray& line : text->split('\n'))
            if (wanted(line)) kept += line + '\n';
          return kept;
        },
        &error);
    // An empty result means the conversion failed. A result with only the header line (one
    // newline) means the file held neither field, and it adds no block.
    if (fields.isEmpty())
      warnings->append(QStringLiteral("unihan: %1").arg(error));
    else if (fields.count('\n') > 1)
      fields_.append(fields);
  }
  if (empty()) warnings->append(QStringLiteral("unihan: no stroke counts or readings"));
}

QString Unihan::value(char32_t code, const char* field, Reading reading) const {
  // The key starts with a newline, so it matches only at the start of a line: "U+6C3" cannot match
  // inside "U+6C38". The header line that every kept text begins with puts a newline before the
  // first data line as well.
  const QByteArray key =
      "\nU+" + QByteArray::number(uint(code), 16).toUpper() + '\t' + field + '\t';
  for (const QByteArray& text : fields_) {
    const qsizetype at = text.indexOf(key);
    if (at < 0) continue;
    const qsizetype start = at + key.size();
    qsizetype end = text.indexOf('\n', start);
    if (end < 0) end = text.size();
    // The values after the second tab, with runs of spaces collapsed. For "8 9", Simplified gives
    // "8" and the other reading gives "9". A single value is both first and last.
    const QList<QByteArray> values = text.mid(start, end - start).simplified().split(' ');
    return QString::fromUtf8(reading == Reading::Simplified ? values.first() : values.last());
  }
  return {};
}

QString Unihan::totalStrokes(char32_t code, Reading reading) const {
  return value(code, "kTotalStrokes", reading);
}

QString Unihan::mandarin(char32_t code, Reading reading) const {
  return value(code, "kMandarin", reading);
}

}  // namespace zelk::glyphserver
