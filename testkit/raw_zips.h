#pragma once

// Archives written entry by entry with their names exactly as given, repeated
// names included. Tests that include this link libzip (PkgConfig::LIBZIP).

#include <gtest/gtest.h>
#include <zip.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <utility>
#include <vector>

#include "testkit/page_fixtures.h"

namespace zelk::test {

struct RawZipEntry {
  QByteArray name;  // stored as given, code page 936 unless UTF-8
  QByteArray data;
};

// libzip refuses a name it already holds, so every entry is written under a
// stand-in name of the same length and renamed in its local and central
// header afterwards. Names must be at least 4 bytes long.
inline void WriteRawZip(const QString& path, const std::vector<RawZipEntry>& entries) {
  std::vector<QByteArray> standIns;
  for (size_t i = 0; i < entries.size(); ++i) {
    ASSERT_GE(entries[i].name.size(), 4) << entries[i].name.toStdString();
    standIns.push_back(QByteArray::number(static_cast<qulonglong>(i))
                           .rightJustified(entries[i].name.size() - 1, '~')
                           .prepend('\x01'));
    ASSERT_EQ(standIns.back().size(), entries[i].name.size());
  }
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(za, nullptr);
  for (size_t i = 0; i < entries.size(); ++i) {
    // libzip reads the buffer at zip_close; the entries outlive it.
    zip_source_t* src = zip_source_buffer(za, entries[i].data.constData(),
                                          static_cast<zip_uint64_t>(entries[i].data.size()), 0);
    ASSERT_NE(src, nullptr);
    ASSERT_GE(zip_file_add(za, standIns[i].constData(), src, ZIP_FL_ENC_CP437), 0);
  }
  ASSERT_EQ(zip_close(za), 0);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  file.close();
  for (size_t i = 0; i < entries.size(); ++i) {
    ASSERT_EQ(bytes.count(standIns[i]), 2) << "the stand-in name also occurs in the data";
    bytes.replace(standIns[i], entries[i].name);
  }
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Pages whose names a lookup by name confuses: a name twice, one name in two
// folders, and names that read as patterns ("*" and "?") matching pages
// stored before them. Every page is a white PDG page 7 pixels high and of its
// own width, 11 to 17 in directory order, so a page shows which entry was read.
inline std::vector<RawZipEntry> PagesUnderRepeatedAndPatternNames() {
  const char* const names[] = {"000001.pdg", "000001.pdg", "a/000002.pdg", "b/000002.pdg",
                               "000003.pdg", "0*3.pdg",    "00000?.pdg"};
  std::vector<RawZipEntry> entries;
  int width = 11;
  for (const char* name : names) {
    entries.push_back({name, PdgPage(BiLevel(width++, 7, [](int x, int) { return x == 0; }))});
  }
  return entries;
}

// The width of the page stored at each entry of PagesUnderRepeatedAndPatternNames().
inline int RepeatedNamePageWidth(size_t entry) {
  return 11 + static_cast<int>(entry);
}

}  // namespace zelk::test
