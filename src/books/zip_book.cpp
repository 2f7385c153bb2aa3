#include "books/zip_book.h"

#include <zip.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "platform/code_page.h"
#include "platform/errors.h"
#include "platform/local_files.h"

namespace zelk {

const char* const kZipPageMissingText = QT_TRANSLATE_NOOP(
    "Books",
    "The zip file might be created by WinZip\n\nThe depth of the PDG files should not exceed 2 "
    "levels in directory,which means in the archive, either the PDG files is at topmost "
    "directory, or one directory down like Directory\\filename.pdg \nif not, please recompress "
    "it with WinZip");

namespace {

// One character of a name as bytes: one byte, a double-byte code page 936
// character, or a UTF-8 sequence. A lead byte without a valid second byte
// stands alone, as the code page decoder reads it, so it cannot swallow the
// "." of a name that is not valid code page 936.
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
  } else if (c >= 0x81 && c <= 0xFE && i + 1 < s.size()) {
    const auto trail = static_cast<unsigned char>(s[i + 1]);
    if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) n = 2;
  }
  return static_cast<int>(std::min<qsizetype>(n, s.size() - i));
}

// One character of a name as a number: a single byte with ASCII letters
// folded to lower case, or the bytes of a longer character packed big-endian
// (never folded). Lead bytes of 0x81 and above keep longer characters apart
// from single bytes and from each other.
quint32 charCode(const char* s, int len) {
  if (len == 1) {
    const auto c = static_cast<unsigned char>(s[0]);
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
  }
  quint32 code = 0;
  for (int i = 0; i < len; ++i) code = (code << 8) | static_cast<unsigned char>(s[i]);
  return code;
}

std::vector<quint32> charCodes(const QByteArray& s, bool utf8) {
  std::vector<quint32> codes;
  codes.reserve(static_cast<size_t>(s.size()));
  for (qsizetype i = 0; i < s.size();) {
    const int len = charLength(s, i, utf8);
    codes.push_back(charCode(s.constData() + i, len));
    i += len;
  }
  return codes;
}

// A search text compiled for one name encoding. Matching runs the pattern's
// automaton over a bit set of positions (bit i: the first i pattern
// characters are matched), so its cost is name length × pattern length / 64
// at worst. A backtracking matcher can be made to spend name length × pattern
// length character steps on every entry by names built for it.
class WildcardPattern {
 public:
  WildcardPattern(const QByteArray& pattern, bool utf8) {
    const std::vector<quint32> codes = charCodes(pattern, utf8);
    std::vector<quint32> tokens;  // runs of "*" read as one
    for (quint32 c : codes) {
      if (c == '*' && !tokens.empty() && tokens.back() == '*') continue;
      tokens.push_back(c);
    }
    length_ = tokens.size();
    words_ = (length_ + 1 + 63) / 64;
    star_.assign(words_, 0);
    any_.assign(words_, 0);
    for (size_t i = 0; i < tokens.size(); ++i) {
      const size_t bit = i + 1;
      const quint64 mask = quint64{1} << (bit % 64);
      if (tokens[i] == '*') {
        star_[bit / 64] |= mask;
      } else if (tokens[i] == '?') {
        any_[bit / 64] |= mask;
      } else {
        auto it = std::lower_bound(literals_.begin(), literals_.end(), tokens[i],
                                   [](const Literal& l, quint32 c) { return l.code < c; });
        if (it == literals_.end() || it->code != tokens[i])
          it = literals_.insert(it, Literal{tokens[i], std::vector<quint64>(words_, 0)});
        it->bits[bit / 64] |= mask;
      }
    }
  }

  bool matches(const QByteArray& name, bool utf8, quint64* steps) const {
    std::vector<quint64> bufferA(words_, 0), bufferB(words_, 0);
    quint64* state = bufferA.data();
    quint64* next = bufferB.data();
    const quint64* star = star_.data();
    const quint64* any = any_.data();
    state[0] = 1;
    closeOverStars(state);
    quint64 spent = 0;
    bool alive = true;
    for (qsizetype i = 0; i < name.size() && alive;) {
      const int len = charLength(name, i, utf8);
      const quint32 code = charCode(name.constData() + i, len);
      i += len;
      const auto it = std::lower_bound(literals_.begin(), literals_.end(), code,
                                       [](const Literal& l, quint32 c) { return l.code < c; });
      const quint64* literal =
          (it != literals_.end() && it->code == code) ? it->bits.data() : nullptr;
      quint64 carry = 0, live = 0;
      for (size_t w = 0; w < words_; ++w) {
        const quint64 now = state[w];
        const quint64 accept = literal ? any[w] | literal[w] : any[w];
        next[w] = (((now << 1) | carry) & accept) | (now & star[w]);
        carry = now >> 63;
        live |= next[w];
      }
      spent += words_;
      std::swap(state, next);
      closeOverStars(state);
      alive = live != 0;
    }
    if (steps) *steps += spent;
    return alive && ((state[length_ / 64] >> (length_ % 64)) & 1) != 0;
  }

 private:
  struct Literal {
    quint32 code;
    std::vector<quint64> bits;
  };

  // A "*" also matches no character: reaching the position before it reaches
  // the one after. Runs of "*" are one token, so one pass is enough.
  void closeOverStars(quint64* state) const {
    quint64 carry = 0;
    for (size_t w = 0; w < words_; ++w) {
      const quint64 now = state[w];
      state[w] |= ((now << 1) | carry) & star_[w];
      carry = now >> 63;
    }
  }

  size_t length_ = 0;
  size_t words_ = 1;
  std::vector<quint64> star_, any_;
  std::vector<Literal> literals_;  // sorted by code
};

// A search text in both encodings an entry name can have, each compiled once.
class EntrySearch {
 public:
  explicit EntrySearch(const QString& text) : text_(text) {}

  bool matches(const ZipEntry& entry, quint64* steps = nullptr) {
    std::optional<WildcardPattern>& pattern = entry.utf8 ? utf8_ : gbk_;
    if (!pattern) pattern.emplace(entry.utf8 ? text_.toUtf8() : CodePage::toGbk(text_), entry.utf8);
    QByteArray whole = entry.rawName;
    if (whole.endsWith('/')) whole.chop(1);
    // Read separators as "\"; in code page 936 a "\" byte can be the second
    // byte of a character, so replace per character, not per byte. The file
    // name part starts after the last separator character.
    QByteArray wholeBack;
    wholeBack.reserve(whole.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < whole.size();) {
      const int len = charLength(whole, i, entry.utf8);
      if (len == 1 && whole.at(i) == '/') {
        wholeBack.append('\\');
        start = i + 1;
      } else {
        wholeBack.append(whole.constData() + i, len);
      }
      i += len;
    }
    if (pattern->matches(wholeBack, entry.utf8, steps)) return true;
    return start > 0 && pattern->matches(whole.mid(start), entry.utf8, steps);
  }

 private:
  QString text_;
  std::optional<WildcardPattern> gbk_, utf8_;
};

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

bool ZipEntryMatches(const QString& searchText, const ZipEntry& entry) {
  return EntrySearch(searchText).matches(entry);
}

bool ZipWildcardMatch(const QByteArray& pattern, const QByteArray& name, bool utf8,
                      quint64* steps) {
  return WildcardPattern(pattern, utf8).matches(name, utf8, steps);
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
  searched_ = 0;
}

ZipBookArchive::Status ZipBookArchive::open(const QString& path) {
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
    if (std::strlen(raw) > static_cast<size_t>(kMaxEntryNameBytes)) continue;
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
  EntrySearch search(searchText);
  for (const ZipEntry& e : entries_) {
    if (e.isFolder && !includeFolders) continue;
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
  return readEntry(entry, std::max<qint64>(maxBytes, 0), bytes);
}

ZipBookArchive::Status ZipBookArchive::readEntry(const ZipEntry& entry, qint64 maxBytes,
                                                 QByteArray& bytes) const {
  bytes.clear();
  if (!handle_) return Status::OpenFailed;
  const bool whole = maxBytes < 0;
  if (whole && entry.size > kMaxEntrySize) {
    error_ = QCoreApplication::translate("Books", "%1: 页面过大 (%2 字节)，不读入内存")
                 .arg(entry.name)
                 .arg(entry.size);
    return Status::TooLarge;
  }
  zip_file_t* f = zip_fopen_index(handle_->za, entry.index, 0);
  if (!f) {
    error_ = QStringLiteral("%1: %2").arg(entry.name, zipErrorText(zip_get_error(handle_->za)));
    return Status::Damaged;
  }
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
      problem = zipErrorText(zip_file_get_error(f));
      break;
    }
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
      problem = zipErrorText(zip_file_get_error(f));
  }
  zip_fclose(f);
  if (!problem.isEmpty()) {
    error_ = QStringLiteral("%1: %2").arg(entry.name, problem);
    bytes.clear();
    return Status::Damaged;
  }
  bytes.resize(static_cast<qsizetype>(done));
  return Status::Ok;
}

namespace {

// The page entries in directory order.
std::vector<const ZipEntry*> pageEntries(const ZipBookArchive& archive) {
  std::vector<const ZipEntry*> pages;
  EntrySearch search(QStringLiteral("*.pdg"));
  for (const ZipEntry& e : archive.entries()) {
    if (!e.isFolder && search.matches(e)) pages.push_back(&e);
  }
  return pages;
}

}  // namespace

QString ZipMissingText(const QString& zipPath) {
  return QCoreApplication::translate("Books", "%1 不存在!").arg(zipPath);
}

std::shared_ptr<Book> ReadZipBook(const QString& zipPath) {
  const QFileInfo fi(zipPath);
  if (!fi.isFile()) return nullptr;
  ZipBookArchive archive;
  if (archive.open(zipPath) != ZipBookArchive::Status::Ok)
    throw Error(QCoreApplication::translate("Books", "无法打开ZIP文件 %1: %2")
                    .arg(zipPath, archive.errorText()));
  const QString folder = zipPath.left(zipPath.lastIndexOf(QLatin1Char(kPathDelimiter)) + 1);
  TBookInfo info = UnknownBookInfo(folder);
  if (const ZipEntry* entry = archive.findFirst(QString::fromLatin1(kBookInfoFileName), false)) {
    QByteArray bytes;
    if (archive.readPrefix(*entry, kMaxBookInfoBytes, bytes) == ZipBookArchive::Status::Ok)
      ReadZipBookInfoText(bytes, info);
  }
  const std::vector<const ZipEntry*> entries = pageEntries(archive);
  QStringList names;
  names.reserve(static_cast<qsizetype>(entries.size()));
  for (const ZipEntry* e : entries) names << e->fileName();
  // Pages of one name keep directory order, so the first row of a name is
  // the entry a lookup by that name finds.
  std::vector<ListedPage> pages;
  pages.reserve(entries.size());
  for (const qsizetype i : PageKindOrder(names))
    pages.push_back({names[i], static_cast<qint64>(entries[static_cast<size_t>(i)]->index)});
  return MakeListedBook(BookKind::Zip, zipPath, std::move(info), std::move(pages));
}

namespace {

QString zipOpenFailedText(const QString& zipPath, const QString& reason) {
  return QCoreApplication::translate("Books", "无法打开ZIP文件 %1: %2").arg(zipPath, reason);
}

}  // namespace

ZipPageRead ReadZipPage(const QString& zipPath, const QString& pageName) {
  ZipPageRead result;
  ZipBookArchive archive;
  if (archive.open(zipPath) != ZipBookArchive::Status::Ok) {
    result.status = ZipBookArchive::Status::OpenFailed;
    result.error = zipOpenFailedText(zipPath, archive.errorText());
    return result;
  }
  return ReadZipPage(archive, pageName);
}

const ZipEntry* FindZipPage(const ZipBookArchive& archive, const QString& pageName) {
  // A name that lists with U+FFFD came from bytes its code page cannot read.
  // As a search text it would turn into "?" wildcards and match another
  // page, so it is found only as it was listed.
  auto listedAs = [&] { return archive.findFileName(pageName); };
  if (pageName.contains(QChar::ReplacementCharacter)) return listedAs();
  const ZipEntry* entry = archive.findFirst(pageName, true);
  if (!entry) entry = archive.findFirst(QStringLiteral("*\\") + pageName, true);
  if (!entry) entry = listedAs();
  return entry;
}

const ZipEntry* FindZipPage(const ZipBookArchive& archive, const ListedPage& page) {
  const ZipEntry* own = archive.entryAt(page.entry);
  if (own && !own->isFolder && own->fileName() == page.fileName) return own;
  return FindZipPage(archive, page.fileName);
}

namespace {

ZipPageRead readZipEntry(const ZipBookArchive& archive, const ZipEntry* entry) {
  ZipPageRead result;
  if (!entry) {
    result.status = ZipBookArchive::Status::NotFound;
    return result;
  }
  result.status = archive.read(*entry, result.bytes);
  if (result.status != ZipBookArchive::Status::Ok) result.error = archive.errorText();
  return result;
}

}  // namespace

ZipPageRead ReadZipPage(const ZipBookArchive& archive, const QString& pageName) {
  return readZipEntry(archive, FindZipPage(archive, pageName));
}

ZipPageRead ReadZipPage(const ZipBookArchive& archive, const ListedPage& page) {
  return readZipEntry(archive, FindZipPage(archive, page));
}

ZipBook::ZipBook(QString zipPath) : path_(std::move(zipPath)) {}

ZipBook::ZipBook(QString zipPath, TBookInfo info, std::vector<ListedPage> pages)
    : Book(std::move(info), std::move(pages)), path_(std::move(zipPath)) {}

int ZipBook::opens() const {
  std::lock_guard lock(mutex_);
  return opens_;
}

quint64 ZipBook::entriesSearched() const {
  std::lock_guard lock(mutex_);
  return archive_.entriesSearched();
}

std::optional<PageStamp> ZipBook::ensureOpen(QString& reason) {
  // Stamped before opening: a change after this gives a newer stamp, and the
  // next read opens the archive again.
  const std::optional<PageStamp> now = LoosePageStamp(path_);
  if (archive_.isOpen() && now && *now == openStamp_) return now;
  archive_.close();
  ++opens_;
  if (!now || archive_.open(path_) != ZipBookArchive::Status::Ok) {
    archive_.close();
    reason =
        now ? archive_.errorText() : QCoreApplication::translate("Books", "not a regular file");
    return std::nullopt;
  }
  openStamp_ = *now;
  return now;
}

BookRead ZipBook::readPage(const ListedPage& page) {
  std::lock_guard lock(mutex_);
  BookRead result;
  QString reason;
  const std::optional<PageStamp> stamp = ensureOpen(reason);
  if (!stamp) {
    result.error = zipOpenFailedText(path_, reason);
    return result;
  }
  result.stamp = *stamp;
  ZipPageRead read = ReadZipPage(archive_, page);
  switch (read.status) {
    case ZipBookArchive::Status::Ok:
      result.status = BookRead::Status::Ok;
      result.bytes = std::move(read.bytes);
      break;
    case ZipBookArchive::Status::NotFound:
      result.status = BookRead::Status::NotFound;
      break;
    default:
      result.error = read.error;
      break;
  }
  return result;
}

std::optional<PageStamp> ZipBook::stamp(const ListedPage& page) {
  std::lock_guard lock(mutex_);
  QString error;
  const std::optional<PageStamp> stamp = ensureOpen(error);
  if (!stamp || !FindZipPage(archive_, page)) return std::nullopt;
  return stamp;
}

QString ZipBook::openProblem() {
  std::lock_guard lock(mutex_);
  QString reason;
  ensureOpen(reason);
  return reason;
}

std::unique_ptr<Book> OpenZipBook(const QString& zipPath) {
  return std::make_unique<ZipBook>(zipPath);
}

struct ZipBookWriter::Handle {
  zip_t* za = nullptr;
  // Written by the sources while the archive is written; names the file
  // that failed, which libzip's own error does not.
  std::shared_ptr<QString> failure = std::make_shared<QString>();
  ~Handle() {
    if (za) zip_discard(za);
  }
};

// The data of one added file, read when the archive is written: only a
// regular file, and exactly the size it had when it was added.
struct ZipBookWriter::Source {
  QString path;  // for messages
  QByteArray nativePath;
  qint64 size = 0;
  qint64 modified = 0;
  qint64 done = 0;  // bytes handed to libzip since the last open
  std::shared_ptr<QString> failure;
  RegularFile file;
  zip_error_t error;

  Source() { zip_error_init(&error); }
  ~Source() { zip_error_fini(&error); }

  zip_int64_t fail(int zipCode, const QString& reason) {
    zip_error_set(&error, zipCode, 0);
    if (failure->isEmpty()) *failure = QStringLiteral("%1: %2").arg(path, reason);
    return -1;
  }

  static zip_int64_t callback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* self = static_cast<Source*>(state);
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
        if (self->file.open(self->nativePath) != RegularFile::Status::Ok)
          return self->fail(ZIP_ER_OPEN, self->file.errorText());
        if (self->file.size() < self->size)
          return self->fail(ZIP_ER_READ,
                            QCoreApplication::translate("Books", "文件在压缩时变短了"));
        self->done = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        const qint64 left = self->size - self->done;
        if (left <= 0) return 0;
        const qint64 n =
            self->file.read(static_cast<char*>(data),
                            std::min(left, static_cast<qint64>(std::min<zip_uint64_t>(
                                               len, std::numeric_limits<qint32>::max()))));
        if (n < 0) return self->fail(ZIP_ER_READ, self->file.errorText());
        if (n == 0)
          return self->fail(ZIP_ER_READ,
                            QCoreApplication::translate("Books", "文件在压缩时变短了"));
        self->done += n;
        return n;
      }
      case ZIP_SOURCE_CLOSE:
        self->file.close();
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = static_cast<zip_uint64_t>(self->size);
        st->mtime = static_cast<time_t>(self->modified);
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(*st);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->error, data, len);
      case ZIP_SOURCE_FREE:
        delete self;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
      default:
        zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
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
qint64 deflatedSize(RegularFile& file) {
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
    flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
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

bool validUtf8(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = utf8(bytes);  // decodes only when converted
  return !utf8.hasError();
}

}  // namespace

bool ZipBookWriter::addFile(const QString& filePath, const QString& entryName) {
  if (!handle_) return false;
  const QByteArray nativePath = NativeFilePath(filePath);
  RegularFile file;
  if (file.open(nativePath) != RegularFile::Status::Ok) {
    error_ = QStringLiteral("%1: %2").arg(filePath, file.errorText());
    return false;
  }
  const qint64 size = file.size();
  const qint64 modified = file.modified();
  const qint64 packed = deflatedSize(file);
  if (packed < 0) {
    error_ = QStringLiteral("%1: %2").arg(filePath, file.errorText());
    return false;
  }
  file.close();
  auto* source = new Source;
  source->path = filePath;
  source->nativePath = nativePath;
  source->size = size;
  source->modified = modified;
  source->failure = handle_->failure;
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_function_create(Source::callback, source, &err);
  if (!src) {
    delete source;
    error_ = QStringLiteral("%1: %2").arg(filePath, zipErrorText(&err));
    zip_error_fini(&err);
    return false;
  }
  zip_error_fini(&err);
  // Names stay in code page 936 as book readers expect; a name it cannot hold
  // is stored as UTF-8 with the UTF-8 flag. A file listed by its own bytes
  // (not valid UTF-8) keeps those bytes.
  const QByteArray rawFileName = nativePath.mid(nativePath.lastIndexOf('/') + 1);
  QByteArray name = CodePage::toGbk(entryName);
  zip_flags_t enc = ZIP_FL_ENC_CP437;
  if (!validUtf8(rawFileName) && FileNameText(rawFileName) == entryName) {
    name = rawFileName;
  } else if (CodePage::fromGbk(name) != entryName) {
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
    error_ =
        handle_->failure->isEmpty() ? zipErrorText(zip_get_error(handle_->za)) : *handle_->failure;
    return false;  // the handle discards the archive; an older file stays as it was
  }
  handle_->za = nullptr;
  handle_.reset();
  return true;
}

CompressResult CompressBook(const Book& book, const QString& zipPath,
                            const CompressCallbacks& callbacks) {
  CompressResult result;
  if (book.kind() != BookKind::Folder) return result;
  ZipBookWriter writer(zipPath);
  if (!writer.begin()) {
    result.status = CompressResult::Status::NotCreated;
    result.error = writer.errorText();
    return result;
  }
  bool cancelled = false;
  for (qsizetype i = 0; i < book.pageCount(); ++i) {
    if (callbacks.cancelled && callbacks.cancelled()) {
      cancelled = true;
      break;
    }
    const ListedPage& page = book.page(i);
    if (!writer.addFile(book.pageFile(page), page.fileName)) result.unreadable << page.fileName;
    if (callbacks.pageAdded) callbacks.pageAdded(i + 1, page.fileName, writer.ratioText());
  }
  if (!cancelled) {
    // Regular files only: a FIFO named *.dat would stall the archive.
    QStringList dats;
    for (const FolderFile& file : ListRegularFiles(book.location())) {
      if (file.name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) dats << file.name;
    }
    dats.sort();
    for (const QString& dat : dats)
      writer.addFile(book.location() + QLatin1Char(kPathDelimiter) + dat, dat);
  }
  if (!writer.finish(callbacks.writing)) {
    result.status = CompressResult::Status::NotWritten;
    result.error = writer.errorText();
    return result;
  }
  result.status = cancelled ? CompressResult::Status::Cancelled : CompressResult::Status::Written;
  return result;
}

}  // namespace zelk
