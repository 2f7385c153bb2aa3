/*
 * Lists and reads ZIP books on top of ZipBookArchive. ReadZipBook opens the archive once and reads
 * bookinfo.dat through a bounded prefix. It then lists either the .pdg entries in page-kind order
 * or, when there are none, the image entries in natural order; each row carries the index of the
 * entry it was listed from. FindZipPage tries that index first and then falls back to name
 * searches; readZipEntry turns the entry it finds into a ZipPageRead. ZipBook keeps one archive
 * open under mutex_, and ensureOpen reopens it whenever the file's stamp differs from the stamp it
 * was opened at.
 */
#include "books/zip_book.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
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

void ReadZipBookInfoText(const QByteArray& gbkText, TBookInfo& v) {
  const QString text = CodePage::fromGbk(gbkText);
  // seen makes the first occurrence of each key win; later lines with the same key are ignored.
  bool seen[5] = {};
  const QString keys[5] = {QStringLiteral("书名"), QStringLiteral("作者"), QStringLiteral("SS号"),
                           QStringLiteral("页数"), QStringLiteral("下载位置")};
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // eq <= 0 skips lines that have no "=" or have an empty key.
    if (eq <= 0) continue;
    const QString key = line.left(eq);
    const QString value = line.mid(eq + 1);
    for (int k = 0; k < 5; ++k) {
      if (seen[k] || key.compare(keys[k], Qt::CaseInsensitive) != 0) continue;
      seen[k] = true;
      // For the page count, a value that is not a number gives -1: both "页数=abc" and "页数=" read as
      // -1, since toInt fails on an empty string.
      if (k == 3) {
        bool ok = false;
        const int n = value.toInt(&ok);
        v.pageCount = ok ? n : -1;
        continue;
      }
      // An empty value stores kUnknownText rather than an empty field.
      const QString field = value.isEmpty() ? QString::fromLatin1(kUnknownText) : value;
      if (k == 0) v.title = field;
      if (k == 1) v.author = field;
      if (k == 2) v.ssNumber = field;
      if (k == 4) v.downloadLocation = field;
    }
  }
}

namespace {

// The page entries in directory order.
std::vector<const ZipEntry*> pageEntries(const ZipBookArchive& archive) {
  std::vector<const ZipEntry*> pages;
  // The pattern is matched against the raw name bytes, both as the whole path and as its file-name
  // part, so .pdg pages at any depth count.
  ZipEntrySearch search(QStringLiteral("*.pdg"));
  for (const ZipEntry& e : archive.entries()) {
    if (!e.isFolder && search.matches(e)) pages.push_back(&e);
  }
  return pages;
}

// An archive without page entries that holds images: the image entries in
// natural order of their whole names, so folders of chapters keep their
// order; entries that compare equal keep directory order. Folders that
// other systems add beside the pages ("__MACOSX/") are left out.
std::vector<const ZipEntry*> imageEntries(const ZipBookArchive& archive) {
  std::vector<const ZipEntry*> images;
  for (const ZipEntry& e : archive.entries()) {
    if (!e.isFolder && IsImagePageName(e.fileName()) &&
        !e.name.startsWith(QLatin1String("__MACOSX/")))
      images.push_back(&e);
  }
  // stable_sort keeps directory order between names that NaturalCompare finds equal.
  std::stable_sort(images.begin(), images.end(), [](const ZipEntry* a, const ZipEntry* b) {
    return NaturalCompare(a->name, b->name) < 0;
  });
  return images;
}

}  // namespace

bool IsZipBookName(const QString& path) {
  // ".zip" is matched case-sensitively, while ".cbz" is matched in any case.
  return path.endsWith(QLatin1String(".zip")) ||
         path.endsWith(QLatin1String(".cbz"), Qt::CaseInsensitive);
}

QString ZipMissingText(const QString& zipPath) {
  return QCoreApplication::translate("Books", "%1 不存在!").arg(zipPath);
}

std::shared_ptr<Book> ReadZipBook(const QString& zipPath) {
  const QFileInfo fi(zipPath);
  // A missing file or a non-regular file returns null; only an archive that exists but cannot be
  // opened throws.
  if (!fi.isFile()) return nullptr;
  ZipBookArchive archive;
  if (archive.open(zipPath) != ZipBookArchive::Status::Ok)
    throw Error(QCoreApplication::translate("Books", "无法打开ZIP文件 %1: %2")
                    .arg(zipPath, archive.errorText()));
  // The folder keeps its trailing delimiter: "/a/b/book.zip" gives "/a/b/". When there is no
  // delimiter, lastIndexOf gives -1 and left(0) is empty.
  const QString folder = zipPath.left(zipPath.lastIndexOf(QLatin1Char(kPathDelimiter)) + 1);
  TBookInfo info = UnknownBookInfo(folder);
  // Folders are excluded. At most kMaxBookInfoBytes are read, and when the read fails, info keeps
  // its unknown values.
  if (const ZipEntry* entry = archive.findFirst(QString::fromLatin1(kBookInfoFileName), false)) {
    QByteArray bytes;
    if (archive.readPrefix(*entry, kMaxBookInfoBytes, bytes) == ZipBookArchive::Status::Ok)
      ReadZipBookInfoText(bytes, info);
  }
  std::vector<const ZipEntry*> entries = pageEntries(archive);
  if (entries.empty()) {
    entries = imageEntries(archive);
    std::vector<ListedPage> pages;
    pages.reserve(entries.size());
    for (const ZipEntry* e : entries)
      pages.push_back({e->fileName(), static_cast<qint64>(e->index)});
    // The archive's name becomes the title only for an image book that has pages and got no title
    // from bookinfo.dat; "ch.01.cbz" gives "ch.01".
    if (!pages.empty() && info.title == QLatin1String(kUnknownText))
      info.title = fi.completeBaseName();
    return MakeListedBook(BookKind::Zip, zipPath, std::move(info), std::move(pages));
  }
  QStringList names;
  names.reserve(static_cast<qsizetype>(entries.size()));
  for (const ZipEntry* e : entries) names << e->fileName();
  // Pages of one name keep directory order, so the first row of a name is
  // the entry a lookup by that name finds.
  std::vector<ListedPage> pages;
  pages.reserve(entries.size());
  // PageKindOrder yields indices into names, and each index maps back to the entry at the same
  // position.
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
  // This overload opens the archive anew for a single read; the archive closes when it goes out of
  // scope.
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
  // Second try: the name with "*\" in front is matched against the path, where separators read as
  // "\".
  if (!entry) entry = archive.findFirst(QStringLiteral("*\\") + pageName, true);
  // Last try: an exact comparison with the decoded file-name part, without wildcards.
  if (!entry) entry = listedAs();
  return entry;
}

const ZipEntry* FindZipPage(const ZipBookArchive& archive, const ListedPage& page) {
  const ZipEntry* own = archive.entryAt(page.entry);
  // The folder and name checks reject the stored index when it now points at a different entry, as
  // happens when the archive has been replaced.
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
  // A whole read, so the size cap and the checksum apply to pages.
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
  // The open archive is reused only when a stamp could be taken and it equals the stamp taken at
  // the last successful open.
  if (archive_.isOpen() && now && *now == openStamp_) return now;
  archive_.close();
  // opens_ counts every attempt, including attempts that fail.
  ++opens_;
  if (!now || archive_.open(path_) != ZipBookArchive::Status::Ok) {
    // Closing again after a failure keeps isOpen false, so the next call tries once more.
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
  // For OpenFailed, TooLarge and Damaged the status is left at BookRead's default, and the error
  // carries the archive's text.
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
  // A stamp is given only while the page can still be found in the archive as it is now.
  if (!stamp || !FindZipPage(archive_, page)) return std::nullopt;
  return stamp;
}

QString ZipBook::openProblem() {
  std::lock_guard lock(mutex_);
  QString reason;
  // Opens the archive as a side effect; the reason stays empty when the archive is open.
  ensureOpen(reason);
  return reason;
}

std::unique_ptr<Book> OpenZipBook(const QString& zipPath) {
  // The book is made without pages listed; the archive is first opened by the first read, stamp or
  // openProblem.
  return std::make_unique<ZipBook>(zipPath);
}

}  // namespace zelk
