/*
 * Implements the listing helpers that all books share, plus a book read from a folder of loose
 * page files. FolderBook joins its folder with a page's file name to read or stamp each page
 * through ReadLoosePage and LoosePageStamp, so it never uses a listed page's archive entry.
 * ListBook sends each kind to the folder, ZIP or TIFF lister. ListBookAt picks the kind from what
 * lies at the path. MakeListedBook wraps a listing the caller already has. The base class's
 * virtual defaults give an empty page file, the location alone as the book's files, and no open
 * problem.
 */
#include "books/book.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "books/book_folder.h"
#include "books/tiff_book.h"
#include "books/tiff_file.h"
#include "books/zip_book.h"
#include "platform/local_files.h"

namespace zelk {
namespace {

class FolderBook final : public Book {
 public:
  // Uses Book's default constructor, so the information is a default record and pages() is empty;
  // files() then gives only the folder and its bookinfo.dat path.
  explicit FolderBook(const QString& folder) : folder_(StripTrailingDelimiter(folder)) {}
  FolderBook(const QString& folder, TBookInfo info, std::vector<ListedPage> pages)
      : Book(std::move(info), std::move(pages)), folder_(StripTrailingDelimiter(folder)) {}

  BookKind kind() const override { return BookKind::Folder; }
  QString location() const override { return folder_; }
  BookRead readPage(const ListedPage& page) override {
    return ReadLoosePage(pathOf(page.fileName));
  }
  std::optional<PageStamp> stamp(const ListedPage& page) override {
    return LoosePageStamp(pathOf(page.fileName));
  }
  QString pageFile(const ListedPage& page) const override { return pathOf(page.fileName); }
  QStringList files() const override {
    // The folder and bookinfo.dat come first whether or not bookinfo.dat exists; each listed
    // page's path follows in list order.
    QStringList files{folder_, pathOf(QString::fromLatin1(kBookInfoFileName))};
    for (const ListedPage& page : pages()) files << pathOf(page.fileName);
    return files;
  }

 private:
  // folder_ has already lost one trailing delimiter, so "a/b/" and "p.pdg" give "a/b/p.pdg".
  QString pathOf(const QString& fileName) const {
    return folder_ + QLatin1Char(kPathDelimiter) + fileName;
  }

  const QString folder_;  // never changes, so reads need no lock
};

}  // namespace

QStringList Book::pageNames() const {
  QStringList names;
  names.reserve(pageCount());
  for (const ListedPage& page : pages_) names << page.fileName;
  return names;
}

// A linear scan that returns the first match, so when two rows share a name the later row is never
// found this way.
qsizetype Book::indexOf(const QString& fileName) const {
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (pages_[i].fileName == fileName) return static_cast<qsizetype>(i);
  }
  return -1;
}

QString Book::name() const {
  const QFileInfo file(location());
  // A folder's name is kept whole, dots included. For a ZIP or TIFF file, completeBaseName drops
  // only the last suffix, so "book.v2.zip" gives "book.v2".
  return kind() == BookKind::Folder ? file.fileName() : file.completeBaseName();
}

QString Book::pageFile(const ListedPage&) const {
  return {};
}

QStringList Book::files() const {
  return {location()};
}

QString Book::openProblem() {
  return {};
}

std::shared_ptr<Book> ListBook(const QString& location, BookKind kind) {
  switch (kind) {
    case BookKind::Folder:
      return ReadBookFolder(location);
    case BookKind::Zip:
      return ReadZipBook(location);
    case BookKind::Tiff:
      return ReadTiffBook(location);
  }
  // Reached only for a value outside the enum, such as a number cast from stored data.
  return nullptr;
}

std::shared_ptr<Book> ListBookAt(const QString& path) {
  // Anything that is not a regular file, including a path that does not exist, goes to the folder
  // lister, which returns null when there is no folder.
  if (!QFileInfo(path).isFile()) return ListBook(path, BookKind::Folder);
  return ListBook(path, IsTiffFile(path) ? BookKind::Tiff : BookKind::Zip);
}

std::shared_ptr<Book> MakeListedBook(BookKind kind, const QString& location, TBookInfo info,
                                     std::vector<ListedPage> pages) {
  if (kind == BookKind::Zip)
    return std::make_shared<ZipBook>(location, std::move(info), std::move(pages));
  if (kind == BookKind::Tiff)
    return std::make_shared<TiffBook>(location, std::move(info), std::move(pages));
  // Any kind other than Zip or Tiff, Folder included, gives a FolderBook.
  return std::make_shared<FolderBook>(location, std::move(info), std::move(pages));
}

std::unique_ptr<Book> OpenFolderBook(const QString& folder) {
  return std::make_unique<FolderBook>(folder);
}

}  // namespace zelk
