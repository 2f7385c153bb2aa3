#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "books/book.h"

namespace zelk {

// Packs book pages into a new ZIP file. Pages are added one at a time through
// addPage(); finish() writes the archive (libzip writes a temporary file and
// renames it, so an existing file is replaced only when the new one is whole).
// Stopping early and calling finish() gives a valid archive of the pages added.
class ZipBookWriter {
 public:
  explicit ZipBookWriter(QString zipPath);
  ~ZipBookWriter();
  ZipBookWriter(const ZipBookWriter&) = delete;
  ZipBookWriter& operator=(const ZipBookWriter&) = delete;

  // Creates the archive in memory; false with errorText() when it cannot.
  bool begin();
  // Adds one file under `entryName` (stored in code page 936 when it fits, by
  // the file's own name bytes when it was listed from them). Only regular
  // files are added, and no more of them than their size now. False when the
  // file cannot be read; the archive goes on without it.
  bool addFile(const QString& filePath, const QString& entryName);
  // Input bytes so far, and the compressed bytes they will take.
  quint64 inputBytes() const { return input_; }
  quint64 compressedBytes() const { return compressed_; }
  // "%6.3f%" of compressed / input; 0.000% when nothing has been read.
  QString ratioText() const;
  // Files added so far.
  int fileCount() const { return files_; }
  // Writes the archive; `progress` (0..1) is called while writing. With no
  // file added nothing is written, and a file already at the path stays. A
  // file that cannot be read by then fails the archive with its name.
  bool finish(const std::function<void(double)>& progress = {});
  QString errorText() const { return error_; }

 private:
  struct Handle;
  struct Source;
  std::unique_ptr<Handle> handle_;
  QString path_;
  int files_ = 0;
  quint64 input_ = 0;
  quint64 compressed_ = 0;
  QString error_;
};

// What CompressBook says while it runs. Every callback may be empty.
struct CompressCallbacks {
  // Asked before each page; true stops there: the archive then holds the
  // pages added so far and nothing else.
  std::function<bool()> cancelled;
  // After each page: how many pages are done, the page's name and the ratio
  // so far as ZipBookWriter::ratioText() gives it.
  std::function<void(qsizetype done, const QString& page, const QString& ratio)> pageAdded;
  // While the archive is written, after the last page (0..1).
  std::function<void(double)> writing;
};

struct CompressResult {
  enum class Status {
    Written,     // every page that could be read, then the folder's *.dat files
    Cancelled,   // the pages added before the cancel, written
    NotAFolder,  // the book's pages are not files of their own: nothing done
    NotCreated,  // the archive could not be made: `error`
    NotWritten,  // the archive could not be written (an older file stays): `error`
  };
  Status status = Status::NotAFolder;
  QStringList unreadable;  // pages that could not be read and were left out
  QString error;           // ZipBookWriter::errorText()
};

// Packs a book folder into a new ZIP file at `zipPath`: its pages in list
// order, each at the top level under its name, then the folder's regular
// files named *.dat (bookinfo.dat among them) in name order. The archive
// opens again as a ZIP book with the same pages.
CompressResult CompressBook(const Book& book, const QString& zipPath,
                            const CompressCallbacks& callbacks = {});

}  // namespace zelk
