#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace zelk {

// The about box: credits, terms, change log and acknowledgements on five
// pages, a mail link to each author, and a hidden animation.
class TAboutme : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = QT_TRANSLATE_NOOP("zelk::TAboutme", "关于...");
  static constexpr int kDesignWidth = 386;
  static constexpr int kDesignHeight = 273;

  // Pages of AboutPages, in order.
  enum Page { kAuthorsPage = 0, kTermsPage, kHistoryPage, kThanksPage, kIconPage };

  explicit TAboutme(QWidget* parent = nullptr);

  QTabWidget* AboutPages = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QWidget* TabSheet3 = nullptr;
  QWidget* TabSheet4 = nullptr;
  QWidget* TabSheet5 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  QPlainTextEdit* Memo3 = nullptr;
  QPlainTextEdit* Memo4 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Image2 = nullptr;  // the seal
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QPushButton* Button1 = nullptr;
  QTimer* AnimationTimer = nullptr;  // "QTimer" of the design

 public slots:
  // Either author label: starts a mail to the address in its hint.
  void Label1Click(QLabel* sender);
  void Button1Click();
  void Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
  void QTimerTimer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildIconPage();
};

// The page the help menu's about entries open, by the entry's tag: 0 the
// picture page, 1 to 4 the authors, terms, history and thanks pages.
int AboutPageForTag(int tag);

// Shows the about box modally at `page` and destroys it afterwards.
void ShowAbout(QWidget* parent, int page = TAboutme::kIconPage);

}  // namespace zelk
