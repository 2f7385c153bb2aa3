// Stroke files (.csi) as the stroke tool opens them, and the same strokes
// written back and opened again.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_check.h"
#include "stroke/stroke_file.h"

namespace {

using namespace zelk::stroke;

// What saving the loaded strokes writes: the header the tool always writes,
// then the strokes.
QByteArray saved(const LoadedStrokes& s) {
  return encodeLines(strokeFileLines(s.unicode.value_or(QString()),
                                     s.contributor.value_or(QString()),
                                     QStringLiteral("2026-01-02 03:04:05"), s.strokes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const LoadedStrokes first = parseStrokeFile(bytes);
  for (const QString& stroke : first.strokes)
    CHECK(!stroke.startsWith(QLatin1Char('%')) && !stroke.contains(QLatin1Char('\r')) &&
          !stroke.contains(QLatin1Char('\n')));
  if (first.unicode) CHECK(*first.unicode == first.unicode->trimmed());

  // Written and read again, the strokes and the character come back; a
  // second round changes nothing more (code page 936 may replace characters
  // it cannot hold once, in the first round).
  const LoadedStrokes second = parseStrokeFile(saved(first));
  CHECK(second.strokes.size() == first.strokes.size());
  CHECK(second.unicode.has_value());
  const LoadedStrokes third = parseStrokeFile(saved(second));
  CHECK(third.strokes == second.strokes);
  CHECK(third.unicode == second.unicode);
  return 0;
}
