#include "books/zip_book.h"

#include <zip.h>
#include <zlib.h>

#include <QFile>
#include <QFileInfo>

#include "platform/code_page.h"
#include "platform/errors.h"

namespace zelk {

const char* const kZipPageMissingText =
    "The zip file might be created by WinZip\n\nThe depth of the PDG files should not exceed 2 "
    "levels in directory,which means in the archive, either the PDG files is at topmost "
    "directory, or one directory down like Directory\\filename.pdg \nif not, please recompress "
    "it with WinZip";

namespace {

// One character of a name as bytes: one byte, a double-byte code page 936
// character, or a UTF-8 sequence.
int charLength(const QByteArray& s, qsizetype i, bool utf8) {
  const auto c = static_cast<unsigned char>(s[i]);
  int n = 1;
  if (utf8) {
    if (c >= 0xF0)
      n = 4;
    else if (c >= 0xE0)
      n = 3;
    else if (c >= 0xC0)
      n = 2;
  } else if (c >= 0x81 && c <= 0xFE) {
    n = 2;
  }
  return static_cast<int>(std::min<qsizetype>(n, s.size() - i));
}

bool sameChar(const char* a, int alen, const char* b, int blen) {
  if (alen != blen) return false;
  if (alen == 1) {
    auto fold = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return fold(a[0]) == fold(b[0]);
  }
  return std::equal(a, a + alen, b);
}

// Wildcard match over characters; iterative with one backtrack point for "*".
bool wildcardMatch(const QByteArray& pattern, const QByteArray& name, bool utf8) {
  qsizetype p = 0, n = 0, starP = -1, starN = 0;
  while (n < name.size()) {
    const int nl = charLength(name, n, utf8);
    if (p < pattern.size()) {
      const int pl = charLength(pattern, p, utf8);
      if (pl == 1 && pattern[p] == '*') {
        starP = ++p;
        starN = n;
        continue;
      }
      if ((pl == 1 && pattern[p] == '?') ||
          sameChar(pattern.constData() + p, pl, name.constData() + n, nl)) {
        p += pl;
        n += nl;
        continue;
      }
    }
    if (starP < 0) return false;
    p = starP;
    starN += charLength(name, starN, utf8);
    n = starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

QString zipErrorText(zip_error_t* error) {
  return QString::fromLocal8Bit(zip_error_strerror(error));
}

QString zipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  QString text = zipErrorText(&error);
  zip_error_fini(&error);
  return text;
}

}  // namespace

void ReadZipBookInfoText(const QByteArray& gbkText, TBookInfo& v) {
  const QString text = CodePage::fromGbk(gbkText);
  bool seen[5] = {};
  const QString keys[5] = {QStringLiteral("书名"), QStringLiteral("作者"), QStringLiteral("SS号"),
                           QStringLiteral("页数"), QStringLiteral("下载位置")};
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    const QString key = line.left(eq);
    const QString value = line.mid(eq + 1);
    for (int k = 0; k < 5; ++k) {
      if (seen[k] || key.compare(keys[k], Qt::CaseInsensitive) != 0) continue;
      seen[k] = true;
      if (k == 3) {
        bool ok = false;
        const int n = value.toInt(&ok);
        v.pageCount = ok ? n : -1;
        continue;
      }
      const QString field = value.isEmpty() ? QString::fromLatin1(kUnknownText) : value;
      if (k == 0) v.title = field;
      if (k == 1) v.author = field;
      if (k == 2) v.ssNumber = field;
      if (k == 4) v.downloadLocation = field;
    }
  }
}

QString ZipEntry::fileName() const {
  QString n = name;
  if (n.endsWith(QLatin1Char('/'))) n.chop(1);
  return n.mid(n.lastIndexOf(QLatin1Char('/')) + 1);
}

bool zipEntryMatches(const QString& searchText, const ZipEntry& entry) {
  const QByteArray pattern = entry.utf8 ? searchText.toUtf8() : CodePage::toGbk(searchText);
  QByteArray whole = entry.rawName;
  if (whole.endsWith('/')) whole.chop(1);
  // Read separators as "\"; in code page 936 a "\" byte can be the second
  // byte of a character, so replace per character, not per byte.
  QByteArray wholeBack;
  for (qsizetype i = 0; i < whole.size();) {
    const int len = charLength(whole, i, entry.utf8);
    if (len == 1 && whole[i] == '/')
      wholeBack.append('\\');
    else
      wholeBack.append(whole.constData() + i, len);
    i += len;
  }
  if (wildcardMatch(pattern, wholeBack, entry.utf8)) return true;
  // File-name part: after the last separator character.
  qsizetype start = 0;
  for (qsizetype i = 0; i < whole.size();) {
    const int len = charLength(whole, i, entry.utf8);
    if (len == 1 && whole[i] == '/') start = i + 1;
    i += len;
  }
  return start > 0 && wildcardMatch(pattern, whole.mid(start), entry.utf8);
}

struct ZipBookArchive::Handle {
  zip_t* za = nullptr;
  ~Handle() {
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
}

ZipBookArchive::Status ZipBookArchive::open(const QString& path) {
  close();
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!za) {
    error_ = zipErrorText(code);
    return Status::OpenFailed;
  }
  handle_ = std::make_unique<Handle>();
  handle_->za = za;
  path_ = path;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    const char* strict = zip_get_name(za, index, ZIP_FL_ENC_STRICT);
    if (!raw || !strict) continue;
    ZipEntry e;
    e.index = index;
    e.rawName = QByteArray(raw);
    // With the UTF-8 flag the strict name is the raw name; without it the
    // strict reading converts high bytes from code page 437 and so differs.
    e.utf8 = (e.rawName == QByteArray(strict));
    e.name = e.utf8 ? QString::fromUtf8(e.rawName) : CodePage::fromGbk(e.rawName);
    e.name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    e.isFolder = e.rawName.endsWith('/');
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) e.size = st.size;
    entries_.push_back(std::move(e));
  }
  return Status::Ok;
}

const ZipEntry* ZipBookArchive::findFirst(const QString& searchText, bool includeFolders) const {
  for (const ZipEntry& e : entries_) {
    if (e.isFolder && !includeFolders) continue;
    if (zipEntryMatches(searchText, e)) return &e;
  }
  return nullptr;
}

ZipBookArchive::Status ZipBookArchive::read(const ZipEntry& entry, QByteArray& bytes) const {
  bytes.clear();
  if (!handle_) return Status::OpenFailed;
  if (entry.size > kMaxEntrySize) {
    error_ = QStringLiteral("%1: 页面过大 (%2 字节)，不读入内存").arg(entry.name).arg(entry.size);
    return Status::TooLarge;
  }
  zip_file_t* f = zip_fopen_index(handle_->za, entry.index, 0);
  if (!f) {
    error_ = QStringLiteral("%1: %2").arg(entry.name, zipErrorText(zip_get_error(handle_->za)));
    return Status::Damaged;
  }
  bytes.resize(static_cast<qsizetype>(entry.size));
  qsizetype done = 0;
  bool damaged = false;
  while (done < bytes.size()) {
    const zip_int64_t n =
        zip_fread(f, bytes.data() + done, static_cast<zip_uint64_t>(bytes.size() - done));
    if (n <= 0) {
      damaged = true;
      break;
    }
    done += static_cast<qsizetype>(n);
  }
  // One more read reaches the end, where the checksum is compared.
  char extra = 0;
  if (!damaged && zip_fread(f, &extra, 1) != 0) damaged = true;
  if (damaged)
    error_ = QStringLiteral("%1: %2").arg(entry.name, zipErrorText(zip_file_get_error(f)));
  zip_fclose(f);
  if (damaged) {
    bytes.clear();
    return Status::Damaged;
  }
  return Status::Ok;
}

namespace {

QStringList pageEntryNames(const ZipBookArchive& archive) {
  QStringList names;
  for (const ZipEntry& e : archive.entries()) {
    if (e.isFolder || !zipEntryMatches(QStringLiteral("*.pdg"), e)) continue;
    names << e.fileName();
  }
  return names;
}

}  // namespace

QString ZipMissingText(const QString& zipPath) {
  return zipPath + QStringLiteral(" 不存在!");
}

std::optional<BookFolderListing> ReadZipBook(const QString& zipPath) {
  const QFileInfo fi(zipPath);
  if (!fi.isFile()) return std::nullopt;
  ZipBookArchive archive;
  if (archive.open(zipPath) != ZipBookArchive::Status::Ok)
    throw Error(QStringLiteral("无法打开ZIP文件 %1: %2").arg(zipPath, archive.errorText()));
  BookFolderListing listing;
  listing.location = zipPath;
  QString folder = zipPath.left(zipPath.lastIndexOf(QLatin1Char(kPathDelimiter)) + 1);
  listing.info = UnknownBookInfo(folder);
  if (const ZipEntry* info = archive.findFirst(QString::fromLatin1(kBookInfoFileName), false)) {
    QByteArray bytes;
    if (archive.read(*info, bytes) == ZipBookArchive::Status::Ok)
      ReadZipBookInfoText(bytes, listing.info);
  }
  listing.pages = SortPageNames(pageEntryNames(archive));
  return listing;
}

ZipPageRead readZipPage(const QString& zipPath, const QString& pageName) {
  ZipPageRead result;
  ZipBookArchive archive;
  if (archive.open(zipPath) != ZipBookArchive::Status::Ok) {
    result.status = ZipBookArchive::Status::OpenFailed;
    result.error = QStringLiteral("无法打开ZIP文件 %1: %2").arg(zipPath, archive.errorText());
    return result;
  }
  return readZipPage(archive, pageName);
}

ZipPageRead readZipPage(const ZipBookArchive& archive, const QString& pageName) {
  ZipPageRead result;
  const ZipEntry* entry = archive.findFirst(pageName, true);
  if (!entry) entry = archive.findFirst(QStringLiteral("*\\") + pageName, true);
  if (!entry) {
    result.status = ZipBookArchive::Status::NotFound;
    return result;
  }
  result.status = archive.read(*entry, result.bytes);
  if (result.status != ZipBookArchive::Status::Ok) result.error = archive.errorText();
  return result;
}

struct ZipBookWriter::Handle {
  zip_t* za = nullptr;
  ~Handle() {
    if (za) zip_discard(za);
  }
};

ZipBookWriter::ZipBookWriter(QString zipPath) : path_(std::move(zipPath)) {}
ZipBookWriter::~ZipBookWriter() = default;

bool ZipBookWriter::begin() {
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(path_).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za) {
    error_ = zipErrorText(code);
    return false;
  }
  handle_ = std::make_unique<Handle>();
  handle_->za = za;
  return true;
}

namespace {

// Bytes that deflate at its fastest setting makes of a file, streamed so that
// a large page never sits in memory whole. -1 when the file cannot be read.
qint64 deflatedSize(QFile& file) {
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return -1;
  static constexpr qint64 kChunk = 64 * 1024;
  std::vector<unsigned char> in(kChunk), out(kChunk);
  qint64 produced = 0;
  int flush = Z_NO_FLUSH;
  do {
    const qint64 n = file.read(reinterpret_cast<char*>(in.data()), kChunk);
    if (n < 0) {
      deflateEnd(&z);
      return -1;
    }
    flush = file.atEnd() || n == 0 ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = in.data();
    z.avail_in = static_cast<uInt>(n);
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(kChunk);
      deflate(&z, flush);
      produced += kChunk - z.avail_out;
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&z);
  return produced;
}

}  // namespace

bool ZipBookWriter::addFile(const QString& filePath, const QString& entryName) {
  if (!handle_) return false;
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly)) {
    error_ = QStringLiteral("%1: %2").arg(filePath, file.errorString());
    return false;
  }
  const qint64 size = file.size();
  const qint64 packed = deflatedSize(file);
  if (packed < 0) {
    error_ = QStringLiteral("%1: %2").arg(filePath, file.errorString());
    return false;
  }
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_file_create(QFile::encodeName(filePath).constData(), 0, -1, &err);
  if (!src) {
    error_ = QStringLiteral("%1: %2").arg(filePath, zipErrorText(&err));
    zip_error_fini(&err);
    return false;
  }
  zip_error_fini(&err);
  // Names stay in code page 936 as book readers expect; a name it cannot hold
  // is stored as UTF-8 with the UTF-8 flag.
  QByteArray name = CodePage::toGbk(entryName);
  zip_flags_t enc = ZIP_FL_ENC_CP437;
  if (CodePage::fromGbk(name) != entryName) {
    name = entryName.toUtf8();
    enc = ZIP_FL_ENC_UTF_8;
  }
  const zip_int64_t index =
      zip_file_add(handle_->za, name.constData(), src, ZIP_FL_OVERWRITE | enc);
  if (index < 0) {
    zip_source_free(src);
    error_ = zipErrorText(zip_get_error(handle_->za));
    return false;
  }
  zip_set_file_compression(handle_->za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
  ++files_;
  input_ += static_cast<quint64>(size);
  // Local header (30 bytes + name) and the data as deflate stores it.
  compressed_ += 30 + static_cast<quint64>(name.size()) + static_cast<quint64>(packed);
  return true;
}

QString ZipBookWriter::ratioText() const {
  const double ratio =
      input_ == 0 ? 0.0 : static_cast<double>(compressed_) / static_cast<double>(input_) * 100.0;
  return QString::asprintf("%6.3f%%", ratio);
}

namespace {
void reportProgress(zip_t*, double value, void* state) {
  (*static_cast<const std::function<void(double)>*>(state))(value);
}
}  // namespace

bool ZipBookWriter::finish(const std::function<void(double)>& progress) {
  if (!handle_) return false;
  if (files_ == 0) {
    handle_.reset();  // libzip would delete an existing file for an empty archive
    return true;
  }
  if (progress)
    zip_register_progress_callback_with_state(handle_->za, 0.01, reportProgress, nullptr,
                                              const_cast<std::function<void(double)>*>(&progress));
  if (zip_close(handle_->za) != 0) {
    error_ = zipErrorText(zip_get_error(handle_->za));
    return false;  // the handle discards the archive; an older file stays as it was
  }
  handle_->za = nullptr;
  handle_.reset();
  return true;
}

}  // namespace zelk
