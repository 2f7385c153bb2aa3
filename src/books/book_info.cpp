/*
 * Builds the book information record from bookinfo.dat. ReadBookFolderInfo starts from the unknown
 * record and, only when the file reads as a regular file, hands its bytes to ReadBookInfoText.
 * That function decodes them as GBK and takes each key from the one section through ProfileValue,
 * an INI-style lookup. So a missing file leaves every text "Unknown", while a file that lacks a
 * key gives the missing-key text for that key.
 */
#include "books/book_info.h"

#include <QStringList>
#include <optional>

#include "platform/code_page.h"
#include "platform/local_files.h"

namespace zelk {
namespace {

// The value of `key` in `section`, read the way the profile-string reader
// reads it: names trimmed and compared without regard to case, the first
// occurrence wins, the value trimmed and freed of one pair of quotes.
std::optional<QString> ProfileValue(const QStringList& lines, const QString& section,
                                    const QString& key) {
  bool inSection = false;
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (line.startsWith(u'[')) {
      const qsizetype close = line.indexOf(u']');
      // A header without ']' takes the rest of the line as the section name.
      const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
      // Every header resets inSection, so keys under a later section with the same name are still
      // found when earlier occurrences lack them.
      inSection = name.compare(section, Qt::CaseInsensitive) == 0;
      continue;
    }
    if (!inSection) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
    QString value = line.mid(eq + 1).trimmed();
    // Quotes are removed only when both ends carry the same quote mark: "'a\"" stays as it is.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
      value = value.mid(1, value.size() - 2);
    }
    return value;
  }
  return std::nullopt;
}

}  // namespace

TBookInfo UnknownBookInfo(const QString& location) {
  const QString unknown = QString::fromLatin1(kUnknownText);
  return TBookInfo{location, unknown, unknown, unknown, -1, unknown};
}

void ReadBookInfoText(const QByteArray& gbkText, TBookInfo& info) {
  // Splitting on '\n' alone leaves a '\r' at the end of CR LF lines; ProfileValue's trimming
  // removes it.
  const QStringList lines = CodePage::fromGbk(gbkText).split(u'\n');
  const QString section = QString::fromLatin1(kBookInfoSection);
  const QString missing = QString::fromUtf8(kMissingKeyText);
  auto text = [&](const char* key) {
    return ProfileValue(lines, section, QString::fromUtf8(key)).value_or(missing);
  };
  info.title = text("书名");
  info.author = text("作者");
  info.ssNumber = text("SS号");
  info.downloadLocation = text("下载位置");
  // Reset first so that a missing key or a count that fails to parse leaves -1 rather than an
  // earlier value.
  info.pageCount = -1;
  if (const auto count = ProfileValue(lines, section, QStringLiteral("页数"))) {
    bool ok = false;
    // The value is already trimmed, so "12" parses, while "12 pages" fails and leaves -1.
    const qint32 n = count->toInt(&ok);
    if (ok) info.pageCount = n;
  }
}

TBookInfo ReadBookFolderInfo(const QString& folder) {
  TBookInfo info = UnknownBookInfo(folder);
  const FileRead file =
      ReadRegularFile(NativeFilePath(folder + u'/' + QString::fromLatin1(kBookInfoFileName)),
                      kMaxBookInfoBytes, OverCap::Truncate);
  if (file.status == FileRead::Status::Ok) ReadBookInfoText(file.bytes, info);
  return info;
}

}  // namespace zelk
