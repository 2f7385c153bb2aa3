#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QGroupBox;

namespace zelk {

class RegsConfigure;

// The decoder manager: the user's list of decoder plug-ins, edited as two
// parallel lists of names and paths and stored into DecoderPath on OK.
class TfmDecoder : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = QT_TRANSLATE_NOOP("zelk::TfmDecoder", "管理外部解码器");
  static constexpr const char* kInvalidEntryText =
      QT_TRANSLATE_NOOP("zelk::TfmDecoder", "无效的解码器名称或者路径");
  static constexpr const char* kListsDifferAddText =
      QT_TRANSLATE_NOOP("zelk::TfmDecoder", "解码器名称或者路径不匹配!");
  static constexpr const char* kListsDifferOkText =
      QT_TRANSLATE_NOOP("zelk::TfmDecoder", "解码器名称或者路径不匹配");

  explicit TfmDecoder(RegsConfigure& settings, QWidget* parent = nullptr);

  // The file dialog's start name and filter for decoder plug-ins.
  static QString DefaultDllName();
  static QString DllFilter();

  QLabel* Label1 = nullptr;
  QListWidget* lbDecoderName = nullptr;
  QListWidget* lbDecoderPath = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* edDecoderName = nullptr;
  QLineEdit* edDecoderPath = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  QPushButton* Button5 = nullptr;
  QPushButton* btReg = nullptr;

 public slots:
  void lbDecoderNameClick();
  void lbDecoderPathClick();
  void Button1Click();
  void Button2Click();
  // Throws zelk::Error(kListsDifferOkText) when the lists differ in length.
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void btRegClick();

 private:
  void FormCreate();
  void selectBoth(int row);

  RegsConfigure& settings_;
};

}  // namespace zelk
