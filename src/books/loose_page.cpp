#include <sys/stat.h>

#include <QCoreApplication>

#include "books/book.h"
#include "books/book_folder.h"
#include "platform/local_files.h"

// Loose page files, apart from the books: a program that reads only page
// files (the thumbnailer) links this and none of the archive code.
namespace zelk {
namespace {

std::optional<PageStamp> NativeStamp(const QByteArray& nativePath) {
  struct stat st {};
  if (::stat(nativePath.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return PageStamp{static_cast<qint64>(st.st_size),
                   static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000};
}

}  // namespace

BookRead ReadLoosePage(const QString& path) {
  const QByteArray native = NativeFilePath(path);
  BookRead result;
  // Stamped before reading: a file that changes meanwhile gets a newer stamp
  // later, so what was read is never taken for the newer file.
  if (const std::optional<PageStamp> stamp = NativeStamp(native)) result.stamp = *stamp;
  FileRead file = ReadRegularFile(native, kMaxPageFileBytes, OverCap::Refuse);
  switch (file.status) {
    case FileRead::Status::Ok:
      result.status = BookRead::Status::Ok;
      result.bytes = std::move(file.bytes);
      return result;
    case FileRead::Status::Missing:
    case FileRead::Status::NotRegular:
      result.error =
          QCoreApplication::translate("Pages", "Cannot open file \"%1\". %2").arg(path, file.error);
      return result;
    case FileRead::Status::Unreadable:
    case FileRead::Status::TooLarge:
      break;
  }
  result.error =
      QCoreApplication::translate("Pages", "Cannot read file \"%1\". %2").arg(path, file.error);
  return result;
}

std::optional<PageStamp> LoosePageStamp(const QString& path) {
  return NativeStamp(NativeFilePath(path));
}

}  // namespace zelk
