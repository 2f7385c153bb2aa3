#pragma once

#include <QDialog>

#include "platform/configure_settings.h"

class QCheckBox;
class QPushButton;
class QPlainTextEdit;
class QLabel;

namespace zelk::stroke {

// The key-point help window.
class TfmHelp : public QDialog {
  Q_OBJECT
 public:
  explicit TfmHelp(RegsConfigure& settings, QWidget* parent = nullptr);

  QPlainTextEdit* Memo1;
  QLabel* Image1;
  QCheckBox* isStartShow;
  QPushButton* btClose;

 public slots:
  void isStartShowClick();
  void btCloseClick();

 private:
  void FormCreate();

  RegsConfigure& settings_;
};

// The font the tool's texts use: 宋体 where present, else a CJK font of the system.
QFont songFont(int pixelSize);

}  // namespace zelk::stroke
