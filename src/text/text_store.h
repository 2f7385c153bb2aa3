#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "books/book.h"
#include "text/page_text.h"

struct sqlite3;

namespace zelk {

// What a page's text was recognised from: the page of a book, as it was.
struct PageIdentity {
  QString book;     // the book's folder, or its ZIP file
  QString page;     // the page's name in the book
  PageStamp stamp;  // its size and modification time when it was read
};

// A page whose text holds what was looked for.
struct TextHit {
  QString page;
  QString snippet;       // the text around the first match, on one line
  int matches = 0;       // matches in the page, not overlapping
  qsizetype offset = 0;  // where the first match begins in the page's search text
};

// The recognised text of pages, kept across runs in one SQLite database: per
// page its identity, the engine and languages that read it, and its words
// with their boxes; the pages' search text (PageText::searchText) in a
// full-text index of character trigrams, so Chinese text is found without
// word breaks.
//
// A page is read once: lookup() answers only for the same size and time,
// engine and languages, and save() replaces what the page had. The database
// is opened in WAL mode with a busy timeout, so several processes may read and
// write it at once. A file that is no database, or another program's
// database, is renamed with a ".damaged-<time>" suffix and a new one made in
// its place; so is one found damaged later. A database of an older schema is
// upgraded, its words kept; one of a newer schema is left alone and not
// opened.
//
// One object is one connection; its calls are serialised by a lock, so
// threads may share it.
class TextStore {
 public:
  // PRAGMA user_version of the database this code makes.
  static constexpr int kSchemaVersion = 3;
  // The oldest schema it upgrades.
  static constexpr int kFirstSchemaVersion = 1;
  // Names the database file instead of the default, for tests and scripts.
  static constexpr const char* kPathVariable = "ZELK_TEXT_STORE";

  // $ZELK_TEXT_STORE, else "zelk-viewer/text.sqlite" in the user's data
  // folder (XDG_DATA_HOME).
  static QString DefaultPath();

  explicit TextStore(const QString& path = DefaultPath());
  ~TextStore();
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;

  QString path() const { return path_; }
  bool isOpen() const;
  // Why the database is not open, or why the last call failed.
  QString errorText() const;
  // Where a damaged or foreign file was moved; empty when none was.
  QString setAsidePath() const;

  // The page's text, when it is stored for this identity, size and time
  // included, by `engine` with `languages`.
  std::optional<PageText> lookup(const PageIdentity& page, const QString& engine,
                                 const QString& languages);
  // Keeps a page's text in place of what the page had. Only text worth
  // keeping (PageText::keepable) is kept; false otherwise or on failure.
  bool save(const PageIdentity& page, const QString& engine, const QString& languages,
            const PageText& text);
  // The book's pages whose text holds `query`, in the book's page order
  // (page-kind order). Letters match without regard to case. Queries of
  // three characters or more use the index; shorter ones scan the book's
  // texts.
  std::vector<TextHit> find(const QString& book, const QString& query);
  // How many pages of the book are stored.
  int pageCount(const QString& book);

 private:
  enum class Prepared { Ok, Foreign, Newer, Damaged, Failed };
  // Brings a database of an older schema up to this one, inside the
  // caller's transaction; an SQLite code.
  int upgrade(qint64 version);
  void open();
  Prepared prepare();
  void close();
  // Renames the file (and its log and index) aside; false when it cannot.
  bool setAside();
  // Notes a failed call; a database found damaged is set aside and made anew.
  void failed(int code);

  const QString path_;
  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
  QString error_;
  QString setAside_;
};

}  // namespace zelk
