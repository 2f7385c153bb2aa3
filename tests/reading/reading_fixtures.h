#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "books/book.h"
#include "books/book_info.h"

namespace zelk::test {

// A listed book of `kind` at `location` with pages `names`, titled `title`
// (empty: no book information), with the archive entries when given.
inline std::shared_ptr<Book> ListedBook(BookKind kind, const QString& location,
                                        const QStringList& names,
                                        const QString& title = QStringLiteral("A Book"),
                                        const std::vector<qint64>& entries = {}) {
  TBookInfo info = UnknownBookInfo(location);
  if (!title.isEmpty()) info.title = title;
  std::vector<ListedPage> pages;
  for (qsizetype i = 0; i < names.size(); ++i)
    pages.push_back(
        {names[i], static_cast<size_t>(i) < entries.size() ? entries[static_cast<size_t>(i)] : -1});
  return MakeListedBook(kind, location, std::move(info), std::move(pages));
}

// Page names 000001.pdg .. `count`.
inline QStringList PageNames(int count) {
  QStringList names;
  for (int i = 1; i <= count; ++i)
    names << QStringLiteral("%1.pdg").arg(i, 6, 10, QLatin1Char('0'));
  return names;
}

}  // namespace zelk::test
