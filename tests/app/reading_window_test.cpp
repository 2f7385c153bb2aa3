/*
 * Tests the main reading window on a book of shaded test pages. Covered are turning and scrolling
 * at the ends of a book, the keys and the wheel, auto scroll, full screen, bookmarks kept across
 * restarts, printing, new windows, web links and the file-association question. Each test writes a
 * book with writeBook, opens a TZelkView, and fires commands by their object names or calls their
 * handlers directly. It then checks the page file the reading state holds, the selected row of the
 * page list, and the vertical scroll bar. Dialogs are scripted: an answer is queued on dialogs_
 * before the command that asks, and dialogs_ records each dialog shown and each message. A restart
 * is modelled by closing and destroying one window and building another, so only QSettings carries
 * state between them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <memory>

#include "app/bookmark_tree.h"
#include "app/page_view.h"
#include "app/print_page.h"
#include "app/zelk_view.h"
#include "books/zip_writer.h"
#include "page_writers.h"
#include "platform/configure_settings.h"
#include "platform/shell.h"
#include "shaded_book.h"
#include "testkit/event_waits.h"
#include "testkit/qt_printers.h"
#include "testkit/scripted_dialogs.h"
#include "testkit/unreadable_bookmarks.h"
#include "url_catcher.h"

namespace zelk {
namespace {

// The window on a book of shaded pages.
class ReadingWindow : public test::ShadedBookTest {
 protected:
  // Opens the window on the given page, then lays the page out at full size once the view has its
  // real size; the tests that expect a scroll bar maximum above zero rely on this step.
  std::unique_ptr<TZelkView> openOn(int page) {
    auto view = openShown(page);
    // The page view takes its size once shown; lay the page out for it.
    view->btFullSizeClick(nullptr);
    return view;
  }

  // The file name held by the reading state, not what is painted; it stays unchanged when a turn
  // past either end only clears the selection.
  static QString shown(const TZelkView& view) { return view.reading().pageInfo().fileName; }
  // Index of the first selected top-level row of the page list, or -1 when nothing is selected,
  // which is the state the window enters after running past either end of the book.
  static int selectedRow(const TZelkView& view) {
    const QList<QTreeWidgetItem*> rows = view.control<QTreeWidget>("lsFileList")->selectedItems();
    return rows.isEmpty()
               ? -1
               : view.control<QTreeWidget>("lsFileList")->indexOfTopLevelItem(rows.first());
  }
  // The page view's vertical scroll bar; its value is the scroll position in pixels that the
  // scrolling tests compare.
  static QScrollBar* vbar(const TZelkView& view) {
    return view.control<PageView>("scBookPanel")->verticalScrollBar();
  }
};

// Finds an item by its visible captions, searching one level deep in each top menu of the menu bar
// whose text matches exactly; submenus are not searched. Returns nullptr when nothing matches.
QAction* menuItem(const TZelkView& view, const QString& menuCaption, const QString& caption) {
  for (QAction* top : view.menuBar()->actions()) {
    if (top->text() != menuCaption || !top->menu()) continue;
    for (QAction* item : top->menu()->actions()) {
      if (item->text() == caption) return item;
    }
  }
  return nullptr;
}

// Forward from the last page takes two steps: the first clears the selection and leaves page 3 on
// screen, the second wraps round to row 0.
TEST_F(ReadingWindow, ForwardPastTheLastPageClearsThenShowsTheFirst) {
  writeBook(3);
  auto view = openOn(3);
  ASSERT_EQ(shown(*view), pageName(3));
  ASSERT_EQ(selectedRow(*view), 2);

  // First turn past the end: no row selected, and the page shown does not change.
  view->command("btNext")->trigger();
  EXPECT_EQ(selectedRow(*view), -1);
  EXPECT_EQ(shown(*view), pageName(3));  // the page stays on screen
  view->command("btNext")->trigger();
  EXPECT_EQ(selectedRow(*view), 0);
  EXPECT_EQ(shown(*view), pageName(1));

  view->command("btLast")->trigger();
  EXPECT_EQ(shown(*view), pageName(3));
  view->command("btPrior")->trigger();
  EXPECT_EQ(shown(*view), pageName(2));
  view->command("btFirst")->trigger();
  EXPECT_EQ(shown(*view), pageName(1));
  // Backward from the first page clears the selection in the same way forward from the last does.
  view->command("btPrior")->trigger();
  EXPECT_EQ(selectedRow(*view), -1);
}

// The Navigate menu's items are found by their exact captions. Each one moves the same way as the
// toolbar command of the same meaning: last, prior, first, next.
TEST_F(ReadingWindow, NavigateMenuItemsTurnLikeTheToolbar) {
  writeBook(3);
  auto view = openOn(2);
  const QString navigate = QStringLiteral("浏览");
  menuItem(*view, navigate, QStringLiteral("最后一页"))->trigger();
  EXPECT_EQ(shown(*view), pageName(3));
  menuItem(*view, navigate, QStringLiteral("前一页"))->trigger();
  EXPECT_EQ(shown(*view), pageName(2));
  menuItem(*view, navigate, QStringLiteral("第一页"))->trigger();
  EXPECT_EQ(shown(*view), pageName(1));
  menuItem(*view, navigate, QStringLiteral("下一页"))->trigger();
  EXPECT_EQ(shown(*view), pageName(2));
}

// In a one-page book every turn command, a scroll down at the page bottom and an auto-scroll tick
// all leave row 0 selected.
TEST_F(ReadingWindow, OnePageBookTurnsNothing) {
  writeBook(1);
  auto view = openOn(1);
  for (QAction* a : {view->command("btNext"), view->command("btPrior"), view->command("btFirst"),
                     view->command("btLast")})
    a->trigger();
  EXPECT_EQ(selectedRow(*view), 0);
  // Put the bar at its bottom, so that a scroll down or an auto-scroll tick would turn the page if
  // there were another page to turn to.
  vbar(*view)->setValue(vbar(*view)->maximum());
  view->ScrollDown1Click(nullptr);
  view->tmAutoScTimer(view->control<QTimer>("tmAutoSc"));
  EXPECT_EQ(selectedRow(*view), 0);
}

// A scroll down moves by the viewport height less 30 pixels; for example, a 600-pixel viewport
// gives 570. At the bottom it turns to the next page. In fit height the page has no room to
// scroll, so every scroll down turns.
TEST_F(ReadingWindow, SpaceScrollsByScreensThenTurnsAndAlwaysTurnsInFitHeight) {
  writeBook(3);
  auto view = openOn(1);
  QScrollBar* bar = vbar(*view);
  ASSERT_GT(bar->maximum(), 0);
  const int screen = view->control<PageView>("scBookPanel")->viewport()->height();
  view->ScrollDown1Click(nullptr);
  // One step from the top lands exactly at screen - 30, so the new screen keeps 30 pixels of
  // overlap with the one before.
  EXPECT_EQ(bar->value(), screen - 30);
  bar->setValue(bar->maximum());
  view->ScrollDown1Click(nullptr);
  EXPECT_EQ(shown(*view), pageName(2));

  view->command("btFitHeight")->trigger();
  ASSERT_TRUE(view->command("btFitHeight")->isChecked());
  // With fit height checked, scroll down turns straight from page 2 to page 3.
  view->ScrollDown1Click(nullptr);
  EXPECT_EQ(shown(*view), pageName(3));
}

// Scrolling up at the top of a page shows the page before, positioned at its bottom, so reading
// continues backwards without a jump.
TEST_F(ReadingWindow, ScrollUpAtTheTopShowsThePageBeforeAtItsBottom) {
  writeBook(5);
  auto view = openOn(5);
  QScrollBar* bar = vbar(*view);
  ASSERT_EQ(bar->value(), 0);
  view->ScrollUp1Click(nullptr);
  EXPECT_EQ(shown(*view), pageName(4));
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());

  // Up by a screen less 30, as down does.
  const int screen = view->control<PageView>("scBookPanel")->viewport()->height();
  // From the bottom, a scroll up moves by the same screen less 30 pixels as a scroll down.
  view->ScrollUp1Click(nullptr);
  EXPECT_EQ(bar->value(), bar->maximum() - (screen - 30));
}

// Each auto-scroll tick moves the page one pixel. At the bottom of the last page, one tick clears
// the selection and the next shows the first page, as the Next command does.
TEST_F(ReadingWindow, AutoScrollAtTheLastPagesBottomClearsThenShowsTheFirst) {
  writeBook(3);
  auto view = openOn(3);
  QScrollBar* bar = vbar(*view);
  view->tmAutoScTimer(view->control<QTimer>("tmAutoSc"));
  EXPECT_EQ(bar->value(), 1);  // a pixel a tick
  bar->setValue(bar->maximum());
  // At the bottom of the last page this tick has nothing left to scroll, so it clears the
  // selection.
  view->tmAutoScTimer(view->control<QTimer>("tmAutoSc"));
  EXPECT_EQ(selectedRow(*view), -1);
  view->tmAutoScTimer(view->control<QTimer>("tmAutoSc"));
  EXPECT_EQ(shown(*view), pageName(1));
}

// The speed spin box gives the timer interval in milliseconds. Three checkable commands, the
// button and two menu items, must stay in step. A speed change while auto scroll runs stops it and
// stores the new value in the settings.
TEST_F(ReadingWindow, AutoScrollSwitchesAndASpeedChangeStopsItAndIsStored) {
  writeBook(2);
  auto view = openOn(1);
  // Set before switching on, so the timer starts with an interval of 50 ms.
  view->control<QSpinBox>("edSpeed")->setValue(50);
  view->command("btAutoScroll")->trigger();
  EXPECT_TRUE(view->command("btAutoScroll")->isChecked());
  EXPECT_TRUE(view->command("AutoScroll1")->isChecked());
  EXPECT_TRUE(view->command("AutoScroll2")->isChecked());
  EXPECT_TRUE(view->control<QTimer>("tmAutoSc")->isActive());
  EXPECT_EQ(view->control<QTimer>("tmAutoSc")->interval(), 50);
  // The timer moves the page.
  EXPECT_TRUE(QTest::qWaitFor([&] { return vbar(*view)->value() > 0; }, 5000));

  view->control<QSpinBox>("edSpeed")->setValue(120);
  EXPECT_FALSE(view->command("btAutoScroll")->isChecked());
  EXPECT_FALSE(view->command("AutoScroll1")->isChecked());
  EXPECT_FALSE(view->command("AutoScroll2")->isChecked());
  EXPECT_FALSE(view->control<QTimer>("tmAutoSc")->isActive());
  EXPECT_EQ(view->settings().Interval, 120);

  // The menu item toggles once; speed 0 leaves the button down and the timer idle.
  view->control<QSpinBox>("edSpeed")->setValue(0);
  view->command("AutoScroll1")->trigger();
  EXPECT_TRUE(view->command("btAutoScroll")->isChecked());
  EXPECT_TRUE(view->command("AutoScroll1")->isChecked());
  EXPECT_FALSE(view->control<QTimer>("tmAutoSc")->isActive());
  view->command("AutoScroll1")->trigger();
  EXPECT_FALSE(view->command("btAutoScroll")->isChecked());
  // None of these steps may show a message box.
  EXPECT_TRUE(dialogs_->messages().isEmpty());
}

// With the speed edit focused, editing keys go to the field, while page keys still reach the
// window: Ctrl+V, PageUp and PageDown turn the page, and Down, Up, End and Home scroll it.
TEST_F(ReadingWindow, KeysReachTheWindowBeforeTheSpeedEdit) {
  writeBook(3);
  auto view = openOn(2);
  QApplication::setActiveWindow(view.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  view->control<QSpinBox>("edSpeed")->setFocus();
  const auto inSpeedEdit = [&] {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == view->control<QSpinBox>("edSpeed") ||
                     view->control<QSpinBox>("edSpeed")->isAncestorOf(focus));
  };
  ASSERT_TRUE(QTest::qWaitFor(inSpeedEdit));

  QWidget* focus = QApplication::focusWidget();

  // Backspace edits the speed and turns nothing; the speed stored at exit
  // is what the field then holds, not a side effect of a page turn.
  ASSERT_EQ(view->control<QSpinBox>("edSpeed")->text(), QStringLiteral("100"));
  auto* field = view->control<QSpinBox>("edSpeed")->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  // With no selection and the cursor after the third digit, Backspace removes only the last digit:
  // "100" becomes "10", and typing 0 gives "100" again.
  field->deselect();
  field->setCursorPosition(3);
  // The page must not change, because Backspace belongs to the field while it has the focus.
  QTest::keyClick(focus, Qt::Key_Backspace);
  EXPECT_EQ(shown(*view), pageName(2));
  EXPECT_EQ(view->control<QSpinBox>("edSpeed")->text(), QStringLiteral("10"));
  QTest::keyClick(focus, Qt::Key_0);
  EXPECT_EQ(view->control<QSpinBox>("edSpeed")->text(), QStringLiteral("100"));
  // Ctrl+V turns to the next page here; it does not paste into the field.
  QTest::keySequence(focus, QKeySequence(QStringLiteral("Ctrl+V")));
  EXPECT_EQ(shown(*view), pageName(3));
  QTest::keyClick(focus, Qt::Key_PageUp);
  EXPECT_EQ(shown(*view), pageName(2));
  QTest::keyClick(focus, Qt::Key_PageDown);
  EXPECT_EQ(shown(*view), pageName(3));
  QTest::keyClick(focus, Qt::Key_PageUp);
  EXPECT_EQ(shown(*view), pageName(2));

  // Down and Up scroll by 10 pixels, End goes to the maximum and Home to 0.
  QTest::keyClick(focus, Qt::Key_Down);
  EXPECT_EQ(vbar(*view)->value(), 10);
  QTest::keyClick(focus, Qt::Key_End);
  EXPECT_EQ(vbar(*view)->value(), vbar(*view)->maximum());
  QTest::keyClick(focus, Qt::Key_Up);
  EXPECT_EQ(vbar(*view)->value(), vbar(*view)->maximum() - 10);
  QTest::keyClick(focus, Qt::Key_Home);
  EXPECT_EQ(vbar(*view)->value(), 0);
}

// The key table goes by the key whatever the modifiers, except where a
// command owns the combination (Shift+Space scrolls up); Backspace turns
// back wherever no edit field has the focus.
TEST_F(ReadingWindow, TableKeysWorkWithModifiersUnlessACommandOwnsTheCombination) {
  // The same keys are sent with modifiers while the page list has the focus; a table key works
  // whatever the modifiers, unless a command owns that combination.
  writeBook(3);
  auto view = openOn(1);
  QApplication::setActiveWindow(view.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  view->control<QTreeWidget>("lsFileList")->setFocus();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return QApplication::focusWidget() == view->control<QTreeWidget>("lsFileList"); }));
  QWidget* focus = view->control<QTreeWidget>("lsFileList");

  // Shift+PageDown and Shift+Return both turn forward, from 1 to 2 and then from 2 to 3.
  QTest::keyClick(focus, Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(shown(*view), pageName(2));
  QTest::keyClick(focus, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(shown(*view), pageName(3));
  // Backspace turns back, because the list is not an edit field.
  QTest::keyClick(focus, Qt::Key_Backspace);
  EXPECT_EQ(shown(*view), pageName(2));
  QTest::keyClick(focus, Qt::Key_PageUp, Qt::AltModifier);
  EXPECT_EQ(shown(*view), pageName(1));

  QTest::keyClick(focus, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(vbar(*view)->value(), vbar(*view)->maximum());
  QTest::keyClick(focus, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(vbar(*view)->value(), 0);
  QTest::keyClick(focus, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(vbar(*view)->value(), 10);

  // Shift+Space is the scroll-up command, not the table's screen down.
  QTest::keyClick(focus, Qt::Key_End);
  // The bottom position is taken first, so the check can tell a scroll up apart from the table's
  // screen down.
  const int bottom = vbar(*view)->value();
  QTest::keyClick(focus, Qt::Key_Space, Qt::ShiftModifier);
  // Shift+Space scrolls up within page 1 and turns no page.
  EXPECT_LT(vbar(*view)->value(), bottom);
  EXPECT_EQ(shown(*view), pageName(1));
}

// The wheel handlers act only when the window's tag property is 1, meaning the pointer is over the
// image. Each wheel step moves the page 20 pixels and returns true. With tag 0 the handler returns
// false and leaves the page where it is.
TEST_F(ReadingWindow, WheelScrollsThePageOnlyOverTheImage) {
  writeBook(2);
  auto view = openOn(1);
  view->setProperty("tag", 1);
  EXPECT_TRUE(view->FormMouseWheelDown(nullptr));
  EXPECT_TRUE(view->FormMouseWheelDown(nullptr));
  EXPECT_EQ(vbar(*view)->value(), 40);
  EXPECT_TRUE(view->FormMouseWheelUp(nullptr));
  EXPECT_EQ(vbar(*view)->value(), 20);
  view->setProperty("tag", 0);
  EXPECT_FALSE(view->FormMouseWheelDown(nullptr));
  EXPECT_EQ(vbar(*view)->value(), 20);
}

// Enter and leave events on the page image set the window's tag to 1 and back to 0; this is the
// value the wheel handlers read.
TEST_F(ReadingWindow, PointerOverThePageImageSetsTheWindowsTag) {
  writeBook(1);
  auto view = openOn(1);
  QWidget* image = view->control<PageView>("scBookPanel")->imPDGImage;
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(image, &enter);
  EXPECT_EQ(view->property("tag").toInt(), 1);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(image, &leave);
  EXPECT_EQ(view->property("tag").toInt(), 0);
}

// Runs on a window with no book. Escape is enabled only while the window is full screen. The N7
// item is visible only then, and both tool bars are hidden.
TEST_F(ReadingWindow, FullScreenAndEscape) {
  auto view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")});
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  QApplication::setActiveWindow(view.get());
  EXPECT_FALSE(view->command("Escapefullscreenmode1")->isEnabled());

  view->command("btFullScreen")->trigger();
  EXPECT_TRUE(view->isFullScreen());
  EXPECT_TRUE(view->command("btFullScreen")->isChecked());
  EXPECT_TRUE(view->command("FullScreen1")->isChecked());
  EXPECT_TRUE(view->command("Escapefullscreenmode1")->isEnabled());
  EXPECT_TRUE(view->command("Escapefullscreenmode1")->isVisible());
  EXPECT_TRUE(view->command("N7")->isVisible());
  EXPECT_FALSE(view->control<QToolBar>("ToolBar1")->isVisible());
  EXPECT_FALSE(view->control<QToolBar>("ToolBar2")->isVisible());

  // Escape undoes everything the full screen command changed: the window state, both check marks,
  // the Escape command and N7, and the tool bars.
  QTest::keyClick(view.get(), Qt::Key_Escape);
  EXPECT_FALSE(view->isFullScreen());
  EXPECT_FALSE(view->command("btFullScreen")->isChecked());
  EXPECT_FALSE(view->command("FullScreen1")->isChecked());
  EXPECT_FALSE(view->command("Escapefullscreenmode1")->isEnabled());
  EXPECT_FALSE(view->command("N7")->isVisible());
  EXPECT_TRUE(view->control<QToolBar>("ToolBar1")->isVisible());

  // From a maximised window, back to a normal one.
  view->showMaximized();
  view->command("FullScreen1")->trigger();
  view->command("FullScreen1")->trigger();
  EXPECT_FALSE(view->isMaximized());
  EXPECT_FALSE(view->isFullScreen());
}

// The page list hides while the checkable command is down and shows again when it is toggled back.
TEST_F(ReadingWindow, HidingThePageList) {
  auto view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")});
  view->show();
  view->command("btHidePages")->trigger();
  EXPECT_TRUE(view->command("btHidePages")->isChecked());
  EXPECT_FALSE(view->control<QTreeWidget>("lsFileList")->isVisible());
  view->command("btHidePages")->trigger();
  EXPECT_TRUE(view->control<QTreeWidget>("lsFileList")->isVisible());
}

// The first button's tag counts timer ticks. From 299, one tick leaves the icons as they were; the
// next tick reaches 301 and rotates them at once. Button 0 gets button 1's icon and button 3 gets
// button 0's. The rest runs on a child object named TAniThread. Once it is gone, every icon is
// restored, at least a second after the start.
TEST_F(ReadingWindow, ButtonAnimationRunsOnATimerAndEveryButtonGetsItsImageBack) {
  auto view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")});
  QAction* const buttons[] = {view->command("btVec"), view->command("btBmp"),
                              view->command("btLnf"), view->command("btVecHelp")};
  // Icons are compared by their cache keys, so two icons count as the same only when they share
  // data.
  const auto key = [](QAction* a) { return a->icon().cacheKey(); };
  const qint64 before[] = {key(buttons[0]), key(buttons[1]), key(buttons[2]), key(buttons[3])};

  view->command("btVec")->setProperty("tag", 299);
  view->Timer1Timer(view->control<QTimer>("Timer1"));
  EXPECT_EQ(key(buttons[0]), before[0]);  // 299 to 300: nothing yet
  view->Timer1Timer(view->control<QTimer>("Timer1"));
  EXPECT_EQ(view->command("btVec")->property("tag").toInt(), 301);
  // The first rotation at once, and the handler has returned.
  EXPECT_EQ(key(buttons[0]), before[1]);
  EXPECT_EQ(key(buttons[3]), before[0]);
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return key(buttons[0]) == before[2]; }, 3000));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !view->findChild<QObject*>(QStringLiteral("TAniThread")); }, 5000));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(key(buttons[i]), before[i]) << i;
  EXPECT_GE(clock.elapsed(), 1000);
}

// The name dialog is filled in with the title and the file name. A name queued with a leading
// blank comes back after the restart as the child of the bookmark before it. Cancelling (nullopt)
// or giving an empty name adds nothing.
TEST_F(ReadingWindow, BookmarksSurviveARestartAndOpenTheirPage) {
  writeBook(3);
  {
    auto view = openOn(2);
    // No book information: the title reads "Unknown".
    dialogs_->queueText(QStringLiteral("Unknown[000002.pdg]"));
    view->command("btBookmark")->trigger();
    view->command("btLast")->trigger();
    dialogs_->queueText(QStringLiteral(" deeper"));
    view->command("btBookmark")->trigger();
    ASSERT_EQ(dialogs_->shown().size(), 2u);
    EXPECT_EQ(dialogs_->shown()[0].kind, test::ScriptedDialogs::Kind::Input);
    EXPECT_EQ(dialogs_->shown()[0].title, QStringLiteral("Input the name for the shortcut"));
    EXPECT_EQ(dialogs_->shown()[0].initial, QStringLiteral("Unknown[000002.pdg]"));
    EXPECT_EQ(dialogs_->shown()[1].initial, QStringLiteral("Unknown[000003.pdg]"));
    // Cancelling or clearing the name adds nothing.
    dialogs_->queueText(std::nullopt);
    view->command("btBookmark")->trigger();
    dialogs_->queueText(QString());
    view->command("btBookmark")->trigger();
    // Two top-level items before the restart; the blank-led name is only nested once the settings
    // are read back.
    EXPECT_EQ(view->control<QTreeWidget>("trHistory")->topLevelItemCount(), 2);
    view->close();
  }
  auto view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")});
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  // The name beginning with a blank comes back as the child of the one before.
  ASSERT_EQ(view->control<QTreeWidget>("trHistory")->topLevelItemCount(), 1);
  QTreeWidgetItem* first = view->control<QTreeWidget>("trHistory")->topLevelItem(0);
  EXPECT_EQ(first->text(0), QStringLiteral("Unknown[000002.pdg]"));
  ASSERT_EQ(first->childCount(), 1);
  EXPECT_EQ(first->child(0)->text(0), QStringLiteral("deeper"));

  view->command("btShowHistory")->trigger();
  ASSERT_TRUE(view->control<QTreeWidget>("trHistory")->isVisible());
  // The bookmark list pops up at a fixed 250 by 300, with its top level with the top of the book
  // panel.
  EXPECT_EQ(view->control<QTreeWidget>("trHistory")->size(), QSize(250, 300));
  EXPECT_EQ(view->control<QTreeWidget>("trHistory")->y(),
            view->control<PageView>("scBookPanel")->mapTo(view.get(), QPoint(0, 0)).y());
  const QRect child = view->control<QTreeWidget>("trHistory")->visualItemRect(first->child(0));
  // A click on the child item opens its page in the book's folder, selects its row and hides the
  // list.
  QTest::mouseClick(view->control<QTreeWidget>("trHistory")->viewport(), Qt::LeftButton, {},
                    child.center());
  EXPECT_EQ(shown(*view), pageName(3));
  EXPECT_EQ(view->reading().pageInfo().folder, book_ + QLatin1Char('/'));
  EXPECT_EQ(selectedRow(*view), 2);
  EXPECT_FALSE(view->control<QTreeWidget>("trHistory")->isVisible());

  // A click on the empty area only hides the list.
  view->command("btShowHistory")->trigger();
  // The point 100, 280 lies below the two rows, so this click hits no item.
  QTest::mouseClick(view->control<QTreeWidget>("trHistory")->viewport(), Qt::LeftButton, {},
                    QPoint(100, 280));
  EXPECT_FALSE(view->control<QTreeWidget>("trHistory")->isVisible());
  EXPECT_EQ(shown(*view), pageName(3));
}

// One half of the stored bookmarks of a kind the settings cannot read (as
// another program may leave it): the list shows less than is stored, and
// closing the window without changing it leaves both halves as they were.
TEST_F(ReadingWindow, BookmarksWithAnUnreadableHalfSurviveAStartAndAStop) {
  // For each stored case, the settings are cleared and the case is written. A window is then built
  // and closed unchanged, and the case is checked to still hold both its halves in the settings.
  for (const test::UnreadableBookmarks& c : test::UnreadableBookmarkCases()) {
    SCOPED_TRACE(c.name);
    {
      QSettings s(RegsConfigure::kOrganization, RegsConfigure::kApplication);
      s.clear();
      c.store(s);
    }
    {
      auto view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")});
      view->close();
    }
    EXPECT_TRUE(c.keptIn(QSettings(RegsConfigure::kOrganization, RegsConfigure::kApplication)));
  }
}

// Packs the three pages into a zip file. Each step of the writer, begin, addFile and finish, must
// report success. A bookmark made on a page inside the zip must reopen the zip and select that
// page after a restart.
TEST_F(ReadingWindow, BookmarkOfAZipPageOpensTheBookAndShowsThePage) {
  writeBook(3);
  const QString zip = dir_.filePath(QStringLiteral("packed book.zip"));
  {
    ZipBookWriter writer(zip);
    ASSERT_TRUE(writer.begin());
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(writer.addFile(pagePath(i), pageName(i)));
    ASSERT_TRUE(writer.finish());
  }
  {
    auto view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")});
    view->show();
    view->OpenPageFile(zip);
    // With no row selected, the first btLast only selects the first page; the second one reaches
    // page 3.
    view->command("btLast")->trigger();  // nothing was selected: the first page
    view->command("btLast")->trigger();
    ASSERT_EQ(shown(*view), pageName(3));
    // The folder of a page inside a zip is the zip's own path followed by a slash.
    ASSERT_EQ(view->reading().pageInfo().folder, zip + QLatin1Char('/'));
    dialogs_->queueText(QStringLiteral("zipped"));
    view->command("btBookmark")->trigger();
    view->close();
  }
  auto view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")});
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  view->command("btShowHistory")->trigger();
  ASSERT_EQ(view->control<QTreeWidget>("trHistory")->topLevelItemCount(), 1);
  const QRect item = view->control<QTreeWidget>("trHistory")
                         ->visualItemRect(view->control<QTreeWidget>("trHistory")->topLevelItem(0));
  QTest::mouseClick(view->control<QTreeWidget>("trHistory")->viewport(), Qt::LeftButton, {},
                    item.center());
  EXPECT_EQ(shown(*view), pageName(3));
  EXPECT_EQ(view->reading().pageInfo().folder, zip + QLatin1Char('/'));
  EXPECT_EQ(selectedRow(*view), 2);
  // Reopening through the bookmark lists all three pages of the zip.
  EXPECT_EQ(view->control<QTreeWidget>("lsFileList")->topLevelItemCount(), 3);
}

// The stored form keeps one bookmark a line, so a page whose file or folder
// name holds a line break (LF or CR) cannot be bookmarked: the command says
// why and adds nothing, and so does a name with a line break. The bookmarks
// before and after come back after a restart, each with its own page.
TEST_F(ReadingWindow, PagesAndNamesWithLineBreaksAreNotBookmarked) {
  // Copies page 1 to three paths with a line break in the file name (LF, then CR) or in the folder
  // name. For each one, the bookmark command shows one message and asks for no name. A name
  // containing LF is refused with a message.
  writeBook(2);
  const QString odd[] = {
      pagePath(1).replace(QStringLiteral("000001"), QStringLiteral("第\n1页")),
      pagePath(1).replace(QStringLiteral("000001"), QStringLiteral("cr\rpage")),
      dir_.filePath(QStringLiteral("two\nlines/000001.pdg")),
  };
  ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("two\nlines"))));
  for (const QString& path : odd) ASSERT_TRUE(QFile::copy(pagePath(1), path));
  {
    auto view = openOn(1);
    dialogs_->queueText(QStringLiteral("before"));
    view->command("btBookmark")->trigger();
    for (const QString& path : odd) {
      SCOPED_TRACE(path.toStdString());
      // Cleared for each path, so the count below covers only the dialogs of this attempt.
      dialogs_->clear();
      view->OpenPageFile(path);
      ASSERT_EQ(view->reading().pageInfo().folder + view->reading().pageInfo().fileName, path);
      dialogs_->queueAnswer(Dialogs::Answer::Ok);
      view->command("btBookmark")->trigger();
      EXPECT_EQ(dialogs_->messages(),
                QStringList{QStringLiteral("此页的文件名或文件夹名含有换行符，无法加入书签。")});
      // The message box is the only dialog recorded; no input dialog was opened.
      EXPECT_EQ(dialogs_->shown().size(), 1u);  // no name asked for
    }
    view->OpenPageFile(pagePath(2));
    dialogs_->clear();
    // The page is valid here, so the name dialog opens; the queued answer holds an LF, so the
    // bookmark is refused after the name is given.
    dialogs_->queueText(QStringLiteral("two\nlines"));
    dialogs_->queueAnswer(Dialogs::Answer::Ok);
    view->command("btBookmark")->trigger();
    EXPECT_EQ(dialogs_->messages(),
              QStringList{QStringLiteral("书签名称不能含有换行符，书签未添加。")});
    dialogs_->queueText(QStringLiteral("after"));
    view->command("btBookmark")->trigger();
    EXPECT_EQ(view->control<QTreeWidget>("trHistory")->topLevelItemCount(), 2);
    view->close();
  }
  auto view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")});
  // Bookmarks are read back when the window is constructed, so this second window need not be
  // shown.
  ASSERT_EQ(view->control<QTreeWidget>("trHistory")->topLevelItemCount(), 2);
  EXPECT_EQ(view->control<QTreeWidget>("trHistory")->topLevelItem(0)->text(0),
            QStringLiteral("before"));
  EXPECT_EQ(BookmarkPath(*view->control<QTreeWidget>("trHistory")->topLevelItem(0)), pagePath(1));
  EXPECT_EQ(view->control<QTreeWidget>("trHistory")->topLevelItem(1)->text(0),
            QStringLiteral("after"));
  EXPECT_EQ(BookmarkPath(*view->control<QTreeWidget>("trHistory")->topLevelItem(1)), pagePath(2));
}

TEST_F(ReadingWindow, BookmarkCommandWithoutAPageAsksNothing) {
  auto view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")});
  view->command("btBookmark")->trigger();
  EXPECT_TRUE(dialogs_->shown().empty());
}

// Points the window's printer at a PDF file. A print dialog that is accepted, followed by Ok on
// the success message, prints page 1 and writes a non-empty file. The pop-up menu item, found by
// its caption, opens the same print dialog; cancelling it shows nothing else.
TEST_F(ReadingWindow, PrintsTheShownPageToPdfFromTheButtonAndThePopUpItem) {
  writeBook(1, {200, 400});
  auto view = openOn(1);
  const QString pdf = dir_.filePath(QStringLiteral("printed.pdf"));
  QPrinter& printer = WindowPrinter(*view);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);

  dialogs_->queuePrint(true);
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  view->command("btPrint")->trigger();
  EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("打印成功!")});
  // The print range starts at page 1, the page that is shown.
  EXPECT_EQ(printer.fromPage(), 1);
  EXPECT_TRUE(QFileInfo(pdf).size() > 0);

  QAction* popupPrint = nullptr;
  for (QAction* a : view->control<QMenu>("PopupMenu1")->actions()) {
    if (a->text() == QStringLiteral("打印当前页...")) popupPrint = a;
  }
  ASSERT_NE(popupPrint, nullptr);
  dialogs_->clear();
  dialogs_->queuePrint(false);
  popupPrint->trigger();
  // Only the print dialog is recorded: when it is cancelled, no success message follows.
  ASSERT_EQ(dialogs_->shown().size(), 1u);
  EXPECT_EQ(dialogs_->shown()[0].kind, test::ScriptedDialogs::Kind::Print);
}

// Without an open page the print command opens no dialog.
TEST_F(ReadingWindow, NoPageNoPrintDialog) {
  auto view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")});
  view->command("btPrint")->trigger();
  EXPECT_TRUE(dialogs_->shown().empty());
}

// The arguments the stand-in for a new window received.
std::optional<QStringList> CollectArgs(const QString& out) {
  // The helper runs detached: its file is the only sign that it ran.
  if (!test::waitForFile(out, 20000)) return std::nullopt;
  // The helper writes each argument followed by a NUL byte. Splitting "a\0b\0" gives "a", "b" and
  // an empty last element, which removeLast drops; an empty file splits to one empty element, so
  // the result is an empty list.
  QFile file(out);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QStringList args;
  for (const QByteArray& arg : file.readAll().split('\0')) args.append(QFile::decodeName(arg));
  args.removeLast();
  return args;
}

// setViewerProgram swaps the program that new windows start, and returns the old one, which is put
// back at the end. ZELK_ARGS_OUT tells the helper where to write. btNewWin passes no arguments.
// btLoadNewWin passes the chosen path as a single argument, blanks included.
TEST_F(ReadingWindow, NewWindowsGetNothingOrTheChosenPathWhole) {
  auto view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")});
  const QString previous = setViewerProgram(QStringLiteral(ZELK_ARGS_HELPER));
  const QString empty = dir_.filePath(QStringLiteral("empty-args"));
  qputenv("ZELK_ARGS_OUT", QFile::encodeName(empty));
  view->command("btNewWin")->trigger();
  auto args = CollectArgs(empty);
  ASSERT_TRUE(args.has_value());
  EXPECT_TRUE(args->isEmpty());

  const QString withPath = dir_.filePath(QStringLiteral("path-args"));
  qputenv("ZELK_ARGS_OUT", QFile::encodeName(withPath));
  const QString chosen = book_ + QStringLiteral("/a page with blanks.pdg");
  dialogs_->queueText(chosen);
  view->command("btLoadNewWin")->trigger();
  args = CollectArgs(withPath);
  ASSERT_TRUE(args.has_value());
  EXPECT_EQ(*args, QStringList{chosen});

  // Cancelling the open dialog starts nothing.
  dialogs_->queueText(std::nullopt);
  view->command("btLoadNewWin")->trigger();
  // Cancelling adds only the open dialog itself, bringing the total to 2; no helper is started.
  EXPECT_EQ(dialogs_->shown().size(), 2u);

  // The dialog runs as the open commands last left it: page filters at
  // first, the ZIP command's filters after that command ran.
  const QStringList pageFilters = dialogs_->shown()[1].filters;
  // value(0) returns an empty string when the list is empty, so a missing filter fails this check
  // instead of reading out of range.
  EXPECT_TRUE(pageFilters.value(0).endsWith(QStringLiteral("(*.pdg)")));
  dialogs_->queueText(std::nullopt);
  view->command("btOpenZip")->trigger();
  dialogs_->queueText(std::nullopt);
  view->command("btLoadNewWin")->trigger();
  ASSERT_EQ(dialogs_->shown().size(), 4u);
  EXPECT_EQ(dialogs_->shown()[3].title, QStringLiteral("打开"));
  // After btOpenZip has run, the new-window open dialog takes on the zip filters that command left
  // behind.
  EXPECT_EQ(dialogs_->shown()[3].filters, dialogs_->shown()[2].filters);
  EXPECT_EQ(dialogs_->shown()[3].filters.value(0), QStringLiteral("压缩图书(*.zip) (*.zip)"));
  qunsetenv("ZELK_ARGS_OUT");
  setViewerProgram(previous);
}

// Every link goes through an http handler that records the URLs instead of opening them. The three
// buttons and the two Help items each open one link, chosen by their tag. Calling the handlers
// with a sender whose tag is 7 opens nothing, so exactly five URLs are recorded.
TEST_F(ReadingWindow, WebLinksByTheSendersTag) {
  auto view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")});
  test::UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
  view->command("btLnf")->trigger();
  view->command("btBmp")->trigger();
  view->command("btVecHelp")->trigger();
  QAction* home = menuItem(*view, QStringLiteral("帮助"), QStringLiteral("访问Zelk Viewer主页..."));
  QAction* forum =
      menuItem(*view, QStringLiteral("帮助"), QStringLiteral("访问Zelk Viewer论坛..."));
  ASSERT_TRUE(home && forum);
  home->trigger();
  forum->trigger();
  QObject unknown;
  unknown.setProperty("tag", 7);
  view->btBmpClick(&unknown);
  view->VisitZelkViewhomepage1Click(&unknown);
  // The handler is removed before the check, so a failed expectation cannot leave it installed for
  // later tests.
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  EXPECT_EQ(catcher.opened, (QList<QUrl>{*lanfuLink(0), *lanfuLink(1), *lanfuLink(2),
                                         *viewerLink(0), *viewerLink(1)}));
}

// Answering No to the association question writes no desktop entry in the user's applications
// folder. Any old entry is removed first, so the existence check reflects only this run.
TEST_F(ReadingWindow, AssociationQuestionNoWritesNothing) {
  auto view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")});
  const QString apps = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                       QStringLiteral("/applications/zelk-viewer-pdg.desktop");
  QFile::remove(apps);
  dialogs_->queueAnswer(Dialogs::Answer::No);
  view->command("btRegister")->trigger();
  // Only the question itself is shown; after No there is no follow-up message.
  ASSERT_EQ(dialogs_->shown().size(), 1u);
  EXPECT_EQ(dialogs_->shown()[0].text,
            QStringLiteral("您希望VEVeveve成为Windows的默认PDG浏览器吗?"));
  EXPECT_FALSE(QFile::exists(apps));
}

}  // namespace
}  // namespace zelk
