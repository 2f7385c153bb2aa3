#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

#include "books/book_info.h"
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

// A book: where its pages come from (a folder of page files, a ZIP file or a
// multi-page TIFF file),
// its ordered page list and its information.
//
// How to use it:
//   std::shared_ptr<Book> book = ListBook(path, BookKind::Folder);  // or Zip
//   if (!book) ... no such folder / file (FolderMissingText, ZipMissingText)
//   book->info()              the book information (bookinfo.dat, or unknown)
//   book->pageCount()         the pages in list order ...
//   book->page(i)             ... each a ListedPage (name, archive entry)
//   book->readPage(i)         page i's file, whole, with its stamp
//   book->stamp(i)            page i's stamp without reading it
// Listing a ZIP book that cannot be read throws zelk::Error.
//
// The listing (info and pages) is fixed when the book is listed: to see a
// changed folder, list it again. Reading is thread-safe: a prefetch worker,
// the thumbnail worker and the window may read pages of one book at once.
// Nothing outside the book layer needs to know what kind of book it reads.
class Book {
 public:
  virtual ~Book() = default;
  virtual BookKind kind() const = 0;
  // The folder (no trailing delimiter) or the ZIP file's path.
  virtual QString location() const = 0;

  // -- The listing --
  // The book information: from bookinfo.dat, else every text "Unknown" and
  // the page count -1. The record's location is the book's folder (for a
  // ZIP book the folder holding it, with its trailing delimiter).
  const TBookInfo& info() const { return info_; }
  // The pages in list order.
  const std::vector<ListedPage>& pages() const { return pages_; }
  qsizetype pageCount() const { return static_cast<qsizetype>(pages_.size()); }
  // Page `index`, 0 <= index < pageCount().
  const ListedPage& page(qsizetype index) const { return pages_.at(static_cast<size_t>(index)); }
  // The pages' file names in list order, as the page list shows them.
  QStringList pageNames() const;
  // The first page listed under `fileName` (exact, case-sensitive), or -1.
  qsizetype indexOf(const QString& fileName) const;
  // The book's own name: its folder's name, or its ZIP file's name without
  // the extension.
  QString name() const;

  // -- Reading --
  // The whole page file. A ZIP book reads the page's entry when it still
  // holds a page of that name, else looks the page up by name, and reports
  // NotFound when no entry has the name; a folder book reports a missing file
  // as Failed, as for any file.
  virtual BookRead readPage(const ListedPage& page) = 0;
  // The page's stamp without reading it; nothing when it is gone.
  virtual std::optional<PageStamp> stamp(const ListedPage& page) = 0;

  // Page `index` of the listing.
  BookRead readPage(qsizetype index) { return readPage(page(index)); }
  std::optional<PageStamp> stamp(qsizetype index) { return stamp(page(index)); }
  // The page by its name alone.
  BookRead readPage(const QString& fileName) { return readPage(ListedPage{fileName}); }
  std::optional<PageStamp> stamp(const QString& fileName) { return stamp(ListedPage{fileName}); }

  // The file that holds the page on its own (a folder book's page file);
  // empty for a page inside an archive.
  virtual QString pageFile(const ListedPage& page) const;
  // The files the book is read from: a ZIP book's archive; a folder book's
  // folder, its bookinfo.dat and its page files. A command that writes a
  // file refuses to write over them.
  virtual QStringList files() const;
  // Why no page of the book can be read now (a ZIP file that cannot be
  // opened), or empty. A folder book reports nothing: its pages fail one by
  // one.
  virtual QString openProblem();

 protected:
  Book() = default;
  Book(TBookInfo info, std::vector<ListedPage> pages)
      : info_(std::move(info)), pages_(std::move(pages)) {}

 private:
  const TBookInfo info_{};
  const std::vector<ListedPage> pages_{};
};

// Lists the book at `location` by the listing rules of its kind: a book
// folder (`location` may end with a delimiter) or a ZIP file. Null when no
// such folder or file exists; throws zelk::Error when a ZIP file cannot be
// read.
std::shared_ptr<Book> ListBook(const QString& location, BookKind kind);
// The book at `path` listed by what lies there: a TIFF file (by its first
// bytes) as a TIFF book, any other regular file as a ZIP book, anything else
// as a folder.
std::shared_ptr<Book> ListBookAt(const QString& path);
// A book with a listing the caller gives, read as a book of `kind` at
// `location`: for a listing kept from before, and for tests.
std::shared_ptr<Book> MakeListedBook(BookKind kind, const QString& location, TBookInfo info,
                                     std::vector<ListedPage> pages);

// Books opened for reading only: no pages listed, the information empty.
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
