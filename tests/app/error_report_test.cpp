#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <stdexcept>

#include "platform/errors.h"
#include "recording_view.h"
#include "testkit/scripted_dialogs.h"

namespace zelk {
namespace {

using test::RecordingView;

// An exception that escapes a command handler reaches the error box with its
// text; the window and the program go on.
TEST(ErrorReport, AnExceptionInACommandIsShownAndTheProgramGoesOn) {
  test::ScopedScriptedDialogs dialogs;
  RecordingView view;
  view.show();
  int thrown = 0;
  view.onCall = [&](const QString& handler) {
    if (handler != QLatin1String("btAboutClick")) return;
    switch (thrown++) {
      case 0:
        throw Error(QStringLiteral("页面文件已损坏"));
      case 1:
        throw std::runtime_error("out of range");
      default:
        throw 42;  // not an error object: an empty message
    }
  };
  for (int i = 0; i < 3; ++i) dialogs->queueAnswer(Dialogs::Answer::Ok);

  QTest::mouseClick(view.control<QToolBar>("ToolBar1")->widgetForAction(view.command("btAbout")),
                    Qt::LeftButton);
  view.command(QStringLiteral("About1"))->trigger();
  view.command("btAbout")->trigger();
  EXPECT_EQ(dialogs->messages(), QStringList({"页面文件已损坏", "out of range", ""}));
  EXPECT_EQ(dialogs->shown().front().icon, Dialogs::Icon::Critical);

  // Still running: the next command works and nothing else was shown.
  view.calls.clear();
  view.command("btPrint")->trigger();
  EXPECT_EQ(view.handlerNames(), QStringList({"btPrintClick"}));
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(dialogs->messages().size(), 3);
}

// Window events take the same road as commands.
class FailingEventsView : public TZelkView {
 public:
  FailingEventsView() : TZelkView({QStringLiteral("zelk-viewer")}) {}
  bool failing = false;
  void FormResize(QObject*) override {
    if (failing) throw Error(QStringLiteral("resize failed"));
  }
  bool imPDGImageKeyDown(QKeyEvent*) override {
    if (failing) throw Error(QStringLiteral("key failed"));
    return false;
  }
  int ticks = 0;
  void Timer1Timer(QObject*) override {
    if (failing && ticks++ == 0) throw Error(QStringLiteral("tick failed"));
  }
};

TEST(ErrorReport, AnExceptionInAWindowEventIsShown) {
  test::ScopedScriptedDialogs dialogs;
  FailingEventsView view;
  view.show();
  QApplication::setActiveWindow(&view);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  view.failing = true;
  // A resize may be seen more than once (window and pane); every one is reported.
  dialogs->setLenient(true);

  view.resize(800, 600);
  const QStringList afterResize = dialogs->messages();
  ASSERT_FALSE(afterResize.isEmpty());
  EXPECT_EQ(afterResize.count(QStringLiteral("resize failed")), afterResize.size());

  view.control<QTreeWidget>("lsFileList")->setFocus();
  QTest::keyClick(view.control<QTreeWidget>("lsFileList"),
                  Qt::Key_F5);  // keys arrive at the focused control
  view.control<QTimer>("Timer1")->start(1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return view.ticks > 1; }));
  EXPECT_EQ(dialogs->messages().mid(afterResize.size()),
            QStringList({"key failed", "tick failed"}));
  EXPECT_TRUE(view.isVisible());
}

}  // namespace
}  // namespace zelk
