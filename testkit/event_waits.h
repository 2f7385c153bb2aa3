#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFuture>
#include <QFutureWatcher>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <algorithm>

namespace zelk::test {

// Waits until a file appears at `path`, woken by changes to its folder rather
// than polling; the limit only bounds a failing test. The folder must exist.
inline bool waitForFile(const QString& path, int limitMs) {
  QFileSystemWatcher watcher;
  const bool watching = watcher.addPath(QFileInfo(path).absolutePath());
  QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
  // Checked after the watch is in place, so a file written meanwhile is seen.
  if (!watching) return QTest::qWaitFor([&] { return QFile::exists(path); }, limitMs);
  const QDeadlineTimer deadline(limitMs);
  while (!QFile::exists(path)) {
    if (deadline.hasExpired()) return false;
    changed.wait(int(std::max<qint64>(1, deadline.remainingTime())));
  }
  return true;
}

// Waits for `future` to finish while this thread goes on handling events (a
// test server on this thread must answer). The limit only bounds a failing test.
template <typename T>
bool waitForFinished(const QFuture<T>& future, int limitMs) {
  QFutureWatcher<T> watcher;
  QSignalSpy finished(&watcher, &QFutureWatcher<T>::finished);
  watcher.setFuture(future);
  return finished.count() > 0 || finished.wait(limitMs) || future.isFinished();
}

}  // namespace zelk::test
