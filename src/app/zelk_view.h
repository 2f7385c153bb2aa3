#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <memory>

#include "app/commands.h"
#include "app/compress_book.h"
#include "app/page_list.h"
#include "books/book_info.h"
#include "books/bookmarks.h"
#include "books/reading_places.h"
#include "pages/page_info.h"
#include "pages/reading_session.h"
#include "reading/reading_model.h"
#include "stroke/stroke_session.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPainter;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QTimer;
class QTreeWidgetItem;
class QToolBar;
class QTreeWidget;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace zelk {

class AutoScroll;
class BookmarkList;
class ColorPanel;
class FindCommands;
class FullScreenModes;
class PlaceKeeper;
class PageThumbnails;
class PageView;
class BookCommands;
struct DecoderUi;
class TfmExt;
class ViewCommands;
enum class ZoomMode;
enum class PageLayoutKind;
class RegsConfigure;

// The main window: toolbars, menus, the page list, the page view and the
// status bar, and the command table that binds every command to its handler.
// Controls carry their design names as object names and are reachable here
// by the same names. Handlers stay thin: they read their sender and call the
// code that does the work.
class TZelkView : public QMainWindow {
  Q_OBJECT
  // The command table names the items the window keeps.
  friend struct CommandTables;
  // First of the members: the references below are bound to it.
  ReadingModel reading_;

 public:
  static constexpr int kDesignWidth = 732;
  static constexpr int kDesignHeight = 542;
  // The caption until the first page is shown.
  static constexpr const char* kDesignCaption = "Zelk Viewer (Pemmic)";
  static constexpr int kStatusPanels = 10;

  // `arguments` as the application received them, the program's name first.
  explicit TZelkView(const QStringList& arguments, QWidget* parent = nullptr);
  ~TZelkView() override;

  // The live settings, from window creation to window destruction.
  RegsConfigure& settings() { return *settings_; }

  // The path delimiter joined between a book location and a page name.
  const QString& pathDelimiter() const { return pathDelimiter_; }

  // Any command item or toolbar button of the window by its design name.
  QAction* command(const QString& name) const;
  // The status panel that counts the pages ("第 3/300 页").
  static constexpr int kPageCounterPanel = 9;
  // Status panel 0..9 of `sbInfo`.
  QLabel* sbInfoPanel(int index) const;

  // Shows or hides the whole toolbar area (both toolbars).
  void setToolbarAreaVisible(bool visible);

  // Ends the program as the exit command does, but without any message box:
  // the answer to a request to end from outside (the desktop's logout, a
  // terminal's Ctrl+C). The window closes, saving what the exit command
  // saves; every event loop is left, a dialog's too, so the program returns
  // from its loop and the settings are written when the window is destroyed.
  void closeForSessionEnd();

  // Opens the page named on the command line: lists its book, shows the page
  // and selects its row.
  virtual void openCommandLinePage(const QString& path);
  // Lists the book folder or ZIP book at `location` and, when the listing
  // changed the book, shows its remembered page or its first page.
  void OpenBook(const QString& location, BookKind kind);
  // Where the reader stopped in each book.
  const ReadingPlaces& readingPlaces() const;
  // The page list's thumbnail mode.
  PageThumbnails* pageThumbnails() const { return pageThumbnails_; }

  // Leaves the window with no book: no rows, no book location or kind, no
  // book information and no current page, so any page opened next lists its
  // book afresh.
  void forgetBook();

  // What is being read: the open book, the reading position, the page and
  // book records (ReadingModel::pageInfo, written only by the page loader,
  // and bookInfo, written by the book listings) and the session that
  // decodes pages. The page list, the status bar and the caption show it;
  // page turns go to it.
  ReadingModel& reading() { return reading_; }
  const ReadingModel& reading() const { return reading_; }

  // Showing a book: loading a page (`force` skips the test for the page
  // already shown), opening a page file the user chose, listing a book
  // folder or ZIP book, selecting a page's row. `entry` is the ZIP book
  // entry of the row the page is loaded from (see ListedPage).
  void LoadPageFile(const QString& path, bool force, qint64 entry = -1);
  void OpenPageFile(const QString& path);
  void ListBookFolder(const QString& folder);
  void ListZipBook(const QString& zipPath);
  // Lists a multi-page TIFF file's pages as the book, unless it is listed.
  void ListTiffBook(const QString& tiffPath);
  void SelectPageRow(const QString& path);
  // Enables the zoom commands while a page is shown.
  void UpdateZoomCommands();
  // Caption, status panels and the shown row's state image after a load.
  void UpdatePageStatus();
  // The zoom bar may be dragged only while zoom is enabled.
  bool Splitter2CanResize() const;

  // A control of the window by its design name (its object name): what the
  // screen shows, for tests and the benchmark; null when there is none of
  // that kind. Commands are reached by command().
  template <class T>
  T* control(const QString& name) const {
    return findChild<T*>(name);
  }

 public slots:
  // Commands, bound by the command table and run through dispatch(). Check
  // buttons and check items do not toggle by themselves: the handler sees the
  // state from before the click and sets the new one.
  void btLoadPDGClick(QObject* sender);
  void btOpenZipClick(QObject* sender);
  void btLoadBookClick(QObject* sender);
  void ToolButton10Click(QObject* sender);
  void btNewWinClick(QObject* sender);
  void btLoadNewWinClick(QObject* sender);
  void btPrintClick(QObject* sender);
  void btExitClick(QObject* sender);
  void btSmoothClick(QObject* sender);
  void AntiAliasSmooth1Click(QObject* sender);
  void btFullSizeClick(QObject* sender);
  void SetForegroundColor1Click(QObject* sender);
  void SetBackgroundColor1Click(QObject* sender);
  void foreColorClick(QObject* sender);
  void btRot90Click(QObject* sender);
  void btFlipHClick(QObject* sender);
  void FastMode1Click(QObject* sender);
  void FineMode1Click(QObject* sender);
  void ToolButton18Click(QObject* sender);
  void btFirstClick(QObject* sender);
  void ScrollDown1Click(QObject* sender);
  void ScrollUp1Click(QObject* sender);
  void btAutoScrollClick(QObject* sender);
  void AutoScroll1Click(QObject* sender);
  void edSpeedChange(QObject* sender);
  void btHidePagesClick(QObject* sender);
  void btFullScreenClick(QObject* sender);
  void FullScreen1Click(QObject* sender);
  void Escapefullscreenmode1Click(QObject* sender);
  // The full screen that shows only the page, on a dark surround; Esc or
  // the item again leaves it.
  void PageOnly1Click(QObject* sender);
  // Light ink on dark paper in a dark surround, and back.
  void Night1Click(QObject* sender);
  void btBookmarkClick(QObject* sender);
  void btShowHistoryClick(QObject* sender);
  void btCompressClick(QObject* sender);
  void btExportPdfClick(QObject* sender);
  void cbDecoderChange(QObject* sender);
  void btSSWinClick(QObject* sender);
  void Definedecoder1Click(QObject* sender);
  void btRegisterClick(QObject* sender);
  void btVecClick(QObject* sender);
  void btBmpClick(QObject* sender);
  void btAboutClick(QObject* sender);
  void AboutAuthors1Click(QObject* sender);
  void VisitZelkViewhomepage1Click(QObject* sender);
  // Reading comfort: zoom steps by tag (1 in, -1 out), remembering where the
  // reader stopped, going to a page by its number.
  void ZoomIn1Click(QObject* sender);
  void RememberPlace1Click(QObject* sender);
  void GotoPage1Click(QObject* sender);
  // The page list shows page pictures instead of names only.
  void Thumbnails1Click(QObject* sender);
  // How the pages stand (by tag: 0 single, 1 continuous, 2 spread), a
  // spread's first page alone, spreads read from right to left, pages cut
  // to their ink.
  void PageLayout1Click(QObject* sender);
  void CoverAlone1Click(QObject* sender);
  void RightToLeft1Click(QObject* sender);
  void TrimMargins1Click(QObject* sender);
  // The text of the pages: the find bar, the next (tag 1) and previous (-1)
  // hit, copying the words chosen with Shift+drag and the shown page's text.
  void Find1Click(QObject* sender);
  void FindNext1Click(QObject* sender);
  void CopyText1Click(QObject* sender);
  void CopyPageText1Click(QObject* sender);

  // Window events.
  virtual void FormResize(QObject* sender);
  virtual void lsFileListDblClick(QObject* sender);
  virtual void Splitter1Moved(QObject* sender);
  virtual void Splitter2Moved(QObject* sender);
  virtual void tmAutoScTimer(QObject* sender);
  virtual void Timer1Timer(QObject* sender);
  virtual void trHistoryClick(QObject* sender);

 public:
  // Key and wheel events of the whole window, seen before the control under
  // focus or under the pointer; true when the event was handled.
  virtual bool imPDGImageKeyDown(QKeyEvent* event);
  virtual bool lsFileListKeyDown(QKeyEvent* event);
  virtual bool FormMouseWheelDown(QWheelEvent* event);
  virtual bool FormMouseWheelUp(QWheelEvent* event);
  virtual void trHistoryMouseDown(QMouseEvent* event);
  // Draws an owner-drawn status panel.
  virtual void sbInfoDrawPanel(QPainter& painter, int panel, const QRect& rect);

 protected:
  // Every command and window event bound here runs through this one call;
  // a test double overrides it to see which handler ran, and for whom.
  virtual void dispatch(CommandHandler handler, QObject* sender);

  // Bookmarks and the outside decoder control at start and exit.
  virtual void LoadBookmarks();
  virtual void SaveBookmarks();
  virtual void ReleaseBookmarkData();
  virtual void FreeDecoderControl();

  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The window's one open dialog: `filters` replaces its filter list; without
  // them it runs with the list the open commands last set. Empty when cancelled.
  QString RunOpenDialog(const QStringList* filters = nullptr);
  QStringList openDialogFilters_;

  void buildControls();
  void buildMenus();
  void buildToolBars();
  void buildStatusBar();
  // Lays the status panels out for their texts now, not when Qt gets to it.
  void layOutStatusPanels();
  // The size of the window at the first start (no layout stored): the
  // design size, widened so that the menu bar, both toolbars and the status
  // panels with a typical page's texts show whole, within the screen.
  QSize firstStartSize() const;
  QAction* makeCommand(const CommandEntry& entry, QObject* owner);
  void addToolBarEntries(QToolBar* bar, std::span<const CommandEntry> entries);
  QWidget* controlByName(const char* name) const;
  void connectControl(const CommandEntry& entry, QWidget* widget);
  void runHandler(CommandHandler handler, QObject* sender);

  void FormCreate(const QStringList& arguments);
  void FormClose();
  void FormDestroy();

  void showClock();

  void FillDecoderList();
  // The outside decoder commands' view of the window.
  DecoderUi decoderUi();
  // The auto-scroll button and both its menu items.
  void setAutoScrollMarks(bool on);
  void assignStartShortcuts();

  // Reading places, the view's settings and the window's layout, kept apart
  // from the design's settings.
  void loadReadingState();
  void saveReadingState();
  bool restoreWindowState();
  void showBookStart();
  // Loads the model's selected page: what page turns, a double-click and the
  // reload command come to.
  void showSelectedPage(bool force);
  bool openRememberedBook();
  void fillRecentBooks();
  // Lists the book file `location` and shows its page `pageName`.
  void openBookPage(const QString& location, BookKind kind, const QString& pageName);
  void stepZoom(int direction);

  // The layouts. The view's book of pages follows the reading model's.
  void setPageLayout(PageLayoutKind layout);
  // Hands the view the book and the page shown for its layout and shows it.
  void preparePageView();
  // The continuous and spread layouts: the pages in view are decoded now
  // and those near it ahead of time, through the session; in the
  // continuous layout the reading position follows the page filling the view.
  void feedPageView();
  // Page `index` for the view beside the one shown: from the cache, else
  // (with `decode`) read and decoded now; a null page when it cannot be had.
  PageModel viewPage(int index, bool decode);
  // `page` as shown: cut to its ink when the margins are trimmed. The cut
  // is found once per page and kept.
  PageModel shownPageOf(const PageModel& page, const SessionPage& key);
  // Scrolls the continuous layout by a screen (1 down, -1 up).
  void scrollScreen(int direction);
  // A load made because the view moved to the page: it stays where it is.
  bool followingView_ = false;
  bool feedingView_ = false;
  QHash<QString, QRect> trimRects_;

  // Controls, by design name. The command table fills the items it keeps.
  QMenu* PopupMenu1 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolBar* ToolBar2 = nullptr;
  QSplitter* Splitter1 = nullptr;
  QTreeWidget* lsFileList = nullptr;
  PageView* scBookPanel = nullptr;
  QStatusBar* sbInfo = nullptr;
  QTreeWidget* trHistory = nullptr;
  // Zoom bar: blue part `brZoom` with the text `txZoom`, the splitter, the rest.
  QFrame* brZoomAll = nullptr;
  QSplitter* Splitter2 = nullptr;
  QFrame* brZoom = nullptr;
  QLabel* txZoom = nullptr;
  QLabel* brZoomRight = nullptr;
  QComboBox* cbDecoder = nullptr;
  QSpinBox* edSpeed = nullptr;
  ColorPanel* bkColor = nullptr;
  ColorPanel* foreColor = nullptr;
  QTimer* tmAutoSc = nullptr;
  QTimer* Timer1 = nullptr;

  // Toolbar buttons.
  QAction* btLoadPDG = nullptr;
  QAction* btLoadBook = nullptr;
  QAction* btOpenZip = nullptr;
  QAction* ToolButton10 = nullptr;
  QAction* btNewWin = nullptr;
  QAction* btLoadNewWin = nullptr;
  QAction* btPrint = nullptr;
  QAction* btSmooth = nullptr;
  QAction* btFullSize = nullptr;
  QAction* btFitWidth = nullptr;
  QAction* btFitHeight = nullptr;
  QAction* btZoom = nullptr;
  QAction* btFirst = nullptr;
  QAction* btPrior = nullptr;
  QAction* btNext = nullptr;
  QAction* btLast = nullptr;
  QAction* btRegister = nullptr;
  QAction* btAbout = nullptr;
  QAction* btExit = nullptr;
  QAction* btSSWin = nullptr;
  QAction* btHidePages = nullptr;
  QAction* btFullScreen = nullptr;
  QAction* btShowHistory = nullptr;
  QAction* btBookmark = nullptr;
  QAction* btRot90 = nullptr;
  QAction* btRot270 = nullptr;
  QAction* btFlipH = nullptr;
  QAction* btFlipV = nullptr;
  QAction* btAutoScroll = nullptr;
  QAction* ToolButton18 = nullptr;
  QAction* btCompress = nullptr;
  QAction* btVec = nullptr;
  QAction* btBmp = nullptr;
  QAction* btLnf = nullptr;
  QAction* btVecHelp = nullptr;

  // Menu items that other commands keep in step.
  QAction* AntiAliasSmooth1 = nullptr;
  QAction* AutoScroll1 = nullptr;
  QAction* AutoScroll2 = nullptr;
  QAction* FullScreen1 = nullptr;
  QAction* Escapefullscreenmode1 = nullptr;
  QAction* N7 = nullptr;
  QAction* FullSize1 = nullptr;
  QAction* Fitwidth1 = nullptr;
  QAction* FitHeight1 = nullptr;
  QAction* Zoom1 = nullptr;
  QAction* RememberPlace1 = nullptr;
  QAction* Thumbnails1 = nullptr;
  QAction* PageOnly1 = nullptr;
  QAction* Night1 = nullptr;
  QAction* SinglePage1 = nullptr;
  QAction* Continuous1 = nullptr;
  QAction* Spread1 = nullptr;
  QAction* CoverAlone1 = nullptr;
  QAction* RightToLeft1 = nullptr;
  QAction* TrimMargins1 = nullptr;
  // File › the last books read, filled each time it opens.
  QMenu* RecentBooks1 = nullptr;

  // The outside decoder window; it holds the live decoder control.
  TfmExt* fmExt = nullptr;

  std::unique_ptr<RegsConfigure> settings_;
  // Every stroke tool of this run shares it: the stroke-order reminder is
  // asked once per run.
  stroke::StrokeSession strokeSession_;
  // The page view's commands: zoom, smoothing, orientation, colours.
  std::unique_ptr<ViewCommands> viewCommands_;
  // The commands on the open book: compress, export, bookmarks.
  std::unique_ptr<BookCommands> bookCommands_;
  // Where the reader stopped in each book, and the last books read.
  PlaceKeeper* placeKeeper_ = nullptr;
  // The bookmark list that trHistory shows.
  BookmarkList* bookmarks_ = nullptr;
  AutoScroll* autoScroll_ = nullptr;
  FullScreenModes* fullScreen_ = nullptr;
  // Finding and copying the pages' text; its bar takes its own keys.
  std::unique_ptr<FindCommands> findCommands_;
  PageThumbnails* pageThumbnails_ = nullptr;
  QString pathDelimiter_;
  QList<QLabel*> sbInfoPanels_;
  // Closing for the end of the session: nothing may wait for the user.
  bool closingQuietly_ = false;

  // What the full screens do to the window's parts (FullScreenModes decides).
  void showFullScreenState();
  void hideAroundPage();
  void showAroundPage();
  void setPageAlone(bool on);
  // The parts the full screen that shows only the page hid.
  QList<QPointer<QWidget>> hiddenForPageOnly_;
};

}  // namespace zelk
