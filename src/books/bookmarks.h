#pragma once

#include <QString>
#include <vector>

namespace zelk {

// One bookmark: its name and the full path of the bookmarked page. An empty
// path means the bookmark has none (more names than paths were stored).
struct BookmarkNode {
  QString name;
  QString path;
  std::vector<BookmarkNode> children;

  bool operator==(const BookmarkNode&) const = default;
};

// The bookmark list: its top-level nodes in order.
using BookmarkTree = std::vector<BookmarkNode>;

// The two settings texts that keep the bookmark list between runs.
struct StoredBookmarks {
  QString readHistory;  // names: one line per node, one tab per level before it
  QString historyAddr;  // paths: one line per node, in the same order

  bool operator==(const StoredBookmarks&) const = default;
};

// Writes the tree depth first; every line ends with CR LF.
StoredBookmarks StoreBookmarks(const BookmarkTree& tree);

// Rebuilds the tree. Each line of `readHistory` is a node; its leading tabs or
// blanks give its level and are not part of the name. A line one level deeper
// than the one before is its child, one on the same level its sibling, a
// shallower one goes back up. The first line is always top level, and a line
// more than one level deeper than the one before becomes its child, so no
// stored name is ever dropped. The n-th line of `historyAddr` is the path of
// the n-th node; lines break at CR LF, CR or LF.
BookmarkTree LoadBookmarkTree(const QString& readHistory, const QString& historyAddr);

// True when `text` can be one line of the stored form: it holds no CR and no
// LF. A name or path with a line break would end its line there, so the
// bookmark would come back as two, and every later name would be paired with
// the path before its own.
bool FitsBookmarkLine(const QString& text);

// The name offered for a new bookmark: the book title, then the page's file
// name in square brackets.
QString ProposedBookmarkName(const QString& bookTitle, const QString& pageFileName);

// Where a bookmark leads.
struct BookmarkTarget {
  enum class Kind {
    None,      // no path, or nothing there any more
    PageFile,  // a page file on the disk: open it as the user would
    ZipPage,   // a page inside a ZIP book: list that book and show the page
  };
  Kind kind = Kind::None;
  QString path;      // PageFile: the page file; ZipPage: the ZIP file
  QString pageName;  // ZipPage: the page's name inside the book
};

// A page path names a file on the disk, or for a ZIP book the ZIP file
// followed by the delimiter and the page name.
BookmarkTarget ResolveBookmark(const QString& path);

}  // namespace zelk
