#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace zelk {

// Book folders come from anywhere: names in any encoding, FIFOs, devices and
// links among the pages. These calls read such a folder by its bytes and read
// only regular files, never more than they held when opened.

// A file name as text: UTF-8 when its bytes are valid UTF-8, else code page
// 936, as archive entry names are read.
QString FileNameText(const QByteArray& rawName);

// One regular file of a folder (a symbolic link to a regular file counts).
struct FolderFile {
  QByteArray rawName;  // as the file system holds it
  QString name;        // FileNameText(rawName)
};

// The regular files of `folder`, in no particular order; names that are not
// valid UTF-8 are kept, not dropped. Empty when the folder cannot be read.
std::vector<FolderFile> ListRegularFiles(const QString& folder);

// The bytes that name `path` on disk. A path whose file name came from
// FileNameText() is found again by that text; any other path is encoded as
// the platform encodes file names.
QByteArray NativeFilePath(const QString& path);

// What tells two paths apart however they are spelt: the device a file lies
// on and its number there.
struct FileIdentity {
  quint64 device = 0;
  quint64 inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file `nativePath` names, links followed; none when
// there is no such file.
std::optional<FileIdentity> IdentifyFile(const QByteArray& nativePath);

// A regular file opened for reading. Opening never blocks (a FIFO is refused,
// not waited on) and reads stop at the size the file had when it was opened.
class RegularFile {
 public:
  enum class Status { Ok, Missing, NotRegular, Unreadable };

  RegularFile() = default;
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  Status open(const QByteArray& nativePath);
  void close();
  // Size and modification time (seconds since the epoch) when opened.
  qint64 size() const { return size_; }
  qint64 modified() const { return modified_; }
  // Up to `max` bytes; 0 once the size at open is reached (or the file ends
  // early), -1 on a read error.
  qint64 read(char* data, qint64 max);
  // Up to `max` bytes from `offset`, within the size at open, leaving the
  // sequential reads where they were; -1 on a read error.
  qint64 readAt(qint64 offset, char* data, qint64 max);
  // The system's text for the last failure.
  QString errorText() const { return error_; }

 private:
  int fd_ = -1;
  qint64 size_ = 0;
  qint64 modified_ = 0;
  qint64 done_ = 0;
  QString error_;
};

// Reads a regular file whole. Files larger than `cap` are refused
// (TooLarge) or, with Truncate, read up to `cap` bytes and the rest ignored.
struct FileRead {
  enum class Status { Ok, Missing, NotRegular, Unreadable, TooLarge };
  Status status = Status::Missing;
  QByteArray bytes;
  QString error;  // readable reason when not Ok
};
enum class OverCap { Refuse, Truncate };
FileRead ReadRegularFile(const QByteArray& nativePath, qint64 cap, OverCap overCap);

}  // namespace zelk
