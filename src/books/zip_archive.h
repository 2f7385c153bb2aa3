#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

#include "books/book_folder.h"
#include "books/zip_names.h"

struct zip_error;  // libzip's

namespace zelk {

// libzip's text for an error, or for an error code.
QString ZipErrorText(zip_error* error);
QString ZipErrorText(int code);

// A read-only view of one archive. Archives come from anywhere: every call
// checks what it reads and reports damage instead of crashing.
class ZipBookArchive {
 public:
  enum class Status { Ok, OpenFailed, NotFound, TooLarge, Damaged };

  // Entries larger than this are not read into memory.
  static constexpr quint64 kMaxEntrySize = static_cast<quint64>(kMaxPageFileBytes);
  // Entries with longer names are left out: no page name is this long.
  static constexpr qsizetype kMaxEntryNameBytes = 1024;

  ZipBookArchive();
  ~ZipBookArchive();
  ZipBookArchive(const ZipBookArchive&) = delete;
  ZipBookArchive& operator=(const ZipBookArchive&) = delete;

  // Archives whose names repeat open too; a search finds the first of them.
  Status open(const QString& path);
  void close();
  bool isOpen() const;
  QString path() const { return path_; }
  // Entries in the order of the archive's directory.
  const std::vector<ZipEntry>& entries() const { return entries_; }
  // The first entry that matches, or null.
  const ZipEntry* findFirst(const QString& searchText, bool includeFolders) const;
  // The first file entry whose file-name part is exactly `fileName`, or null.
  const ZipEntry* findFileName(const QString& fileName) const;
  // The entry at `index` of the archive's directory, or null when there is
  // none or it was left out.
  const ZipEntry* entryAt(qint64 index) const;
  // Entries looked at by searches by name so far, for tests.
  quint64 entriesSearched() const { return searched_; }
  // Reads one entry whole; checks its size against the cap and its checksum,
  // and that the data is as long as the directory says.
  Status read(const ZipEntry& entry, QByteArray& bytes) const;
  // Reads at most the first `maxBytes` of an entry and ignores the rest.
  Status readPrefix(const ZipEntry& entry, qint64 maxBytes, QByteArray& bytes) const;
  // libzip's text for the last failure.
  QString errorText() const { return error_; }

 private:
  Status readEntry(const ZipEntry& entry, qint64 maxBytes, QByteArray& bytes) const;

  struct Handle;
  std::unique_ptr<Handle> handle_;
  std::vector<ZipEntry> entries_;  // by index
  QString path_;
  mutable QString error_;
  mutable quint64 searched_ = 0;
};

}  // namespace zelk
