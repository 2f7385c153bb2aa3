// ZIP books from damaged and made-up archives: the listing, the entry search
// by page name, the read of a listed page by its entry and the page read, as
// opening a ZIP book and showing its pages go through them.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "books/zip_book.h"
#include "fuzz_check.h"
#include "platform/code_page.h"
#include "platform/errors.h"

namespace {

using namespace zelk;
using Status = ZipBookArchive::Status;

QTemporaryDir* folder = nullptr;

// Pages looked up per input; a listing can be long, the lookups cost a whole
// archive open each.
constexpr int kMaxLookups = 8;

// A name the lookup can find by itself: the search text is made from the
// shown name, so the stored bytes must come back from it.
bool nameRoundTrips(const ZipEntry& e) {
  return e.utf8 ? QString::fromUtf8(e.rawName).toUtf8() == e.rawName
                : CodePage::toGbk(CodePage::fromGbk(e.rawName)) == e.rawName;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/zelk-fuzz-zip-XXXXXX"));
  return folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = folder->filePath(QStringLiteral("book.zip"));
  {
    QFile file(path);
    CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    CHECK(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
  }

  std::shared_ptr<Book> listing;
  try {
    listing = ReadZipBook(path);
  } catch (const Error& e) {
    CHECK(!e.message().isEmpty());
    return 0;
  }
  CHECK(listing != nullptr);
  CHECK(listing->location() == path);
  const TBookInfo& info = listing->info();
  CHECK(info.location == folder->path() + QLatin1Char('/'));
  for (const QString* s : {&info.title, &info.author, &info.ssNumber, &info.downloadLocation})
    CHECK(!s->isEmpty());

  ZipBookArchive archive;
  CHECK(archive.open(path) == Status::Ok);

  // Every listed name is the file name of a page entry of the archive, and
  // no name is listed more often than entries carry it.
  QHash<QString, int> entryNames;
  for (const ZipEntry& e : archive.entries()) {
    if (!e.isFolder && e.fileName().endsWith(QStringLiteral(".pdg"), Qt::CaseInsensitive))
      ++entryNames[e.fileName()];
    // The lookup's two search texts find every entry by its file name.
    if (nameRoundTrips(e))
      CHECK(ZipEntryMatches(e.fileName(), e) ||
            ZipEntryMatches(QStringLiteral("*\\") + e.fileName(), e));
  }
  QHash<QString, int> listed;
  const QStringList names = listing->pageNames();
  for (const QString& name : names) ++listed[name];
  for (auto it = listed.cbegin(); it != listed.cend(); ++it)
    CHECK(it.value() <= entryNames.value(it.key()));

  // Every row carries its own page entry, listed under that entry's name.
  QSet<qint64> rowEntries;
  for (qsizetype i = 0; i < listing->pageCount(); ++i) {
    const ListedPage& page = listing->page(i);
    const ZipEntry* entry = archive.entryAt(page.entry);
    CHECK(entry != nullptr && !entry->isFolder && entry->fileName() == page.fileName);
    CHECK(!rowEntries.contains(page.entry));
    rowEntries.insert(page.entry);
    if (i < kMaxLookups) {
      QByteArray own;
      const Status status = archive.read(*entry, own);
      const ZipPageRead read = ReadZipPage(archive, page);
      CHECK(read.status == status);
      CHECK(read.status != Status::Ok || read.bytes == own);
    }
  }

  // Each listed page is found, and reads whole or with a reason.
  int lookups = 0;
  QSet<QString> tried;
  for (const QString& name : names) {
    if (tried.contains(name) || lookups++ == kMaxLookups) continue;
    tried.insert(name);
    const ZipPageRead page = ReadZipPage(path, name);
    // A listed page is always found.
    CHECK(page.status != Status::NotFound);
    if (page.status == Status::Ok) {
      // The bytes are those of an entry of the archive, read whole.
      bool same = false;
      int compared = 0;
      for (const ZipEntry& e : archive.entries()) {
        if (same || compared == kMaxLookups) break;
        if (e.size != static_cast<quint64>(page.bytes.size())) continue;
        ++compared;
        QByteArray bytes;
        same = archive.read(e, bytes) == Status::Ok && bytes == page.bytes;
      }
      CHECK(same || compared == kMaxLookups);
    } else {
      // Damage or a page too large to read: a reason, and no bytes.
      CHECK(page.status != Status::OpenFailed);
      CHECK(!page.error.isEmpty() && page.bytes.isEmpty());
      CHECK(!page.error.endsWith(QStringLiteral("No error")));
    }
  }
  return 0;
}
