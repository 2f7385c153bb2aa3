#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdarg>
#include <memory>
#include <optional>
#include <vector>

typedef struct tiff TIFF;

namespace zelk {

// Whether `data` begins as a TIFF file does (classic or BigTIFF, either byte
// order).
bool IsTiffData(const QByteArray& data);
// Whether the file at `path` begins so.
bool IsTiffFile(const QString& path);

// A TIFF file opened with libtiff for reading: bytes in memory, or a file
// read as libtiff asks for its parts. libtiff's messages are kept, not
// printed; no single allocation of libtiff's passes the cap given.
class TiffReader {
 public:
  // Reads `data`, which must outlive the reader. Null when libtiff does not
  // take the file (see `problem`).
  static std::unique_ptr<TiffReader> OpenBytes(const QByteArray& data, qint64 maxAlloc,
                                               QString* problem);
  // Reads the file at `path`. Null when it cannot be opened or libtiff does
  // not take it.
  static std::unique_ptr<TiffReader> OpenFile(const QString& path, qint64 maxAlloc,
                                              QString* problem);
  ~TiffReader();
  TiffReader(const TiffReader&) = delete;
  TiffReader& operator=(const TiffReader&) = delete;

  TIFF* tiff() const { return tiff_; }
  // The first error libtiff reported, or empty.
  QString error() const { return error_; }
  // The byte size of what is read.
  qint64 size() const;

  // The directories that are pages, in file order, by their offsets: all
  // but reduced-resolution copies of another page (all, when every one is
  // such a copy). At most `limit` directories are looked at. The reader
  // stands at an unknown directory afterwards.
  std::vector<quint64> pageOffsets(int limit);

  struct Source;

 private:
  TiffReader() = default;
  static std::unique_ptr<TiffReader> Open(std::unique_ptr<Source> source, qint64 maxAlloc,
                                          QString* problem);
  std::unique_ptr<Source> source_;
  TIFF* tiff_ = nullptr;
  QString error_;
  friend int TiffReaderComplain(TIFF*, void*, const char*, const char*, va_list);
  friend std::optional<QByteArray> ExtractTiffDirectory(TiffReader&, quint64, qint64, QString*);
};

// The directory at `offset` of an open TIFF file as a TIFF file of its own:
// its fields and its coded strips or tiles as they are, nothing decoded. A
// page whose fields cannot be carried over is `file`'s whole bytes with the
// header pointing at the directory, when the file is at most `maxBytes`.
// Nothing, with `problem` set, when neither can be made.
std::optional<QByteArray> ExtractTiffDirectory(TiffReader& reader, quint64 offset, qint64 maxBytes,
                                               QString* problem);

}  // namespace zelk
