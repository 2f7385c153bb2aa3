/*
 * Runs the commands that act on whatever book and page the reading model holds at the moment of
 * the call. Packing and PDF export pass the listed book to their own routines. Bookmarking checks
 * the page path and the name the user types before storing them in the bookmark list the caller
 * passes. Prompts and messages go through the shared dialogs, parented to the window given at
 * construction.
 */
#include "app/book_commands.h"

#include <QCoreApplication>

#include "app/export_pdf.h"
#include "books/bookmarks.h"
#include "platform/dialogs.h"
#include "reading/bookmark_list.h"
#include "reading/reading_model.h"

namespace zelk {
namespace {

// The context must equal the one given to QT_TRANSLATE_NOOP below, or translate() finds no entry
// and returns the source text.
constexpr const char* kContext = "zelk::TZelkView";
constexpr const char* kBookmarkCaption =
    QT_TRANSLATE_NOOP("zelk::TZelkView", "Input the name for the shortcut");
constexpr const char* kBookmarkPathBreakText =
    QT_TRANSLATE_NOOP("zelk::TZelkView", "此页的文件名或文件夹名含有换行符，无法加入书签。");
constexpr const char* kBookmarkNameBreakText =
    QT_TRANSLATE_NOOP("zelk::TZelkView", "书签名称不能含有换行符，书签未添加。");

QString Text(const char* source) {
  return QCoreApplication::translate(kContext, source);
}

}  // namespace

BookCommands::BookCommands(ReadingModel& reading, QWidget* parent)
    : reading_(reading), parent_(parent) {}

void BookCommands::compress() {
  CompressListedBook(parent_, reading_.book());
}

void BookCommands::exportPdf() {
  ExportListedBookToPdf(parent_, reading_.book());
}

void BookCommands::addBookmark(BookmarkList& bookmarks) {
  const TPageInfo& page = reading_.pageInfo();
  if (page.fileName.isEmpty()) return;
  const QString path = page.folder + page.fileName;
  // The stored form keeps one bookmark a line: a line break in the path
  // would split it and shift every later bookmark onto the wrong page.
  if (!FitsBookmarkLine(path)) {
    dialogs().inform(parent_, Text(kBookmarkPathBreakText));
    return;
  }
  const std::optional<QString> name =
      dialogs().inputText(parent_, Text(kBookmarkCaption), QString(),
                          ProposedBookmarkName(reading_.bookInfo().title, page.fileName));
  // A cancelled prompt (nullopt) and an empty name both leave the list unchanged, with no message.
  if (!name || name->isEmpty()) return;
  if (!FitsBookmarkLine(*name)) {
    dialogs().inform(parent_, Text(kBookmarkNameBreakText));
    return;
  }
  bookmarks.add(*name, path);
}

}  // namespace zelk
