#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zelk {

// One entry of the decoder list: a name and the path of its plug-in.
struct DecoderEntry {
  QString name;
  QString path;
};

// The stored decoder list (setting DecoderPath) as lines: the text with its
// leading and trailing blanks and line ends removed, split at CR, LF or CR LF.
QStringList DecoderListLines(const QString& text);

// A line split at its first "=": the name before, the path after. Lines
// without "=" are no entry.
std::optional<DecoderEntry> SplitDecoderLine(const QString& line);

// The entries of the stored list, in order, leaving out lines without "=".
std::vector<DecoderEntry> DecoderEntries(const QString& text);

// The stored form: name "=" path and a line end per entry, then the whole
// text without leading and trailing blanks and line ends.
QString DecoderListText(const std::vector<DecoderEntry>& entries);

// Removes leading and trailing characters up to and including the blank, as
// the stored list has always been trimmed.
QString TrimBlanks(const QString& text);

}  // namespace zelk
