/*
 * Keeps the bookmark tree in memory, converts it to and from the two settings texts, and turns a
 * bookmark's stored path into a place to open. save() compares the current stored form with the
 * one taken at load. That way a list read only in part does not overwrite the full stored texts
 * unless the list was changed.
 */
#include "reading/bookmark_list.h"

#include "books/tiff_file.h"
#include "platform/configure_settings.h"

namespace zelk {

BookmarkPlace LocateBookmark(const QString& pagePath) {
  const BookmarkTarget target = ResolveBookmark(pagePath);
  switch (target.kind) {
    case BookmarkTarget::Kind::None:
      break;
    case BookmarkTarget::Kind::PageFile:
      // A plain page file opens as a folder book with no page name.
      return {BookmarkPlace::Kind::PageFile, target.path, BookKind::Folder, {}};
    case BookmarkTarget::Kind::ZipPage:
      return {BookmarkPlace::Kind::BookPage, target.path,
              IsTiffFile(target.path) ? BookKind::Tiff : BookKind::Zip, target.pageName};
  }
  return {};
}

void BookmarkList::load(const RegsConfigure& settings) {
  tree_ = LoadBookmarkTree(settings.ReadHistory, settings.HistoryAddr);
  // Taken from the parsed tree rather than the raw texts, so an unchanged list compares equal in
  // save().
  loaded_ = StoreBookmarks(tree_);
  emit loaded();
}

void BookmarkList::save(RegsConfigure& settings) const {
  const StoredBookmarks stored = StoreBookmarks(tree_);
  if (stored == loaded_ &&
      (settings.unreadableAtStart("ReadHistory") || settings.unreadableAtStart("HistoryAddr")))
    return;
  settings.ReadHistory = stored.readHistory;
  settings.HistoryAddr = stored.historyAddr;
}

void BookmarkList::add(const QString& name, const QString& path) {
  tree_.push_back({name, path, {}});
  emit added(tree_.back());
}

}  // namespace zelk
