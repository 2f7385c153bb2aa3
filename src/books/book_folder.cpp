#include "books/book_folder.h"

#include <QCollator>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <array>

#include "codecs/pdg_record.h"
#include "platform/local_files.h"

namespace zelk {
namespace {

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
  for (qsizetype i = 0; i < names.size(); ++i) groups[PageKindGroup(names[i])].push_back(i);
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

std::shared_ptr<Book> ReadBookFolder(const QString& folder) {
  const QString location = StripTrailingDelimiter(folder);
  if (!QFileInfo(location).isDir()) return nullptr;
  std::vector<ListedPage> pages;
  for (const QString& name : ListPageNames(location)) pages.push_back({name});
  return MakeListedBook(BookKind::Folder, location, ReadBookFolderInfo(location), std::move(pages));
}

QByteArray FormatBookListing(const Book& book, bool json) {
  const TBookInfo& info = book.info();
  const QStringList pages = book.pageNames();
  const QString kind =
      book.kind() == BookKind::Zip ? QStringLiteral("zip") : QStringLiteral("folder");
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
  text += QStringLiteral("Pages: ") + QString::number(pages.size()) + u'\n';
  for (const QString& page : pages) text += page + u'\n';
  return text.toUtf8();
}

QString FolderMissingText(const QString& folder) {
  return QCoreApplication::translate("Books", "%1无法访问!").arg(folder);
}

std::optional<quint8> ReadPageTypeCode(const QString& path) {
  constexpr qsizetype kHead = pdg::kTypeOffset + 1;
  const FileRead file = ReadRegularFile(NativeFilePath(path), kHead, OverCap::Truncate);
  if (file.status != FileRead::Status::Ok || file.bytes.size() < kHead) return std::nullopt;
  return PdgTypeCode(reinterpret_cast<const uint8_t*>(file.bytes.constData()),
                     static_cast<size_t>(file.bytes.size()));
}

QString TypeCodeText(quint8 code) {
  return QStringLiteral("%1H").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace zelk
