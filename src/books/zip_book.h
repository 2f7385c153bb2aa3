#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "books/book.h"
#include "books/book_folder.h"
#include "books/book_info.h"
#include "books/zip_archive.h"

namespace zelk {

// Fills `info` from a ZIP book's own bookinfo.dat. Looser than a book
// folder's file: a key counts anywhere in the text (sections are not looked
// at), key names compare without regard to case, "key=value" must have no
// blanks around "=", and a missing key or empty value reads "Unknown".
void ReadZipBookInfoText(const QByteArray& gbkText, TBookInfo& info);

// Lists a ZIP book: location = the ZIP path, the information record (its
// location the folder holding the ZIP file, with its trailing delimiter), the
// pages in page-kind order (pages of one name in directory order) with the
// entry each was listed from. An archive without page entries that holds
// images is an image book: its image entries are its pages, in natural
// order of their names (NaturalCompare), and without a title from
// bookinfo.dat its title is the archive's name. Null when no such file
// exists; throws zelk::Error when the archive cannot be read.
std::shared_ptr<Book> ReadZipBook(const QString& zipPath);

// Whether the open command takes the file at `path` as a ZIP book by its
// name: ending in ".zip" exactly (lower case), or in ".cbz" in any case.
bool IsZipBookName(const QString& path);

// The message for a ZIP book that does not exist.
QString ZipMissingText(const QString& zipPath);

// The page lookup for rows of a ZIP book: the page by its bare name at the
// top or at any depth, else "*\" + name, else the first entry listed under
// that name. A name with U+FFFD (listed from bytes not valid in their code
// page) is looked up only as listed. `bytes` holds the page on success.
struct ZipPageRead {
  ZipBookArchive::Status status = ZipBookArchive::Status::NotFound;
  QByteArray bytes;
  QString error;  // readable text for OpenFailed, TooLarge and Damaged
};
ZipPageRead ReadZipPage(const QString& zipPath, const QString& pageName);
// The same lookup in an archive already open, for reading many pages.
ZipPageRead ReadZipPage(const ZipBookArchive& archive, const QString& pageName);
// The entry that lookup reads, or null.
const ZipEntry* FindZipPage(const ZipBookArchive& archive, const QString& pageName);
// A listed page: its own entry while that entry is a page of the listed name
// (no search), else the lookup by name, as for an archive replaced since it
// was listed.
ZipPageRead ReadZipPage(const ZipBookArchive& archive, const ListedPage& page);
const ZipEntry* FindZipPage(const ZipBookArchive& archive, const ListedPage& page);

// A ZIP book that keeps its archive open between page reads. Every read and
// stamp looks at the file first and opens it again when its size or
// modification time changed (a replaced or rewritten archive). One lock
// covers the archive: libzip handles are not shared between threads.
class ZipBook final : public Book {
 public:
  // A book opened for reading only (no pages listed).
  explicit ZipBook(QString zipPath);
  ZipBook(QString zipPath, TBookInfo info, std::vector<ListedPage> pages);

  using Book::readPage;
  using Book::stamp;
  BookKind kind() const override { return BookKind::Zip; }
  QString location() const override { return path_; }
  // Statuses and messages as ReadZipPage gives them.
  BookRead readPage(const ListedPage& page) override;
  std::optional<PageStamp> stamp(const ListedPage& page) override;
  // libzip's reason when the archive cannot be opened.
  QString openProblem() override;

  // Times the archive was opened, and entries looked at by searches by name
  // in the archive open now, for tests.
  int opens() const;
  quint64 entriesSearched() const;

 private:
  // Opens the archive unless it is open at the file's current stamp; the
  // stamp it is open at, or nothing with `reason` set. Called with mutex_ held.
  std::optional<PageStamp> ensureOpen(QString& reason);

  const QString path_;
  mutable std::mutex mutex_;
  ZipBookArchive archive_;
  PageStamp openStamp_;
  int opens_ = 0;
};

// The message shown when a page is not in the archive.
extern const char* const kZipPageMissingText;

}  // namespace zelk
