#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <stdexcept>

#include "app/application.h"
#include "app/drawn_icons.h"
#include "platform/errors.h"
#include "testkit/scripted_dialogs.h"

namespace zelk {
namespace {

const QEvent::Type kFailEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Throws from its event handler what the test asks for.
class Thrower : public QObject {
 public:
  std::function<void()> fail;
  int delivered = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() != kFailEvent) return QObject::event(e);
    ++delivered;
    fail();
    return true;
  }
};

// The application object's report catches what escapes an event handler.
TEST(GeneralErrorReport, AnExceptionEscapingAnEventIsShownAndTheLoopGoesOn) {
  test::ScopedScriptedDialogs dialogs;
  for (int i = 0; i < 3; ++i) dialogs->queueAnswer(Dialogs::Answer::Ok);
  Thrower thrower;

  thrower.fail = [] { throw Error(QStringLiteral("无法读取页面")); };
  QEvent sent(kFailEvent);
  EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &sent));

  thrower.fail = [] { throw std::runtime_error("bad header"); };
  QCoreApplication::postEvent(&thrower, new QEvent(kFailEvent));
  QCoreApplication::processEvents();

  thrower.fail = [] { throw 7; };
  QCoreApplication::postEvent(&thrower, new QEvent(kFailEvent));
  QCoreApplication::processEvents();

  EXPECT_EQ(thrower.delivered, 3);
  EXPECT_EQ(dialogs->messages(), QStringList({"无法读取页面", "bad header", ""}));

  // The loop still delivers events afterwards.
  thrower.fail = [] {};
  QCoreApplication::postEvent(&thrower, new QEvent(kFailEvent));
  QCoreApplication::processEvents();
  EXPECT_EQ(thrower.delivered, 4);
}

TEST(GeneralErrorReport, ApplicationTitle) {
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Zelk Viewer"));
}

// Whether an image format plug-in of Qt is loaded in this process (each
// test runs in a process of its own).
bool ImageFormatPluginLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
  return maps.readAll().contains("/imageformats/");
}

// The application's style makes the bars' extension icons and the line
// edits' clear icons when they are drawn: a window with a menu bar and
// toolbars that fit and an empty line edit is built and shown without Qt
// loading its image format plug-ins, which it does to read those icons.
// Drawing an icon reads it.
TEST(ApplicationStyle, BarsThatFitLoadNoImageFormatPlugIn) {
  ASSERT_NE(dynamic_cast<DrawnIconsStyle*>(QApplication::style()), nullptr);
  ASSERT_FALSE(ImageFormatPluginLoaded());
  QMainWindow window;
  window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Open"));
  window.addToolBar(QStringLiteral("One"))->addAction(QStringLiteral("A"));
  window.addToolBar(QStringLiteral("Two"))->addAction(QStringLiteral("B"));
  auto* find = new QLineEdit;
  find->setClearButtonEnabled(true);
  window.setCentralWidget(find);
  window.resize(400, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.grab();
  EXPECT_FALSE(ImageFormatPluginLoaded());
  const QIcon extension =
      QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
  EXPECT_FALSE(extension.pixmap(16).isNull());
  EXPECT_TRUE(ImageFormatPluginLoaded());
}

}  // namespace
}  // namespace zelk

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  zelk::ZelkApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
