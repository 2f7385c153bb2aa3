/*
 * Copies bookmarks in both directions between the plain BookmarkTree and the tree control,
 * recursing node by node. Each node's name becomes the column 0 text and its page path becomes
 * Qt::UserRole data. ReadBookmarkList rebuilds nodes from exactly those two places, so it reads
 * back what FillBookmarkList and AddBookmark wrote.
 */
#include "app/bookmark_tree.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace zelk {
namespace {

QTreeWidgetItem* MakeItem(const BookmarkNode& node) {
  auto* item = new QTreeWidgetItem(QStringList{node.name});
  item->setData(0, Qt::UserRole, node.path);
  for (const BookmarkNode& child : node.children) item->addChild(MakeItem(child));
  return item;
}

BookmarkNode ReadItem(const QTreeWidgetItem& item) {
  BookmarkNode node{item.text(0), BookmarkPath(item), {}};
  for (int i = 0; i < item.childCount(); ++i) node.children.push_back(ReadItem(*item.child(i)));
  return node;
}

}  // namespace

void FillBookmarkList(QTreeWidget& list, const BookmarkTree& tree) {
  // Clearing first makes a fill replace the list rather than append to it.
  list.clear();
  for (const BookmarkNode& node : tree) list.addTopLevelItem(MakeItem(node));
  list.expandAll();
}

BookmarkTree ReadBookmarkList(const QTreeWidget& list) {
  BookmarkTree tree;
  for (int i = 0; i < list.topLevelItemCount(); ++i)
    tree.push_back(ReadItem(*list.topLevelItem(i)));
  return tree;
}

QTreeWidgetItem* AddBookmark(QTreeWidget& list, const QString& name, const QString& path) {
  QTreeWidgetItem* item = MakeItem(BookmarkNode{name, path, {}});
  list.addTopLevelItem(item);
  return item;
}

QString BookmarkPath(const QTreeWidgetItem& item) {
  return item.data(0, Qt::UserRole).toString();
}

}  // namespace zelk
