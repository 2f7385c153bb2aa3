#pragma once

#include <QDialog>
#include <memory>

#include "books/book.h"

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

// Packs the listed book folder (null: nothing listed) into a ZIP file chosen
// by the user with CompressBook, showing TfmCmp while it runs. Every
// question and message goes through dialogs().
void CompressListedBook(QWidget* parent, const std::shared_ptr<Book>& book);

// True while a compression runs; other archive commands are refused meanwhile.
bool CompressionRunning();
// The message for an archive command refused during a compression.
extern const char* const kCompressionBusyText;

}  // namespace zelk
