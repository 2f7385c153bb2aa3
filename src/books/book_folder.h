#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "books/book.h"
#include "books/book_info.h"

namespace zelk {

// The delimiter between a book's location and a page name in a page path.
inline constexpr char kPathDelimiter = '/';

// `path` without one trailing delimiter, so "a/b/" and "a/b" name one book.
QString StripTrailingDelimiter(const QString& path);

// Page-kind order: names grouped by their first character, compared exactly
// ('a', 'b', 'c' or 'l'; 'f'; '!'; '0'; anything else), each group sorted
// without regard to case in the user's locale, the groups joined in that order.
QStringList SortPageNames(const QStringList& names);
// The same order as positions into `names`: names that compare equal keep
// the order they are given in.
std::vector<qsizetype> PageKindOrder(const QStringList& names);

// The largest page file read into memory.
inline constexpr qint64 kMaxPageFileBytes = 256ll * 1024 * 1024;

// The names of a folder's regular files (links to them included) that match
// "*.pdg" in any case, hidden ones included, in page-kind order. Names that
// are not valid UTF-8 are listed as code page 936 text.
QStringList ListPageNames(const QString& folder);

// Natural order: runs of ASCII digits compare as numbers ("page2" before
// "page10"), other characters without regard to case; names that compare
// equal so are ordered by their text. Negative, zero or positive.
int NaturalCompare(const QString& a, const QString& b);

// The extensions (lower case, no dot) of the files an image book lists as
// pages: JPEG, PNG, GIF, BMP and TIFF, and WebP when the image reader here
// reads it.
QStringList ImagePageExtensions();

// A file name an image book lists as a page, by its extension (any case,
// see ImagePageExtensions). Resource-fork copies ("._name") are not.
bool IsImagePageName(const QString& fileName);

// The images of a folder (regular files, links to them included, by
// IsImagePageName) in natural order.
QStringList ListImageNames(const QString& folder);

// Lists a book folder: its information and its pages (ListPageNames). A
// folder without such pages that holds images is an image book: its images
// are its pages (ListImageNames), and without a title from bookinfo.dat its
// title is the folder's name. `folder` may end with a delimiter. Null when
// no such folder exists.
std::shared_ptr<Book> ReadBookFolder(const QString& folder);

// A book's listing as `zelk-pdg list` prints it: the book information, then
// the pages in list order, one a line; or with `json` one object with the
// keys location, kind ("folder", "zip" or "tiff"), title, author, ssNumber,
// pageCount, downloadLocation and pages. UTF-8, ending with a line break.
QByteArray FormatBookListing(const Book& book, bool json);

// The message for a folder that cannot be listed.
QString FolderMissingText(const QString& folder);

// A page file's type code: its byte at offset 15. Nothing when the file
// is not a regular file, cannot be read or is shorter than 16 bytes.
std::optional<quint8> ReadPageTypeCode(const QString& path);

// A type code as the program shows it: "%02XH", such as "1AH".
QString TypeCodeText(quint8 code);

}  // namespace zelk
