#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

#include "books/book_kind.h"

namespace zelk {

// What a page file was when it was read: its size and modification time
// (milliseconds since the epoch). For a page in a ZIP book, the archive's.
struct PageStamp {
  qint64 size = -1;
  qint64 modified = 0;
  bool operator==(const PageStamp&) const = default;
};

// One page file read whole, or why not.
struct BookRead {
  enum class Status { Ok, NotFound, Failed };
  Status status = Status::Failed;
  QByteArray bytes;
  QString error;  // for Failed: the message the load reports
  PageStamp stamp;
};

// A page as the book's listing gives it: its file name and, in a ZIP book,
// the archive entry it was listed from. Several entries may list under one
// name (the same name twice, or in two folders); each row reads its own.
struct ListedPage {
  QString fileName;
  // The entry's index in the archive's directory; -1 finds the page by name.
  qint64 entry = -1;
  bool operator==(const ListedPage&) const = default;
};

// Where a book's pages come from: a folder of page files or a ZIP file.
// Thread-safe: a prefetch worker and the window may read pages at once.
class Book {
 public:
  virtual ~Book() = default;
  virtual BookKind kind() const = 0;
  // The folder (no trailing delimiter) or the ZIP file's path.
  virtual QString location() const = 0;
  // The whole page file. A ZIP book reads the page's entry when it still
  // holds a page of that name, else looks the page up by name, and reports
  // NotFound when no entry has the name; a folder book reports a missing file
  // as Failed, as for any file.
  virtual BookRead readPage(const ListedPage& page) = 0;
  // The page's stamp without reading it; nothing when it is gone.
  virtual std::optional<PageStamp> stamp(const ListedPage& page) = 0;

  // The page by its name alone.
  BookRead readPage(const QString& fileName) { return readPage(ListedPage{fileName}); }
  std::optional<PageStamp> stamp(const QString& fileName) { return stamp(ListedPage{fileName}); }
};

std::unique_ptr<Book> OpenFolderBook(const QString& folder);
// The archive is opened at the first read and kept open; it is opened again
// when the file's size or modification time changes.
std::unique_ptr<Book> OpenZipBook(const QString& zipPath);

// A page file on disk, read with the page reader's rules: regular files (or
// links to them) only, at most kMaxPageFileBytes, found by the bytes of its
// name when it was listed from them. Failed carries the message
// "Cannot open file ..." or "Cannot read file ...".
BookRead ReadLoosePage(const QString& path);
// The stamp of a regular file at `path`; nothing when there is none.
std::optional<PageStamp> LoosePageStamp(const QString& path);

}  // namespace zelk
