#pragma once

#include <QDialog>

#include "app/compress_book.h"
#include "books/book.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace zelk {

// The progress window of a running PDF export. Cancel (or closing it) hides
// it; the export sees that before the next page and writes nothing.
class TfmPdf : public QDialog {
  Q_OBJECT
 public:
  explicit TfmPdf(QWidget* parent = nullptr);

  QLabel* txPageName;
  QLabel* txCount;
  QProgressBar* PdfProgress;
  QPushButton* btCancel;
};

// Exports the listed book (null: nothing listed) to a PDF file chosen by the
// user, showing TfmPdf while it runs, and says how it went. Refused while a
// compression runs. Every question and message goes through dialogs(). With
// the save dialog's "with searchable text" checked, each page's text (from
// the text store, or recognised on worker threads) lies invisibly over it.
void ExportListedBookToPdf(QWidget* parent, const std::shared_ptr<Book>& book);

// The title of the save dialog and of the progress window.
extern const char* const kExportPdfTitle;
// The save dialog's check box.
extern const char* const kSearchableTextChoice;

}  // namespace zelk
