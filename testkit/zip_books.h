#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <utility>
#include <vector>

#include "books/zip_writer.h"
#include "testkit/file_writes.h"

namespace zelk::test {

// A ZIP book at `zipPath` holding `pages` (name, bytes), written through a
// scratch folder as the compress command writes books. Written beside and
// renamed over, so an archive already open keeps its own file.
inline void WriteZipBook(const QString& zipPath,
                         const std::vector<std::pair<QString, QByteArray>>& pages) {
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const QString fresh = zipPath + QStringLiteral(".new");
  ZipBookWriter writer(fresh);
  ASSERT_TRUE(writer.begin()) << writer.errorText().toStdString();
  for (const auto& [name, bytes] : pages) {
    const QString file = scratch.filePath(name.section(u'/', -1));
    WriteFile(file, bytes);
    ASSERT_TRUE(writer.addFile(file, name)) << writer.errorText().toStdString();
  }
  ASSERT_TRUE(writer.finish()) << writer.errorText().toStdString();
  QFile::remove(zipPath);
  ASSERT_TRUE(QFile::rename(fresh, zipPath));
}

}  // namespace zelk::test
