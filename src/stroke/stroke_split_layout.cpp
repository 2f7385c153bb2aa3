/*
 * Builds the whole widget tree of the stroke-analysis dialog. It lays out a top band with the four
 * step controls and read-only character fields, and a fixed-width left column with the key-point
 * list, stroke list, settings panel and log. A splitter divides the square glyph panel from the
 * stroke catalogue on the right, and a five-panel status bar and a menu bar complete the window.
 * showModel binds the two RowList models, points_ and strokes_, to their list widgets: each model
 * change repaints the view, and each user selection is written back into the model. Almost every
 * button, action and clickable label reaches its handler through guarded.
 */
#include "stroke/stroke_split_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include "stroke/glyph_view.h"
#include "stroke/help_window.h"
#include "stroke/stroke_catalogue.h"
#include "stroke/stroke_pictures.h"

// Building the stroke window: its widgets, menus and the connections from
// them to the handlers. The handlers live in stroke_split_window.cpp.

namespace zelk {

using namespace stroke;

namespace {

// Shows the rows of `model` in `view`. Rows before the first difference
// stay, and with them the scroll position.
void showRows(QListWidget* view, const RowList& model) {
  // When the counts match, only texts that differ are rewritten, so the items, the selection and
  // the scroll position all stay in place.
  const QStringList& rows = model.rows();
  if (view->count() == rows.size()) {
    for (int i = 0; i < rows.size(); ++i)
      if (view->item(i)->text() != rows[i]) view->item(i)->setText(rows[i]);
  } else {
    // Counts the leading rows that already match. Example: the view shows a,b,c and the model
    // holds a,b,d,e, so same is 2, item c is deleted, and d,e are appended.
    int same = 0;
    while (same < view->count() && same < rows.size() && view->item(same)->text() == rows[same])
      ++same;
    // Deletes from the end backwards, so takeItem(i) never shifts an index that is still to be
    // removed.
    for (int i = view->count() - 1; i >= same; --i) delete view->takeItem(i);
    view->addItems(rows.mid(same));
  }
  // The model's selection always wins; -1 clears the selection in the view rather than leaving a
  // stale highlight.
  if (model.selected() >= 0)
    view->setCurrentRow(model.selected());
  else
    view->clearSelection();
}

// Returns the index of the first selected item, or -1 when nothing is selected. With
// SingleSelection there is at most one.
int selectedRow(const QListWidget* view) {
  for (int i = 0; i < view->count(); ++i)
    if (view->item(i)->isSelected()) return i;
  return -1;
}

// Marked with the dialog's translation context, so the tr() call that fills mmHelp finds its
// translation. The text is the step-by-step guide shown under the catalogue.
constexpr const char* kBuiltInHelp = QT_TRANSLATE_NOOP(
    "zelk::TmfStrokeSplit",
    "简单的帮助信息\n"
    "\n"
    "第一步：点击“在线获得下一个汉字图像”，从服务器取得下一个需要分析的汉字点阵。\n"
    "第二步：按照笔顺，在点阵图像上依次点击每一笔画的关键点，然后在右侧的标准笔画列表中"
    "选择该笔画的名称。笔画的形状由它的关键点确定，关键点的位置见笔画按钮上的红色十字。"
    "每选择一次笔画，当前关键点就组成一个笔画，加入左侧的汉字笔画列表。\n"
    "第三步（可选）：用“笔画动态演示”检查笔顺和形状。\n"
    "第四步：点击“发送结果”。\n"
    "\n"
    "常见笔顺规则：先横后竖，先撇后捺，从上到下，从左到右，先外后内，先中间后两边，"
    "先进门后关门。\n"
    "\n"
    "快捷键：H 横，S 竖，P 撇，N 捺，D 点，T 提，G 钩，Z 横折。\n"
    "\n"
    "汉字点阵来自开放的点阵字体，约五万个 CNS 11643 和 GB 2312 字形，其中 GB 2312 "
    "部分为简体字。标准笔画列表依照现行的汉字笔画规范。汉语拼音和推荐笔画数来自 Unihan "
    "数据库。\n"
    "\n"
    "Lanfu 计划的目标是用大家的笔画分析，制作自由的矢量中文字体。");

// A label that reports clicks, for the captions that open explanations.
class ClickLabel : public QLabel {
 public:
  // The pointing cursor is the only sign that the caption can be clicked.
  ClickLabel(const QString& text, std::function<void()> onClick, QWidget* parent)
      : QLabel(text, parent), onClick_(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Only a left press runs the callback. The event is not passed on to QLabel, so other buttons
    // do nothing.
    if (event->button() == Qt::LeftButton) onClick_();
  }

 private:
  std::function<void()> onClick_;
};

// Takes its icon from the parent's style, so parent must not be null.
QToolButton* smallButton(QStyle::StandardPixmap icon, const QString& hint, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setIcon(parent->style()->standardIcon(icon));
  b->setToolTip(hint);
  b->setAutoRaise(true);
  b->setIconSize(QSize(16, 16));
  return b;
}

// The red comes from the palette, not a style sheet, so the blinking timer can later recolour
// lbStep1 in the same way.
QLabel* stepLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, Qt::red);
  l->setPalette(p);
  return l;
}

// Holds typing and pasting to `max` characters. Unlike a maximum length, it
// leaves text set by the program whole: a longer code from the server or a
// longer stored name must not be cut and written back.
class TypedLengthValidator : public QValidator {
 public:
  TypedLengthValidator(int max, QObject* parent) : QValidator(parent), max_(max) {}
  // Checks length only. Input over max_ is Invalid, so a keystroke or paste that would exceed it
  // is refused outright rather than cut down.
  State validate(QString& input, int&) const override {
    return input.size() <= max_ ? Acceptable : Invalid;
  }

 private:
  int max_;
};

}  // namespace

// Builds the window from top to bottom: step band, body, status bar, then menu bar. After that
// come the glyph mouse connections, the request runner, the animation timer, the generator and the
// blinking timer. The default-button loop runs last so that it reaches every push button.
TmfStrokeSplit::TmfStrokeSplit(RegsConfigure& settings, stroke::StrokeSession& session,
                               QWidget* parent)
    : QDialog(parent), settings_(settings), session_(session) {
  setWindowTitle(tr("Lanfu·矢量中文 -- 汉字笔画分析器"));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  // The fixed size is what the window returns to when it is restored from the maximized state set
  // next.
  resize(897, 590);
  setWindowState(Qt::WindowMaximized);
  setFocusPolicy(Qt::StrongFocus);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  auto* Panel5 = new QFrame(this);
  Panel5->setFrameShape(QFrame::StyledPanel);
  buildTopBand(Panel5);
  root->addWidget(Panel5);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  // The left column has a fixed width and sits outside the splitter, so only the glyph area and
  // the catalogue share the splitter.
  body->addWidget(buildLeftColumn());
  auto* Splitter1 = new QSplitter(Qt::Horizontal, this);
  // plLeft is the grey area the glyph floats in. Its resize events reach eventFilter, which calls
  // FormResize to keep plChar square.
  plLeft = new QWidget(Splitter1);
  plLeft->setAutoFillBackground(true);
  QPalette grey = plLeft->palette();
  grey.setColor(QPalette::Window, QColor(215, 215, 215));
  plLeft->setPalette(grey);
  plLeft->installEventFilter(this);
  // plChar is placed by move() and has no layout of its own in plLeft, so only FormResize decides
  // its size.
  plChar = new QFrame(plLeft);
  plChar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  plChar->setLineWidth(1);
  plChar->setAutoFillBackground(true);
  QPalette white = plChar->palette();
  white.setColor(QPalette::Window, Qt::white);
  plChar->setPalette(white);
  plChar->move(kGlyphMargin, kGlyphMargin);
  auto* charLayout = new QVBoxLayout(plChar);
  charLayout->setContentsMargins(1, 1, 1, 1);
  imChar = new GlyphView(plChar);
  // The placeholder stays until the first successful fetch sets a real glyph.
  imChar->setPicture(placeholderPicture());
  charLayout->addWidget(imChar);
  Splitter1->addWidget(plLeft);
  Splitter1->addWidget(buildRightColumn());
  // Stretch 1 against 0 gives all extra width to the glyph area, while the catalogue column keeps
  // its fixed width.
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  body->addWidget(Splitter1, 1);
  root->addLayout(body, 1);

  sbInfo = new QStatusBar(this);
  sbInfo->setSizeGripEnabled(false);
  // Five sunken panels. The window code writes pointer coordinates into panels 1 and 2 and the
  // stroke count into panel 3, so their order matters.
  for (int width : {50, 50, 50, 80, 50}) {
    auto* panel = new QLabel(sbInfo);
    panel->setFixedWidth(width);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    sbInfo->addWidget(panel);
    sbPanels.push_back(panel);
  }
  root->addWidget(sbInfo);

  buildMenus();
  root->setMenuBar(MainMenu);

  // Presses go through guarded because they edit points_. Moves only write the coordinate panels,
  // so they connect directly.
  connect(imChar, &GlyphView::mousePressed, this,
          [this](Qt::MouseButton b, Qt::KeyboardModifiers m, const QPoint& p) {
            guarded([&] { imCharMouseDown(b, m, p); });
          });
  connect(imChar, &GlyphView::mouseMoved, this, &TmfStrokeSplit::imCharMouseMove);

  requests_ = new StrokeRequests(this);

  // Single-shot because each animation step re-arms the timer with its own wait in aniAdvance.
  aniTimer_ = new QTimer(this);
  aniTimer_->setSingleShot(true);
  connect(aniTimer_, &QTimer::timeout, this, &TmfStrokeSplit::aniAdvance);

  // FormCreate: the generator behind the request tokens and pen colours.
  random_.seed(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
  // Toggles the step-one caption every 400 ms from startup until the first successful fetch calls
  // stopBlinking.
  Timer1 = new QTimer(this);
  Timer1->setInterval(400);
  connect(Timer1, &QTimer::timeout, this, &TmfStrokeSplit::Timer1Timer);
  Timer1->start();

  // Enter must never press a button here: a fetch would wipe the analysis.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    // Inside a QDialog, push buttons are auto-default. Clearing both flags stops Enter in any edit
    // from pressing one.
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  // No evaluation yet: the catalogue stays disabled and the heading shows no
  // count until the stroke list first changes.
  sbPanels[3]->setText(tr("笔画：0"));
}

void TmfStrokeSplit::buildTopBand(QWidget* band) {
  // Two grid rows: the step controls above, the character and server fields below.
  auto* grid = new QGridLayout(band);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);

  lbStep1 = stepLabel(tr("第一步："), band);
  btGetChar = new QPushButton(tr("在线获得下一个汉字图像"), band);
  // Clicking the step-two caption opens the same help dialog as the 制作重点说明 menu item.
  lbStep2Text = new ClickLabel(
      tr("在下面的点阵图像上按笔画顺序顺次选中笔画关键点并选择相应的笔画名称"),
      [this] { guarded([this] { N13Click(); }); }, band);
  lbStep2Text->setWordWrap(true);
  btAni = new QPushButton(tr("笔画动态演示"), band);
  btPutChar = new QPushButton(tr("发送结果"), band);
  // btPutChar gets no clicked connection. Its presses are caught in eventFilter so the Ctrl
  // modifier held at the press can be read.
  btPutChar->installEventFilter(this);

  auto* steps = new QHBoxLayout;
  steps->addWidget(lbStep1);
  steps->addWidget(btGetChar);
  steps->addSpacing(12);
  steps->addWidget(stepLabel(tr("第二步："), band));
  steps->addWidget(lbStep2Text, 1);
  steps->addSpacing(12);
  steps->addWidget(stepLabel(tr("第三步："), band));
  steps->addWidget(new QLabel(tr("(可选项)"), band));
  steps->addWidget(btAni);
  steps->addSpacing(12);
  steps->addWidget(stepLabel(tr("第四步："), band));
  steps->addWidget(btPutChar);
  grid->addLayout(steps, 0, 0);

  // Read-only, but fetches and loaded files set its text; each change goes through edUnicodeChange
  // to update the large red character label.
  edUnicode = new QLineEdit(band);
  edUnicode->setReadOnly(true);
  edUnicode->setValidator(new TypedLengthValidator(kMaxUnicodeLength, edUnicode));
  edUnicode->setFixedWidth(70);
  lbUnicode = new QLabel(band);
  lbUnicode->setFont(songFont(27));
  QPalette red = lbUnicode->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  lbUnicode->setPalette(red);
  lbUnicode->setMinimumWidth(36);
  // Clicking the 推荐笔画数 caption explains where the recommended count comes from.
  Label9 = new ClickLabel(
      tr("推荐笔画数"), [this] { guarded([this] { Label9Click(); }); }, band);
  edStrokeNum = new QLineEdit(band);
  edStrokeNum->setReadOnly(true);
  edStrokeNum->setFixedWidth(50);
  edPinYin = new QLineEdit(band);
  edPinYin->setReadOnly(true);
  edPinYin->setFixedWidth(90);
  // The server address is the one editable field in the band. Each change is copied straight into
  // the settings.
  edBaoju = new QLineEdit(band);
  edBaoju->setToolTip(tr("最新的服务器地址请到 Lanfu 计划的主页上查询"));

  auto* fields = new QHBoxLayout;
  fields->addWidget(new QLabel(QStringLiteral("Unicode"), band));
  fields->addWidget(edUnicode);
  fields->addWidget(lbUnicode);
  fields->addSpacing(12);
  fields->addWidget(Label9);
  fields->addWidget(edStrokeNum);
  fields->addSpacing(12);
  fields->addWidget(new QLabel(tr("汉语拼音"), band));
  fields->addWidget(edPinYin);
  fields->addSpacing(12);
  fields->addWidget(new QLabel(tr("服务器地址"), band));
  fields->addWidget(edBaoju, 1);
  grid->addLayout(fields, 1, 0);

  connect(btGetChar, &QPushButton::clicked, this,
          [this] { guarded([this] { btGetCharClick(); }); });
  connect(btAni, &QPushButton::clicked, this, [this] { guarded([this] { btAniClick(); }); });
  connect(edUnicode, &QLineEdit::textChanged, this,
          [this] { guarded([this] { edUnicodeChange(); }); });
  // Not guarded: edBaojuChange only assigns a string.
  connect(edBaoju, &QLineEdit::textChanged, this, &TmfStrokeSplit::edBaojuChange);
}

QWidget* TmfStrokeSplit::buildLeftColumn() {
  // The fixed 220-pixel column and song font 12 are inherited by every widget created below it.
  auto* Panel3 = new QWidget(this);
  Panel3->setFont(songFont(12));
  Panel3->setFixedWidth(220);
  auto* col = new QVBoxLayout(Panel3);
  col->setContentsMargins(4, 4, 4, 4);
  col->setSpacing(3);

  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel(tr("当前笔画关键点"), Panel3), 1);
  SpeedButton1 = smallButton(QStyle::SP_DialogDiscardButton, tr("删除选中项"), Panel3);
  SpeedButton2 =
      smallButton(QStyle::SP_ArrowBack, tr("取消最后一个关键点(或使用鼠标右键)"), Panel3);
  head->addWidget(SpeedButton1);
  head->addWidget(SpeedButton2);
  col->addLayout(head);
  // lbCoord shows points_, the key points of the stroke being built.
  lbCoord = new QListWidget(Panel3);
  lbCoord->setSelectionMode(QAbstractItemView::SingleSelection);
  lbCoord->setFixedHeight(110);
  col->addWidget(lbCoord);

  // plList is the heading above the stroke list; refreshStrokeCount rewrites it with the current
  // count.
  plList = new QLabel(tr("汉字笔画列表"), Panel3);
  plList->setFrameStyle(QFrame::Panel | QFrame::Raised);
  plList->setAlignment(Qt::AlignCenter);
  col->addWidget(plList);

  auto* tools = new QHBoxLayout;
  tools->setSpacing(0);
  auto* ToolButton3 = smallButton(QStyle::SP_DialogDiscardButton, tr("删除选中项"), Panel3);
  auto* ToolButton4 = smallButton(QStyle::SP_ArrowUp, tr("向前移"), Panel3);
  auto* ToolButton5 = smallButton(QStyle::SP_ArrowDown, tr("向后移"), Panel3);
  auto* ToolButton8 = smallButton(QStyle::SP_TrashIcon, tr("清除笔画列表"), Panel3);
  auto* ToolButton6 = smallButton(QStyle::SP_DialogOpenButton, tr("载入汉字笔画信息"), Panel3);
  auto* ToolButton7 = smallButton(QStyle::SP_DialogSaveButton, tr("保存汉字笔画信息"), Panel3);
  auto* ToolButton10 =
      smallButton(QStyle::SP_FileDialogContentsView, tr("对当前汉字添加注释"), Panel3);
  // Captures the column widget and the row layout by pointer, so each call adds a fresh sunken
  // vertical line at the current end of the toolbar.
  auto separator = [Panel3, tools] {
    auto* s = new QFrame(Panel3);
    s->setFrameShape(QFrame::VLine);
    s->setFrameShadow(QFrame::Sunken);
    tools->addWidget(s);
  };
  tools->addWidget(ToolButton3);
  tools->addWidget(ToolButton4);
  tools->addWidget(ToolButton5);
  separator();
  tools->addWidget(ToolButton8);
  tools->addWidget(ToolButton6);
  tools->addWidget(ToolButton7);
  separator();
  tools->addWidget(ToolButton10);
  tools->addStretch();
  col->addLayout(tools);

  lbStrokeList = new QListWidget(Panel3);
  lbStrokeList->setSelectionMode(QAbstractItemView::SingleSelection);
  col->addWidget(lbStrokeList, 1);
  // Binds each list to its model before the two connections below, so a view is already repainted
  // when the slots connected after it run.
  showModel(lbCoord, points_);
  showModel(lbStrokeList, strokes_);
  // Any change to the key points re-evaluates which catalogue buttons and menu entries apply to
  // the current point count.
  connect(&points_, &RowList::changed, this, &TmfStrokeSplit::UpdateStrokeButtons);
  connect(&strokes_, &RowList::changed, this, &TmfStrokeSplit::refreshStrokeCount);

  plInfo = new QFrame(Panel3);
  // The open height fits the proxy group. btHideProxyClick switches between kInfoHeightOpen and
  // kInfoHeightClosed.
  plInfo->setFixedHeight(kInfoHeightOpen);
  auto* info = new QVBoxLayout(plInfo);
  info->setContentsMargins(0, 0, 0, 0);
  info->setSpacing(2);
  btMarkTaiwan = new QPushButton(tr("标记选中的笔画为台湾字型"), plInfo);
  // Checkable, so the button stays pressed after a click.
  btMarkTaiwan->setCheckable(true);
  info->addWidget(btMarkTaiwan);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(tr("设定用户名"), plInfo));
  edContributor = new QLineEdit(plInfo);
  // The validator only limits typing and pasting; a longer name set by the program stays whole.
  edContributor->setValidator(new TypedLengthValidator(kMaxContributorLength, edContributor));
  nameRow->addWidget(edContributor, 1);
  info->addLayout(nameRow);
  auto* proxyRow = new QHBoxLayout;
  cbUseProxy = new QCheckBox(tr("使用代理服务器"), plInfo);
  btHideProxy = new QPushButton(QStringLiteral(">>"), plInfo);
  btHideProxy->setFixedWidth(28);
  proxyRow->addWidget(cbUseProxy, 1);
  proxyRow->addWidget(btHideProxy);
  info->addLayout(proxyRow);
  // Starts disabled; cbUseProxyClick enables the group only while the proxy box is checked.
  gbProxy = new QGroupBox(plInfo);
  auto* proxyGrid = new QGridLayout(gbProxy);
  proxyGrid->setContentsMargins(3, 3, 3, 3);
  proxyGrid->setHorizontalSpacing(3);
  proxyGrid->setVerticalSpacing(3);
  edProxy = new QLineEdit(gbProxy);
  edProxyPort = new QLineEdit(gbProxy);
  edProxyUser = new QLineEdit(gbProxy);
  edProxyPass = new QLineEdit(gbProxy);
  edProxyPass->setEchoMode(QLineEdit::Password);
  // Two rows, so the group fits the panel's open height.
  const std::pair<const char*, QLineEdit*> fields[] = {{QT_TR_NOOP("代理服务器"), edProxy},
                                                       {QT_TR_NOOP("端口"), edProxyPort},
                                                       {QT_TR_NOOP("登录用户名"), edProxyUser},
                                                       {QT_TR_NOOP("口令"), edProxyPass}};
  // Places two caption/edit pairs per row. Example: cell 3 (口令) goes to row 3/2 = 1, caption in
  // column (3%2)*2 = 2 and edit in column 3.
  int cell = 0;
  for (const auto& [caption, edit] : fields) {
    proxyGrid->addWidget(new QLabel(tr(caption), gbProxy), cell / 2, (cell % 2) * 2);
    edit->setFixedHeight(20);
    proxyGrid->addWidget(edit, cell / 2, (cell % 2) * 2 + 1);
    ++cell;
  }
  // Port and password get narrow edits so both pairs fit in the column's 220 pixels.
  edProxyPort->setFixedWidth(44);
  edProxyPass->setFixedWidth(44);
  gbProxy->setEnabled(false);
  info->addWidget(gbProxy, 1);
  col->addWidget(plInfo);

  // mmLogWin collects the >> status lines written by log().
  mmLogWin = new QPlainTextEdit(Panel3);
  mmLogWin->setReadOnly(true);
  mmLogWin->setPlainText(tr("输出信息："));
  col->addWidget(mmLogWin, 1);

  connect(SpeedButton1, &QToolButton::clicked, this,
          [this] { guarded([this] { SpeedButton1Click(); }); });
  connect(SpeedButton2, &QToolButton::clicked, this,
          [this] { guarded([this] { SpeedButton2Click(); }); });
  connect(ToolButton3, &QToolButton::clicked, this,
          [this] { guarded([this] { ToolButton3Click(); }); });
  connect(ToolButton4, &QToolButton::clicked, this,
          [this] { guarded([this] { ToolButton4Click(); }); });
  connect(ToolButton5, &QToolButton::clicked, this,
          [this] { guarded([this] { ToolButton5Click(); }); });
  connect(ToolButton8, &QToolButton::clicked, this,
          [this] { guarded([this] { ToolButton8Click(); }); });
  connect(ToolButton6, &QToolButton::clicked, this,
          [this] { guarded([this] { ToolButton6Click(); }); });
  connect(ToolButton7, &QToolButton::clicked, this,
          [this] { guarded([this] { ToolButton7Click(); }); });
  connect(ToolButton10, &QToolButton::clicked, this,
          [this] { guarded([this] { ToolButton10Click(); }); });
  connect(lbStrokeList, &QListWidget::itemDoubleClicked, this,
          [this] { guarded([this] { lbStrokeListDblClick(); }); });
  connect(btMarkTaiwan, &QPushButton::clicked, this,
          [this] { guarded([this] { btMarkTaiwanClick(); }); });
  // clicked fires only on user clicks, not on setChecked, which is why FormShow calls
  // cbUseProxyClick itself after loading the settings.
  connect(cbUseProxy, &QCheckBox::clicked, this, &TmfStrokeSplit::cbUseProxyClick);
  connect(btHideProxy, &QPushButton::clicked, this, &TmfStrokeSplit::btHideProxyClick);
  // The shared change handler; the tags 0 to 4 tell the edits apart.
  const std::pair<QLineEdit*, int> tagged[] = {
      {edContributor, 0}, {edProxy, 1}, {edProxyPort, 2}, {edProxyUser, 3}};
  // Each lambda copies its own tag, so the shared handler knows which edit changed.
  for (const auto& [edit, tag] : tagged)
    connect(edit, &QLineEdit::textChanged, this,
            [this, t = tag] { guarded([this, t] { edProxyPassChange(t); }); });
  // The password only when the user types it: filling the edit from the
  // keyring must not write it back.
  connect(edProxyPass, &QLineEdit::textEdited, this,
          [this] { guarded([this] { edProxyPassChange(4); }); });
  // Leaving the password edit hands the typed password to the keyring.
  connect(edProxyPass, &QLineEdit::editingFinished, this, &TmfStrokeSplit::edProxyPassExit);
  // The checkbox is still unchecked here, so the four proxy edits start out with the greyed button
  // background.
  setProxyEditColours();
  return Panel3;
}

QWidget* TmfStrokeSplit::buildRightColumn() {
  auto* Panel6 = new QWidget(this);
  auto* col = new QVBoxLayout(Panel6);
  col->setContentsMargins(4, 4, 4, 4);
  // tbStroke holds the catalogue buttons in a grid with no spacing, five to a row.
  tbStroke = new QWidget(Panel6);
  auto* grid = new QGridLayout(tbStroke);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  int row = 0, column = 0;
  // Moves to a new row after five buttons, or earlier when an entry asks for a break. Example: an
  // entry with rowBreakAfter placed in column 2 makes the next button start row+1 at column 0.
  for (const CatalogueEntry& e : strokeCatalogue()) {
    auto* b = new QToolButton(tbStroke);
    b->setAutoRaise(true);
    // A fixed 47-pixel square per button; the column width below is computed from the same number.
    b->setFixedSize(47, 47);
    b->setIconSize(QSize(kStrokePictureSize, kStrokePictureSize));
    // Disabled buttons keep their red crosses, only fainter: the pictures
    // teach where the key points lie even before they can be picked.
    const QImage picture = strokePicture(e.index);
    // The faint copy starts fully transparent and then has the picture drawn onto it at 40%
    // opacity.
    QImage faint = picture;
    faint.fill(Qt::transparent);
    {
      QPainter painter(&faint);
      painter.setOpacity(0.4);
      painter.drawImage(0, 0, picture);
    }
    QIcon icon(QPixmap::fromImage(picture));
    // The faint pixmap is used only for the Disabled mode, so Qt's own greying does not erase the
    // red crosses.
    icon.addPixmap(QPixmap::fromImage(faint), QIcon::Disabled);
    b->setIcon(icon);
    b->setToolTip(strokeHint(e));
    // All buttons start disabled; UpdateStrokeButtons enables them once the point count fits an
    // entry.
    b->setEnabled(false);
    grid->addWidget(b, row, column);
    // Records the button with its catalogue index and key points, the data UpdateStrokeButtons and
    // ToolButton1Click use to look it up.
    strokeButtons.push_back({b, e.index, e.keyPoints});
    // The button passes itself as sender so ToolButton1Click can find its entry.
    connect(b, &QToolButton::clicked, this,
            [this, b] { guarded([this, b] { ToolButton1Click(b); }); });
    if (e.rowBreakAfter || ++column == 5) {
      ++row;
      column = 0;
    }
  }
  col->addWidget(tbStroke);
  // tr() here matches the context given to kBuiltInHelp, so the translated guide is shown.
  mmHelp = new QPlainTextEdit(tr(kBuiltInHelp), Panel6);
  mmHelp->setReadOnly(true);
  col->addWidget(mmHelp, 1);
  // Room for five 47-pixel buttons plus 16 pixels for the margins.
  Panel6->setFixedWidth(5 * 47 + 16);
  return Panel6;
}

void TmfStrokeSplit::buildMenus() {
  MainMenu = new QMenuBar(this);
  // Builds an action with an optional shortcut. Every handler runs through guarded.
  auto add = [this](QMenu* menu, const QString& caption, const QKeySequence& key,
                    std::function<void()> handler) {
    QAction* a = menu->addAction(caption);
    a->setShortcut(key);
    addAction(a);  // shortcuts work while the menu is closed
    // The handler is copied into the lambda, so it outlives the call to add.
    connect(a, &QAction::triggered, this, [this, handler] { guarded(handler); });
    return a;
  };
  QMenu* file = MainMenu->addMenu(tr("文件"));
  // Ctrl+N also fetches, through the same handler as the button.
  miGetChar = add(file, tr("在线获得下一个汉字点阵图像"), QKeySequence(Qt::CTRL | Qt::Key_N),
                  [this] { btGetCharClick(); });
  N7 = add(file, tr("发送结果"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { N7Click(); });
  N12 = add(file, tr("发送结果（不进行笔画数校验）"), {}, [this] { N12Click(); });
  file->addSeparator();
  // Ctrl+X closes the window through close(), so closeEvent's question about unkept strokes still
  // applies.
  N4 = add(file, tr("退出"), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { N4Click(); });

  // One action per catalogue entry, disabled like the buttons until the point count fits.
  miStrokeList = MainMenu->addMenu(tr("标准笔画列表"));
  for (const CatalogueEntry& e : strokeCatalogue()) {
    // Captions are translated in the Strokes context, not the dialog's.
    QAction* a = miStrokeList->addAction(QCoreApplication::translate("Strokes", e.menuCaption));
    a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
    a->setEnabled(false);
    // Added to the window as well, so the single-key shortcuts work while the menu is closed, but
    // only when the action is enabled.
    addAction(a);
    strokeItems.push_back({a, e.index, e.keyPoints});
    // The action passes itself as sender, like the catalogue buttons.
    connect(a, &QAction::triggered, this,
            [this, a] { guarded([this, a] { ToolButton1Click(a); }); });
  }

  QMenu* edit = MainMenu->addMenu(tr("笔画编辑"));
  miDeleteKeyPoint = add(edit, tr("删除选中关键点"), {}, [this] { SpeedButton1Click(); });
  miUndoKeyPoint = add(edit, tr("取消上一个关键点(鼠标右键)"), {}, [this] { SpeedButton2Click(); });
  edit->addSeparator();
  miDeleteStroke = add(edit, tr("删除选中笔画"), QKeySequence(Qt::CTRL | Qt::Key_D),
                       [this] { ToolButton3Click(); });
  miClearStrokes = add(edit, tr("删除所有笔画"), {}, [this] { ToolButton8Click(); });
  miMoveUp = add(edit, tr("将选中笔画前移一位"), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                 [this] { ToolButton4Click(); });
  miMoveDown = add(edit, tr("将选中笔画后移一位"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
                   [this] { ToolButton5Click(); });
  miComment = add(edit, tr("对当前汉字添加注释..."), QKeySequence(Qt::CTRL | Qt::Key_L),
                  [this] { ToolButton10Click(); });
  miMarkTaiwan = add(edit, tr("标记选中笔画为台湾字型"), QKeySequence(Qt::CTRL | Qt::Key_W),
                     [this] { btMarkTaiwanClick(); });
  edit->addSeparator();
  miSaveStrokes = add(edit, tr("保存笔画信息到文件..."), {}, [this] { ToolButton7Click(); });
  miLoadStrokes = add(edit, tr("载入笔画信息..."), {}, [this] { ToolButton6Click(); });

  QMenu* help = MainMenu->addMenu(tr("帮助"));
  N6 = add(help, tr("帮助信息..."), QKeySequence(Qt::Key_F1), [this] { N6Click(); });
  N13 = add(help, tr("制作重点说明..."), {}, [this] { N13Click(); });
  help->addSeparator();
  // The tag doubles as the index into the window's link path table, which N8Click bounds to 0 to
  // 2.
  const char* links[] = {QT_TR_NOOP("Lanfu主页..."), QT_TR_NOOP("矢量汉字开发页面..."),
                         QT_TR_NOOP("查看已经完成的汉字总数...")};
  for (int tag = 0; tag < 3; ++tag)
    linkItems.push_back(add(help, tr(links[tag]), {}, [this, tag] { N8Click(tag); }));
  help->addSeparator();
  N10 = add(help, tr("关于..."), {}, [this] { N10Click(); });
}

// The glyph panel stays square, as large as the space left of the catalogue allows.
void TmfStrokeSplit::FormResize() {
  // Example: plLeft at 600×400 with margin m gives a side of 400-2m. The max with 0 keeps a side
  // that is never negative when plLeft is smaller than both margins.
  const int s = std::min(plLeft->width(), plLeft->height());
  const int side = std::max(s - 2 * kGlyphMargin, 0);
  plChar->resize(side, side);
}

void TmfStrokeSplit::showModel(QListWidget* view, RowList& model) {
  // The model is captured by reference, so the connection must not outlive it; the destructor
  // disconnects the lists for that reason.
  connect(&model, &RowList::changed, this, [this, view, &model] {
    // setCurrentRow and clearSelection in showRows emit itemSelectionChanged. The flag stops that
    // echo from being written back into the model while it is being shown.
    showingModel_ = true;
    showRows(view, model);
    showingModel_ = false;
  });
  connect(view, &QListWidget::itemSelectionChanged, this, [this, view, &model] {
    // A user selection goes into the model, and -1 when nothing is selected.
    if (!showingModel_) model.select(selectedRow(view));
  });
}

}  // namespace zelk
