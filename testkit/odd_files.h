#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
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

}  // namespace zelk::test
