#pragma once

#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>

namespace zelk::test {

// Files that are not regular files, as a book folder copied from anywhere can
// hold them.
inline bool MakeFifo(const QString& path) {
  return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

inline bool MakeLink(const QString& target, const QString& link) {
  return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// Writes a regular file named by raw bytes (names that are not UTF-8).
inline bool WriteRawNamed(const QByteArray& nativePath, const QByteArray& bytes) {
  const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
  ::close(fd);
  return ok;
}

// A temporary folder that goes with files named by raw bytes in it too: a
// name that is not UTF-8 does not survive its trip through QString, so the
// plain QTemporaryDir would leave such files, and itself, behind.
class RawNamedDir : public QTemporaryDir {
 public:
  ~RawNamedDir() {
    if (!isValid()) return;
    ::nftw(
        QFile::encodeName(path()).constData(),
        [](const char* entry, const struct stat*, int, struct FTW*) { return ::remove(entry); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }
};

// Feeds `bytes` to whoever opens the FIFO for reading within about a second,
// then closes it. Code that opens a FIFO it should have refused therefore
// reads these bytes instead of hanging, and its test fails on the result.
class FifoFeeder {
 public:
  FifoFeeder(const QString& path, QByteArray bytes)
      : thread_([this, native = QFile::encodeName(path), data = std::move(bytes)] {
          const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
          while (!stop_ && std::chrono::steady_clock::now() < until) {
            // Without a reader this fails at once (ENXIO) instead of waiting.
            const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
              fed_ = ::write(fd, data.constData(), static_cast<size_t>(data.size())) > 0;
              ::close(fd);
              return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }) {}
  ~FifoFeeder() {
    stop_ = true;
    thread_.join();
  }
  // True once a reader opened the FIFO and was fed.
  bool fed() const { return fed_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> fed_{false};
  std::thread thread_;
};

// Reads whatever is written into the FIFO at `path` from now until take().
// It opens its end without waiting, so a writer that never comes (because
// the FIFO was replaced by a file, say) leaves it with nothing instead of
// hanging the test.
class FifoDrain {
 public:
  explicit FifoDrain(const QString& path)
      : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
        thread_([this] {
          if (fd_ < 0) return;
          char buffer[65536];
          for (;;) {
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, 20);
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0) {
              bytes_.append(buffer, n);
              continue;
            }
            // Nothing now: done once asked to stop (after the writer was run).
            if (stop_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}
  ~FifoDrain() { take(); }
  bool opened() const { return fd_ >= 0; }
  // Stops reading once the FIFO holds nothing more, and gives all it read.
  QByteArray take() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return bytes_;
  }

 private:
  int fd_;
  std::atomic<bool> stop_{false};
  QByteArray bytes_;
  std::thread thread_;
};

}  // namespace zelk::test
