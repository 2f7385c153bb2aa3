// The stored decoder list (setting DecoderPath): read into entries, written
// in its stored form and read again.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "extdec/decoder_list.h"
#include "fuzz_check.h"

namespace {

using namespace zelk;

bool operator==(const DecoderEntry& a, const DecoderEntry& b) {
  return a.name == b.name && a.path == b.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QStringList lines = DecoderListLines(text);
  const std::vector<DecoderEntry> entries = DecoderEntries(text);
  CHECK(entries.size() <= static_cast<size_t>(lines.size()));
  size_t at = 0;
  for (const QString& line : lines) {
    CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
    const auto entry = SplitDecoderLine(line);
    CHECK(entry.has_value() == line.contains(QLatin1Char('=')));
    if (!entry) continue;
    // Entries are the lines with "=", in order, split at the first one.
    CHECK(at < entries.size() && entries[at] == *entry);
    CHECK(!entry->name.contains(QLatin1Char('=')));
    CHECK(entry->name + QLatin1Char('=') + entry->path == line);
    ++at;
  }
  CHECK(at == entries.size());

  // The stored form keeps every entry; only the blanks at the two ends of the
  // whole text go.
  const std::vector<DecoderEntry> again = DecoderEntries(DecoderListText(entries));
  CHECK(again.size() == entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    DecoderEntry expected = entries[i];
    if (i == 0) expected.name = TrimBlanks(expected.name + QLatin1Char('x')).chopped(1);
    if (i + 1 == entries.size())
      expected.path = TrimBlanks(QLatin1Char('x') + expected.path).mid(1);
    CHECK(again[i] == expected);
  }
  CHECK(DecoderListText(again) == DecoderListText(entries));
  return 0;
}
