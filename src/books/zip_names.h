#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace zelk {

// One entry of an archive's central directory.
struct ZipEntry {
  quint64 index = 0;
  QByteArray rawName;  // as stored: code page 936 unless `utf8`
  bool utf8 = false;   // the entry's UTF-8 name flag was set
  QString name;        // rawName as text, "/" separators
  bool isFolder = false;
  quint64 size = 0;
  // The part after the last separator.
  QString fileName() const;
};

// Entry search: "*" matches any run of characters (separators too), "?" any
// one character, letters compare without regard to case. An entry matches when
// its whole name (separators read as "\") or else its file-name part matches.
// Matching runs on the entry's own bytes, one character at a time, so the
// second byte of a double-byte character is never folded as a letter.
bool ZipEntryMatches(const QString& searchText, const ZipEntry& entry);

// The search's matcher on one name as bytes (separators already "\").
// `steps`, when given, grows by the work spent: at most one step per 64
// pattern characters for each character of the name.
bool ZipWildcardMatch(const QByteArray& pattern, const QByteArray& name, bool utf8,
                      quint64* steps = nullptr);

// A search text compiled once for each name encoding, to match it against
// many entries (ZipEntryMatches' rules).
class ZipEntrySearch {
 public:
  explicit ZipEntrySearch(const QString& text);
  ~ZipEntrySearch();
  ZipEntrySearch(const ZipEntrySearch&) = delete;
  ZipEntrySearch& operator=(const ZipEntrySearch&) = delete;

  bool matches(const ZipEntry& entry, quint64* steps = nullptr);

 private:
  class Pattern;
  QString text_;
  std::unique_ptr<Pattern> gbk_, utf8_;
};

}  // namespace zelk
