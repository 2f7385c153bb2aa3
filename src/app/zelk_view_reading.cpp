// The main window's reading commands: page turns, scrolling, keys and the
// wheel, auto-scroll, hiding the page list, full screen, the one-second
// timer, bookmarks, printing, new windows, web links and the file
// association. The rules live in navigation, auto_scroll, full_screen_modes,
// bookmark_list, print_page and the platform's shell; these handlers read
// their senders and call them.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWheelEvent>

#include "app/book_commands.h"
#include "app/bookmark_tree.h"
#include "app/full_screen_modes.h"
#include "app/navigation.h"
#include "app/page_list.h"
#include "app/page_view.h"
#include "app/print_page.h"
#include "app/shell_commands.h"
#include "app/zelk_view.h"
#include "books/bookmarks.h"
#include "platform/configure_settings.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "reading/auto_scroll.h"
#include "reading/bookmark_list.h"

namespace zelk {
namespace {

constexpr const char* kInvalidNumberText = QT_TRANSLATE_NOOP("zelk::TZelkView", "无效数字!");
constexpr QSize kHistorySize{250, 300};

// A control that takes typed text: a typed Backspace still reaches it.
bool TakesTypedText(const QWidget* widget) {
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// The four project buttons' image rotation: one step now and one every
// 500 ms, on the window's own timer, so the window never stops answering.
// It frees itself when done, and at most one runs at a time.
class ButtonAnimation : public QObject {
 public:
  static constexpr const char* kName = "TAniThread";

  ButtonAnimation(QObject* parent, std::array<QAction*, 4> buttons) : QObject(parent) {
    setObjectName(QString::fromLatin1(kName));
    for (size_t i = 0; i < buttons.size(); ++i) {
      buttons_[i] = buttons[i];
      icons_[i] = buttons[i]->icon();
    }
    step();
    timer_.setInterval(kAnimationStepMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { step(); });
    timer_.start();
  }

 private:
  void step() {
    if (steps_ == kAnimationSteps) {
      // The pause after the last rotation is over.
      timer_.stop();
      deleteLater();
      return;
    }
    images_ = RotateProjectButtonImages(images_);
    for (size_t i = 0; i < buttons_.size(); ++i) {
      if (buttons_[i]) buttons_[i]->setIcon(icons_[static_cast<size_t>(images_[i])]);
    }
    ++steps_;
  }

  std::array<QPointer<QAction>, 4> buttons_;
  std::array<QIcon, 4> icons_;
  ProjectButtonImages images_ = {0, 1, 2, 3};
  int steps_ = 0;
  QTimer timer_;
};

}  // namespace

// ---- Page turns and scrolling ----

void TZelkView::btFirstClick(QObject* sender) {
  reading_.turn(TagOf(sender));
}

void TZelkView::ScrollDown1Click(QObject*) {
  // The continuous layout scrolls on through the pages.
  if (scBookPanel->layout() == PageLayoutKind::Continuous) {
    scrollScreen(1);
    return;
  }
  QScrollBar* bar = scBookPanel->verticalScrollBar();
  const ScreenStep step =
      ScrollDownStep({bar->value(), bar->maximum(), scBookPanel->viewport()->height()},
                     scBookPanel->zoomMode() == ZoomMode::FitHeight);
  if (step.turnTag) {
    reading_.turn(*step.turnTag);
  } else {
    bar->setValue(step.position);
  }
}

void TZelkView::ScrollUp1Click(QObject*) {
  if (scBookPanel->layout() == PageLayoutKind::Continuous) {
    scrollScreen(-1);
    return;
  }
  QScrollBar* bar = scBookPanel->verticalScrollBar();
  const ScreenStep step =
      ScrollUpStep({bar->value(), bar->maximum(), scBookPanel->viewport()->height()});
  if (step.turnTag) {
    reading_.turn(*step.turnTag);
    if (step.toBottomAfterTurn) bar->setValue(bar->maximum());
  } else {
    bar->setValue(step.position);
  }
}

bool TZelkView::imPDGImageKeyDown(QKeyEvent* event) {
  // A control that keeps a shortcut's key for itself (Ctrl+V in the speed
  // edit) gets the key instead of the shortcut; the window's commands come
  // first, so the command runs here.
  const QKeySequence pressed(event->keyCombination());
  QList<QAction*> active = actions();
  for (QAction* item : menuBar()->actions()) {
    if (QMenu* menu = item->menu()) active += menu->actions();
  }
  for (QAction* action : active) {
    if (action->shortcut().isEmpty() || action->shortcut() != pressed) continue;
    // A combination bound to a command is that command's, even while it is
    // disabled; the key table below goes by the key alone.
    if (!action->isEnabled()) return false;
    action->trigger();
    return true;
  }

  QScrollBar* vertical = scBookPanel->verticalScrollBar();
  QScrollBar* horizontal = scBookPanel->horizontalScrollBar();
  switch (KeyActionFor(event->key())) {
    case KeyAction::None:
      return false;
    case KeyAction::TurnBack:
      // In an edit field Backspace edits the field and turns nothing.
      if (event->key() == Qt::Key_Backspace && TakesTypedText(QApplication::focusWidget()))
        return false;
      // The continuous layout reads on by screens across the pages.
      if (scBookPanel->layout() == PageLayoutKind::Continuous) {
        scrollScreen(-1);
      } else {
        reading_.turn(kTurnPrevious);
      }
      return true;
    case KeyAction::TurnForward:
      if (scBookPanel->layout() == PageLayoutKind::Continuous) {
        scrollScreen(1);
      } else {
        reading_.turn(kTurnNext);
      }
      return true;
    case KeyAction::ScreenDown:
      ScrollDown1Click(nullptr);
      return true;
    case KeyAction::BottomRight:
      horizontal->setValue(horizontal->maximum());
      vertical->setValue(vertical->maximum());
      return true;
    case KeyAction::TopLeft:
      horizontal->setValue(0);
      vertical->setValue(0);
      return true;
    case KeyAction::LineUp:
      vertical->setValue(vertical->value() - kLineStep);
      return true;
    case KeyAction::LineDown:
      vertical->setValue(vertical->value() + kLineStep);
      return true;
  }
  return false;
}

bool TZelkView::FormMouseWheelDown(QWheelEvent*) {
  if (property("tag").toInt() != 1) return false;
  QScrollBar* bar = scBookPanel->verticalScrollBar();
  bar->setValue(bar->value() + kWheelStep);
  return true;
}

bool TZelkView::FormMouseWheelUp(QWheelEvent*) {
  if (property("tag").toInt() != 1) return false;
  QScrollBar* bar = scBookPanel->verticalScrollBar();
  bar->setValue(bar->value() - kWheelStep);
  return true;
}

// ---- Auto-scroll ----

void TZelkView::setAutoScrollMarks(bool on) {
  btAutoScroll->setChecked(on);
  AutoScroll1->setChecked(on);
  AutoScroll2->setChecked(on);
}

void TZelkView::btAutoScrollClick(QObject*) {
  autoScroll_->toggle(edSpeed->value(), [this](int kept) {
    edSpeed->setValue(kept);
    dialogs().inform(this, tr(kInvalidNumberText));
  });
}

void TZelkView::AutoScroll1Click(QObject* sender) {
  btAutoScrollClick(sender);
}

void TZelkView::edSpeedChange(QObject*) {
  autoScroll_->stop();
  settings().Interval = edSpeed->value();
}

void TZelkView::tmAutoScTimer(QObject*) {
  autoScroll_->tick();
}

// ---- Page list, full screen, the one-second timer ----

void TZelkView::btHidePagesClick(QObject*) {
  const bool down = !btHidePages->isChecked();
  btHidePages->setChecked(down);
  lsFileList->setVisible(!down);
  Splitter1Moved(nullptr);
}

void TZelkView::btFullScreenClick(QObject*) {
  fullScreen_->toggleFullScreen();
}

void TZelkView::FullScreen1Click(QObject* sender) {
  btFullScreenClick(sender);
}

void TZelkView::Escapefullscreenmode1Click(QObject*) {
  fullScreen_->escape();
}

void TZelkView::PageOnly1Click(QObject*) {
  fullScreen_->setPageOnly(!fullScreen_->pageOnly());
}

void TZelkView::showFullScreenState() {
  btFullScreen->setChecked(fullScreen_->fullScreen());
  FullScreen1->setChecked(fullScreen_->fullScreen());
  PageOnly1->setChecked(fullScreen_->pageOnly());
  // Esc and its pop-up item serve whichever full screen is on.
  const bool escape = fullScreen_->escapeEnabled();
  Escapefullscreenmode1->setEnabled(escape);
  Escapefullscreenmode1->setVisible(escape);
  N7->setVisible(escape);
}

void TZelkView::hideAroundPage() {
  hiddenForPageOnly_.clear();
  QList<QWidget*> parts{menuBar(), lsFileList, sbInfo};
  for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) parts.append(bar);
  for (QWidget* part : parts) {
    if (part->isHidden()) continue;
    part->hide();
    hiddenForPageOnly_.append(part);
  }
}

void TZelkView::showAroundPage() {
  for (const QPointer<QWidget>& part : std::as_const(hiddenForPageOnly_))
    if (part) part->show();
  hiddenForPageOnly_.clear();
}

void TZelkView::setPageAlone(bool on) {
  if (on) {
    scBookPanel->setFullScreenSurround(true);
    scBookPanel->setPointerTracking(true);
  } else {
    scBookPanel->setPointerHidden(false);
    scBookPanel->setPointerTracking(false);
    scBookPanel->setFullScreenSurround(false);
  }
}

void TZelkView::Timer1Timer(QObject*) {
  showClock();
  qint32 counter = btVec->property("tag").toInt();
  const bool animate = AdvanceAnimationCounter(counter);
  btVec->setProperty("tag", counter);
  if (animate && !findChild<QObject*>(QString::fromLatin1(ButtonAnimation::kName),
                                      Qt::FindDirectChildrenOnly)) {
    new ButtonAnimation(this, {btVec, btBmp, btLnf, btVecHelp});
  }
}

// ---- Bookmarks ----

void TZelkView::LoadBookmarks() {
  bookmarks_->load(settings());
}

void TZelkView::SaveBookmarks() {
  bookmarks_->save(settings());
}

void TZelkView::ReleaseBookmarkData() {
  // The bookmark list owns its paths.
}

void TZelkView::btBookmarkClick(QObject*) {
  bookCommands_->addBookmark(*bookmarks_);
}

void TZelkView::btShowHistoryClick(QObject*) {
  int left = 0;
  if (QWidget* button = ToolBar2->widgetForAction(btShowHistory)) {
    left = button->mapTo(this, QPoint(0, 0)).x();
  }
  const int top = scBookPanel->mapTo(this, QPoint(0, 0)).y();
  trHistory->setGeometry(QRect(QPoint(left, top), kHistorySize));
  trHistory->show();
  trHistory->raise();
}

void TZelkView::trHistoryMouseDown(QMouseEvent* event) {
  QTreeWidgetItem* item = trHistory->itemAt(event->position().toPoint());
  if (!item) {
    trHistory->hide();
    return;
  }
  const BookmarkPlace place = LocateBookmark(BookmarkPath(*item));
  switch (place.kind) {
    case BookmarkPlace::Kind::None:
      break;
    case BookmarkPlace::Kind::PageFile:
      OpenPageFile(place.path);
      break;
    case BookmarkPlace::Kind::BookPage:
      openBookPage(place.path, place.bookKind, place.pageName);
      break;
  }
}

void TZelkView::openBookPage(const QString& location, BookKind kind, const QString& pageName) {
  if (kind == BookKind::Tiff)
    ListTiffBook(location);
  else
    ListZipBook(location);
  // The book could not be listed; it has said why.
  if (reading_.location() != location || reading_.kind() != kind) return;
  const QString page = location + pathDelimiter() + pageName;
  LoadPageFile(page, false);
  SelectPageRow(page);
}

void TZelkView::trHistoryClick(QObject*) {
  trHistory->releaseMouse();
  trHistory->hide();
}

// ---- Printing ----

void TZelkView::btPrintClick(QObject*) {
  PrintShownPage(this, scBookPanel->pageImage(), WindowPrinter(*this));
}

// ---- New windows, web links, the file association ----

void TZelkView::btNewWinClick(QObject*) {
  startViewerCopy();
}

void TZelkView::btLoadNewWinClick(QObject*) {
  // The open dialog as the open commands last left it.
  const QString path = RunOpenDialog();
  if (!path.isEmpty()) startViewerCopy(path);
}

void TZelkView::btBmpClick(QObject* sender) {
  if (const std::optional<QUrl> link = lanfuLink(TagOf(sender))) openWebLink(*link);
}

void TZelkView::VisitZelkViewhomepage1Click(QObject* sender) {
  if (const std::optional<QUrl> link = viewerLink(TagOf(sender))) openWebLink(*link);
}

void TZelkView::btRegisterClick(QObject*) {
  AskAndAssociatePdgFiles(this);
}

}  // namespace zelk
