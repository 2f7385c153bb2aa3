/*
 * Converts the bookmark tree to and from two parallel texts. readHistory holds one name per line,
 * indented with one tab per level of depth. historyAddr holds the matching paths, one per line, in
 * the same pre-order. LoadBookmarkTree rebuilds the tree from the names first, then pairs each
 * path with a node by line position. ResolveBookmark decides whether a stored path names a page
 * file or a page inside a ZIP file.
 */
#include "books/bookmarks.h"

#include <algorithm>

#include <QFileInfo>
#include <QStringList>
#include <QStringView>

#include "books/book_folder.h"

namespace zelk {
namespace {

constexpr QStringView kLineEnd = u"\r\n";

// Walks the tree depth-first in pre-order and writes one line to each text per node, so line n of
// both texts belongs to the same node. Every line, the last included, ends with CR LF.
void StoreNodes(const std::vector<BookmarkNode>& nodes, int level, StoredBookmarks& out) {
  for (const BookmarkNode& node : nodes) {
    out.readHistory += QString(level, QLatin1Char('\t'));
    out.readHistory += node.name;
    out.readHistory += kLineEnd;
    out.historyAddr += node.path;
    out.historyAddr += kLineEnd;
    StoreNodes(node.children, level + 1, out);
  }
}

// Lines as a text list reads them: CR LF, CR and LF each end a line, and a
// break at the very end starts no further line.
QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines.append(text.mid(start, i - start));
      // CR LF counts as one break and a lone CR ends a line as well: "a\r\nb\n" gives "a" and "b",
      // while "a\n\nb" gives "a", "", "b".
      if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < n) lines.append(text.mid(start));
  return lines;
}

}  // namespace

StoredBookmarks StoreBookmarks(const BookmarkTree& tree) {
  StoredBookmarks out;
  StoreNodes(tree, 0, out);
  return out;
}

BookmarkTree LoadBookmarkTree(const QString& readHistory, const QString& historyAddr) {
  BookmarkTree tree;
  // Each node's indexes from the top level down, in tree order. Pointers
  // would not do: the vectors move while the tree grows.
  std::vector<std::vector<size_t>> positions;

  for (const QString& line : SplitLines(readHistory)) {
    // Spaces count toward depth just as tabs do.
    qsizetype level = 0;
    while (level < line.size() &&
           (line[level] == QLatin1Char('\t') || line[level] == QLatin1Char(' '))) {
      ++level;
    }
    const QString name = line.mid(level);
    std::vector<size_t> at;
    if (positions.empty()) {
      // The first line is always placed at the top level, however far it is indented.
      level = 0;
    } else {
      const std::vector<size_t>& previous = positions.back();
      const qsizetype previousLevel = static_cast<qsizetype>(previous.size()) - 1;
      // Depth is clamped to one below the previous line, so a jump from depth 0 to 3 becomes 1.
      // The parent is the previous node's path cut to that depth: after {2,0}, depth 1 gives
      // parent {2}, and the new node is appended to tree[2].children.
      level = std::min(level, previousLevel + 1);
      at.assign(previous.begin(), previous.begin() + level);
    }
    std::vector<BookmarkNode>* parentList = &tree;
    for (size_t index : at) parentList = &(*parentList)[index].children;
    parentList->push_back(BookmarkNode{name, QString(), {}});
    at.push_back(parentList->size() - 1);
    positions.push_back(std::move(at));
  }

  const QStringList paths = SplitLines(historyAddr);
  // Paths beyond the last node are ignored, and nodes beyond the last path keep an empty path.
  for (qsizetype n = 0; n < paths.size() && n < static_cast<qsizetype>(positions.size()); ++n) {
    std::vector<BookmarkNode>* list = &tree;
    BookmarkNode* node = nullptr;
    for (size_t index : positions[static_cast<size_t>(n)]) {
      node = &(*list)[index];
      list = &node->children;
    }
    // Every position list holds at least one index, so node is always set here.
    node->path = paths[n];
  }
  return tree;
}

// A name or path that contains CR or LF would split into extra lines and shift the pairing of
// names with paths.
bool FitsBookmarkLine(const QString& text) {
  return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}

// Example: "Title" and "0001.pdg" give "Title[0001.pdg]".
QString ProposedBookmarkName(const QString& bookTitle, const QString& pageFileName) {
  return bookTitle + QLatin1Char('[') + pageFileName + QLatin1Char(']');
}

BookmarkTarget ResolveBookmark(const QString& path) {
  BookmarkTarget target;
  // An empty path gives the default target.
  if (path.isEmpty()) return target;
  const QFileInfo file(path);
  if (file.isFile()) {
    target.kind = BookmarkTarget::Kind::PageFile;
    target.path = path;
    return target;
  }
  // A page of a ZIP book: the part before the last delimiter is the ZIP file.
  const qsizetype cut = path.lastIndexOf(QLatin1Char(kPathDelimiter));
  // Rejects a path with no delimiter, one whose only delimiter is at the start, or one that ends
  // with a delimiter and so names no page.
  if (cut <= 0 || cut == path.size() - 1) return target;
  const QString container = path.left(cut);
  // Only the container is checked to be a regular file; whether it holds the named page is not
  // checked here.
  if (!QFileInfo(container).isFile()) return target;
  target.kind = BookmarkTarget::Kind::ZipPage;
  target.path = container;
  target.pageName = path.mid(cut + 1);
  return target;
}

}  // namespace zelk
