// bookinfo.dat under its two reading rules: a book folder's (one section, as
// the profile reader reads it) and a ZIP book's (keys anywhere), from the text
// and from a file in a folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "books/book_info.h"
#include "books/zip_book.h"
#include "fuzz_check.h"
#include "platform/code_page.h"

namespace {

using namespace zelk;

QTemporaryDir* folder = nullptr;

bool oneLine(const QString& s) {
  return !s.contains(QLatin1Char('\n'));
}

// A value both rules read back as it was written: one line, no blanks at its
// ends, not in a pair of quotes, and what code page 936 holds.
bool plain(const QString& v) {
  if (v.isEmpty() || v != v.trimmed() || !oneLine(v) || v.contains(QLatin1Char('\r'))) return false;
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    return false;
  return CodePage::fromGbk(CodePage::toGbk(v)) == v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/zelk-fuzz-info-XXXXXX"));
  return folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  TBookInfo inFolder = UnknownBookInfo(QStringLiteral("/book"));
  ReadBookInfoText(bytes, inFolder);
  // Blanks at a value's ends survive only inside a pair of quotes, as the
  // profile reader keeps them.
  const bool quotes = bytes.contains('"') || bytes.contains('\'');
  for (const QString* s :
       {&inFolder.title, &inFolder.author, &inFolder.ssNumber, &inFolder.downloadLocation})
    CHECK(oneLine(*s) && (*s == s->trimmed() || quotes));
  CHECK(inFolder.location == QStringLiteral("/book"));

  TBookInfo inZip = UnknownBookInfo(QStringLiteral("/book/"));
  ReadZipBookInfoText(bytes, inZip);
  for (const QString* s : {&inZip.title, &inZip.author, &inZip.ssNumber, &inZip.downloadLocation})
    CHECK(oneLine(*s) && !s->isEmpty());

  {
    QFile file(folder->filePath(QString::fromLatin1(kBookInfoFileName)));
    CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    CHECK(file.write(bytes) == bytes.size());
  }
  // The same file in a book folder reads as its first kMaxBookInfoBytes do.
  TBookInfo fromFile = ReadBookFolderInfo(folder->path());
  TBookInfo fromPrefix = UnknownBookInfo(folder->path());
  ReadBookInfoText(bytes.left(kMaxBookInfoBytes), fromPrefix);
  CHECK(fromFile == fromPrefix);

  // Values found under the ZIP rule, written as a clean file, read back the
  // same under both rules.
  const QString values[4] = {inZip.title, inZip.author, inZip.ssNumber, inZip.downloadLocation};
  bool allPlain = true;
  for (const QString& v : values) allPlain = allPlain && plain(v);
  if (allPlain) {
    const QString clean =
        QStringLiteral(
            "[General Information]\r\n书名=%1\r\n作者=%2\r\nSS号=%3\r\n"
            "页数=%4\r\n下载位置=%5\r\n")
            .arg(values[0], values[1], values[2], QString::number(inZip.pageCount), values[3]);
    const QByteArray cleanBytes = CodePage::toGbk(clean);
    TBookInfo a = UnknownBookInfo(QString()), b = UnknownBookInfo(QString());
    ReadBookInfoText(cleanBytes, a);
    ReadZipBookInfoText(cleanBytes, b);
    CHECK(a == b);
    CHECK(a.title == values[0] && a.author == values[1] && a.ssNumber == values[2] &&
          a.downloadLocation == values[3] && a.pageCount == inZip.pageCount);
  }
  return 0;
}
