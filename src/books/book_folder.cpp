/*
 * Lists book folders and orders their page names. ReadBookFolder strips a trailing delimiter,
 * reads bookinfo.dat and lists the "*.pdg" files in page-kind order. When there are none, it falls
 * back to the image files in natural order. A folder whose only image is a multi-page TIFF is
 * listed as that TIFF's book instead. PageKindOrder and NaturalCompare are the two orderings used.
 * The remaining functions format a listing for output and read or display a page file's type code.
 */
#include "books/book_folder.h"

#include <QCollator>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <array>

#include "books/tiff_book.h"
#include "codecs/pdg_record.h"
#include "platform/local_files.h"

namespace zelk {
namespace {

// The first character is compared exactly, so "A1.pdg" falls into group 4, not group 0; an empty
// name also goes to the last group.
int PageKindGroup(const QString& name) {
  if (name.isEmpty()) return 4;
  switch (name.front().unicode()) {
    case u'a':
    case u'b':
    case u'c':
    case u'l':
      return 0;
    case u'f':
      return 1;
    case u'!':
      return 2;
    case u'0':
      return 3;
    default:
      return 4;
  }
}

}  // namespace

QString StripTrailingDelimiter(const QString& path) {
  if (path.endsWith(QLatin1Char(kPathDelimiter))) return path.left(path.size() - 1);
  return path;
}

std::vector<qsizetype> PageKindOrder(const QStringList& names) {
  std::array<std::vector<qsizetype>, 5> groups;
  // Names enter their groups in input order, and stable_sort keeps that order for names the
  // collator finds equal. Example: "f1.pdg", "a2.pdg", "!00.pdg", "B.pdg" land in groups 1, 0, 2
  // and 4, giving a2.pdg, f1.pdg, !00.pdg, B.pdg.
  for (qsizetype i = 0; i < names.size(); ++i) groups[PageKindGroup(names[i])].push_back(i);
  // One collator is built per call and used for every comparison in every group.
  QCollator collator(QLocale::system());
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::vector<qsizetype> order;
  order.reserve(static_cast<size_t>(names.size()));
  for (std::vector<qsizetype>& group : groups) {
    std::stable_sort(group.begin(), group.end(), [&](qsizetype a, qsizetype b) {
      return collator.compare(names[a], names[b]) < 0;
    });
    order.insert(order.end(), group.begin(), group.end());
  }
  return order;
}

QStringList SortPageNames(const QStringList& names) {
  QStringList sorted;
  sorted.reserve(names.size());
  for (const qsizetype i : PageKindOrder(names)) sorted.append(names[i]);
  return sorted;
}

QStringList ListPageNames(const QString& folder) {
  QStringList names;
  for (const FolderFile& file : ListRegularFiles(folder)) {
    if (file.name.endsWith(QLatin1String(".pdg"), Qt::CaseInsensitive)) names << file.name;
  }
  return SortPageNames(names);
}

int NaturalCompare(const QString& a, const QString& b) {
  const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      // Leading zeros skipped; the longer number is the larger, else the
      // first digit that differs decides.
      while (i + 1 < a.size() && a[i] == u'0' && digit(a[i + 1])) ++i;
      while (j + 1 < b.size() && b[j] == u'0' && digit(b[j + 1])) ++j;
      // Each run is measured from its first significant digit. For "p007" against "p10", the run
      // "7" has one digit and "10" has two, so the result is -1.
      qsizetype endA = i, endB = j;
      while (endA < a.size() && digit(a[endA])) ++endA;
      while (endB < b.size() && digit(b[endB])) ++endB;
      if (endA - i != endB - j) return endA - i < endB - j ? -1 : 1;
      for (; i < endA; ++i, ++j) {
        // Runs of equal length are decided by their first differing digit; ASCII digits sort in
        // numeric order.
        if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
      }
      // After two equal runs, i and j both point past their runs and the walk goes on.
      continue;
    }
    // Characters outside digit runs compare one UTF-16 unit at a time after case folding, so
    // "Page" and "page" tie here.
    const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  // When one name is a prefix of the other under these rules, the shorter name comes first.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  // Names that tie, such as "p07" and "p7" or "A1" and "a1", are ordered by their exact text, so 0
  // comes back only for identical strings.
  return QString::compare(a, b, Qt::CaseSensitive);
}

QStringList ImagePageExtensions() {
  // Built once, on the first call; every later call returns a copy of the same list.
  static const QStringList kExtensions = [] {
    QStringList extensions = {
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("jpe"),
        QStringLiteral("jfif"), QStringLiteral("png"),  QStringLiteral("gif"),
        QStringLiteral("bmp"),  QStringLiteral("tif"),  QStringLiteral("tiff")};
    // WebP comes from an image format plug-in that may not be installed.
    if (QImageReader::supportedImageFormats().contains("webp"))
      extensions << QStringLiteral("webp");
    return extensions;
  }();
  return kExtensions;
}

bool IsImagePageName(const QString& fileName) {
  if (fileName.startsWith(QLatin1String("._"))) return false;
  const qsizetype dot = fileName.lastIndexOf(u'.');
  // Requiring dot > 0 rejects names like ".png" whose only dot is the first character. The
  // extension match ignores case, so "A.JPG" counts.
  return dot > 0 && ImagePageExtensions().contains(fileName.mid(dot + 1), Qt::CaseInsensitive);
}

QStringList ListImageNames(const QString& folder) {
  QStringList names;
  for (const FolderFile& file : ListRegularFiles(folder)) {
    if (IsImagePageName(file.name)) names << file.name;
  }
  // std::sort is not stable, but NaturalCompare returns 0 only for identical names, so the order
  // is fixed.
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return NaturalCompare(a, b) < 0; });
  return names;
}

std::shared_ptr<Book> ReadBookFolder(const QString& folder) {
  const QString location = StripTrailingDelimiter(folder);
  // Null for a missing path or for a path that is a file.
  if (!QFileInfo(location).isDir()) return nullptr;
  TBookInfo info = ReadBookFolderInfo(location);
  QStringList names = ListPageNames(location);
  // The image fallback applies only when the folder holds no .pdg page at all.
  if (names.isEmpty()) {
    names = ListImageNames(location);
    // A folder whose one image is a multi-page TIFF file is that file's book.
    if (names.size() == 1 && IsTiffName(names.front())) {
      const QString file = location + QLatin1Char(kPathDelimiter) + names.front();
      // A single-page TIFF stays a one-page image book. For a multi-page TIFF, the information
      // read above is not passed to ReadTiffBook.
      if (TiffPageCount(file) > 1) return ReadTiffBook(file);
    }
    // Only the "Unknown" text from a missing bookinfo.dat is replaced. A bookinfo.dat that lacks a
    // title key leaves the missing-key text in place.
    if (!names.isEmpty() && info.title == QLatin1String(kUnknownText))
      info.title = QFileInfo(location).fileName();
  }
  std::vector<ListedPage> pages;
  pages.reserve(static_cast<size_t>(names.size()));
  // Each page keeps entry -1, so it is read by name.
  for (const QString& name : names) pages.push_back({name});
  return MakeListedBook(BookKind::Folder, location, std::move(info), std::move(pages));
}

QByteArray FormatBookListing(const Book& book, bool json) {
  const TBookInfo& info = book.info();
  const QStringList pages = book.pageNames();
  // Any kind other than Zip or Tiff is shown as "folder".
  const QString kind = book.kind() == BookKind::Zip    ? QStringLiteral("zip")
                       : book.kind() == BookKind::Tiff ? QStringLiteral("tiff")
                                                       : QStringLiteral("folder");
  if (json) {
    const QJsonObject object{
        {QStringLiteral("location"), book.location()},
        {QStringLiteral("kind"), kind},
        {QStringLiteral("title"), info.title},
        {QStringLiteral("author"), info.author},
        {QStringLiteral("ssNumber"), info.ssNumber},
        {QStringLiteral("pageCount"), info.pageCount},
        {QStringLiteral("downloadLocation"), info.downloadLocation},
        {QStringLiteral("pages"), QJsonArray::fromStringList(pages)},
    };
    // Compact JSON is a single line; the added '\n' makes it end with a line break, as the text
    // form does.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
  }
  QString text;
  text += QStringLiteral("Location: ") + book.location() + u'\n';
  text += QStringLiteral("Kind: ") + kind + u'\n';
  text += QStringLiteral("Title: ") + info.title + u'\n';
  text += QStringLiteral("Author: ") + info.author + u'\n';
  text += QStringLiteral("SS number: ") + info.ssNumber + u'\n';
  text += QStringLiteral("Page count: ") + QString::number(info.pageCount) + u'\n';
  text += QStringLiteral("Download location: ") + info.downloadLocation + u'\n';
  // This counts the pages actually listed, which can differ from the information's page count
  // (that one may be -1).
  text += QStringLiteral("Pages: ") + QString::number(pages.size()) + u'\n';
  for (const QString& page : pages) text += page + u'\n';
  return text.toUtf8();
}

QString FolderMissingText(const QString& folder) {
  return QCoreApplication::translate("Books", "%1无法访问!").arg(folder);
}

std::optional<quint8> ReadPageTypeCode(const QString& path) {
  // Only the bytes up to and including the type byte are read; Truncate lets a longer file succeed
  // instead of failing on size.
  constexpr qsizetype kHead = pdg::kTypeOffset + 1;
  const FileRead file = ReadRegularFile(NativeFilePath(path), kHead, OverCap::Truncate);
  if (file.status != FileRead::Status::Ok || file.bytes.size() < kHead) return std::nullopt;
  return PdgTypeCode(reinterpret_cast<const uint8_t*>(file.bytes.constData()),
                     static_cast<size_t>(file.bytes.size()));
}

QString TypeCodeText(quint8 code) {
  // Example: code 0x1a is padded to "1a", becomes "1aH", and upper-cases to "1AH".
  return QStringLiteral("%1H").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace zelk
