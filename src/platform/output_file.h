#pragma once

#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QString>
#include <memory>
#include <optional>

#include "platform/local_files.h"

namespace zelk {

// Where a command writes a result.
//
// "-" is standard output, and "/dev/stdout", "/dev/stderr", "/dev/fd/N" and
// "/proc/self/fd/N" are the open descriptors they name. An existing
// character device or FIFO (or a link to one) is written straight into: a
// terminal, a pipe's reader or a device wants the bytes, and replacing the
// node with a file would destroy it. Anything else is a file, written beside
// its place under a temporary name and renamed over it by commit(), so an
// existing file is replaced only by a complete one. A folder, a block device
// or a socket is refused by open().
class OutputFile : public QIODevice {
 public:
  enum class Kind {
    File,    // saved whole, then renamed into place
    Stream,  // written straight into a descriptor, device or FIFO
  };

  explicit OutputFile(const QString& path);
  ~OutputFile() override;  // a file not committed is discarded
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Write-only. Opening a FIFO waits for its reader. False, with
  // errorString() saying why, when the target cannot be written.
  bool open(OpenMode mode) override;
  // Flushes what was written and puts a file in place. False, with
  // errorString() saying why, when that fails; a file is then discarded.
  bool commit();
  // Drops a file's data; what a stream was given is gone already.
  void cancelWriting();

  Kind kind() const { return kind_; }
  // A write failed (or the writing was cancelled); errorString() says why.
  bool writeFailed() const { return failed_; }
  QString path() const { return path_; }
  bool isSequential() const override { return true; }

  // The file a result for `path` would land in, when it exists: the file
  // behind a named descriptor, or what `path` names (following links).
  static std::optional<FileIdentity> TargetIdentity(const QString& path);

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 size) override;

 private:
  bool openStream(int fd, bool owned);
  bool fail(const QString& reason);

  QString path_;
  Kind kind_ = Kind::File;
  std::unique_ptr<QSaveFile> file_;
  std::unique_ptr<QFile> stream_;
  bool failed_ = false;
};

}  // namespace zelk
