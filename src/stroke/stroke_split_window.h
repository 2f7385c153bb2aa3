#pragma once

#include <QDialog>
#include <QRandomGenerator>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/configure_settings.h"
#include "stroke/stroke_animation.h"
#include "stroke/stroke_file.h"
#include "stroke/stroke_http.h"
#include "stroke/stroke_list.h"
#include "stroke/stroke_requests.h"
#include "stroke/stroke_session.h"

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QToolButton;
class QWidget;

namespace zelk::stroke {
class GlyphView;
}

namespace zelk {

// The stroke contribution tool: fetch a glyph, mark the key points of its
// strokes in writing order, name them from the catalogue, check and send.
// The controls keep their design names; handlers only read the controls and
// call the stroke logic. The session (files, the stroke-order confirmation)
// outlives the window: whoever opens it keeps one for the program run.
class TmfStrokeSplit : public QDialog {
  Q_OBJECT
 public:
  TmfStrokeSplit(RegsConfigure& settings, stroke::StrokeSession& session,
                 QWidget* parent = nullptr);
  ~TmfStrokeSplit() override;

  // Limits on what the user types (for the name also on what a stroke file
  // brings); other text the program sets is kept whole.
  static constexpr int kMaxUnicodeLength = 8;
  static constexpr int kMaxContributorLength = stroke::kMaxContributorLength;
  static constexpr int kGlyphMargin = 6;  // t: distance of plChar from the top of plLeft
  static constexpr int kInfoHeightOpen = 152;
  static constexpr int kInfoHeightClosed = 58;
  static constexpr const char* kFailureLine = QT_TRANSLATE_NOOP(
      "zelk::TmfStrokeSplit", ">>无法连接服务器！请查看网络连接或者设置代理服务器！");
  // Asked before closing the window on strokes that are neither sent nor saved.
  static constexpr const char* kCloseUnkeptText = QT_TRANSLATE_NOOP(
      "zelk::TmfStrokeSplit",
      "笔画信息尚未发送，也没有保存到文件。\n关闭窗口将丢失这些笔画，确定要关闭吗？");

  // How long a fetch or send may take before it counts as failed.
  void setRequestTimeout(int ms) { requests_->setTimeout(ms); }
  bool requestRunning() const { return requests_->running(); }
  int animationTag() const { return aniTag_; }
  // The character comment (the stroke list's hint).
  QString comment() const { return comment_; }
  void setComment(const QString& comment);
  // The strokes and the key points of the stroke being drawn; lbStrokeList
  // and lbCoord show them.
  stroke::StrokeList& strokeList() { return strokes_; }
  stroke::KeyPointList& keyPoints() { return points_; }

  // Top band.
  QLabel* lbStep1 = nullptr;
  QPushButton* btGetChar = nullptr;
  QLabel* lbStep2Text = nullptr;
  QPushButton* btAni = nullptr;
  QPushButton* btPutChar = nullptr;
  QLineEdit* edUnicode = nullptr;
  QLabel* lbUnicode = nullptr;
  QLabel* Label9 = nullptr;
  QLineEdit* edStrokeNum = nullptr;
  QLineEdit* edPinYin = nullptr;
  QLineEdit* edBaoju = nullptr;
  // Left column.
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QListWidget* lbCoord = nullptr;
  QLabel* plList = nullptr;
  QListWidget* lbStrokeList = nullptr;
  QFrame* plInfo = nullptr;
  QPushButton* btMarkTaiwan = nullptr;
  QLineEdit* edContributor = nullptr;
  QCheckBox* cbUseProxy = nullptr;
  QPushButton* btHideProxy = nullptr;
  QGroupBox* gbProxy = nullptr;
  QLineEdit* edProxy = nullptr;
  QLineEdit* edProxyPort = nullptr;
  QLineEdit* edProxyUser = nullptr;
  QLineEdit* edProxyPass = nullptr;
  QPlainTextEdit* mmLogWin = nullptr;
  // Centre and right.
  QWidget* plLeft = nullptr;
  QFrame* plChar = nullptr;
  stroke::GlyphView* imChar = nullptr;
  QWidget* tbStroke = nullptr;
  QPlainTextEdit* mmHelp = nullptr;
  QStatusBar* sbInfo = nullptr;
  std::vector<QLabel*> sbPanels;
  QTimer* Timer1 = nullptr;
  // Menus.
  QMenuBar* MainMenu = nullptr;
  QMenu* miStrokeList = nullptr;
  QAction* miGetChar = nullptr;
  QAction* N7 = nullptr;   // 发送结果
  QAction* N12 = nullptr;  // 发送结果（不进行笔画数校验）
  QAction* N4 = nullptr;   // 退出
  QAction* miDeleteKeyPoint = nullptr;
  QAction* miUndoKeyPoint = nullptr;
  QAction* miDeleteStroke = nullptr;
  QAction* miClearStrokes = nullptr;
  QAction* miMoveUp = nullptr;
  QAction* miMoveDown = nullptr;
  QAction* miComment = nullptr;
  QAction* miMarkTaiwan = nullptr;
  QAction* miSaveStrokes = nullptr;
  QAction* miLoadStrokes = nullptr;
  QAction* N6 = nullptr;            // 帮助信息...
  QAction* N13 = nullptr;           // 制作重点说明...
  QAction* N10 = nullptr;           // 关于...
  std::vector<QAction*> linkItems;  // tags 0, 1, 2
  struct CatalogueButton {
    QToolButton* button;
    int imageIndex;
    int tag;  // key-point count
  };
  struct CatalogueItem {
    QAction* item;
    int tag;          // catalogue index
    int helpContext;  // key-point count
  };
  std::vector<CatalogueButton> strokeButtons;
  std::vector<CatalogueItem> strokeItems;

 public slots:
  // Catalogue.
  void ToolButton1Click(QObject* sender);
  void UpdateStrokeButtons();
  // Key points and strokes.
  void imCharMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& pos);
  void imCharMouseMove(const QPoint& pos);
  void SpeedButton1Click();
  void SpeedButton2Click();
  void ToolButton3Click();
  void ToolButton4Click();
  void ToolButton5Click();
  void ToolButton8Click();
  void lbStrokeListDblClick();
  void FormResize();
  void Timer1Timer();
  void N4Click();
  // Fetch and connection controls.
  void btGetCharClick();
  stroke::ProxySettings ApplyProxySettings();
  void cbUseProxyClick();
  void btHideProxyClick();
  void edBaojuChange();
  void edProxyPassChange(int tag);
  void edProxyPassExit();
  // Stroke files and sending.
  void ToolButton7Click();
  void ToolButton6Click();
  void ToolButton10Click();
  void btPutCharMouseDown(Qt::KeyboardModifiers shift);
  void N7Click();
  void N12Click();
  // Animation, marking, display, help.
  void btAniClick();
  void btMarkTaiwanClick();
  void edUnicodeChange();
  void N13Click();
  void N6Click();
  void N10Click();
  void Label9Click();
  void N8Click(int tag);

 signals:
  // A fetch or send has ended, whether it worked or not.
  void requestFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildTopBand(QWidget* band);
  QWidget* buildLeftColumn();
  QWidget* buildRightColumn();
  void buildMenus();
  void FormShow();
  void refreshStrokeCount();
  // Strokes that neither a file nor the server holds since their last change.
  bool strokesUnkept() const;
  void log(const QString& line);
  void startBlinking();
  void stopBlinking();
  void setStepOneColour(bool red);
  void setProxyEditColours();
  // `view` shows `model`, and a row the user selects in it selects the row of the model.
  void showModel(QListWidget* view, stroke::RowList& model);
  void sendWithShift(Qt::KeyboardModifiers shift);
  // The fetch and send buttons and their menu items (and so their shortcuts).
  void setRequestCommandsEnabled(bool enabled);
  void startRequest(stroke::HttpRequest request,
                    std::function<void(const stroke::HttpReply&)> done);
  void fetchFinished(const stroke::HttpReply& reply);
  void aniAdvance();
  void aniStop();
  // Runs a handler and shows any error it raises in the general error box.
  void guarded(const std::function<void()>& handler);

  RegsConfigure& settings_;
  stroke::StrokeSession& session_;
  QRandomGenerator random_;
  QString comment_;
  stroke::StrokeList strokes_;
  stroke::KeyPointList points_;
  // The strokes as last saved to a file, loaded from one or sent.
  QStringList keptStrokes_;
  bool showingModel_ = false;
  bool shown_ = false;
  int blinkTag_ = 0;
  stroke::StrokeRequests* requests_ = nullptr;
  // Animation.
  int aniTag_ = 0;
  stroke::AnimationPlayer aniPlayer_;
  QTimer* aniTimer_ = nullptr;
};

}  // namespace zelk
