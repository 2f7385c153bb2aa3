/*
 * Implements the dialog's behaviour: window lifetime, key-point and stroke editing, glyph fetches
 * and stroke sends over HTTP, settings edits, stroke files, animation and help boxes. Left clicks
 * on the glyph add rows to points_. Picking a catalogue stroke turns those points into a row of
 * strokes_, and changes to either model enable catalogue entries and refresh the counts. Fetch and
 * send share startRequest, which disables every request command until the reply arrives.
 * keptStrokes_ holds the rows last saved, loaded or accepted by the server, and closeEvent asks
 * before discarding rows that differ from it.
 */
#include "stroke/stroke_split_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/handler_guard.h"
#include "platform/shell.h"
#include "stroke/glyph_text.h"
#include "stroke/glyph_view.h"
#include "stroke/help_window.h"
#include "stroke/key_points.h"
#include "stroke/send_rules.h"
#include "stroke/stroke_catalogue.h"
#include "stroke/stroke_file.h"
#include "stroke/stroke_session.h"

namespace zelk {

using namespace stroke;

namespace {

// Texts marked with the dialog's context, translated with tr() where they are used.
constexpr const char* kPrompt = QT_TRANSLATE_NOOP("zelk::TmfStrokeSplit", "提示");
constexpr const char* kDeleteSelectedText =
    QT_TRANSLATE_NOOP("zelk::TmfStrokeSplit", "确定要删除选中行？");
constexpr const char* kClearStrokesText =
    QT_TRANSLATE_NOOP("zelk::TmfStrokeSplit", "确定要清除所有笔画？");
constexpr const char* kStrokeFileFilter =
    QT_TRANSLATE_NOOP("zelk::TmfStrokeSplit", "汉字笔画信息文件 (*.csi)");
constexpr const char* kCommentCaption =
    QT_TRANSLATE_NOOP("zelk::TmfStrokeSplit", "请对当前汉字进行说明(少于100个汉字)");

constexpr const char* kAboutText =
    QT_TRANSLATE_NOOP("zelk::TmfStrokeSplit",
                      "Lanfu·矢量中文 -- 汉字笔画分析器\n版本 1.0\n发布日期：2004年6月\n\n"
                      "本工具仅用于 Lanfu 矢量中文字体的制作。");

constexpr const char* kProgramHelpText = QT_TRANSLATE_NOOP(
    "zelk::TmfStrokeSplit",
    "软件说明\n\n"
    "感谢您参与 Lanfu 矢量中文字体的制作！\n\n"
    "本工具通过汉字的基本笔画和每个笔画的关键点，收集汉字的几何结构。关键点是笔画的几何"
    "特征点（起点、终点和中间点），都位于笔画的中轴线上；起点和终点是中轴线与笔画轮廓的"
    "交点。每个笔画需要 2 至 7 个关键点，笔画工具栏的图片用红色十字标出了它们的位置。\n\n"
    "工作顺序：获得汉字点阵，按笔顺分析笔画，检查，发送，然后回到第一步。");

constexpr const char* kStrokeNumberHelpText = QT_TRANSLATE_NOOP(
    "zelk::TmfStrokeSplit",
    "推荐笔画数来自 Unihan 数据库，大多依照繁体字和台湾的笔画计数方法；简体字目前没有"
    "开放的笔画数数据。\n\n发送时，本工具只对来自 CNS 11643 字体的字形检查笔画数，笔画数"
    "不符时拒绝发送；简体字不做检查。");

// Paths appended to the server root; the index is the tag of the help-menu link.
constexpr const char* kLinkPaths[] = {"index.cgi", "index.cgi?vecchinese", "stat"};

}  // namespace

TmfStrokeSplit::~TmfStrokeSplit() {
  // A password typed but not yet stored, whichever way the window went. The
  // edit reports leaving it once more as it goes, too late for this window.
  edProxyPass->disconnect(this);
  settings_.storeProxyPassword();
  // Requests still running end before the controls their replies fill.
  delete requests_;
  // The lists empty themselves as they go; the models they would report to are gone by then.
  lbStrokeList->disconnect(this);
  lbCoord->disconnect(this);
}

// Every UI handler reaches its code through this single entry point.
void TmfStrokeSplit::guarded(const std::function<void()>& handler) {
  runGuarded(handler);
}

// ---- window life ----

void TmfStrokeSplit::showEvent(QShowEvent* event) {
  // The base handler runs first, so the window is already shown when FormShow sizes the glyph
  // panel.
  QDialog::showEvent(event);
  // shown_ makes FormShow run only on the first show, not each time the window is restored.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TmfStrokeSplit::FormShow() {
  FormResize();
  // Each setText below fires its edit's change handler, which writes the same value back into
  // settings_. The port goes back as a parsed number.
  edBaoju->setText(settings_.RootURL);
  cbUseProxy->setChecked(settings_.UseProxy != 0);
  edProxy->setText(settings_.Proxy);
  edProxyPort->setText(QString::number(settings_.ProxyPort));
  edProxyUser->setText(settings_.ProxyUserName);
  edProxyPass->setText(settings_.proxyPassword());
  edContributor->setText(settings_.ContributorName);
  // setChecked does not emit clicked, so the proxy group's enabled state and colours are set here.
  cbUseProxyClick();
  // Posted with zero delay, so the help dialog opens after the window has finished showing.
  if (settings_.StartShow) QTimer::singleShot(0, this, [this] { guarded([this] { N13Click(); }); });
}

void TmfStrokeSplit::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void TmfStrokeSplit::keyPressEvent(QKeyEvent* event) {
  // The strokes live only in this window: Esc must not close it. 退出 and the
  // close box remain the ways out.
  if (event->matches(QKeySequence::Cancel)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TmfStrokeSplit::eventFilter(QObject* watched, QEvent* event) {
  // Keeps the glyph panel square whenever the grey area changes size, including splitter drags.
  if (watched == plLeft && event->type() == QEvent::Resize) FormResize();
  // Filters see presses even on a disabled button; a send already running keeps it disabled.
  if (watched == btPutChar && event->type() == QEvent::MouseButtonPress && btPutChar->isEnabled()) {
    // The modifiers of the press decide whether the send checks the stroke count, as with the menu
    // items.
    const auto* me = static_cast<QMouseEvent*>(event);
    const Qt::KeyboardModifiers shift = me->modifiers();
    guarded([this, shift] { btPutCharMouseDown(shift); });
    // The press is consumed, so the button never goes through its own click handling.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool TmfStrokeSplit::strokesUnkept() const {
  // An empty list never counts as unkept. Example: after a send the server accepted, keptStrokes_
  // equals the rows, so closing asks nothing.
  return strokes_.count() > 0 && strokes_.rows() != keptStrokes_;
}

// Every way of closing ends here: 退出 (Ctrl+X, also when pressed in an edit),
// the close box, the window system.
void TmfStrokeSplit::closeEvent(QCloseEvent* event) {
  // The question is asked only while the window is visible and strokes would be lost. Any answer
  // but Yes keeps it open.
  if (isVisible() && strokesUnkept() &&
      dialogs().message(this, tr(kPrompt), tr(kCloseUnkeptText), Dialogs::Buttons::YesNo,
                        Dialogs::Icon::Question) != Dialogs::Answer::Yes) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TmfStrokeSplit::Timer1Timer() {
  // Alternates 0 and 1, so the caption is red on every other tick.
  blinkTag_ = blinkTag_ ? 0 : 1;
  setStepOneColour(blinkTag_ == 0);
}

void TmfStrokeSplit::setStepOneColour(bool red) {
  QPalette p = lbStep1->palette();
  // The off phase uses the button colour, which fades the caption into the band.
  p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : palette().color(QPalette::Button));
  lbStep1->setPalette(p);
}

void TmfStrokeSplit::startBlinking() {
  Timer1->start();
}

void TmfStrokeSplit::stopBlinking() {
  Timer1->stop();
  // Resetting the tag and colour leaves the caption red after blinking stops.
  blinkTag_ = 0;
  setStepOneColour(true);
}

void TmfStrokeSplit::N4Click() {
  close();
}

// ---- catalogue ----

void TmfStrokeSplit::UpdateStrokeButtons() {
  // Each button and menu entry is judged against the current number of key points.
  const int n = points_.count();
  for (const CatalogueButton& b : strokeButtons) b.button->setEnabled(toolButtonEnabled(b.tag, n));
  for (const CatalogueItem& i : strokeItems) i.item->setEnabled(menuItemEnabled(i.helpContext, n));
}

void TmfStrokeSplit::ToolButton1Click(QObject* sender) {
  QString code;
  bool known = false;
  // The sender may be a catalogue button or a catalogue menu action. An unknown sender leaves code
  // empty and does nothing.
  for (const CatalogueButton& b : strokeButtons)
    if (b.button == sender) {
      code = strokeCode(b.imageIndex);
      known = true;
    }
  for (const CatalogueItem& i : strokeItems)
    if (i.item == sender) {
      code = strokeCode(i.tag);
      known = true;
    }
  if (!known) return;
  // The marker overlay is cleared only when finishStroke reports success.
  if (strokes_.finishStroke(code, points_)) imChar->clearOverlay();
}

void TmfStrokeSplit::refreshStrokeCount() {
  // Example: five rows give the heading 汉字笔画列表(5画) and the panel text 笔画：5.
  const QString n = QString::number(strokes_.count());
  plList->setText(tr("汉字笔画列表(%1画)").arg(n));
  sbPanels[3]->setText(tr("笔画：%1").arg(n));
}

// ---- key points and strokes ----

void TmfStrokeSplit::imCharMouseMove(const QPoint& pos) {
  // Panels 1 and 2 take the raw widget coordinates of the pointer.
  sbPanels[1]->setText(QString::number(pos.x()));
  sbPanels[2]->setText(QString::number(pos.y()));
}

void TmfStrokeSplit::imCharMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                     const QPoint& pos) {
  setFocus();  // the catalogue shortcuts must reach the window
  const QImage& picture = imChar->picture();
  // Without a picture, clicks do nothing at all; the button states and count below are not touched
  // either.
  if (picture.width() == 0 || picture.height() == 0) return;
  if (button == Qt::LeftButton) {
    // leftClick decides from the picture, the widget size, the position, Ctrl and the current
    // point count.
    const LeftClick click = leftClick(picture, imChar->size(), pos,
                                      shift.testFlag(Qt::ControlModifier), points_.count());
    // A refused click shows a message and leaves both the markers and the points unchanged.
    if (click.refused) {
      dialogs().message(this, QString(), QCoreApplication::translate("Strokes", kNotOnStrokeText));
      return;
    }
    // The marker is drawn even when no entry comes back.
    imChar->addMarker(pos);
    if (click.entry) points_.add(*click.entry);
    // The too-many warning comes after the point has been handled, so it does not undo the click.
    if (click.tooMany)
      dialogs().message(this, QString(),
                        QCoreApplication::translate("Strokes", kTooManyPointsText));
  } else if (button == Qt::RightButton) {
    // A right click takes back the last point.
    points_.removeLast();
  }
  UpdateStrokeButtons();
  sbPanels[3]->setText(tr("笔画：%1").arg(strokes_.count()));
}

namespace {

bool deletionConfirmed(QWidget* parent) {
  return dialogs().message(parent, TmfStrokeSplit::tr(kPrompt),
                           TmfStrokeSplit::tr(kDeleteSelectedText), Dialogs::Buttons::OkCancel,
                           Dialogs::Icon::Question) == Dialogs::Answer::Ok;
}

}  // namespace

void TmfStrokeSplit::SpeedButton1Click() {
  // Asks only when there are points. Cancelling leaves them as they are.
  if (points_.count() > 0 && deletionConfirmed(this)) points_.removeSelected();
  UpdateStrokeButtons();
}

// No confirmation: it undoes one point. The points_ change signal updates the catalogue.
void TmfStrokeSplit::SpeedButton2Click() {
  points_.removeLast();
}

void TmfStrokeSplit::ToolButton3Click() {
  // The question appears only when there is at least one stroke.
  if (strokes_.count() > 0 && deletionConfirmed(this)) strokes_.removeSelected();
}

void TmfStrokeSplit::ToolButton4Click() {
  strokes_.moveSelectedUp();
}

void TmfStrokeSplit::ToolButton5Click() {
  strokes_.moveSelectedDown();
}

void TmfStrokeSplit::ToolButton8Click() {
  // An empty list returns at once, with no question.
  if (strokes_.count() == 0) return;
  if (dialogs().message(this, tr(kPrompt), tr(kClearStrokesText), Dialogs::Buttons::OkCancel,
                        Dialogs::Icon::Question) == Dialogs::Answer::Ok)
    strokes_.clear();
}

void TmfStrokeSplit::lbStrokeListDblClick() {
  // Only a selected row can be renamed.
  if (strokes_.selected() < 0) return;
  // The editor starts with the row's current text. A cancelled editor returns nothing, and the row
  // keeps its text.
  const std::optional<QString> text = dialogs().inputText(this, tr("修改"), tr("请仅修改笔画名称"),
                                                          strokes_.rows()[strokes_.selected()]);
  if (text) strokes_.renameSelected(*text);
}

// ---- fetch ----

ProxySettings TmfStrokeSplit::ApplyProxySettings() {
  // The checkbox state is stored in the settings before the proxy description is built from them.
  settings_.UseProxy = cbUseProxy->isChecked() ? 1 : 0;
  return proxyFor(settings_);
}

void TmfStrokeSplit::log(const QString& line) {
  mmLogWin->appendPlainText(line);
}

void TmfStrokeSplit::setRequestCommandsEnabled(bool enabled) {
  // The button and its menu actions are switched together, so no path to fetch or send stays open.
  btGetChar->setEnabled(enabled);
  miGetChar->setEnabled(enabled);
  btPutChar->setEnabled(enabled);
  N7->setEnabled(enabled);
  N12->setEnabled(enabled);
}

// A request runs alone: a fetch started during a send would cancel the send
// the server may already have taken in, and then clear the strokes it carried.
void TmfStrokeSplit::startRequest(HttpRequest request, std::function<void(const HttpReply&)> done) {
  setRequestCommandsEnabled(false);
  requests_->start(std::move(request), [this, done](const HttpReply& reply) {
    // Commands are re-enabled before the reply handler runs, and requestFinished is emitted only
    // after it.
    setRequestCommandsEnabled(true);
    guarded([&] { done(reply); });
    emit requestFinished();
  });
}

void TmfStrokeSplit::btGetCharClick() {
  // Does nothing while a request runs or when no server address is set.
  if (requests_->running() || edBaoju->text().isEmpty()) return;
  const HttpRequest request =
      fetchRequest(edBaoju->text(), ApplyProxySettings(),
                   RequestToken(random_.bounded(32768u), random_.bounded(32768u)));
  if (cbUseProxy->isChecked())
    log(tr(">>正在通过代理%1获取汉字点阵...").arg(edProxy->text()));
  else
    log(tr(">>正在获取在汉字点阵...(如果此时计算机防火墙提示有外向的连接，请允许本次连接)"));
  startRequest(request, [this](const HttpReply& reply) { fetchFinished(reply); });
}

void TmfStrokeSplit::fetchFinished(const HttpReply& reply) {
  // A failed fetch only logs. The glyph, the strokes and the comment stay as they were.
  if (!reply.ok) {
    log(tr(kFailureLine));
    return;
  }
  // Clearing first makes textChanged fire even when the new code equals the old one.
  edUnicode->clear();
  edStrokeNum->clear();
  edPinYin->clear();
  const GlyphReply glyph = ParseGlyphReply(reply.body);
  edUnicode->setText(glyph.unicode);
  edStrokeNum->setText(glyph.strokeNum);
  edPinYin->setText(glyph.pinyin);
  // On an error reply, the message is shown and the old picture stays. The lists and the comment
  // are still cleared below.
  if (!glyph.error.isEmpty())
    dialogs().message(this, QString(), glyph.error);
  else
    imChar->setPicture(glyph.picture);
  points_.clear();
  strokes_.clear();
  setComment(QString());
  // Shown even when both lists were empty already.
  UpdateStrokeButtons();
  refreshStrokeCount();
  // A successful fetch ends the step-one blinking until the next send succeeds.
  stopBlinking();
  log(tr(">>获取成功：U_%1").arg(edUnicode->text()));
}

void TmfStrokeSplit::cbUseProxyClick() {
  gbProxy->setEnabled(cbUseProxy->isChecked());
  setProxyEditColours();
}

void TmfStrokeSplit::setProxyEditColours() {
  const bool on = cbUseProxy->isChecked();
  for (QLineEdit* e : {edProxy, edProxyPort, edProxyUser, edProxyPass}) {
    QPalette p = e->palette();
    p.setColor(QPalette::Base,
               on ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    e->setPalette(p);
  }
}

void TmfStrokeSplit::btHideProxyClick() {
  // Toggles the group. The caption >> marks it shown, << marks it hidden, and the panel height
  // follows.
  const bool show = gbProxy->isHidden();
  gbProxy->setVisible(show);
  btHideProxy->setText(show ? QStringLiteral(">>") : QStringLiteral("<<"));
  plInfo->setFixedHeight(show ? kInfoHeightOpen : kInfoHeightClosed);
}

void TmfStrokeSplit::edBaojuChange() {
  settings_.RootURL = edBaoju->text();
}

void TmfStrokeSplit::edProxyPassChange(int tag) {
  switch (tag) {
    case 0:
      settings_.ContributorName = edContributor->text();
      break;
    case 1:
      settings_.Proxy = edProxy->text();
      break;
    case 2: {
      bool ok = false;
      // Spaces are trimmed, so " 8080 " is accepted. Empty text or "80a" throws, and the stored
      // port keeps its old value.
      const int port = edProxyPort->text().trimmed().toInt(&ok);
      if (!ok) throw Error(tr("'%1' is not a valid integer value").arg(edProxyPort->text()));
      settings_.ProxyPort = port;
      break;
    }
    case 3:
      settings_.ProxyUserName = edProxyUser->text();
      break;
    case 4:
      settings_.editProxyPassword(edProxyPass->text());
      break;
    // Other tags are ignored.
    default:
      break;
  }
}

// The keyring may take seconds to answer, or never: it gets the password once
// the user leaves the edit, on a thread of its own, and a missing keyring is
// told in the log, not in a box that would take the rest of the typing.
void TmfStrokeSplit::edProxyPassExit() {
  const std::optional<QFuture<RegsConfigure::PasswordKept>> stored = settings_.storeProxyPassword();
  // No future means there is nothing to store.
  if (!stored) return;
  // The watcher is parented to the window and deletes itself once the keyring answers.
  auto* watcher = new QFutureWatcher<RegsConfigure::PasswordKept>(this);
  connect(watcher, &QFutureWatcher<RegsConfigure::PasswordKept>::finished, this, [this, watcher] {
    watcher->deleteLater();
    // Only the result that asks for the user to be told is logged; other outcomes pass silently.
    if (watcher->result() == RegsConfigure::PasswordKept::ForThisRunTellUser)
      log(QStringLiteral(">>") +
          QCoreApplication::translate("RegsConfigure", RegsConfigure::kKeyringUnavailableText));
  });
  watcher->setFuture(*stored);
}

// ---- stroke files and sending ----

void TmfStrokeSplit::ToolButton7Click() {
  // The proposed file name derives from the character code; withFileSuffix makes sure the suffix
  // is present.
  const QString path = StrokeSession::withFileSuffix(dialogs().saveFile(
      this, tr("保存笔画信息"), StrokeSession::proposedFileName(edUnicode->text()),
      {tr(kStrokeFileFilter)}));
  if (path.isEmpty()) return;
  StrokeSession::save(path, {edUnicode->text(), edContributor->text(), strokes_.rows()},
                      QDateTime::currentDateTime());
  // The saved rows become the kept rows, so closing no longer asks about them.
  keptStrokes_ = strokes_.rows();
}

void TmfStrokeSplit::ToolButton6Click() {
  const QString path =
      dialogs().openFile(this, tr("载入笔画信息"), QString(), {tr(kStrokeFileFilter)});
  if (path.isEmpty()) return;
  const OpenedStrokeFile opened = StrokeSession::open(path);
  // Code and contributor are replaced only when the file holds them.
  if (opened.unicode) edUnicode->setText(*opened.unicode);
  if (opened.contributor) {
    if (opened.contributorCut)
      log(tr(">>文件中的用户名超过%1个字符，已截为“%2”。")
              .arg(QString::number(kMaxContributorLength), *opened.contributor));
    edContributor->setText(*opened.contributor);
  }
  // The selection is dropped before the rows change, so it never points past a shorter list.
  strokes_.select(-1);
  strokes_.setRows(opened.strokes);
  keptStrokes_ = strokes_.rows();
  // A file carries neither the stroke number nor the pinyin, so stale values are cleared. The
  // picture stays.
  edStrokeNum->clear();
  edPinYin->clear();
  refreshStrokeCount();  // even for an empty file into an empty list
}

void TmfStrokeSplit::setComment(const QString& comment) {
  comment_ = comment;
  // The comment shows as the stroke list's tooltip.
  lbStrokeList->setToolTip(comment);
}

void TmfStrokeSplit::ToolButton10Click() {
  // However the editor was closed, its text is the comment.
  setComment(cutComment(dialogs().editText(this, tr(kCommentCaption), comment_)));
}

void TmfStrokeSplit::N7Click() {
  // The menu send never carries Ctrl.
  sendWithShift(Qt::NoModifier);
}

void TmfStrokeSplit::btPutCharMouseDown(Qt::KeyboardModifiers shift) {
  sendWithShift(shift);
}

void TmfStrokeSplit::N12Click() {
  if (requests_->running()) return;
  // Runs the unchecked-send check, then sends as if Ctrl were held.
  checkUncheckedSend(strokes_.count(), edStrokeNum->text());
  sendWithShift(Qt::ControlModifier);
}

void TmfStrokeSplit::sendWithShift(Qt::KeyboardModifiers shift) {
  // Checks run in order: refusal, comment, server address, order confirmation. Each failing check
  // ends the send before any request starts.
  if (requests_->running()) return;
  const bool ctrl = shift.testFlag(Qt::ControlModifier);
  if (const auto refusal = sendRefusal(strokes_.count(), edUnicode->text(), edStrokeNum->text(),
                                       imChar->picture().width(), ctrl)) {
    dialogs().message(this, QString(), *refusal);
    return;
  }
  // A Ctrl send needs a comment. The editor opens once, and an empty result stops the send.
  if (ctrl && comment_.isEmpty()) {
    ToolButton10Click();
    if (comment_.isEmpty()) {
      dialogs().message(this, QString(), QCoreApplication::translate("Strokes", kNeedCommentText));
      return;
    }
  }
  if (edBaoju->text().isEmpty()) return;
  // Order confirmation is asked once per session_; after a yes it is no longer asked.
  if (!session_.orderConfirmed()) {
    if (dialogs().message(
            this, tr(kPrompt), QCoreApplication::translate("Strokes", kConfirmOrderText),
            Dialogs::Buttons::OkCancel, Dialogs::Icon::Question) != Dialogs::Answer::Ok)
      return;
    session_.confirmOrder();
  }
  const ProxySettings proxy = ApplyProxySettings();
  const HttpRequest request = sendRequest(
      edBaoju->text(), proxy,
      submissionBody(strokeFileLines(edUnicode->text(), edContributor->text(),
                                     strokeDateText(QDateTime::currentDateTime()), strokes_.rows()),
                     comment_));
  log(tr(">>正在发送汉字笔画信息...(如果此时计算机防火墙提示有外向的连接，请允许本次连接)"));
  // The code and rows are captured now, so the reply is compared with what was actually sent.
  const QString code = edUnicode->text();
  const QStringList sent = strokes_.rows();
  startRequest(request, [this, code, sent](const HttpReply& reply) {
    if (!reply.ok) {
      log(tr(kFailureLine));
      return;
    }
    // Strokes changed or loaded meanwhile are not the ones the server has.
    if (strokes_.rows() == sent) keptStrokes_ = sent;
    log(tr(">>发送U%1成功！感谢您的贡献，请回到第一步获取下一个汉字。").arg(code));
    // The caption blinks again to point back to step one.
    startBlinking();
  });
}

// ---- animation, marking, display, help ----

void TmfStrokeSplit::btAniClick() {
  // The same button starts and stops; the second click ends a running animation.
  aniTag_ = aniTag_ ? 0 : 1;
  if (aniTag_ == 0) {
    aniStop();
    return;
  }
  btAni->setText(tr("停止"));
  imChar->clearOverlay();
  // Steps are built from the rows and the widget width, with a random value below 16777216 for
  // each pen.
  aniPlayer_.start(animationSteps(strokes_.rows(), imChar->width(),
                                  [this] { return random_.bounded(16777216u); }));
  // The first step is drawn at once; the timer paces the rest.
  aniAdvance();
}

void TmfStrokeSplit::aniAdvance() {
  if (aniTag_ != 0) {
    // Each step draws its lines with a 3-pixel pen. A returned wait re-arms the timer, and no wait
    // ends the animation.
    const std::optional<int> wait = aniPlayer_.advance(
        [this](QLine line, const QColor& pen) { imChar->addOverlayLine(line, pen, 3); });
    if (wait) {
      aniTimer_->start(*wait);
      return;
    }
  }
  aniStop();
}

void TmfStrokeSplit::aniStop() {
  aniTimer_->stop();
  aniTag_ = 0;
  aniPlayer_.stop();
  btAni->setText(tr("笔画动态演示"));
}

void TmfStrokeSplit::btMarkTaiwanClick() {
  strokes_.markSelectedTaiwan();
}

void TmfStrokeSplit::edUnicodeChange() {
  // When the code does not apply, the large label keeps its previous character.
  const CodeCharacter c = CharacterForCode(edUnicode->text());
  if (c.applies) lbUnicode->setText(c.text);
}

void TmfStrokeSplit::N13Click() {
  // Modal: the window waits until the help dialog closes.
  TfmHelp help(settings_, this);
  help.exec();
}

void TmfStrokeSplit::N6Click() {
  dialogs().message(this, QString(), tr(kProgramHelpText));
}

void TmfStrokeSplit::N10Click() {
  dialogs().message(this, QString(), tr(kAboutText));
}

void TmfStrokeSplit::Label9Click() {
  dialogs().message(this, QString(), tr(kStrokeNumberHelpText));
}

void TmfStrokeSplit::N8Click(int tag) {
  // Tags outside 0 to 2 have no path and are ignored.
  if (tag < 0 || tag > 2) return;
  // RootURL and the path are joined without a separator, so the root must end where the path
  // begins.
  openWebLink(QUrl(settings_.RootURL + QLatin1String(kLinkPaths[tag])));
}

}  // namespace zelk
