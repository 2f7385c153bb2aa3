/*
 * Writes a command's result either through an existing descriptor or device, or into a file that
 * replaces its target only once complete. open() picks the route from the path: a named descriptor
 * or an existing character device or FIFO becomes a QFile stream, anything else a QSaveFile.
 * writeData forwards to whichever is set and marks failed_ on any short write. commit() must
 * follow the writes to flush the stream or rename the file into place; destruction before it
 * discards a file.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstring>

namespace zelk {
namespace {

QString SystemErrorText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// The descriptor a path stands for, for the names that mean an open
// descriptor rather than a file: these are written through the descriptor
// the program was given, never replaced.
std::optional<int> NamedDescriptor(const QString& path) {
  if (path == QLatin1String("-") || path == QLatin1String("/dev/stdout")) return STDOUT_FILENO;
  if (path == QLatin1String("/dev/stderr")) return STDERR_FILENO;
  for (const QLatin1String prefix : {QLatin1String("/dev/fd/"), QLatin1String("/proc/self/fd/")}) {
    if (!path.startsWith(prefix)) continue;
    const QString number = path.mid(prefix.size());
    // At most nine digits, so toInt cannot overflow an int (999999999 fits); an empty or non-digit
    // suffix means the path is not a named descriptor at all.
    if (number.isEmpty() || number.size() > 9) return std::nullopt;
    for (const QChar c : number) {
      if (c < u'0' || c > u'9') return std::nullopt;
    }
    return number.toInt();
  }
  return std::nullopt;
}

std::optional<FileIdentity> DescriptorIdentity(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
}

bool IsStreamNode(mode_t mode) {
  return S_ISCHR(mode) || S_ISFIFO(mode);
}

}  // namespace

OutputFile::OutputFile(const QString& path) : path_(path) {}

OutputFile::~OutputFile() {
  if (file_) file_->cancelWriting();
}

std::optional<FileIdentity> OutputFile::TargetIdentity(const QString& path) {
  if (const std::optional<int> fd = NamedDescriptor(path)) return DescriptorIdentity(*fd);
  return IdentifyFile(QFile::encodeName(path));
}

bool OutputFile::fail(const QString& reason) {
  setErrorString(reason);
  return false;
}

bool OutputFile::open(OpenMode mode) {
  // Only one open, and only for writing; ReadWrite carries ReadOnly and is refused too.
  if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly)) {
    return fail(QCoreApplication::translate("Files", "只能打开一次，且只用于写入"));
  }
  if (const std::optional<int> fd = NamedDescriptor(path_)) {
    const int flags = ::fcntl(*fd, F_GETFL);
    if (flags < 0) return fail(SystemErrorText(errno));
    // A descriptor open for writing, or for reading and writing, passes; a read-only one is
    // refused before any write is tried.
    if ((flags & O_ACCMODE) == O_RDONLY) {
      return fail(QCoreApplication::translate("Files", "文件描述符 %1 不是为写入打开的").arg(*fd));
    }
    // The QIODevice itself is marked open only once the stream is set up.
    return openStream(*fd, false) && QIODevice::open(mode);
  }
  const QByteArray native = QFile::encodeName(path_);
  struct stat st {};
  // A path that does not exist yet falls through to a new saved file.
  if (::stat(native.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(QCoreApplication::translate("Files", "这是一个文件夹"));
    if (IsStreamNode(st.st_mode)) {
      // No O_CREAT: should the node vanish meanwhile, nothing takes its place.
      int fd = -1;
      do {
        fd = ::open(native.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      } while (fd < 0 && errno == EINTR);
      if (fd < 0) return fail(SystemErrorText(errno));
      struct stat opened {};
      // Rechecked on the descriptor, as the node may have changed between stat and open.
      if (::fstat(fd, &opened) != 0 || !IsStreamNode(opened.st_mode)) {
        ::close(fd);
        return fail(QCoreApplication::translate("Files", "打开时文件被替换了"));
      }
      return openStream(fd, true) && QIODevice::open(mode);
    }
    if (!S_ISREG(st.st_mode)) {
      return fail(QCoreApplication::translate("Files", "不是普通文件、字符设备或FIFO"));
    }
  }
  kind_ = Kind::File;
  file_ = std::make_unique<QSaveFile>(path_);
  // QSaveFile writes to a temporary file beside the target; the target stays untouched until
  // commit.
  if (!file_->open(QIODevice::WriteOnly)) {
    const QString reason = file_->errorString();
    file_.reset();
    return fail(reason);
  }
  return QIODevice::open(mode);
}

bool OutputFile::openStream(int fd, bool owned) {
  kind_ = Kind::Stream;
  stream_ = std::make_unique<QFile>();
  if (!stream_->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                     owned ? QFileDevice::AutoCloseHandle : QFileDevice::DontCloseHandle)) {
    const QString reason = stream_->errorString();
    stream_.reset();
    if (owned) ::close(fd);
    return fail(reason);
  }
  return true;
}

qint64 OutputFile::readData(char*, qint64) {
  return -1;
}

qint64 OutputFile::writeData(const char* data, qint64 size) {
  QFileDevice* device = file_ ? static_cast<QFileDevice*>(file_.get()) : stream_.get();
  if (device == nullptr) return -1;
  const qint64 written = device->write(data, size);
  // A short write counts as a failure; failed_ then makes commit() discard a file and report
  // false.
  if (written != size) {
    failed_ = true;
    setErrorString(device->errorString());
    return -1;
  }
  return written;
}

bool OutputFile::commit() {
  if (!isOpen()) return false;
  // Closing this device clears its error text, so the reason is kept aside.
  bool ok = !failed_;
  QString reason = ok ? QString() : errorString();
  if (file_) {
    if (!ok) {
      file_->cancelWriting();
      // After cancelWriting, QSaveFile::commit drops the temporary file and leaves the target as
      // it was.
      file_->commit();
    } else if (!file_->commit()) {
      ok = false;
      reason = file_->errorString();
    }
    file_.reset();
  } else if (stream_) {
    if (ok && !stream_->flush()) {
      ok = false;
      reason = stream_->errorString();
    }
    stream_->close();
    stream_.reset();
  }
  QIODevice::close();
  if (!ok) setErrorString(reason);
  return ok;
}

void OutputFile::cancelWriting() {
  if (file_) file_->cancelWriting();
  // For a stream this only makes commit() return false.
  failed_ = true;
}

}  // namespace zelk
