#include "app/zelk_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>
#include <cstdlib>

#include "about/about_window.h"
#include "app/book_commands.h"
#include "app/bookmark_tree.h"
#include "app/color_panel.h"
#include "app/command_line.h"
#include "app/find_bar.h"
#include "app/find_commands.h"
#include "app/full_screen_modes.h"
#include "app/page_list.h"
#include "app/page_status.h"
#include "app/page_thumbnails.h"
#include "app/page_view.h"
#include "app/view_commands.h"
#include "books/book_info.h"
#include "extdec/decoder_switch.h"
#include "extdec/outside_decoder_window.h"
#include "platform/configure_settings.h"
#include "platform/dialogs.h"
#include "platform/handler_guard.h"
#include "reading/auto_scroll.h"
#include "reading/bookmark_list.h"
#include "reading/place_keeper.h"
#include "stroke/stroke_split_window.h"

// Resources of a static library must be registered by name, outside any namespace.
static void initIconResources() {
  Q_INIT_RESOURCE(icons);
}

namespace zelk {
namespace {

// Sizes, colours and texts of the design.
namespace design {
constexpr int kPageListWidth = 144;
constexpr int kSplitterWidth = 4;
constexpr int kZoomBarWidth = 185;
constexpr int kZoomBarHeight = 24;
constexpr int kZoomBlueWidth = 80;
constexpr int kZoomSplitterWidth = 6;
constexpr int kDecoderWidth = 82;
constexpr int kSpeedWidth = 48;
constexpr int kSpeedMax = 10000;
constexpr int kSpeedAtDesign = 100;
constexpr QSize kColorPanelSize{25, 22};
constexpr QSize kToolBar1Button{24, 24};
constexpr int kToolBar2ButtonWidth = 25;
constexpr int kClockInterval = 1000;
constexpr int kHistoryIndent = 19;
constexpr int kClockPanel = 8;
constexpr int kPanelWidths[TZelkView::kStatusPanels] = {100, 100, 100, 80, 40, 80, 70, 60, 100, 50};
constexpr const char* kBookmarksNotSaved = QT_TRANSLATE_NOOP("zelk::TZelkView", "无法保存书签");
}  // namespace design

constexpr const char* kSettingsNotWritten =
    QT_TRANSLATE_NOOP("zelk::TZelkView", "设置文件无法完整读取，本次运行不会改写它：%1");
// How long the status bar tells of a settings file that will not be written;
// the status panels are hidden meanwhile.
constexpr int kSettingsNoteMs = 30000;

// Room around a panel's text inside its frame.
constexpr int kPanelPadding = 3;
// Where the clock's text starts in its panel, after the picture.
constexpr int kClockTextLeft = 27;

// A status panel. Its text is drawn on one line, cut in the middle when the
// panel is too narrow for it (the whole text is then the panel's tooltip);
// the clock panel is drawn by the window.
class StatusPanel : public QLabel {
 public:
  StatusPanel(TZelkView* view, int index, bool ownerDrawn)
      : view_(view), index_(index), ownerDrawn_(ownerDrawn) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }

  // The width that shows `text` whole. Measured once per text and font:
  // the row asks for it many times a page turn, mostly for the same texts.
  int widthFor(const QString& text) const {
    if (text.isEmpty()) return 2 * frameWidth() + 2 * kPanelPadding;
    if (const auto known = widths_.constFind(text); known != widths_.cend()) return *known;
    // Rounded up, and a pixel more: eliding measures in fractions of pixels.
    const int advance = qCeil(QFontMetricsF(font()).horizontalAdvance(text)) + 1;
    const int width =
        2 * frameWidth() + (ownerDrawn_ ? kClockTextLeft : kPanelPadding) + advance + kPanelPadding;
    // The texts of a few turns; a page's name is new on every turn.
    if (widths_.size() >= kRememberedWidths) widths_.clear();
    widths_.insert(text, width);
    return width;
  }
  // Where the text goes: inside the frame, after the clock's picture.
  QRect textRect() const {
    return contentsRect().adjusted(ownerDrawn_ ? kClockTextLeft : kPanelPadding, 0, -kPanelPadding,
                                   0);
  }
  // The text as the panel's width lets it show, cut once per text and width.
  QString shownText() const {
    const int width = std::max(0, textRect().width());
    if (shownFor_ != text() || shownWidth_ != width) {
      shown_ = fontMetrics().elidedText(text(), Qt::ElideMiddle, width);
      shownFor_ = text();
      shownWidth_ = width;
    }
    return shown_;
  }
  void updateTip() {
    const QString tip = shownText() == text() ? QString() : text();
    if (tip != toolTip()) setToolTip(tip);
  }

 protected:
  void changeEvent(QEvent* event) override {
    // What was measured in the old font or style no longer holds.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
      widths_.clear();
      shownWidth_ = -1;
    }
    QLabel::changeEvent(event);
  }
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    QPainter painter(this);
    if (ownerDrawn_) {
      runGuarded([&] { view_->sbInfoDrawPanel(painter, index_, contentsRect()); });
      return;
    }
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     shownText());
  }

 private:
  static constexpr qsizetype kRememberedWidths = 16;

  TZelkView* view_;
  int index_;
  bool ownerDrawn_;
  mutable QHash<QString, int> widths_;
  mutable QString shown_;
  mutable QString shownFor_;
  mutable int shownWidth_ = -1;
};

// The row of status panels. Each panel is as wide as its design width or its
// text, whichever is more, and the last one (the page counter) also takes
// what is left. In a window too narrow for all of them, the last keeps at
// least what its text needs and the others shrink alike, cutting their texts
// in the middle, so every panel stays in sight and the status bar never
// holds the window wide.
class PanelRow : public QWidget {
 public:
  using QWidget::QWidget;
  void addPanel(StatusPanel* panel, int width) {
    panel->setParent(this);
    panels_.append({panel, width});
  }
  // Texts a typical page puts in the panels: the row asks for room to show
  // them whole, so a window sized by it shows a page's status uncut.
  void setTypicalTexts(const QStringList& texts) {
    typical_ = texts;
    updateGeometry();
  }
  QSize sizeHint() const override {
    int w = 0;
    for (qsizetype i = 0; i < panels_.size(); ++i)
      w += std::max(wanted(i), panels_[i].panel->widthFor(typical_.value(i)));
    return {w, minimumSizeHint().height()};
  }
  QSize minimumSizeHint() const override {
    int h = 0;
    for (const auto& p : panels_) h = std::max(h, p.panel->sizeHint().height());
    return {panels_.isEmpty() ? 0 : panels_.back().panel->widthFor(panels_.back().panel->text()),
            h};
  }

  void layOutPanels() {
    const qsizetype n = panels_.size();
    if (n == 0) return;
    QList<int> widths(n);
    int total = 0;
    for (qsizetype i = 0; i < n; ++i) total += widths[i] = wanted(i);
    if (width() < total) {
      const int lastWanted = widths[n - 1];
      const int last =
          std::max(std::min(width(), panels_[n - 1].panel->widthFor(panels_[n - 1].panel->text())),
                   lastWanted * width() / total);
      const int rest = width() - last;
      for (qsizetype i = 0; i + 1 < n; ++i) widths[i] = widths[i] * rest / (total - lastWanted);
      widths[n - 1] = last;
    }
    int x = 0;
    for (qsizetype i = 0; i < n; ++i) {
      const int w = i == n - 1 ? std::max(widths[i], width() - x) : widths[i];
      panels_[i].panel->setGeometry(x, 0, w, height());
      panels_[i].panel->updateTip();
      x += w;
    }
  }

 protected:
  void resizeEvent(QResizeEvent*) override { layOutPanels(); }
  bool event(QEvent* event) override {
    // A panel's text changed: the widths follow it. The status bar is laid
    // out again (and repainted whole) only when the row's own hints moved.
    if (event->type() == QEvent::LayoutRequest) {
      const QSize hint = sizeHint();
      const QSize least = minimumSizeHint();
      if (hint != announcedHint_ || least != announcedLeast_) {
        announcedHint_ = hint;
        announcedLeast_ = least;
        updateGeometry();
      }
      layOutPanels();
    }
    return QWidget::event(event);
  }

 private:
  int wanted(qsizetype i) const {
    return std::max(panels_[i].width, panels_[i].panel->widthFor(panels_[i].panel->text()));
  }

  struct Placed {
    StatusPanel* panel;
    int width;
  };
  QList<Placed> panels_;
  QStringList typical_;
  // The hints the status bar was last told of.
  QSize announcedHint_;
  QSize announcedLeast_;
};

bool isInside(const QObject* object, const QWidget* ancestor) {
  const auto* widget = qobject_cast<const QWidget*>(object);
  return widget && ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}

}  // namespace

TZelkView::TZelkView(const QStringList& arguments, QWidget* parent) : QMainWindow(parent) {
  initIconResources();
  setObjectName(QStringLiteral("ZelkView"));
  setWindowTitle(QString::fromUtf8(kDesignCaption));
  setWindowIcon(QIcon::fromTheme(QStringLiteral("zelk-viewer"),
                                 QIcon(QStringLiteral(":/icons/zelk-viewer.svg"))));
  setProperty("tag", 0);
  resize(kDesignWidth, kDesignHeight);
  reading_.setPageShower([this](bool force) { showSelectedPage(force); });
  // Page turns pressed while a page loads wait as events: a turn takes them
  // before it shows its page, so a burst of turns shows only its last page.
  reading_.setWaitingTurns([] { QCoreApplication::processEvents(); });
  bookCommands_ = std::make_unique<BookCommands>(reading_, this);
  placeKeeper_ = new PlaceKeeper(reading_, this);
  buildControls();
  FormCreate(arguments);
  // Hidden until a decoder control is made; lives as long as the window.
  fmExt = new TfmExt(this);
  if (!restoreWindowState()) {
    resize(firstStartSize());
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  }
  // A layout kept from before may show the find pane; it opens by command only.
  findCommands_->dock()->hide();
}

TZelkView::~TZelkView() {
  qApp->removeEventFilter(this);
  findCommands_.reset();
  FormDestroy();
}

QAction* TZelkView::command(const QString& name) const {
  return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

QLabel* TZelkView::sbInfoPanel(int index) const {
  return sbInfoPanels_.value(index);
}

void TZelkView::setToolbarAreaVisible(bool visible) {
  ToolBar1->setVisible(visible);
  ToolBar2->setVisible(visible);
}

// ---- Building the window ----

void TZelkView::buildControls() {
  buildMenus();
  buildToolBars();

  lsFileList = new QTreeWidget;
  lsFileList->setObjectName(QStringLiteral("lsFileList"));
  // The type column fills the rest of the narrow list instead of spilling over.
  lsFileList->header()->setMinimumSectionSize(20);
  lsFileList->header()->setDefaultSectionSize(50);
  lsFileList->setColumnCount(2);
  lsFileList->setHeaderLabels({tr("页面"), tr("类型")});
  lsFileList->setColumnWidth(0, 90);
  lsFileList->setRootIsDecorated(false);
  lsFileList->setUniformRowHeights(true);
  lsFileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lsFileList->setSelectionBehavior(QAbstractItemView::SelectRows);
  lsFileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  {
    // White text on grey; the selection stays visible when the list loses focus.
    QPalette p = lsFileList->palette();
    p.setColor(QPalette::Base, QColor(128, 128, 128));
    p.setColor(QPalette::Text, Qt::white);
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
      p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    lsFileList->setPalette(p);
  }
  new PageListView(lsFileList, &reading_);
  pageThumbnails_ = new PageThumbnails(lsFileList, &reading_);

  scBookPanel = new PageView;
  scBookPanel->setTileStore(reading_.session().worker());
  // The window's tag tells whether the pointer is over the page image.
  connect(scBookPanel, &PageView::imageMouseEntered, this, [this] { setProperty("tag", 1); });
  connect(scBookPanel, &PageView::imageMouseLeft, this, [this] { setProperty("tag", 0); });
  // The pane's own size is what the layout depends on; the window's resize
  // comes before the splitter has sized the pane.
  connect(scBookPanel, &PageView::resized, this,
          [this] { runHandler(&TZelkView::FormResize, scBookPanel); });

  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(design::kSplitterWidth);
  Splitter1->setStyleSheet(
      QStringLiteral("QSplitter#Splitter1::handle { background-color: silver; }"));
  Splitter1->addWidget(lsFileList);
  Splitter1->addWidget(scBookPanel);
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setSizes(
      {design::kPageListWidth, kDesignWidth - design::kPageListWidth - design::kSplitterWidth});
  setCentralWidget(Splitter1);
  connect(Splitter1, &QSplitter::splitterMoved, this,
          [this] { runHandler(&TZelkView::Splitter1Moved, Splitter1); });

  buildStatusBar();

  ViewCommands::Controls view;
  view.view = scBookPanel;
  view.zoomBar = brZoomAll;
  view.zoomBlue = brZoom;
  view.zoomSplitter = Splitter2;
  view.zoomText = txZoom;
  view.zoomButtons = {btFullSize, btFitWidth, btFitHeight, btZoom};
  view.zoomItems = {FullSize1, Fitwidth1, FitHeight1, Zoom1};
  view.smooth = btSmooth;
  view.smoothItem = AntiAliasSmooth1;
  view.ink = foreColor;
  view.paper = bkColor;
  view.nightItem = Night1;
  view.layoutItems = {SinglePage1, Continuous1, Spread1};
  view.coverAloneItem = CoverAlone1;
  view.rightToLeftItem = RightToLeft1;
  view.trimItem = TrimMargins1;
  viewCommands_ = std::make_unique<ViewCommands>(view);
  // The continuous and spread layouts draw the pages the view has moved to.
  connect(scBookPanel, &PageView::viewMoved, this,
          [this] { runGuarded([this] { feedPageView(); }); });
  connect(&reading_, &ReadingModel::bookChanged, this, [this] {
    trimRects_.clear();
    scBookPanel->setBookPages(reading_.pageCount());
  });
  findCommands_ = std::make_unique<FindCommands>(
      reading_, FindCommands::Controls{this, scBookPanel, lsFileList, sbInfo});

  // The bookmark list floats over the page when asked for.
  trHistory = new QTreeWidget(this);
  trHistory->setObjectName(QStringLiteral("trHistory"));
  trHistory->setHeaderHidden(true);
  trHistory->setRootIsDecorated(false);
  trHistory->setItemsExpandable(false);
  trHistory->setIndentation(design::kHistoryIndent);
  trHistory->hide();

  bookmarks_ = new BookmarkList(this);
  connect(bookmarks_, &BookmarkList::loaded, this,
          [this] { FillBookmarkList(*trHistory, bookmarks_->tree()); });
  connect(bookmarks_, &BookmarkList::added, this,
          [this](const BookmarkNode& node) { AddBookmark(*trHistory, node.name, node.path); });

  autoScroll_ = new AutoScroll(
      reading_,
      {[this] { return scBookPanel->verticalScrollBar()->value(); },
       [this](int position) { scBookPanel->verticalScrollBar()->setValue(position); }},
      this);
  tmAutoSc = autoScroll_->timer();
  connect(tmAutoSc, &QTimer::timeout, this,
          [this] { runHandler(&TZelkView::tmAutoScTimer, tmAutoSc); });
  connect(autoScroll_, &AutoScroll::switched, this, [this](bool on) { setAutoScrollMarks(on); });
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(design::kClockInterval);
  connect(Timer1, &QTimer::timeout, this, [this] { runHandler(&TZelkView::Timer1Timer, Timer1); });
  Timer1->start();

  FullScreenModes::Window window;
  window.showFullScreen = [this] { showFullScreen(); };
  window.showNormal = [this] { showNormal(); };
  window.windowState = [this] { return windowState(); };
  window.setWindowState = [this](Qt::WindowStates states) { setWindowState(states); };
  window.setToolBarsVisible = [this](bool visible) { setToolbarAreaVisible(visible); };
  window.hideAroundPage = [this] { hideAroundPage(); };
  window.showAroundPage = [this] { showAroundPage(); };
  window.setPageAlone = [this](bool on) { setPageAlone(on); };
  window.setPointerHidden = [this](bool hidden) { scBookPanel->setPointerHidden(hidden); };
  window.showState = [this] { showFullScreenState(); };
  window.layOut = [this] { Splitter1Moved(nullptr); };
  fullScreen_ = new FullScreenModes(std::move(window), this);

  // Key preview: the window sees keys and wheel steps before the control
  // that has the focus or lies under the pointer.
  qApp->installEventFilter(this);
}

QAction* TZelkView::makeCommand(const CommandEntry& entry, QObject* owner) {
  auto* action = new QAction(owner);
  if (entry.name) action->setObjectName(QString::fromLatin1(entry.name));
  if (entry.kind == EntryKind::Separator) {
    action->setSeparator(true);
  } else {
    action->setText(CommandText(entry.caption ? entry.caption : entry.hint));
    action->setProperty("tag", entry.tag);
  }
  if (entry.hint) action->setToolTip(CommandText(entry.hint));
  if (entry.icon) {
    action->setIcon(QIcon::fromTheme(
        QString::fromLatin1(entry.icon),
        QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(entry.fallback)))));
  }
  if (entry.flags & kCheck) {
    action->setCheckable(true);
    action->setChecked(entry.flags & kDown);
  }
  if (entry.flags & kDisabled) action->setEnabled(false);
  if (entry.flags & kHidden) action->setVisible(false);
  if (entry.shortcut && !(entry.flags & kStartShortcut))
    action->setShortcut(
        QKeySequence(QString::fromLatin1(entry.shortcut), QKeySequence::PortableText));
  if (entry.member) this->*entry.member = action;
  if (entry.handler) {
    connect(action, &QAction::triggered, this, [this, action, handler = entry.handler] {
      // Qt has already toggled a check item; put it back so that the handler
      // alone decides the new state.
      if (action->isCheckable()) {
        const QSignalBlocker blocker(action);
        action->setChecked(!action->isChecked());
      }
      runHandler(handler, action);
    });
  }
  return action;
}

void TZelkView::buildMenus() {
  menuBar()->setObjectName(QStringLiteral("MainMenu1"));
  for (const MenuEntry& m : MainMenuTable()) {
    QMenu* menu = menuBar()->addMenu(CommandText(m.caption));
    menu->setObjectName(QString::fromLatin1(m.name));
    for (const CommandEntry& entry : m.items) menu->addAction(makeCommand(entry, this));
  }
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  for (const CommandEntry& entry : PopupMenuTable())
    PopupMenu1->addAction(makeCommand(entry, this));
  // These keys also work while the full screen hides the menus.
  addAction(PageOnly1);
  addAction(Night1);

  // The last books read, in the File menu before its first separator.
  if (QMenu* file = menuBar()->findChild<QMenu*>(QStringLiteral("File1"))) {
    RecentBooks1 = new QMenu(tr("最近阅读的图书"), file);
    RecentBooks1->setObjectName(QStringLiteral("RecentBooks1"));
    RecentBooks1->menuAction()->setObjectName(QStringLiteral("RecentBooks1"));
    const QList<QAction*> items = file->actions();
    const auto separator =
        std::find_if(items.begin(), items.end(), [](QAction* a) { return a->isSeparator(); });
    file->insertMenu(separator == items.end() ? nullptr : *separator, RecentBooks1);
    connect(RecentBooks1, &QMenu::aboutToShow, this, [this] { fillRecentBooks(); });
  }
}

void TZelkView::buildToolBars() {
  brZoomAll = new QFrame;
  brZoomAll->setObjectName(QStringLiteral("brZoomAll"));
  brZoomAll->setFixedSize(design::kZoomBarWidth, design::kZoomBarHeight);
  brZoomAll->setEnabled(false);
  // The blue part keeps its colour while the bar is disabled.
  brZoomAll->setStyleSheet(
      QStringLiteral("QSplitter#Splitter2::handle { background-color: silver; }"
                     " QFrame#brZoom { background-color: rgb(62, 158, 255); }"
                     " QLabel#txZoom { color: white; background: transparent; }"));
  auto* zoomLayout = new QHBoxLayout(brZoomAll);
  zoomLayout->setContentsMargins(0, 0, 0, 0);
  Splitter2 = new QSplitter(Qt::Horizontal);
  Splitter2->setObjectName(QStringLiteral("Splitter2"));
  Splitter2->setHandleWidth(design::kZoomSplitterWidth);
  Splitter2->setChildrenCollapsible(false);
  zoomLayout->addWidget(Splitter2);
  brZoom = new QFrame;
  brZoom->setObjectName(QStringLiteral("brZoom"));
  auto* blueLayout = new QHBoxLayout(brZoom);
  blueLayout->setContentsMargins(0, 0, 0, 0);
  txZoom = new QLabel;
  txZoom->setObjectName(QStringLiteral("txZoom"));
  txZoom->setAlignment(Qt::AlignCenter);
  txZoom->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  {
    QFont f = txZoom->font();
    f.setPixelSize(11);
    txZoom->setFont(f);
  }
  blueLayout->addWidget(txZoom);
  brZoomRight = new QLabel(tr("放缩"));
  brZoomRight->setObjectName(QStringLiteral("brZoomRight"));
  brZoomRight->setAlignment(Qt::AlignCenter);
  brZoomRight->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  brZoomRight->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  Splitter2->addWidget(brZoom);
  Splitter2->addWidget(brZoomRight);
  Splitter2->setSizes({design::kZoomBlueWidth, design::kZoomBarWidth - design::kZoomBlueWidth -
                                                   design::kZoomSplitterWidth});
  Splitter2->handle(1)->setToolTip(tr("放缩设置"));
  connect(Splitter2, &QSplitter::splitterMoved, this,
          [this] { runHandler(&TZelkView::Splitter2Moved, Splitter2); });

  cbDecoder = new QComboBox;
  cbDecoder->setObjectName(QStringLiteral("cbDecoder"));
  cbDecoder->setFixedWidth(design::kDecoderWidth);
  edSpeed = new QSpinBox;
  edSpeed->setObjectName(QStringLiteral("edSpeed"));
  edSpeed->setFixedWidth(design::kSpeedWidth);
  edSpeed->setRange(0, design::kSpeedMax);
  edSpeed->setValue(design::kSpeedAtDesign);
  edSpeed->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  bkColor = new ColorPanel;
  bkColor->setObjectName(QStringLiteral("bkColor"));
  bkColor->setFixedSize(design::kColorPanelSize);
  bkColor->setColorRef(0xFFFFFF);
  foreColor = new ColorPanel;
  foreColor->setObjectName(QStringLiteral("foreColor"));
  foreColor->setFixedSize(design::kColorPanelSize);
  foreColor->setColorRef(0);

  ToolBar1 = new QToolBar(tr("浏览控制"), this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar2 = new QToolBar(tr("图像控制"), this);
  ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
  for (QToolBar* bar : {ToolBar1, ToolBar2}) {
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setMovable(true);
    bar->setFloatable(true);
  }
  addToolBar(Qt::TopToolBarArea, ToolBar1);
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, ToolBar2);
  addToolBarEntries(ToolBar1, ToolBar1Table());
  addToolBarEntries(ToolBar2, ToolBar2Table());
  for (QAction* a : ToolBar1->actions()) {
    if (QWidget* w = ToolBar1->widgetForAction(a);
        w && !a->isSeparator() && !a->objectName().isEmpty())
      w->setFixedSize(design::kToolBar1Button);
  }
  for (QAction* a : ToolBar2->actions()) {
    if (QWidget* w = ToolBar2->widgetForAction(a);
        w && !a->isSeparator() && !a->objectName().isEmpty())
      w->setFixedWidth(design::kToolBar2ButtonWidth);
  }
}

void TZelkView::addToolBarEntries(QToolBar* bar, std::span<const CommandEntry> entries) {
  for (const CommandEntry& entry : entries) {
    switch (entry.kind) {
      case EntryKind::Separator:
        bar->addSeparator();
        break;
      case EntryKind::Command: {
        QAction* action = makeCommand(entry, this);
        bar->addAction(action);
        if (QWidget* button = bar->widgetForAction(action))
          button->setObjectName(action->objectName());
        break;
      }
      case EntryKind::Control: {
        QWidget* widget = controlByName(entry.name);
        Q_ASSERT(widget);
        bar->addWidget(widget);
        if (entry.hint) widget->setToolTip(CommandText(entry.hint));
        if (entry.handler) connectControl(entry, widget);
        break;
      }
    }
  }
}

QWidget* TZelkView::controlByName(const char* name) const {
  const QString n = QString::fromLatin1(name);
  for (QWidget* w :
       std::initializer_list<QWidget*>{brZoomAll, cbDecoder, edSpeed, bkColor, foreColor}) {
    if (w->objectName() == n) return w;
  }
  return nullptr;
}

void TZelkView::connectControl(const CommandEntry& entry, QWidget* widget) {
  const CommandHandler handler = entry.handler;
  if (auto* panel = qobject_cast<ColorPanel*>(widget)) {
    connect(panel, &ColorPanel::clicked, this,
            [this, handler, panel] { runHandler(handler, panel); });
  } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
    connect(spin, &QSpinBox::valueChanged, this,
            [this, handler, spin] { runHandler(handler, spin); });
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // Only the user's choice is a change; filling the list is not.
    connect(combo, &QComboBox::activated, this,
            [this, handler, combo] { runHandler(handler, combo); });
  }
}

void TZelkView::buildStatusBar() {
  sbInfo = new QStatusBar(this);
  sbInfo->setObjectName(QStringLiteral("sbInfo"));
  setStatusBar(sbInfo);
  auto* row = new PanelRow;
  for (int i = 0; i < kStatusPanels; ++i) {
    auto* panel = new StatusPanel(this, i, i == design::kClockPanel);
    panel->setObjectName(QStringLiteral("sbInfoPanel%1").arg(i));
    row->addPanel(panel, design::kPanelWidths[i]);
    sbInfoPanels_.append(panel);
  }
  // What a typical page of a scanned book shows, so that a window sized for
  // the status bar shows such a page's status whole.
  TPageInfo page;
  page.fileName = QStringLiteral("000001.pdg");
  page.width = 2480;
  page.height = 3508;
  page.bitsPerPixel = 24;
  page.figureCount = 10;
  page.typeCode = 0xFF;
  page.formatName = QStringLiteral("PDG");
  TBookInfo book;
  book.pageCount = 9999;
  book.author = QString::fromLatin1(kUnknownText);
  row->setTypicalTexts(PageStatusTexts(page, book)
                       << ClockText(QTime(23, 59, 59)) << PageCounterText(999, 999));
  sbInfo->addWidget(row, 1);
}

void TZelkView::layOutStatusPanels() {
  if (QWidget* row = sbInfoPanel(0)->parentWidget()) {
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(row, &request);
  }
}

QSize TZelkView::firstStartSize() const {
  QSize size(kDesignWidth, kDesignHeight);
  for (const QWidget* part :
       std::initializer_list<const QWidget*>{menuBar(), ToolBar1, ToolBar2, sbInfo})
    size.setWidth(std::max(size.width(), part->sizeHint().width()));
  size.setHeight(std::max(size.height(), minimumSizeHint().height()));
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size());
  return size;
}

void TZelkView::runHandler(CommandHandler handler, QObject* sender) {
  runGuarded([&] { dispatch(handler, sender); });
}

void TZelkView::dispatch(CommandHandler handler, QObject* sender) {
  (this->*handler)(sender);
}

// ---- Creation, closing, destruction ----

void TZelkView::FormCreate(const QStringList& arguments) {
  settings_ = std::make_unique<RegsConfigure>();
  FillDecoderList();
  foreColor->setColorRef(settings_->ForeColor);
  bkColor->setColorRef(settings_->BackColor);
  edSpeed->setValue(settings_->Interval);  // the spin edit keeps it within its range
  LoadBookmarks();
  if (!settingsFileReadable()) {
    sbInfo->showMessage(tr(kSettingsNotWritten).arg(QDir::toNativeSeparators(settingsFilePath())),
                        kSettingsNoteMs);
  }
  std::srand(static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch()));

  pathDelimiter_ = QString(QDir::separator());
  assignStartShortcuts();
  loadReadingState();
  // The command line's layout wins over the one kept.
  const ViewArguments viewArguments = takeViewOptions(arguments);
  if (viewArguments.rightToLeft) viewCommands_->setRightToLeft(true);
  if (viewArguments.layout) setPageLayout(*viewArguments.layout);
  const auto openBook = [this](const QString& path, CommandLineTarget target) {
    OpenBook(path, target == CommandLineTarget::ZipBook    ? BookKind::Zip
                   : target == CommandLineTarget::TiffBook ? BookKind::Tiff
                                                           : BookKind::Folder);
  };
  if (!openCommandLine(
          viewArguments.rest, this, [this](const QString& path) { openCommandLinePage(path); },
          openBook)) {
    // The page could not be shown: open with no book rather than half a one.
    forgetBook();
  } else if (!commandLinePath(viewArguments.rest) && !openRememberedBook()) {
    forgetBook();
  }
}

void TZelkView::FormClose() {
  if (closingQuietly_) {
    try {
      saveReadingState();
    } catch (...) {
    }
  } else {
    runGuarded([this] { saveReadingState(); });
  }
  try {
    SaveBookmarks();
    FreeDecoderControl();
  } catch (...) {
    if (!closingQuietly_) dialogs().inform(this, tr(design::kBookmarksNotSaved));
  }
}

void TZelkView::closeForSessionEnd() {
  if (closingQuietly_) return;
  closingQuietly_ = true;
  close();
  // A dialog's loop would keep the program waiting for an answer nobody
  // gives: every loop running is left. (With none running, as when this is
  // called before the program's loop starts, there is nothing to leave.)
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

void TZelkView::FormDestroy() {
  runGuarded([this] { ReleaseBookmarkData(); });
  runGuarded([this] { settings_.reset(); });  // writes the settings
}

void TZelkView::FillDecoderList() {
  zelk::FillDecoderList(*cbDecoder, settings_->DecoderPath);
}

void TZelkView::assignStartShortcuts() {
  QList<QKeySequence> menuKeys;
  for (QAction* a : menuBar()->actions()) {
    if (QMenu* m = a->menu())
      for (QAction* item : m->actions())
        if (!item->shortcut().isEmpty()) menuKeys.append(item->shortcut());
  }
  for (const CommandEntry& entry : PopupMenuTable()) {
    if (!entry.name || !entry.shortcut) continue;
    QAction* action = command(QString::fromLatin1(entry.name));
    if (entry.flags & kStartShortcut)
      action->setShortcut(
          QKeySequence(QString::fromLatin1(entry.shortcut), QKeySequence::PortableText));
    // A pop-up item's shortcut works while the menu is closed only when the
    // window carries the item too; a key that a main-menu item already has
    // stays with that item, since two owners would cancel each other.
    if (!menuKeys.contains(action->shortcut())) addAction(action);
  }
}

void TZelkView::FreeDecoderControl() {
  if (fmExt) fmExt->destroyControl();
  btSSWin->setEnabled(false);
}

// ---- Window events ----

bool TZelkView::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      // Once per key: at the control with the focus, before it sees the key.
      QWidget* target = QApplication::focusWidget();
      if (!target) target = this;
      if (watched != target || !isInside(watched, this)) break;
      // The find bar takes its own keys: typed text, Enter and Esc.
      if (findCommands_ && isInside(watched, findCommands_->bar())) break;
      auto* key = static_cast<QKeyEvent*>(event);
      // Esc closes the find bar, unless it leaves a full screen.
      if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && findCommands_ &&
          findCommands_->isOpen() && !Escapefullscreenmode1->isEnabled()) {
        runGuarded([this] { findCommands_->close(); });
        return true;
      }
      bool handled = false;
      runGuarded([&] { handled = imPDGImageKeyDown(key); });
      if (!handled && isInside(watched, lsFileList))
        runGuarded([&] { handled = lsFileListKeyDown(key); });
      return handled;
    }
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      // Once per step: at the control under the pointer.
      if (!isInside(watched, this) ||
          QApplication::widgetAt(wheel->globalPosition().toPoint()) != watched)
        break;
      const int delta = wheel->angleDelta().y();
      if (delta == 0) break;
      if (wheel->modifiers() & Qt::ControlModifier) {
        runGuarded([&] { stepZoom(delta > 0 ? 1 : -1); });
        return true;
      }
      bool handled = false;
      runGuarded(
          [&] { handled = delta < 0 ? FormMouseWheelDown(wheel) : FormMouseWheelUp(wheel); });
      return handled;
    }
    case QEvent::MouseMove:
      if (fullScreen_ && fullScreen_->pageOnly() && isInside(watched, this))
        fullScreen_->pointerMoved();
      break;
    case QEvent::MouseButtonDblClick:
      if (lsFileList && watched == lsFileList->viewport())
        runHandler(&TZelkView::lsFileListDblClick, lsFileList);
      break;
    case QEvent::MouseButtonPress:
      if (trHistory && watched == trHistory->viewport())
        runGuarded([&] { trHistoryMouseDown(static_cast<QMouseEvent*>(event)); });
      break;
    case QEvent::MouseButtonRelease:
      if (trHistory && watched == trHistory->viewport())
        runHandler(&TZelkView::trHistoryClick, trHistory);
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TZelkView::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TZelkView::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (settings_) runHandler(&TZelkView::FormResize, nullptr);
}

void TZelkView::contextMenuEvent(QContextMenuEvent* event) {
  PopupMenu1->exec(event->globalPos());
}

// ---- Commands ----

void TZelkView::btExitClick(QObject*) {
  close();
}

// Page loading.

// The page view.

// Navigation, reading modes, bookmarks, printing, new windows, the file
// association and web links: zelk_view_reading.cpp.

// Status bar.

// Outside decoders.
DecoderUi TZelkView::decoderUi() {
  auto reload = [this] { ToolButton18Click(ToolButton18); };
  return DecoderUi{settings(), *fmExt, *cbDecoder, btSSWin, this, reload};
}

void TZelkView::cbDecoderChange(QObject*) {
  DecoderUi ui = decoderUi();
  zelk::cbDecoderChange(ui);
}
void TZelkView::btSSWinClick(QObject*) {
  zelk::btSSWinClick(*fmExt);
}
void TZelkView::Definedecoder1Click(QObject*) {
  DecoderUi ui = decoderUi();
  zelk::Definedecoder1Click(ui);
}

// The stroke tool and the about box.
void TZelkView::btVecClick(QObject*) {
  TmfStrokeSplit tool(settings(), strokeSession_, this);
  tool.exec();
}
void TZelkView::btAboutClick(QObject*) {
  ShowAbout(this, TAboutme::kIconPage);
}
void TZelkView::AboutAuthors1Click(QObject* sender) {
  ShowAbout(this, AboutPageForTag(TagOf(sender)));
}

}  // namespace zelk
