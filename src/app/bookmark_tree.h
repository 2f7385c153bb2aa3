#pragma once

#include <QString>

#include "books/bookmarks.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace zelk {

// The bookmark list control `trHistory` and the plain bookmark tree. A node's
// page path is kept as the item's Qt::UserRole data.
void FillBookmarkList(QTreeWidget& list, const BookmarkTree& tree);
BookmarkTree ReadBookmarkList(const QTreeWidget& list);

// Adds a top-level bookmark at the end of the list.
QTreeWidgetItem* AddBookmark(QTreeWidget& list, const QString& name, const QString& path);

// The page path of one node; empty when it has none.
QString BookmarkPath(const QTreeWidgetItem& item);

}  // namespace zelk
