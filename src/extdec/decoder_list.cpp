/*
 * Converts the stored decoder list between its text form, one name=path per line, and a vector of
 * entries. DecoderEntries reads the text and DecoderListText writes it, both built on the trim,
 * the line split and the entry split.
 */
#include "extdec/decoder_list.h"

#include <QRegularExpression>

namespace zelk {

// Strips every character up to U+0020 from both ends, control characters included, so an all-blank
// text gives an empty string.
QString TrimBlanks(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin).unicode() <= u' ') ++begin;
  while (end > begin && text.at(end - 1).unicode() <= u' ') --end;
  return text.mid(begin, end - begin);
}

QStringList DecoderListLines(const QString& text) {
  const QString trimmed = TrimBlanks(text);
  // Without this check, an empty text would split into one empty line.
  if (trimmed.isEmpty()) return {};
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  return trimmed.split(lineEnd);
}

std::optional<DecoderEntry> SplitDecoderLine(const QString& line) {
  const qsizetype at = line.indexOf(QLatin1Char('='));
  if (at < 0) return std::nullopt;
  // Splits at the first "=", so "a=b=c" gives name "a" and path "b=c", and "=c" gives an empty
  // name.
  return DecoderEntry{line.left(at), line.mid(at + 1)};
}

std::vector<DecoderEntry> DecoderEntries(const QString& text) {
  std::vector<DecoderEntry> entries;
  for (const QString& line : DecoderListLines(text)) {
    if (auto entry = SplitDecoderLine(line)) entries.push_back(std::move(*entry));
  }
  return entries;
}

QString DecoderListText(const std::vector<DecoderEntry>& entries) {
  QString text;
  for (const DecoderEntry& e : entries)
    text += e.name + QLatin1Char('=') + e.path + QLatin1Char('\n');
  return TrimBlanks(text);
}

}  // namespace zelk
