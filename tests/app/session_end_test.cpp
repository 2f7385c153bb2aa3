// The end of a session: the viewer asked to end by a signal (logout,
// shutdown, Ctrl+C, a closed terminal) closes as its exit command does and
// writes what it keeps; and the reading places are written while it runs,
// so a crash costs seconds, not the session.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "app/zelk_view.h"
#include "platform/configure_settings.h"
#include "platform/quit_signals.h"
#include "reading/place_keeper.h"
#include "shaded_book.h"

namespace zelk {
namespace {

class SessionEnd : public test::ShadedBookTest {
 protected:
  std::unique_ptr<TZelkView> openOn(int page) { return openShown(page); }
  static QVariant stored(const QString& key) {
    return QSettings(RegsConfigure::kOrganization, RegsConfigure::kApplication).value(key);
  }
};

// The viewer itself, run as the desktop runs it, in a home of its own, ended
// by each of the signals a session sends. It must have written its reading
// place by itself before the signal (the coalesced write), and the signal
// must leave everything else written too: the window's layout, the settings
// and, untouched, what it read and did not know.
TEST_F(SessionEnd, TheViewerEndedByASignalWritesItsSettings) {
  writeBook(3, {60, 80});
  const struct {
    int signal;
    const char* name;
  } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString config = home.filePath(QStringLiteral(".config"));
    const QString file = config + QStringLiteral("/Zelk/Viewer.conf");
    {
      QSettings seed(file, QSettings::IniFormat);
      seed.setValue(QStringLiteral("Configure/ReadHistory"), QStringLiteral("earlier\r\n"));
      seed.setValue(QStringLiteral("Configure/HistoryAddr"), pagePath(1) + "\r\n");
      seed.setValue(QStringLiteral("Reading/FromANewerVersion"), QStringLiteral("kept"));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=/nonexistent"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    QProcess viewer;
    viewer.setProcessEnvironment(env);
    viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    viewer.start(QStringLiteral(ZELK_VIEWER), {pagePath(2)});
    ASSERT_TRUE(viewer.waitForStarted(10000));

    const auto placeWritten = [&] {
      QSettings s(file, QSettings::IniFormat);
      return s.value(QStringLiteral("Reading/Books/1/page")).toString() == pageName(2);
    };
    const bool written = QTest::qWaitFor(placeWritten, 30000);
    EXPECT_TRUE(written) << "the reading place was not written while the viewer ran";
    EXPECT_EQ(viewer.state(), QProcess::Running);
    // Nothing else is written before the end.
    EXPECT_FALSE(QSettings(file, QSettings::IniFormat).contains(QStringLiteral("Window/Geometry")));

    ASSERT_EQ(::kill(static_cast<pid_t>(viewer.processId()), c.signal), 0);
    ASSERT_TRUE(viewer.waitForFinished(30000));
    EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(viewer.exitCode(), 0);

    QSettings s(file, QSettings::IniFormat);
    EXPECT_FALSE(s.value(QStringLiteral("Window/Geometry")).toByteArray().isEmpty());
    EXPECT_EQ(s.value(QStringLiteral("Configure/Interval")).toInt(), 100);
    EXPECT_EQ(s.value(QStringLiteral("Configure/ReadHistory")).toString(),
              QStringLiteral("earlier\r\n"));
    EXPECT_EQ(s.value(QStringLiteral("Reading/Books/1/location")).toString(), book_);
    EXPECT_EQ(s.value(QStringLiteral("Reading/FromANewerVersion")).toString(),
              QStringLiteral("kept"));
  }
}

// In the program's loop a signal closes the window the quiet way: what was
// added during the session (a bookmark, the reading place) is written, and
// no message box waits for an answer, even when saving fails.
TEST_F(SessionEnd, ASignalClosesTheWindowWithWhatTheSessionAdded) {
  writeBook(3, {60, 80});
  QuitSignals quitSignals;
  ASSERT_TRUE(quitSignals.active());
  auto view = openOn(1);
  QObject::connect(&quitSignals, &QuitSignals::received, view.get(),
                   &TZelkView::closeForSessionEnd);
  view->command("btNext")->trigger();
  dialogs_->queueText(QStringLiteral("read this again"));
  view->command("btBookmark")->trigger();
  ASSERT_EQ(view->control<QTreeWidget>("trHistory")->topLevelItemCount(), 1);

  ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 10000));
  view.reset();
  EXPECT_EQ(stored(QStringLiteral("Configure/ReadHistory")).toString(),
            QStringLiteral("read this again\r\n"));
  EXPECT_EQ(stored(QStringLiteral("Configure/HistoryAddr")).toString(), pagePath(2) + "\r\n");
  EXPECT_EQ(stored(QStringLiteral("Reading/Books/1/page")).toString(), pageName(2));
  EXPECT_FALSE(stored(QStringLiteral("Window/Geometry")).toByteArray().isEmpty());
  EXPECT_EQ(dialogs_->shown().size(), 1u);  // the bookmark's input box alone
}

// Page turns are written a few seconds after the first of them, once for
// the lot: the file follows the reader without a write per page.
TEST_F(SessionEnd, ReadingPlacesAreWrittenSecondsAfterAChangeOnceForManyTurns) {
  writeBook(5, {60, 80});
  auto view = openOn(1);
  auto* saver = view->findChild<QTimer*>(QStringLiteral("placeSaveTimer"));
  ASSERT_NE(saver, nullptr);
  EXPECT_EQ(saver->interval(), PlaceKeeper::kSaveDelayMs);
  const auto storedPage = [] { return stored(QStringLiteral("Reading/Books/1/page")).toString(); };
  ASSERT_TRUE(QTest::qWaitFor([&] { return storedPage() == pageName(1); }, 20000));

  // A wait longer than any test, so that however slowly the turns go no
  // write falls between them.
  saver->setInterval(24 * 60 * 60 * 1000);
  for (int i = 0; i < 3; ++i) view->command("btNext")->trigger();
  ASSERT_EQ(view->reading().pageInfo().fileName, pageName(4));
  EXPECT_TRUE(saver->isActive());
  EXPECT_EQ(storedPage(), pageName(1));
  // The one write for the three turns.
  saver->setInterval(0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return storedPage() == pageName(4); }, 20000));
  EXPECT_FALSE(saver->isActive());

  // Switching the remembering off is a change too.
  view->command("RememberPlace1")->trigger();
  EXPECT_TRUE(QTest::qWaitFor(
      [] { return !stored(QStringLiteral("Reading/RememberPlace")).toBool(); }, 20000));
}

}  // namespace
}  // namespace zelk
