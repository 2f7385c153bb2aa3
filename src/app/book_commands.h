#pragma once

#include "app/compress_book.h"

class QWidget;

namespace zelk {

class BookmarkList;
class ReadingModel;

// The commands on the open book: packing it into one ZIP file, exporting it
// to PDF and bookmarking the page shown. They read the book from the reading
// model; the window's handlers call them.
class BookCommands {
 public:
  // `parent` carries the commands' dialogs.
  BookCommands(ReadingModel& reading, QWidget* parent);

  void compress();
  void exportPdf();

  // Asks for a name and adds the page shown to `bookmarks`. Nothing without
  // a page; a path or a name that the stored form cannot keep on one line is
  // refused with a message.
  void addBookmark(BookmarkList& bookmarks);

 private:
  ReadingModel& reading_;
  QWidget* parent_;
};

}  // namespace zelk
