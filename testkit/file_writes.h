#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

namespace zelk::test {

// Writes `bytes` as the whole of the file at `path`.
inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// Moves a file's modification time by `seconds`, its size and bytes unchanged.
inline void Touch(const QString& path, int seconds) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const QDateTime before = f.fileTime(QFileDevice::FileModificationTime);
  ASSERT_TRUE(f.setFileTime(before.addSecs(seconds), QFileDevice::FileModificationTime));
}

}  // namespace zelk::test
