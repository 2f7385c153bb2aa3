#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include "app/zelk_view.h"
#include "platform/configure_settings.h"
#include "stroke/stroke_split_window.h"
#include "testkit/scripted_dialogs.h"

namespace zelk {
namespace {

// The stroke tool opens modally from its toolbar button and works on the
// window's own settings: what it shows comes from them, what is typed into
// it lands in them.
TEST(StrokeToolWiring, ButtonOpensTheToolModallyOnTheWindowsSettings) {
  test::ScopedScriptedDialogs dialogs;
  TZelkView view(QStringList{QStringLiteral("zelk-viewer")});
  view.settings().StartShow = false;  // no help window this time
  view.settings().ContributorName = QStringLiteral("李四");
  QString shownName;
  bool modal = false;
  // Polls until the tool is up, since it opens inside the trigger below;
  // gives up after five seconds so a tool that never opens cannot hang the test.
  QTimer poll;
  int tries = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* tool = qobject_cast<TmfStrokeSplit*>(QApplication::activeModalWidget());
    if (!tool) {
      if (++tries > 500) poll.stop();
      return;
    }
    poll.stop();
    modal = tool->isModal();
    shownName = tool->edContributor->text();
    tool->edContributor->setText(QStringLiteral("王五"));
    tool->close();
  });
  poll.start(10);
  view.command("btVec")->trigger();
  EXPECT_TRUE(modal);
  EXPECT_EQ(shownName, QStringLiteral("李四"));
  EXPECT_EQ(view.settings().ContributorName, QStringLiteral("王五"));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace zelk
