/*
 * Checks that the main window sees keys and wheel steps before the control under the focus or the
 * pointer, and that it receives list and bookmark mouse events. EventsView overrides the window's
 * event hooks so each call is logged in events. Its key and wheel hooks return whether the window
 * handled the input, driven by consumed and consumeWheel. Each test shows and activates the
 * window, sends input through QTest or a hand-built wheel event, and then compares the log and the
 * control's state.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

#include "app/zelk_view.h"
#include "testkit/scripted_dialogs.h"

namespace zelk {
namespace {

// Records the window events it receives; keys in `consumed` are handled by
// the window and go no further.
class EventsView : public TZelkView {
 public:
  // Only the program name is passed, so no page is opened and the list starts empty.
  EventsView() : TZelkView({QStringLiteral("zelk-viewer")}) {}
  QStringList events;
  QList<int> consumed;
  bool consumeWheel = false;

  // Logs every key and reports a key as handled only when it is in consumed. The tests expect a
  // handled key never to reach the focused control.
  bool imPDGImageKeyDown(QKeyEvent* e) override {
    events << QStringLiteral("key %1").arg(e->key());
    return consumed.contains(e->key());
  }
  // Always returns false: the list key is logged but left to the list.
  bool lsFileListKeyDown(QKeyEvent* e) override {
    events << QStringLiteral("list key %1").arg(e->key());
    return false;
  }
  // Both wheel directions share the single consumeWheel flag.
  bool FormMouseWheelDown(QWheelEvent*) override {
    events << QStringLiteral("wheel down");
    return consumeWheel;
  }
  bool FormMouseWheelUp(QWheelEvent*) override {
    events << QStringLiteral("wheel up");
    return consumeWheel;
  }
  // The sender's objectName lets the test tell which control raised the event.
  void lsFileListDblClick(QObject* sender) override {
    events << QStringLiteral("double click ") + sender->objectName();
  }
  void trHistoryMouseDown(QMouseEvent*) override { events << QStringLiteral("history down"); }
  void trHistoryClick(QObject* sender) override {
    events << QStringLiteral("history click ") + sender->objectName();
  }
};

class WindowEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.show();
    // The window is made active and the test waits for it, so key clicks reach the focused widget
    // inside an active window.
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  }
  // Sends one vertical wheel step straight to target at its centre. A positive delta is up and a
  // negative one is down, and 120 is one notch in Qt's units.
  void wheel(QWidget* target, int delta) {
    const QPoint pos = target->rect().center();
    QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
  }

  // Declared before view, so the scripted dialogs stay in place until the window is destroyed.
  test::ScopedScriptedDialogs dialogs;
  EventsView view;
};

// Key preview: the window sees each key once, before the control with the
// focus; a key it handles does not reach that control.
TEST_F(WindowEventsTest, TheWindowSeesKeysBeforeTheFocusedControl) {
  view.control<QSpinBox>("edSpeed")->setFocus();
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  // The text is selected so that typing 3 then 7 replaces the value with 37.
  view.control<QSpinBox>("edSpeed")->selectAll();
  QTest::keyClicks(focus, QStringLiteral("37"));
  EXPECT_EQ(view.control<QSpinBox>("edSpeed")->value(), 37);
  EXPECT_EQ(view.events, QStringList({QStringLiteral("key %1").arg(Qt::Key_3),
                                      QStringLiteral("key %1").arg(Qt::Key_7)}));

  view.events.clear();
  view.consumed = {Qt::Key_Backspace};
  QTest::keyClick(focus, Qt::Key_Backspace);
  EXPECT_EQ(view.control<QSpinBox>("edSpeed")->value(), 37);  // the edit never saw it
  EXPECT_EQ(view.events, QStringList({QStringLiteral("key %1").arg(Qt::Key_Backspace)}));
}

TEST_F(WindowEventsTest, KeysTheWindowLeavesGoToThePageList) {
  view.control<QTreeWidget>("lsFileList")->setFocus();
  QTest::keyClick(view.control<QTreeWidget>("lsFileList"), Qt::Key_Down);
  EXPECT_EQ(view.events, QStringList({QStringLiteral("key %1").arg(Qt::Key_Down),
                                      QStringLiteral("list key %1").arg(Qt::Key_Down)}));

  view.events.clear();
  view.consumed = {Qt::Key_Down};
  QTest::keyClick(view.control<QTreeWidget>("lsFileList"), Qt::Key_Down);
  EXPECT_EQ(view.events, QStringList({QStringLiteral("key %1").arg(Qt::Key_Down)}));
}

// A wheel step reaches the window once; handled, it does not scroll the
// control under the pointer.
TEST_F(WindowEventsTest, WheelStepsReachTheWindowFirst) {
  // Two hundred rows give the list a scroll range. The wait follows because the scroll bar's
  // maximum is set only once the rows are laid out.
  for (int i = 0; i < 200; ++i)
    view.control<QTreeWidget>("lsFileList")->addTopLevelItem(new QTreeWidgetItem({"p"}));
  QWidget* list = view.control<QTreeWidget>("lsFileList")->viewport();
  QScrollBar* bar = view.control<QTreeWidget>("lsFileList")->verticalScrollBar();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }));

  // One notch down, which the window does not handle, so the list scrolls.
  wheel(list, -120);
  EXPECT_EQ(view.events, QStringList({"wheel down"}));
  EXPECT_GT(bar->value(), 0);  // not handled: the list scrolls as usual

  view.events.clear();
  view.consumeWheel = true;
  const int at = bar->value();
  wheel(list, 120);
  EXPECT_EQ(view.events, QStringList({"wheel up"}));
  EXPECT_EQ(bar->value(), at);
}

TEST_F(WindowEventsTest, ListAndBookmarkMouseEvents) {
  // With no position given, the double-click lands at the viewport's centre.
  QTest::mouseDClick(view.control<QTreeWidget>("lsFileList")->viewport(), Qt::LeftButton);
  EXPECT_TRUE(view.events.contains(QStringLiteral("double click lsFileList")));

  view.events.clear();
  // The history tree is sized and shown so a click reaches its viewport. A mouse-down is then
  // expected to be logged before the click.
  view.control<QTreeWidget>("trHistory")->setGeometry(10, 10, 250, 300);
  view.control<QTreeWidget>("trHistory")->show();
  QTest::mouseClick(view.control<QTreeWidget>("trHistory")->viewport(), Qt::LeftButton);
  EXPECT_EQ(view.events, QStringList({"history down", "history click trHistory"}));
}

}  // namespace
}  // namespace zelk
