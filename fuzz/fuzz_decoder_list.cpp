// The stored decoder list (setting DecoderPath): read into entries, written
// in its stored form and read again.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "extdec/decoder_list.h"

namespace {

using namespace zelk;

void check(bool ok) {
  if (!ok) std::abort();
}

bool operator==(const DecoderEntry& a, const DecoderEntry& b) {
  return a.name == b.name && a.path == b.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QStringList lines = DecoderListLines(text);
  const std::vector<DecoderEntry> entries = DecoderEntries(text);
  check(entries.size() <= static_cast<size_t>(lines.size()));
  size_t at = 0;
  for (const QString& line : lines) {
    check(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
    const auto entry = SplitDecoderLine(line);
    check(entry.has_value() == line.contains(QLatin1Char('=')));
    if (!entry) continue;
    // Entries are the lines with "=", in order, split at the first one.
    check(at < entries.size() && entries[at] == *entry);
    check(!entry->name.contains(QLatin1Char('=')));
    check(entry->name + QLatin1Char('=') + entry->path == line);
    ++at;
  }
  check(at == entries.size());

  // The stored form keeps every entry; only the blanks at the two ends of the
  // whole text go.
  const std::vector<DecoderEntry> again = DecoderEntries(DecoderListText(entries));
  check(again.size() == entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    DecoderEntry expected = entries[i];
    if (i == 0) expected.name = TrimBlanks(expected.name + QLatin1Char('x')).chopped(1);
    if (i + 1 == entries.size())
      expected.path = TrimBlanks(QLatin1Char('x') + expected.path).mid(1);
    check(again[i] == expected);
  }
  check(DecoderListText(again) == DecoderListText(entries));
  return 0;
}
