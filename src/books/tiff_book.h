#pragma once

#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "books/book.h"

namespace zelk {

// A multi-page TIFF file as a book: one page per directory (reduced-
// resolution copies left out), in file order. Page i is listed as
// TiffPageName(i) with its directory's index as its entry; reading it gives
// that directory as a TIFF file of its own (see ExtractTiffDirectory), so
// the page loader, the thumbnails and the PDF export read it as any TIFF
// page. The book's title is the file's name without its extension; it has
// no bookinfo.dat. Null when no such file exists; throws zelk::Error when
// the file is not a TIFF file libtiff reads.
std::shared_ptr<Book> ReadTiffBook(const QString& path);

// The name page `index` (from 0) is listed under: its number from 1, at
// least four digits, and ".tif" ("0001.tif").
QString TiffPageName(qsizetype index);

// The number of pages of the TIFF file at `path` as ReadTiffBook lists
// them; 0 when it is not a TIFF file (or cannot be read).
int TiffPageCount(const QString& path);

// Whether a file named so is taken for a TIFF file: ".tif" or ".tiff" in
// any case.
bool IsTiffName(const QString& path);

// The most directories a TIFF book lists.
inline constexpr int kMaxTiffPages = 100000;

class TiffBook final : public Book {
 public:
  TiffBook(QString path, TBookInfo info, std::vector<ListedPage> pages);

  using Book::readPage;
  using Book::stamp;
  BookKind kind() const override { return BookKind::Tiff; }
  QString location() const override { return path_; }
  // The page by its entry (the directory's index among the pages), else by
  // its name; NotFound when the file has no such page now.
  BookRead readPage(const ListedPage& page) override;
  std::optional<PageStamp> stamp(const ListedPage& page) override;

 private:
  const QString path_;
  std::mutex mutex_;
  // The pages' directories in the file at `offsetsStamp_`.
  std::vector<quint64> offsets_;
  PageStamp offsetsStamp_;
};

}  // namespace zelk
