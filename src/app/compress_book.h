#pragma once

#include <QDialog>
#include <QStringList>
#include <vector>

#include "books/book_kind.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace zelk {

// The progress window of a running compression. Cancel (or closing it) hides
// it; the compression loop sees that and stops after the current page.
class TfmCmp : public QDialog {
  Q_OBJECT
 public:
  explicit TfmCmp(QWidget* parent = nullptr);

  QLabel* txFileName;
  QLabel* txRatio;
  QProgressBar* CmpProgress;
  QPushButton* BitBtn1;
};

// What the compress command needs to know of the listed book.
struct ListedBook {
  QString location;  // folder path, or the ZIP path of a ZIP book
  BookKind kind = BookKind::Folder;
  QStringList captions;         // page list rows, in list order
  std::vector<qint64> entries;  // a ZIP book's: each row's archive entry
};

// Packs the listed book folder into a ZIP file chosen by the user, showing
// TfmCmp while it runs. Every question and message goes through dialogs().
void CompressListedBook(QWidget* parent, const ListedBook& book);

// True while a compression runs; other archive commands are refused meanwhile.
bool CompressionRunning();
// The message for an archive command refused during a compression.
extern const char* const kCompressionBusyText;

}  // namespace zelk
