/*
 * Reads one archive through libzip. open() checks that the path is a regular file, opens it with
 * libzip's consistency check, and builds entries_ once; each entry keeps its raw name bytes, a
 * decoded name, a folder flag and a size. Searches and entryAt then work on that list alone,
 * without calling libzip. read and readPrefix both go through readEntry, which streams the entry
 * in chunks and reports short, long or failing data as Damaged, with the text left in error_.
 * Handle owns the zip_t and discards it when the archive is closed or destroyed.
 */
#include "books/zip_archive.h"

#include <zip.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "platform/code_page.h"

namespace zelk {

QString ZipErrorText(zip_error* error) {
  return QString::fromLocal8Bit(zip_error_strerror(error));
}

QString ZipErrorText(int code) {
  // A bare code is wrapped in a zip_error_t so that libzip can give its text; zip_error_fini is
  // paired with the init as libzip requires.
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  QString text = ZipErrorText(&error);
  zip_error_fini(&error);
  return text;
}

struct ZipBookArchive::Handle {
  zip_t* za = nullptr;
  ~Handle() {
    // zip_discard closes the archive without writing anything back, which fits an archive opened
    // read-only.
    if (za) zip_discard(za);
  }
};

ZipBookArchive::ZipBookArchive() = default;
ZipBookArchive::~ZipBookArchive() = default;

bool ZipBookArchive::isOpen() const {
  return handle_ != nullptr;
}

void ZipBookArchive::close() {
  handle_.reset();
  entries_.clear();
  path_.clear();
  searched_ = 0;
}

ZipBookArchive::Status ZipBookArchive::open(const QString& path) {
  // Closing first means a failed open leaves no stale handle or entries; close does not clear
  // error_, so errorText still describes this failure.
  close();
  // Opening a FIFO would wait for a writer.
  if (!QFileInfo(path).isFile()) {
    error_ = QCoreApplication::translate("Books", "not a regular file");
    return Status::OpenFailed;
  }
  int code = 0;
  const QByteArray nativePath = QFile::encodeName(path);
  zip_t* za = zip_open(nativePath.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  // Repeated names are the last thing the consistency check looks at: an
  // archive refused only for them is otherwise sound, and readers open such
  // archives, finding the first entry of a name.
  if (!za && code == ZIP_ER_EXISTS) za = zip_open(nativePath.constData(), ZIP_RDONLY, &code);
  if (!za) {
    error_ = ZipErrorText(code);
    return Status::OpenFailed;
  }
  handle_ = std::make_unique<Handle>();
  handle_->za = za;
  path_ = path;
  // entries_ is filled in ascending index order, and entryAt's binary search depends on that even
  // though some indices are skipped.
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    const char* strict = zip_get_name(za, index, ZIP_FL_ENC_STRICT);
    // Entries whose name libzip cannot give, and entries with over-long names, are left out, so
    // entryAt returns null for their indices.
    if (!raw || !strict) continue;
    if (std::strlen(raw) > static_cast<size_t>(kMaxEntryNameBytes)) continue;
    ZipEntry e;
    e.index = index;
    e.rawName = QByteArray(raw);
    // With the UTF-8 flag the strict name is the raw name; without it the
    // strict reading converts high bytes from code page 437 and so differs.
    e.utf8 = (e.rawName == QByteArray(strict));
    // Names without the UTF-8 flag are decoded as GBK, not as the code page 437 reading that
    // libzip applies; backslashes become "/" so that fileName finds the last part.
    e.name = e.utf8 ? QString::fromUtf8(e.rawName) : CodePage::fromGbk(e.rawName);
    e.name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    e.isFolder = e.rawName.endsWith('/');
    zip_stat_t st;
    zip_stat_init(&st);
    // When the stat fails or gives no size, the size keeps ZipEntry's default.
    if (zip_stat_index(za, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) e.size = st.size;
    entries_.push_back(std::move(e));
  }
  return Status::Ok;
}

const ZipEntry* ZipBookArchive::findFirst(const QString& searchText, bool includeFolders) const {
  ZipEntrySearch search(searchText);
  for (const ZipEntry& e : entries_) {
    if (e.isFolder && !includeFolders) continue;
    // Only entries that are actually tested are counted; folders skipped by includeFolders are
    // not.
    ++searched_;
    if (search.matches(e)) return &e;
  }
  return nullptr;
}

const ZipEntry* ZipBookArchive::findFileName(const QString& fileName) const {
  for (const ZipEntry& e : entries_) {
    if (e.isFolder) continue;
    ++searched_;
    if (e.fileName() == fileName) return &e;
  }
  return nullptr;
}

const ZipEntry* ZipBookArchive::entryAt(qint64 index) const {
  if (index < 0) return nullptr;
  // Example: with indices 0, 1 and 3 kept, entryAt(2) lands on 3 and returns null.
  const auto it =
      std::lower_bound(entries_.begin(), entries_.end(), static_cast<quint64>(index),
                       [](const ZipEntry& e, quint64 wanted) { return e.index < wanted; });
  return it != entries_.end() && it->index == static_cast<quint64>(index) ? &*it : nullptr;
}

ZipBookArchive::Status ZipBookArchive::read(const ZipEntry& entry, QByteArray& bytes) const {
  return readEntry(entry, -1, bytes);
}

ZipBookArchive::Status ZipBookArchive::readPrefix(const ZipEntry& entry, qint64 maxBytes,
                                                  QByteArray& bytes) const {
  // A negative maxBytes is clamped to 0, because readEntry treats any negative value as a whole
  // read with no cap.
  return readEntry(entry, std::max<qint64>(maxBytes, 0), bytes);
}

ZipBookArchive::Status ZipBookArchive::readEntry(const ZipEntry& entry, qint64 maxBytes,
                                                 QByteArray& bytes) const {
  bytes.clear();
  if (!handle_) return Status::OpenFailed;
  const bool whole = maxBytes < 0;
  // The size cap applies only to whole reads; a prefix is bounded by maxBytes.
  if (whole && entry.size > kMaxEntrySize) {
    error_ = QCoreApplication::translate("Books", "%1: 页面过大 (%2 字节)，不读入内存")
                 .arg(entry.name)
                 .arg(entry.size);
    return Status::TooLarge;
  }
  zip_file_t* f = zip_fopen_index(handle_->za, entry.index, 0);
  if (!f) {
    error_ = QStringLiteral("%1: %2").arg(entry.name, ZipErrorText(zip_get_error(handle_->za)));
    return Status::Damaged;
  }
  // Example: an entry that records 5 MiB, read with maxBytes 100, gives want = 100.
  const quint64 want = whole ? entry.size : std::min(entry.size, static_cast<quint64>(maxBytes));
  // Grown as data arrives, so a directory that lies about the size costs
  // nothing before the data shows it.
  static constexpr quint64 kChunk = 1024 * 1024;
  quint64 done = 0;
  QString problem;
  while (done < want) {
    const quint64 chunk = std::min(kChunk, want - done);
    bytes.resize(static_cast<qsizetype>(done + chunk));
    const zip_int64_t n = zip_fread(f, bytes.data() + done, chunk);
    if (n < 0) {
      problem = ZipErrorText(zip_file_get_error(f));
      break;
    }
    // A zero-byte read before want is reached means the data ended early.
    if (n == 0) {
      problem = QCoreApplication::translate("Books",
                                            "数据比目录记录的大小短 (记录 %1 字节, 只有 %2 字节)")
                    .arg(entry.size)
                    .arg(done);
      break;
    }
    done += static_cast<quint64>(n);
  }
  // One more read reaches the end, where the checksum is compared.
  if (problem.isEmpty() && whole) {
    char extra = 0;
    const zip_int64_t n = zip_fread(f, &extra, 1);
    if (n > 0)
      problem =
          QCoreApplication::translate("Books", "数据比目录记录的大小 (%1 字节) 长").arg(entry.size);
    else if (n < 0)
      problem = ZipErrorText(zip_file_get_error(f));
  }
  zip_fclose(f);
  if (!problem.isEmpty()) {
    error_ = QStringLiteral("%1: %2").arg(entry.name, problem);
    // Bytes are cleared on failure so that a caller never sees partial data.
    bytes.clear();
    return Status::Damaged;
  }
  bytes.resize(static_cast<qsizetype>(done));
  return Status::Ok;
}

}  // namespace zelk
