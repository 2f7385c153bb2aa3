#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "books/book.h"
#include "books/book_folder.h"
#include "books/book_info.h"

namespace zelk {

// Fills `info` from a ZIP book's own bookinfo.dat. Looser than a book
// folder's file: a key counts anywhere in the text (sections are not looked
// at), key names compare without regard to case, "key=value" must have no
// blanks around "=", and a missing key or empty value reads "Unknown".
void ReadZipBookInfoText(const QByteArray& gbkText, TBookInfo& info);

// One entry of an archive's central directory.
struct ZipEntry {
  quint64 index = 0;
  QByteArray rawName;  // as stored: code page 936 unless `utf8`
  bool utf8 = false;   // the entry's UTF-8 name flag was set
  QString name;        // rawName as text, "/" separators
  bool isFolder = false;
  quint64 size = 0;
  // The part after the last separator.
  QString fileName() const;
};

// Entry search: "*" matches any run of characters (separators too), "?" any
// one character, letters compare without regard to case. An entry matches when
// its whole name (separators read as "\") or else its file-name part matches.
// Matching runs on the entry's own bytes, one character at a time, so the
// second byte of a double-byte character is never folded as a letter.
bool ZipEntryMatches(const QString& searchText, const ZipEntry& entry);

// The search's matcher on one name as bytes (separators already "\").
// `steps`, when given, grows by the work spent: at most one step per 64
// pattern characters for each character of the name.
bool ZipWildcardMatch(const QByteArray& pattern, const QByteArray& name, bool utf8,
                      quint64* steps = nullptr);

// A read-only view of one archive. Archives come from anywhere: every call
// checks what it reads and reports damage instead of crashing.
class ZipBookArchive {
 public:
  enum class Status { Ok, OpenFailed, NotFound, TooLarge, Damaged };

  // Entries larger than this are not read into memory.
  static constexpr quint64 kMaxEntrySize = static_cast<quint64>(kMaxPageFileBytes);
  // Entries with longer names are left out: no page name is this long.
  static constexpr qsizetype kMaxEntryNameBytes = 1024;

  ZipBookArchive();
  ~ZipBookArchive();
  ZipBookArchive(const ZipBookArchive&) = delete;
  ZipBookArchive& operator=(const ZipBookArchive&) = delete;

  // Archives whose names repeat open too; a search finds the first of them.
  Status open(const QString& path);
  void close();
  bool isOpen() const;
  QString path() const { return path_; }
  // Entries in the order of the archive's directory.
  const std::vector<ZipEntry>& entries() const { return entries_; }
  // The first entry that matches, or null.
  const ZipEntry* findFirst(const QString& searchText, bool includeFolders) const;
  // The first file entry whose file-name part is exactly `fileName`, or null.
  const ZipEntry* findFileName(const QString& fileName) const;
  // The entry at `index` of the archive's directory, or null when there is
  // none or it was left out.
  const ZipEntry* entryAt(qint64 index) const;
  // Entries looked at by searches by name so far, for tests.
  quint64 entriesSearched() const { return searched_; }
  // Reads one entry whole; checks its size against the cap and its checksum,
  // and that the data is as long as the directory says.
  Status read(const ZipEntry& entry, QByteArray& bytes) const;
  // Reads at most the first `maxBytes` of an entry and ignores the rest.
  Status readPrefix(const ZipEntry& entry, qint64 maxBytes, QByteArray& bytes) const;
  // libzip's text for the last failure.
  QString errorText() const { return error_; }

 private:
  Status readEntry(const ZipEntry& entry, qint64 maxBytes, QByteArray& bytes) const;

  struct Handle;
  std::unique_ptr<Handle> handle_;
  std::vector<ZipEntry> entries_;  // by index
  QString path_;
  mutable QString error_;
  mutable quint64 searched_ = 0;
};

// Lists a ZIP book: location = the ZIP path, the information record (its
// location the folder holding the ZIP file, with its trailing delimiter), the
// pages in page-kind order (pages of one name in directory order) with the
// entry each was listed from. Null when no such file exists; throws
// zelk::Error when the archive cannot be read.
std::shared_ptr<Book> ReadZipBook(const QString& zipPath);

// The message for a ZIP book that does not exist.
QString ZipMissingText(const QString& zipPath);

// The page lookup for rows of a ZIP book: the page by its bare name at the
// top or at any depth, else "*\" + name, else the first entry listed under
// that name. A name with U+FFFD (listed from bytes not valid in their code
// page) is looked up only as listed. `bytes` holds the page on success.
struct ZipPageRead {
  ZipBookArchive::Status status = ZipBookArchive::Status::NotFound;
  QByteArray bytes;
  QString error;  // readable text for OpenFailed, TooLarge and Damaged
};
ZipPageRead ReadZipPage(const QString& zipPath, const QString& pageName);
// The same lookup in an archive already open, for reading many pages.
ZipPageRead ReadZipPage(const ZipBookArchive& archive, const QString& pageName);
// The entry that lookup reads, or null.
const ZipEntry* FindZipPage(const ZipBookArchive& archive, const QString& pageName);
// A listed page: its own entry while that entry is a page of the listed name
// (no search), else the lookup by name, as for an archive replaced since it
// was listed.
ZipPageRead ReadZipPage(const ZipBookArchive& archive, const ListedPage& page);
const ZipEntry* FindZipPage(const ZipBookArchive& archive, const ListedPage& page);

// A ZIP book that keeps its archive open between page reads. Every read and
// stamp looks at the file first and opens it again when its size or
// modification time changed (a replaced or rewritten archive). One lock
// covers the archive: libzip handles are not shared between threads.
class ZipBook final : public Book {
 public:
  // A book opened for reading only (no pages listed).
  explicit ZipBook(QString zipPath);
  ZipBook(QString zipPath, TBookInfo info, std::vector<ListedPage> pages);

  using Book::readPage;
  using Book::stamp;
  BookKind kind() const override { return BookKind::Zip; }
  QString location() const override { return path_; }
  // Statuses and messages as ReadZipPage gives them.
  BookRead readPage(const ListedPage& page) override;
  std::optional<PageStamp> stamp(const ListedPage& page) override;
  // libzip's reason when the archive cannot be opened.
  QString openProblem() override;

  // Times the archive was opened, and entries looked at by searches by name
  // in the archive open now, for tests.
  int opens() const;
  quint64 entriesSearched() const;

 private:
  // Opens the archive unless it is open at the file's current stamp; the
  // stamp it is open at, or nothing with `reason` set. Called with mutex_ held.
  std::optional<PageStamp> ensureOpen(QString& reason);

  const QString path_;
  mutable std::mutex mutex_;
  ZipBookArchive archive_;
  PageStamp openStamp_;
  int opens_ = 0;
};

// The message shown when a page is not in the archive.
extern const char* const kZipPageMissingText;

// Packs book pages into a new ZIP file. Pages are added one at a time through
// addPage(); finish() writes the archive (libzip writes a temporary file and
// renames it, so an existing file is replaced only when the new one is whole).
// Stopping early and calling finish() gives a valid archive of the pages added.
class ZipBookWriter {
 public:
  explicit ZipBookWriter(QString zipPath);
  ~ZipBookWriter();
  ZipBookWriter(const ZipBookWriter&) = delete;
  ZipBookWriter& operator=(const ZipBookWriter&) = delete;

  // Creates the archive in memory; false with errorText() when it cannot.
  bool begin();
  // Adds one file under `entryName` (stored in code page 936 when it fits, by
  // the file's own name bytes when it was listed from them). Only regular
  // files are added, and no more of them than their size now. False when the
  // file cannot be read; the archive goes on without it.
  bool addFile(const QString& filePath, const QString& entryName);
  // Input bytes so far, and the compressed bytes they will take.
  quint64 inputBytes() const { return input_; }
  quint64 compressedBytes() const { return compressed_; }
  // "%6.3f%" of compressed / input; 0.000% when nothing has been read.
  QString ratioText() const;
  // Files added so far.
  int fileCount() const { return files_; }
  // Writes the archive; `progress` (0..1) is called while writing. With no
  // file added nothing is written, and a file already at the path stays. A
  // file that cannot be read by then fails the archive with its name.
  bool finish(const std::function<void(double)>& progress = {});
  QString errorText() const { return error_; }

 private:
  struct Handle;
  struct Source;
  std::unique_ptr<Handle> handle_;
  QString path_;
  int files_ = 0;
  quint64 input_ = 0;
  quint64 compressed_ = 0;
  QString error_;
};

// What CompressBook says while it runs. Every callback may be empty.
struct CompressCallbacks {
  // Asked before each page; true stops there: the archive then holds the
  // pages added so far and nothing else.
  std::function<bool()> cancelled;
  // After each page: how many pages are done, the page's name and the ratio
  // so far as ZipBookWriter::ratioText() gives it.
  std::function<void(qsizetype done, const QString& page, const QString& ratio)> pageAdded;
  // While the archive is written, after the last page (0..1).
  std::function<void(double)> writing;
};

struct CompressResult {
  enum class Status {
    Written,     // every page that could be read, then the folder's *.dat files
    Cancelled,   // the pages added before the cancel, written
    NotAFolder,  // the book's pages are not files of their own: nothing done
    NotCreated,  // the archive could not be made: `error`
    NotWritten,  // the archive could not be written (an older file stays): `error`
  };
  Status status = Status::NotAFolder;
  QStringList unreadable;  // pages that could not be read and were left out
  QString error;           // ZipBookWriter::errorText()
};

// Packs a book folder into a new ZIP file at `zipPath`: its pages in list
// order, each at the top level under its name, then the folder's regular
// files named *.dat (bookinfo.dat among them) in name order. The archive
// opens again as a ZIP book with the same pages.
CompressResult CompressBook(const Book& book, const QString& zipPath,
                            const CompressCallbacks& callbacks = {});

}  // namespace zelk
