/*
 * Reads book folders and page files with POSIX calls on raw name bytes. FileNameText turns names
 * into text, and NativeFilePath maps such text back to the bytes on disk by scanning the folder,
 * so a name that is not UTF-8 survives a round trip through the interface. ListRegularFiles and
 * NativeFilePath share forEachEntry and joinPath. RegularFile checks the node type before and
 * after opening and caps every read at the size seen at open, and ReadRegularFile uses it to read
 * a whole file under a byte cap.
 */
#include "platform/local_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/code_page.h"

namespace zelk {
namespace {

QString systemErrorText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// Follows links: a link to a regular file is a regular file.
bool isRegular(const QByteArray& nativePath) {
  struct stat st {};
  return ::stat(nativePath.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Calls visit for each entry except "." and "..", stopping when visit returns false; an empty
// folder means the current one, and a folder that cannot be opened yields no calls.
template <typename Visit>
void forEachEntry(const QByteArray& folder, Visit visit) {
  DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
  if (!dir) return;
  while (const dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (!visit(e)) break;
  }
  ::closedir(dir);
}

// An empty folder leaves the bare name, so the path stays relative to the current folder; a
// trailing slash is not doubled, e.g. "/" and "a" give "/a".
QByteArray joinPath(const QByteArray& folder, const QByteArray& name) {
  if (folder.isEmpty()) return name;
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

}  // namespace

QString FileNameText(const QByteArray& rawName) {
  // Stateless, so each name is decoded on its own and hasError reports an invalid sequence
  // anywhere in this one name.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(rawName);
  if (!utf8.hasError()) return text;
  return CodePage::fromGbk(rawName);
}

std::vector<FolderFile> ListRegularFiles(const QString& folder) {
  const QByteArray nativeFolder = QFile::encodeName(folder);
  std::vector<FolderFile> files;
  forEachEntry(nativeFolder, [&](const dirent* e) {
    const QByteArray raw(e->d_name);
    // d_type saves a stat for plain entries; a link is followed with stat to see what it points
    // at, and DT_UNKNOWN, which some file systems report for every entry, falls back to stat as
    // well.
    const bool regular = e->d_type == DT_REG || ((e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) &&
                                                 isRegular(joinPath(nativeFolder, raw)));
    if (regular) files.push_back(FolderFile{raw, FileNameText(raw)});
    return true;
  });
  return files;
}

QByteArray NativeFilePath(const QString& path) {
  const QByteArray plain = QFile::encodeName(path);
  struct stat st {};
  // lstat, not stat: a name that exists as spelt, even as a dangling link, is returned unchanged.
  if (::lstat(plain.constData(), &st) == 0) return plain;
  const qsizetype cut = path.lastIndexOf(u'/');
  const QString name = path.mid(cut + 1);
  if (name.isEmpty()) return plain;
  // "/x" lies in the root folder, "x" in the current one.
  const QByteArray folder = cut < 0    ? QByteArray()
                            : cut == 0 ? QByteArray("/")
                                       : QFile::encodeName(path.left(cut));
  // Example: for "books/卷一.jpg" whose name on disk is not UTF-8, the plain encoding is not found,
  // so "books" is scanned for the first entry whose FileNameText is "卷一.jpg", and "books/" plus
  // that entry's bytes is returned.
  QByteArray found;
  forEachEntry(folder, [&](const dirent* e) {
    const QByteArray raw(e->d_name);
    if (FileNameText(raw) != name) return true;
    found = joinPath(folder, raw);
    return false;
  });
  return found.isEmpty() ? plain : found;
}

std::optional<FileIdentity> IdentifyFile(const QByteArray& nativePath) {
  struct stat st {};
  if (nativePath.isEmpty() || ::stat(nativePath.constData(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
}

RegularFile::~RegularFile() {
  close();
}

RegularFile::Status RegularFile::open(const QByteArray& nativePath) {
  close();
  // Looked at before opening: opening a device can itself have effects.
  struct stat st {};
  // Missing covers both an absent name and a path through something that is not a folder; other
  // stat failures, such as a denied search, are Unreadable.
  if (::stat(nativePath.constData(), &st) != 0) {
    error_ = systemErrorText(errno);
    return errno == ENOENT || errno == ENOTDIR ? Status::Missing : Status::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    error_ = QCoreApplication::translate("Files", "not a regular file");
    return Status::NotRegular;
  }
  // Without O_NONBLOCK a FIFO swapped in meanwhile would wait for a writer.
  const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error_ = systemErrorText(errno);
    return errno == ENOENT ? Status::Missing : Status::Unreadable;
  }
  // Checked again on the descriptor, since the node may have been replaced between stat and open;
  // size and time come from what was actually opened.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error_ = QCoreApplication::translate("Files", "not a regular file");
    return Status::NotRegular;
  }
  fd_ = fd;
  size_ = static_cast<qint64>(st.st_size);
  modified_ = static_cast<qint64>(st.st_mtime);
  done_ = 0;
  error_.clear();
  return Status::Ok;
}

// error_ is kept, so errorText still gives the reason after a failed open.
void RegularFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  modified_ = 0;
  done_ = 0;
}

qint64 RegularFile::read(char* data, qint64 max) {
  if (fd_ < 0) return -1;
  // Example: size 100 at open with 90 already read and max 50 gives want 10; bytes added to the
  // file later are never read.
  const qint64 want = std::min(max, size_ - done_);
  if (want <= 0) return 0;
  for (;;) {
    const ssize_t n = ::read(fd_, data, static_cast<size_t>(want));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = systemErrorText(errno);
      return -1;
    }
    done_ += n;
    return n;
  }
}

qint64 RegularFile::readAt(qint64 offset, char* data, qint64 max) {
  if (fd_ < 0 || offset < 0) return -1;
  qint64 done = 0;
  // pread leaves the descriptor's offset alone, so done_ and sequential reads are unaffected;
  // short reads repeat until max or the size at open. Example: size 100, offset 90, max 50 returns
  // at most 10; an offset at or past the size returns 0.
  while (done < max && offset + done < size_) {
    const qint64 want = std::min(max - done, size_ - offset - done);
    const ssize_t n = ::pread(fd_, data + done, static_cast<size_t>(want), offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = systemErrorText(errno);
      return -1;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

FileRead ReadRegularFile(const QByteArray& nativePath, qint64 cap, OverCap overCap) {
  FileRead result;
  RegularFile file;
  switch (file.open(nativePath)) {
    case RegularFile::Status::Ok:
      break;
    case RegularFile::Status::Missing:
      result.status = FileRead::Status::Missing;
      result.error = file.errorText();
      return result;
    case RegularFile::Status::NotRegular:
      result.status = FileRead::Status::NotRegular;
      result.error = file.errorText();
      return result;
    case RegularFile::Status::Unreadable:
      result.status = FileRead::Status::Unreadable;
      result.error = file.errorText();
      return result;
  }
  qint64 want = file.size();
  // Example: a 5000-byte file with cap 4096 is refused as TooLarge, or with Truncate gives its
  // first 4096 bytes.
  if (want > cap) {
    if (overCap == OverCap::Refuse) {
      result.status = FileRead::Status::TooLarge;
      result.error =
          QCoreApplication::translate("Files", "file too large (%1 bytes)").arg(file.size());
      return result;
    }
    want = cap;
  }
  result.bytes.resize(static_cast<qsizetype>(want));
  qint64 done = 0;
  while (done < want) {
    const qint64 n = file.read(result.bytes.data() + done, want - done);
    if (n < 0) {
      result.status = FileRead::Status::Unreadable;
      result.error = file.errorText();
      result.bytes.clear();
      return result;
    }
    if (n == 0) break;  // the file shrank since it was opened
    done += n;
  }
  result.bytes.resize(static_cast<qsizetype>(done));
  result.status = FileRead::Status::Ok;
  return result;
}

}  // namespace zelk
