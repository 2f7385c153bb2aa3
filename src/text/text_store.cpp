#include "text/text_store.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <string>

#include "books/book_folder.h"

namespace zelk {
namespace {

constexpr int kBusyTimeoutMs = 10000;
// Characters of context on each side of a match in a snippet.
constexpr qsizetype kSnippetContext = 20;
// Word flags as stored.
constexpr int kLineStartFlag = 1;
constexpr int kParagraphStartFlag = 2;

const char kSchema[] =
    "CREATE TABLE pages ("
    " id INTEGER PRIMARY KEY,"
    " book TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " size INTEGER NOT NULL,"
    " modified INTEGER NOT NULL,"
    " engine TEXT NOT NULL,"
    " languages TEXT NOT NULL,"
    " note INTEGER NOT NULL,"
    " recognised INTEGER NOT NULL,"
    " UNIQUE (book, name));"
    "CREATE TABLE words ("
    " page INTEGER NOT NULL,"
    " seq INTEGER NOT NULL,"
    " x INTEGER NOT NULL, y INTEGER NOT NULL, w INTEGER NOT NULL, h INTEGER NOT NULL,"
    " confidence REAL NOT NULL,"
    " flags INTEGER NOT NULL,"
    " text TEXT NOT NULL,"
    " PRIMARY KEY (page, seq)) WITHOUT ROWID;"
    // One row per page, its rowid the page's id.
    "CREATE VIRTUAL TABLE page_text USING fts5(text, tokenize = 'trigram');";

const char* const kTables[] = {"pages", "words", "page_text"};

// The notes a page may be stored with, by their stored numbers.
int NoteNumber(TextNote note) {
  switch (note) {
    case TextNote::EmptyPage:
      return 1;
    case TextNote::NoInk:
      return 2;
    default:
      return 0;
  }
}

TextNote NoteFromNumber(int number) {
  return number == 1 ? TextNote::EmptyPage : number == 2 ? TextNote::NoInk : TextNote::None;
}

bool IsDamage(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A prepared statement, finalised when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    code_ = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return code_ == SQLITE_OK || code_ == SQLITE_ROW || code_ == SQLITE_DONE; }
  int code() const { return code_; }

  void bind(int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    Keep(sqlite3_bind_text(statement_, index, utf8.constData(), static_cast<int>(utf8.size()),
                           SQLITE_TRANSIENT));
  }
  void bind(int index, qint64 value) { Keep(sqlite3_bind_int64(statement_, index, value)); }
  void bind(int index, double value) { Keep(sqlite3_bind_double(statement_, index, value)); }

  // True while there is a row; the statement's code tells an error from the end.
  bool step() {
    if (!ok()) return false;
    code_ = sqlite3_step(statement_);
    return code_ == SQLITE_ROW;
  }
  // Runs a statement that returns no rows.
  bool run() {
    step();
    return code_ == SQLITE_DONE;
  }
  void reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    if (code_ == SQLITE_DONE || code_ == SQLITE_ROW) code_ = SQLITE_OK;
  }

  qint64 integer(int column) const { return sqlite3_column_int64(statement_, column); }
  double real(int column) const { return sqlite3_column_double(statement_, column); }
  QString text(int column) const {
    // Taken whole: a text that begins with U+FEFF keeps it (the plain UTF-8
    // conversion drops it as a byte order mark).
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                    QStringDecoder::Flag::Stateless);
    return decode(
        QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(statement_, column)),
                       sqlite3_column_bytes(statement_, column)));
  }

 private:
  void Keep(int code) {
    if (code != SQLITE_OK && ok()) code_ = code;
  }

  sqlite3_stmt* statement_ = nullptr;
  int code_ = SQLITE_OK;
};

// Binds a page's identity and what read it to parameters 1-6, in the order
// (book, name, size, modified, engine, languages) the pages table keys on.
void BindPageKey(Statement& row, const PageIdentity& page, const QString& engine,
                 const QString& languages) {
  row.bind(1, page.book);
  row.bind(2, page.page);
  row.bind(3, page.stamp.size);
  row.bind(4, page.stamp.modified);
  row.bind(5, engine);
  row.bind(6, languages);
}

// A box's coordinate or size as read back, within a range whose sums stay
// in an int: a file another program wrote may hold any number.
int StoredCoordinate(qint64 value) {
  constexpr qint64 kLimit = qint64{1} << 24;
  return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// A stored page's words in their order; nothing, with `code` set, when
// they cannot be read.
std::optional<std::vector<TextWord>> StoredWords(sqlite3* db, qint64 page, int& code) {
  Statement words(db,
                  "SELECT x, y, w, h, confidence, flags, text FROM words WHERE page = ? "
                  "ORDER BY seq");
  words.bind(1, page);
  std::vector<TextWord> read;
  while (words.step()) {
    TextWord word;
    word.box = QRect(StoredCoordinate(words.integer(0)), StoredCoordinate(words.integer(1)),
                     StoredCoordinate(words.integer(2)), StoredCoordinate(words.integer(3)));
    word.confidence = static_cast<float>(words.real(4));
    const qint64 flags = words.integer(5);
    word.lineStart = (flags & kLineStartFlag) != 0;
    word.paragraphStart = (flags & kParagraphStartFlag) != 0;
    word.text = words.text(6);
    read.push_back(std::move(word));
  }
  if (words.code() == SQLITE_DONE) return read;
  code = words.code();
  return std::nullopt;
}

int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// A free path beside `path` for a file set aside.
QString AsidePath(const QString& path) {
  const QString base = path + QStringLiteral(".damaged-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
  QString candidate = base;
  for (int n = 2; QFileInfo::exists(candidate); ++n)
    candidate = base + QStringLiteral("-%1").arg(n);
  return candidate;
}

// '%', '_' and the escape itself stand for themselves in a LIKE pattern.
QString LikePattern(const QString& query) {
  QString escaped = query;
  escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
      .replace(QLatin1Char('%'), QStringLiteral("\\%"))
      .replace(QLatin1Char('_'), QStringLiteral("\\_"));
  return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// The query as one FTS5 string: a phrase, which the trigram index matches as
// a substring.
QString MatchExpression(const QString& query) {
  QString quoted = query;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

TextHit MakeHit(const QString& page, const QString& text, const QString& query) {
  TextHit hit;
  hit.page = page;
  hit.offset = text.indexOf(query, 0, Qt::CaseInsensitive);
  if (hit.offset < 0) return hit;
  for (qsizetype at = hit.offset; at >= 0;
       at = text.indexOf(query, at + query.size(), Qt::CaseInsensitive))
    ++hit.matches;
  const qsizetype from = std::max<qsizetype>(0, hit.offset - kSnippetContext);
  const qsizetype to = std::min(text.size(), hit.offset + query.size() + kSnippetContext);
  hit.snippet = text.mid(from, to - from).simplified();
  if (from > 0) hit.snippet.prepend(QChar(0x2026));
  if (to < text.size()) hit.snippet.append(QChar(0x2026));
  return hit;
}

}  // namespace

QString TextStore::DefaultPath() {
  const QString variable = qEnvironmentVariable(kPathVariable);
  if (!variable.isEmpty()) return variable;
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/zelk-viewer/text.sqlite");
}

TextStore::TextStore(const QString& path) : path_(path) {
  std::lock_guard lock(mutex_);
  open();
}

TextStore::~TextStore() {
  std::lock_guard lock(mutex_);
  close();
}

bool TextStore::isOpen() const {
  std::lock_guard lock(mutex_);
  return db_ != nullptr;
}

QString TextStore::errorText() const {
  std::lock_guard lock(mutex_);
  return error_;
}

QString TextStore::setAsidePath() const {
  std::lock_guard lock(mutex_);
  return setAside_;
}

void TextStore::open() {
  const QString folder = QFileInfo(path_).absolutePath();
  if (!QDir().mkpath(folder)) {
    error_ = QStringLiteral("cannot create the folder ") + folder;
    return;
  }
  // A second try after a damaged or foreign file was set aside.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const QByteArray name = QFile::encodeName(path_);
    const int code = sqlite3_open_v2(name.constData(), &db_,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
      error_ = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
      close();
      return;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    switch (prepare()) {
      case Prepared::Ok:
        error_.clear();
        return;
      case Prepared::Newer:
        error_ = QStringLiteral("the text store %1 was made by a newer version").arg(path_);
        close();
        return;
      case Prepared::Failed:
        close();
        return;
      case Prepared::Foreign:
      case Prepared::Damaged:
        close();
        if (attempt > 0 || !setAside()) return;
        break;
    }
  }
}

TextStore::Prepared TextStore::prepare() {
  auto failure = [&](int code) {
    error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    return IsDamage(code) ? Prepared::Damaged : Prepared::Failed;
  };
  // What the file holds, read before anything is written to it: a file that
  // is not ours is set aside or left as it was.
  qint64 version = -1;
  QStringList names;
  int code = SQLITE_OK;
  auto readSchema = [&] {
    version = -1;
    names.clear();
    Statement pragma(db_, "PRAGMA user_version");
    if (pragma.step()) version = pragma.integer(0);
    if (version < 0) return pragma.code();
    Statement tables(db_, "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (tables.step()) names << tables.text(0);
    return tables.code() == SQLITE_DONE ? SQLITE_OK : tables.code();
  };
  auto kind = [&] {
    const bool ours = std::all_of(std::begin(kTables), std::end(kTables), [&](const char* table) {
      return names.contains(QLatin1String(table));
    });
    if (version == 0 && names.isEmpty()) return Prepared::Ok;  // new
    if (version > kSchemaVersion) return Prepared::Newer;
    if (version < kFirstSchemaVersion || !ours) return Prepared::Foreign;
    return Prepared::Ok;
  };
  if ((code = readSchema()) != SQLITE_OK) return failure(code);
  if (kind() != Prepared::Ok) return kind();
  code = Exec(db_, "PRAGMA journal_mode = WAL");
  if (code != SQLITE_OK) return failure(code);
  Exec(db_, "PRAGMA synchronous = NORMAL");
  if (version == kSchemaVersion) return Prepared::Ok;
  // A new file, or one of an older schema: one writer at a time makes or
  // upgrades the schema, and a second process that waited here finds it done.
  code = Exec(db_, "BEGIN IMMEDIATE");
  if (code != SQLITE_OK) return failure(code);
  Prepared result = Prepared::Ok;
  if ((code = readSchema()) != SQLITE_OK) {
    result = failure(code);
  } else if (version == 0 && names.isEmpty()) {
    code = Exec(db_, kSchema);
    if (code == SQLITE_OK)
      code = Exec(db_, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    if (code != SQLITE_OK) result = failure(code);
  } else if ((result = kind()) == Prepared::Ok && version < kSchemaVersion) {
    if ((code = upgrade(version)) != SQLITE_OK) result = failure(code);
  }
  if (result == Prepared::Ok) {
    code = Exec(db_, "COMMIT");
    if (code != SQLITE_OK) result = failure(code);
  }
  if (result != Prepared::Ok) Exec(db_, "ROLLBACK");
  return result;
}

int TextStore::upgrade(qint64 version) {
  int code = SQLITE_OK;
  if (version < 3) {
    // The index held each page's lines apart (1), then words hyphenated at
    // a line's end in their two halves (2); it now holds what find looks
    // through (PageText::searchText). It is made again from the words.
    std::vector<qint64> ids;
    Statement pages(db_, "SELECT id FROM pages");
    while (pages.step()) ids.push_back(pages.integer(0));
    if (pages.code() != SQLITE_DONE) return pages.code();
    code = Exec(db_, "DELETE FROM page_text");
    Statement index(db_, "INSERT INTO page_text (rowid, text) VALUES (?, ?)");
    for (size_t i = 0; i < ids.size() && code == SQLITE_OK; ++i) {
      PageText text;
      std::optional<std::vector<TextWord>> words = StoredWords(db_, ids[i], code);
      if (!words) break;
      text.words = std::move(*words);
      index.bind(1, ids[i]);
      index.bind(2, text.searchText());
      if (!index.run()) code = index.code();
      index.reset();
    }
  }
  if (code == SQLITE_OK)
    code = Exec(db_, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
  return code;
}

void TextStore::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool TextStore::setAside() {
  const QString aside = AsidePath(path_);
  if (!QFile::rename(path_, aside)) {
    error_ = QStringLiteral("cannot move the damaged text store %1 aside").arg(path_);
    return false;
  }
  // A log or index left beside it belongs to the old file: the new one must
  // not read them.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const QString file = path_ + QLatin1String(suffix);
    if (QFileInfo::exists(file) && !QFile::rename(file, aside + QLatin1String(suffix)))
      QFile::remove(file);
  }
  setAside_ = aside;
  return true;
}

void TextStore::failed(int code) {
  error_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(code));
  if (!IsDamage(code) || !db_) return;
  close();
  if (setAside()) open();
}

std::optional<PageText> TextStore::lookup(const PageIdentity& page, const QString& engine,
                                          const QString& languages) {
  std::lock_guard lock(mutex_);
  if (!db_) return std::nullopt;
  Exec(db_, "BEGIN");
  std::optional<PageText> found;
  int code = SQLITE_OK;
  {
    Statement row(db_,
                  "SELECT id, note FROM pages WHERE book = ? AND name = ? AND size = ? AND "
                  "modified = ? AND engine = ? AND languages = ?");
    BindPageKey(row, page, engine, languages);
    if (row.step()) {
      PageText text;
      text.note = NoteFromNumber(static_cast<int>(row.integer(1)));
      if (std::optional<std::vector<TextWord>> words = StoredWords(db_, row.integer(0), code)) {
        text.words = std::move(*words);
        found = std::move(text);
      }
    } else if (row.code() != SQLITE_DONE) {
      code = row.code();
    }
  }
  Exec(db_, "COMMIT");
  if (code != SQLITE_OK) failed(code);
  return found;
}

bool TextStore::save(const PageIdentity& page, const QString& engine, const QString& languages,
                     const PageText& text) {
  std::lock_guard lock(mutex_);
  if (!db_ || !text.keepable()) return false;
  int code = Exec(db_, "BEGIN IMMEDIATE");
  if (code != SQLITE_OK) {
    failed(code);
    return false;
  }
  auto step = [&](Statement& statement) {
    if (code == SQLITE_OK && !statement.run()) code = statement.code();
  };
  {
    Statement old(db_, "SELECT id FROM pages WHERE book = ? AND name = ?");
    old.bind(1, page.book);
    old.bind(2, page.page);
    if (old.step()) {
      const qint64 id = old.integer(0);
      Statement words(db_, "DELETE FROM words WHERE page = ?");
      words.bind(1, id);
      step(words);
      Statement index(db_, "DELETE FROM page_text WHERE rowid = ?");
      index.bind(1, id);
      step(index);
      Statement row(db_, "DELETE FROM pages WHERE id = ?");
      row.bind(1, id);
      step(row);
    } else if (old.code() != SQLITE_DONE) {
      code = old.code();
    }
    Statement row(db_,
                  "INSERT INTO pages (book, name, size, modified, engine, languages, note, "
                  "recognised) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    BindPageKey(row, page, engine, languages);
    row.bind(7, static_cast<qint64>(NoteNumber(text.note)));
    row.bind(8, QDateTime::currentMSecsSinceEpoch());
    step(row);
    const qint64 id = sqlite3_last_insert_rowid(db_);
    Statement word(db_,
                   "INSERT INTO words (page, seq, x, y, w, h, confidence, flags, text) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (size_t i = 0; i < text.words.size() && code == SQLITE_OK; ++i) {
      const TextWord& w = text.words[i];
      word.bind(1, id);
      word.bind(2, static_cast<qint64>(i));
      word.bind(3, static_cast<qint64>(w.box.x()));
      word.bind(4, static_cast<qint64>(w.box.y()));
      word.bind(5, static_cast<qint64>(w.box.width()));
      word.bind(6, static_cast<qint64>(w.box.height()));
      word.bind(7, static_cast<double>(w.confidence));
      word.bind(8, static_cast<qint64>((w.lineStart ? kLineStartFlag : 0) |
                                       (w.paragraphStart ? kParagraphStartFlag : 0)));
      word.bind(9, w.text);
      step(word);
      word.reset();
    }
    Statement index(db_, "INSERT INTO page_text (rowid, text) VALUES (?, ?)");
    index.bind(1, id);
    index.bind(2, text.searchText());
    step(index);
  }
  if (code == SQLITE_OK) code = Exec(db_, "COMMIT");
  if (code == SQLITE_OK) return true;
  const int failure = code;
  Exec(db_, "ROLLBACK");
  failed(failure);
  return false;
}

std::vector<TextHit> TextStore::find(const QString& book, const QString& query) {
  const QString wanted = query.trimmed();
  if (wanted.isEmpty()) return {};
  std::lock_guard lock(mutex_);
  if (!db_) return {};
  // The index holds character trigrams: it can only answer three or more.
  // It is the outer loop (CROSS JOIN keeps that order): with the book's pages
  // outside, the index would be asked once for each page of the book.
  const bool indexed = wanted.toUcs4().size() >= 3;
  // Shorter queries scan the book's texts. One without letters that have a
  // case is looked for as it stands (instr, quicker than LIKE) in the
  // index's own table of the texts, which reads faster than through the
  // index; should that table not be there, through the index.
  const bool caseless = wanted.toLower() == wanted && wanted.toUpper() == wanted;
  std::optional<Statement> rows;
  if (indexed) {
    rows.emplace(db_,
                 "SELECT p.name, t.text FROM page_text t CROSS JOIN pages p ON p.id = t.rowid "
                 "WHERE page_text MATCH ?1 AND p.book = ?2");
  } else if (caseless) {
    rows.emplace(db_,
                 "SELECT p.name, t.c0 FROM pages p CROSS JOIN page_text_content t ON t.id = p.id "
                 "WHERE p.book = ?2 AND instr(t.c0, ?1) > 0");
    if (!rows->ok()) {
      rows.reset();
      rows.emplace(db_,
                   "SELECT p.name, t.text FROM pages p CROSS JOIN page_text t ON t.rowid = p.id "
                   "WHERE p.book = ?2 AND instr(t.text, ?1) > 0");
    }
  } else {
    rows.emplace(db_,
                 "SELECT p.name, t.text FROM pages p CROSS JOIN page_text t ON t.rowid = p.id "
                 "WHERE p.book = ?2 AND t.text LIKE ?1 ESCAPE '\\'");
  }
  rows->bind(1, indexed ? MatchExpression(wanted) : caseless ? wanted : LikePattern(wanted));
  rows->bind(2, book);
  QHash<QString, TextHit> hits;
  while (rows->step()) {
    TextHit hit = MakeHit(rows->text(0), rows->text(1), wanted);
    if (hit.matches > 0) hits.insert(hit.page, std::move(hit));
  }
  if (rows->code() != SQLITE_DONE) {
    failed(rows->code());
    return {};
  }
  std::vector<TextHit> ordered;
  for (const QString& name : SortPageNames(hits.keys())) ordered.push_back(hits.take(name));
  return ordered;
}

int TextStore::pageCount(const QString& book) {
  std::lock_guard lock(mutex_);
  if (!db_) return 0;
  Statement count(db_, "SELECT count(*) FROM pages WHERE book = ?");
  count.bind(1, book);
  if (count.step()) return static_cast<int>(count.integer(0));
  failed(count.code());
  return 0;
}

}  // namespace zelk
