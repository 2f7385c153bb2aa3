#pragma once

#include <QObject>
#include <QString>

#include "books/book_kind.h"
#include "books/bookmarks.h"

namespace zelk {

class RegsConfigure;

// Where a bookmark's page is found.
struct BookmarkPlace {
  enum class Kind {
    None,      // no path, or nothing there any more
    PageFile,  // a page file on the disk: opened as the user would open it
    BookPage,  // a page of a book file (a ZIP book or a multi-page TIFF file)
  };
  Kind kind = Kind::None;
  QString path;  // PageFile: the page file; BookPage: the book file
  BookKind bookKind = BookKind::Zip;
  QString pageName;  // BookPage: the page's name within the book

  bool operator==(const BookmarkPlace&) const = default;
};
BookmarkPlace LocateBookmark(const QString& pagePath);

// The bookmark list across runs: loaded from the two settings texts at
// start, added to by the bookmark command, written back at exit. No widgets:
// the window's list control shows it and follows its signals.
class BookmarkList : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Reads the list from the settings' two texts. Announces loaded().
  void load(const RegsConfigure& settings);
  // Writes the list into the settings' two texts. With one of them
  // unreadable at start the list shows less than is stored: unless the list
  // was changed since, both texts stay as stored.
  void save(RegsConfigure& settings) const;

  const BookmarkTree& tree() const { return tree_; }
  // Adds a top-level bookmark at the end. Announces added().
  void add(const QString& name, const QString& path);

 signals:
  void loaded();
  void added(const BookmarkNode& node);

 private:
  BookmarkTree tree_;
  // The list as loaded, in its stored form: tells whether it was changed.
  StoredBookmarks loaded_;
};

}  // namespace zelk
