#pragma once

#include "app/compress_book.h"
#include "books/reading_places.h"

class QTreeWidget;
class QWidget;

namespace zelk {

class ReadingModel;

// The commands on the open book: packing it into one ZIP file, exporting it
// to PDF, bookmarking the page shown, and where the reader stopped in each
// book. They read the book from the reading model; the window's handlers
// call them.
class BookCommands {
 public:
  // `parent` carries the commands' dialogs.
  BookCommands(ReadingModel& reading, QWidget* parent);

  void compress();
  void exportPdf();

  // Asks for a name and adds the page shown to the bookmark list `list`.
  // Nothing without a page; a path or a name that the stored form cannot
  // keep on one line is refused with a message.
  void addBookmark(QTreeWidget& list);

  // Where the reader stopped in each book.
  ReadingPlaces& places() { return places_; }
  const ReadingPlaces& places() const { return places_; }
  // Remembers the page shown as its book's place, when places are kept and
  // the page is one of the open book's. True when the places changed.
  bool rememberShownPage();
  // The page to open a book at: its remembered page when places are kept
  // and the book still has that page, else the first; -1 for no page.
  int startPage() const;

 private:
  ReadingModel& reading_;
  QWidget* parent_;
  ReadingPlaces places_;
};

}  // namespace zelk
