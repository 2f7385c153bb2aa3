/*
 * Presents a TIFF file as a book. ReadTiffBook lists its pages once, and each readPage opens the
 * file again, finds the page's directory offset and extracts that directory as a TIFF file of its
 * own. The only state shared between reads is the offset list and the file stamp it was built at,
 * guarded by the mutex; each read has a reader of its own.
 */
#include "books/tiff_book.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "books/book_folder.h"
#include "books/book_info.h"
#include "books/tiff_file.h"
#include "platform/errors.h"

namespace zelk {
namespace {

QString ReadFailedText(const QString& path, const QString& why) {
  return QCoreApplication::translate("Pages", "Cannot read file \"%1\". %2").arg(path, why);
}

// The index a page name stands for, or -1.
qsizetype IndexOfName(const QString& name) {
  // Only names as TiffPageName makes them, with ".tif" in lower case: "0003.tif" gives 2, while
  // "0000.tif", "x.tif" or "3.TIF" give -1.
  if (!name.endsWith(QLatin1String(".tif"))) return -1;
  bool ok = false;
  const qsizetype number = name.chopped(4).toLongLong(&ok);
  return ok && number >= 1 ? number - 1 : -1;
}

}  // namespace

QString TiffPageName(qsizetype index) {
  // Index 0 gives "0001.tif" and index 12344 gives "12345.tif": the number is padded to four
  // digits but never cut.
  return QStringLiteral("%1.tif").arg(index + 1, 4, 10, QLatin1Char('0'));
}

bool IsTiffName(const QString& path) {
  return path.endsWith(QLatin1String(".tif"), Qt::CaseInsensitive) ||
         path.endsWith(QLatin1String(".tiff"), Qt::CaseInsensitive);
}

int TiffPageCount(const QString& path) {
  QString problem;
  const std::unique_ptr<TiffReader> reader =
      TiffReader::OpenFile(path, kMaxPageFileBytes, &problem);
  // The problem text is dropped; an unreadable file simply counts 0 pages.
  return reader ? static_cast<int>(reader->pageOffsets(kMaxTiffPages).size()) : 0;
}

std::shared_ptr<Book> ReadTiffBook(const QString& path) {
  if (!QFileInfo(path).isFile()) return nullptr;
  QString problem;
  const std::unique_ptr<TiffReader> reader =
      TiffReader::OpenFile(path, kMaxPageFileBytes, &problem);
  if (!reader) throw Error(ReadFailedText(path, problem));
  const std::vector<quint64> offsets = reader->pageOffsets(kMaxTiffPages);
  std::vector<ListedPage> pages;
  pages.reserve(offsets.size());
  for (size_t i = 0; i < offsets.size(); ++i)
    pages.push_back({TiffPageName(static_cast<qsizetype>(i)), static_cast<qint64>(i)});
  // The book info is keyed by the folder holding the file, with the path delimiter after it, and
  // the title drops only the last extension: "vol.2.tif" gives "vol.2".
  TBookInfo info = UnknownBookInfo(QFileInfo(path).absolutePath() + QLatin1Char(kPathDelimiter));
  info.title = QFileInfo(path).completeBaseName();
  return std::make_shared<TiffBook>(path, std::move(info), std::move(pages));
}

TiffBook::TiffBook(QString path, TBookInfo info, std::vector<ListedPage> pages)
    : Book(std::move(info), std::move(pages)), path_(std::move(path)) {}

BookRead TiffBook::readPage(const ListedPage& page) {
  BookRead result;
  result.status = BookRead::Status::Failed;
  // Stamped before opening, as loose pages are; no stamp means the file is gone or is not a
  // regular file, and that is reported as not found without trying to open it.
  const std::optional<PageStamp> stamped = LoosePageStamp(path_);
  QString problem;
  const std::unique_ptr<TiffReader> reader =
      stamped ? TiffReader::OpenFile(path_, kMaxPageFileBytes, &problem) : nullptr;
  if (!reader) {
    result.error = stamped ? ReadFailedText(path_, problem)
                           : QCoreApplication::translate("Pages", "Cannot open file \"%1\". %2")
                                 .arg(path_, QCoreApplication::translate("Books", "not found"));
    return result;
  }
  result.stamp = *stamped;
  const qsizetype index = page.entry >= 0 ? page.entry : IndexOfName(page.fileName);
  quint64 offset = 0;
  {
    const std::lock_guard lock(mutex_);
    // A file written anew since it was listed is looked through again.
    if (offsets_.empty() || offsetsStamp_ != *stamped) {
      offsets_ = reader->pageOffsets(kMaxTiffPages);
      offsetsStamp_ = *stamped;
    }
    // The index is checked against the offsets of the file as it is now, so a page listed before
    // the file lost directories gives NotFound.
    if (index < 0 || index >= static_cast<qsizetype>(offsets_.size())) {
      result.status = BookRead::Status::NotFound;
      return result;
    }
    offset = offsets_[static_cast<size_t>(index)];
  }
  // The directory is copied outside the lock: only the offset list is shared, and the reader
  // belongs to this call.
  std::optional<QByteArray> bytes =
      ExtractTiffDirectory(*reader, offset, kMaxPageFileBytes, &problem);
  if (!bytes) {
    result.error = ReadFailedText(path_, problem);
    return result;
  }
  result.status = BookRead::Status::Ok;
  result.bytes = std::move(*bytes);
  return result;
}

std::optional<PageStamp> TiffBook::stamp(const ListedPage&) {
  return LoosePageStamp(path_);
}

}  // namespace zelk
