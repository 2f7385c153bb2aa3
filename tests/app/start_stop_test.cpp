#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <stdexcept>

#include "app/color_panel.h"
#include "app/command_line.h"
#include "app/page_view.h"
#include "app/zelk_view.h"
#include "platform/configure_settings.h"
#include "platform/errors.h"
#include "platform/language.h"
#include "testkit/scripted_dialogs.h"

namespace zelk {
namespace {

const QStringList kNoArguments = {QStringLiteral("zelk-viewer")};

// The colour painted at the middle of a control.
QColor shownColour(QWidget* w) {
  const QImage image = w->grab().toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2);
}

class StartStopTest : public ::testing::Test {
 protected:
  void SetUp() override { clearSettings(); }
  // A test that leaves a damaged settings file leaves a verdict on it too.
  void TearDown() override {
    clearSettings();
    forgetSettingsFileVerdict();
  }
  static void clearSettings() {
    QSettings s{QStringLiteral("Zelk"), QStringLiteral("Viewer")};
    s.clear();
    s.sync();
  }
  static QString key(const char* name) {
    return QStringLiteral("Configure/") + QLatin1String(name);
  }
  void store(const char* name, const QVariant& value) {
    QSettings s{QStringLiteral("Zelk"), QStringLiteral("Viewer")};
    s.setValue(key(name), value);
  }
  QVariant stored(const char* name) {
    QSettings s{QStringLiteral("Zelk"), QStringLiteral("Viewer")};
    return s.value(key(name));
  }

  test::ScopedScriptedDialogs dialogs;
};

// What a first start shows: no book, the default colours on the screen, the
// built-in decoder chosen, nothing running that needs a page, and the clock.
TEST_F(StartStopTest, FirstStartShowsAnEmptyWindowWithTheDefaultColours) {
  TZelkView view(kNoArguments);
  EXPECT_EQ(view.windowTitle(), QStringLiteral("Zelk Viewer (Pemmic)"));
  ASSERT_GE(view.control<QComboBox>("cbDecoder")->count(),
            1);  // the built-in decoder first, whatever follows
  EXPECT_EQ(view.control<QComboBox>("cbDecoder")->currentText(), QStringLiteral("zkv decoder"));
  EXPECT_EQ(view.control<QTreeWidget>("lsFileList")->topLevelItemCount(), 0);
  ASSERT_EQ(view.control<QTreeWidget>("lsFileList")->columnCount(), 2);
  EXPECT_EQ(view.control<QTreeWidget>("lsFileList")->headerItem()->text(0), QStringLiteral("页面"));
  EXPECT_EQ(view.control<QTreeWidget>("lsFileList")->headerItem()->text(1), QStringLiteral("类型"));
  EXPECT_FALSE(view.control<QTreeWidget>("trHistory")->isVisible());
  EXPECT_FALSE(view.control<QTimer>("tmAutoSc")->isActive());
  EXPECT_FALSE(view.control<QFrame>("brZoomAll")->isEnabled());  // nothing to zoom without a page
  for (int i = 0; i < TZelkView::kStatusPanels; ++i) {
    QLabel* panel = view.sbInfoPanel(i);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(view.control<QStatusBar>("sbInfo")->isAncestorOf(panel));
    EXPECT_TRUE(panel->text().isEmpty()) << i;
  }

  view.show();
  // What the screen shows, not only what the controls hold.
  EXPECT_EQ(shownColour(view.control<ColorPanel>("foreColor")), QColor(Qt::black));
  EXPECT_EQ(shownColour(view.control<ColorPanel>("bkColor")), QColor(Qt::white));
  EXPECT_EQ(shownColour(view.control<QFrame>("brZoom")),
            QColor(62, 158, 255));  // blue while disabled too
  EXPECT_EQ(view.control<QTreeWidget>("lsFileList")->width(), 144);
  // Both columns fit the list's width.
  EXPECT_FALSE(view.control<QTreeWidget>("lsFileList")->horizontalScrollBar()->isVisible());
  // The clock starts by itself.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view.sbInfoPanel(8)->text().isEmpty(); }, 5000));
}

// A first stop writes back what the first start showed, and the defaults the
// stroke tool and the help window rely on.
TEST_F(StartStopTest, FirstStopWritesWhatTheFirstStartShowed) {
  int speed = -1;
  {
    TZelkView view(kNoArguments);
    speed = view.control<QSpinBox>("edSpeed")->value();
    view.show();
    view.close();
  }
  EXPECT_EQ(stored("Interval").toInt(), speed);
  EXPECT_EQ(stored("ForeColor").toInt(), 0x000000);
  EXPECT_EQ(stored("BackColor").toInt(), 0xFFFFFF);
  EXPECT_EQ(stored("DecoderIdx").toInt(), 0);
  EXPECT_EQ(stored("RootURL").toString(), QString::fromLatin1(RegsConfigure::kDefaultRootURL));
  EXPECT_EQ(stored("StartShow").toInt(), 1);
}

// Where the window is wide enough the panels have their design widths, side
// by side, the last taking what is left; in a narrower window all ten stay
// in sight.
TEST_F(StartStopTest, StatusPanelsKeepTheirWidthsWhileThereIsRoom) {
  TZelkView view(kNoArguments);
  view.resize(1000, 542);
  view.show();
  const int widths[] = {100, 100, 100, 80, 40, 80, 70, 60, 100, 50};
  int x = 0;
  for (int i = 0; i < TZelkView::kStatusPanels; ++i) {
    QLabel* panel = view.sbInfoPanel(i);
    EXPECT_EQ(panel->x(), x) << i;
    if (i < TZelkView::kStatusPanels - 1)
      EXPECT_EQ(panel->width(), widths[i]) << i;
    else
      EXPECT_GT(panel->width(), widths[i]);
    x += widths[i];
  }

  view.resize(732, 542);
  QWidget* row = view.sbInfoPanel(0)->parentWidget();
  QLabel* last = view.sbInfoPanel(TZelkView::kStatusPanels - 1);
  EXPECT_EQ(last->geometry().right(), row->width() - 1);
  EXPECT_GT(last->width(), 40);
  EXPECT_GE(view.sbInfoPanel(8)->width(), 85);  // the clock still fits
  for (int i = 1; i < TZelkView::kStatusPanels; ++i)
    EXPECT_EQ(view.sbInfoPanel(i)->x(), view.sbInfoPanel(i - 1)->geometry().right() + 1) << i;
}

// A panel's text that needs more room than the row had asks the status bar
// for it, and gives it back when it is short again.
TEST_F(StartStopTest, TheStatusBarFollowsTheRoomThePageCounterNeeds) {
  TZelkView view(kNoArguments);
  view.resize(1000, 542);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QLabel* counter = view.sbInfoPanel(TZelkView::kPageCounterPanel);
  auto* bar = view.control<QStatusBar>("sbInfo");
  const auto least = [&] { return bar->minimumSizeHint().width(); };
  const QString wideText(80, QLatin1Char('8'));
  counter->setText(wideText);
  ASSERT_TRUE(QTest::qWaitFor([&] { return least() > 400; }, 5000)) << least();
  const int wide = least();
  counter->setText(QStringLiteral("1/9"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return least() < 200; }, 5000)) << least();
  const int narrow = least();
  counter->setText(QStringLiteral("2/9"));
  counter->setText(wideText);
  EXPECT_TRUE(QTest::qWaitFor([&] { return least() == wide; }, 5000)) << least();
  counter->setText(QStringLiteral("3/9"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return least() == narrow; }, 5000)) << least();
}

// The status bar must not hold the window wider than its design width; the
// first start opens wider than that only as far as the screen allows, and a
// stored layout wins over it.
TEST_F(StartStopTest, WindowFitsTheScreenAndMayBeAsNarrowAsItsDesignWidth) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  {
    TZelkView view(kNoArguments);
    view.show();
    EXPECT_LE(view.minimumSizeHint().width(), 732);
    EXPECT_GE(view.width(), 732);
    EXPECT_LE(view.width(), screen.width());
    EXPECT_LE(view.height(), screen.height());
    view.resize(740, 560);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.size() == QSize(740, 560); }, 5000));
    view.close();
  }
  TZelkView again(kNoArguments);
  EXPECT_EQ(again.size(), QSize(740, 560));
}

TEST_F(StartStopTest, SpeedEditShowsTheIntervalWithinItsRange) {
  const struct {
    int stored;
    int shown;
  } cases[] = {{20000, 10000}, {2500, 2500}, {0, 0}, {-5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    store("Interval", c.stored);
    TZelkView view(kNoArguments);
    EXPECT_EQ(view.control<QSpinBox>("edSpeed")->value(), c.shown);
  }
}

TEST_F(StartStopTest, StoredValuesSurviveAStartAndAStop) {
  store("DecoderIdx", 7);
  store("Background", QStringLiteral("/home/读者/背景.png"));
  store("ForeColor", 0x0000FF);  // red ink
  store("BackColor", 0x00FFFF);  // yellow paper
  {
    TZelkView view(kNoArguments);
    EXPECT_EQ(view.control<ColorPanel>("foreColor")->color(), QColor(255, 0, 0));
    EXPECT_EQ(view.control<ColorPanel>("bkColor")->color(), QColor(255, 255, 0));
    view.show();
    EXPECT_EQ(shownColour(view.control<ColorPanel>("foreColor")), QColor(255, 0, 0));
    EXPECT_EQ(shownColour(view.control<ColorPanel>("bkColor")), QColor(255, 255, 0));
    // Colours chosen while running are not settings.
    view.control<ColorPanel>("foreColor")->setColor(Qt::green);
    view.control<ColorPanel>("bkColor")->setColor(Qt::blue);
    view.close();
  }
  EXPECT_EQ(stored("DecoderIdx").toInt(), 7);
  EXPECT_EQ(stored("Background").toString(), QStringLiteral("/home/读者/背景.png"));
  EXPECT_EQ(stored("ForeColor").toInt(), 0x0000FF);
  EXPECT_EQ(stored("BackColor").toInt(), 0x00FFFF);

  TZelkView again(kNoArguments);
  EXPECT_EQ(again.control<ColorPanel>("foreColor")->color(), QColor(255, 0, 0));
  EXPECT_EQ(again.settings().DecoderIdx, 7);
}

TEST_F(StartStopTest, SettingsAreWrittenWhenTheWindowIsDestroyed) {
  {
    TZelkView view(kNoArguments);
    view.settings().Interval = 1234;
    EXPECT_FALSE(stored("Interval").isValid());
  }
  EXPECT_EQ(stored("Interval").toInt(), 1234);
}

// Records the exit steps; saving the bookmarks may be told to fail.
class ClosingView : public TZelkView {
 public:
  using TZelkView::TZelkView;
  QStringList steps;
  bool failSaving = false;

 protected:
  void SaveBookmarks() override {
    steps << QStringLiteral("SaveBookmarks");
    if (failSaving) throw Error(QStringLiteral("disk full"));
  }
  void FreeDecoderControl() override { steps << QStringLiteral("FreeDecoderControl"); }
};

TEST_F(StartStopTest, ClosingSavesBookmarksThenFreesTheDecoder) {
  ClosingView view(kNoArguments);
  view.show();
  EXPECT_TRUE(view.close());
  EXPECT_EQ(view.steps, QStringList({"SaveBookmarks", "FreeDecoderControl"}));
  EXPECT_TRUE(dialogs->messages().isEmpty());
}

// Closing for the end of the session saves the same things, in the same
// order, but says nothing even when saving fails: nobody is there to answer.
TEST_F(StartStopTest, ClosingForTheSessionEndSavesAndAsksNothing) {
  {
    ClosingView view(kNoArguments);
    view.failSaving = true;
    view.settings().Interval = 2345;
    view.show();
    view.closeForSessionEnd();
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(view.steps, QStringList({"SaveBookmarks"}));
    EXPECT_TRUE(dialogs->shown().empty());
  }
  EXPECT_EQ(stored("Interval").toInt(), 2345);
}

// A settings file with a line the reader cannot parse: QSettings tells of it
// only to the first object that reads the file, which at start is the
// language's. The file is judged before that, as main() does, and then
// nothing writes it, whatever changed; the window says so once, in the
// status bar, without a box.
TEST_F(StartStopTest, ASettingsFileThatCannotBeReadWholeIsNeverWritten) {
  const QString path = QSettings(QStringLiteral("Zelk"), QStringLiteral("Viewer")).fileName();
  const QByteArray damaged =
      "[Configure]\nForeColor=255\n\"hand edit\nReadHistory=a\\r\\n\n"
      "HistoryAddr=/books/a/1.pdg\\r\\n\n\n[Interface]\nLanguage=zh\n";
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(damaged);
  }
  forgetSettingsFileVerdict();
  EXPECT_FALSE(settingsFileReadable());
  storedLanguageSetting();
  {
    TZelkView view(kNoArguments);
    view.show();
    EXPECT_EQ(view.control<QStatusBar>("sbInfo")->currentMessage(),
              QStringLiteral("设置文件无法完整读取，本次运行不会改写它：") +
                  QDir::toNativeSeparators(path));
    view.settings().Interval = 999;
    view.command("RememberPlace1")->trigger();
    view.close();
  }
  EXPECT_TRUE(dialogs->shown().empty());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), damaged);
}

TEST_F(StartStopTest, BookmarksThatCannotBeSavedAreReportedAndTheWindowStillCloses) {
  {
    ClosingView view(kNoArguments);
    view.failSaving = true;
    view.settings().Interval = 4321;
    view.show();
    dialogs->queueAnswer(Dialogs::Answer::Ok);
    EXPECT_TRUE(view.close());
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(dialogs->messages(), QStringList({"无法保存书签"}));
  }
  EXPECT_EQ(stored("Interval").toInt(), 4321);  // the settings are still written
}

// ---- The command line ----

TEST(CommandLinePath, TakesTheFirstArgumentUnquotedAndTrimmed) {
  const struct {
    QStringList arguments;
    std::optional<QString> path;
  } cases[] = {
      {{"zelk-viewer"}, std::nullopt},
      {{"zelk-viewer", "/books/a/p1.pdg"}, "/books/a/p1.pdg"},
      {{"zelk-viewer", "\"/books/my book/page 1.pdg\""}, "/books/my book/page 1.pdg"},
      {{"zelk-viewer", "/books/a/p1.pdg", "further", "words"}, "/books/a/p1.pdg"},
      {{"zelk-viewer", "  \t/books/a/p1.pdg \r\n"}, "/books/a/p1.pdg"},
      {{"zelk-viewer", "\x01/books/a/p1.pdg\x1f"}, "/books/a/p1.pdg"},
      {{"zelk-viewer", "\" /books/a/p1.pdg \""}, "/books/a/p1.pdg"},
      {{"zelk-viewer", "\"/books/a/p1.pdg"}, "/books/a/p1.pdg"},
      {{"zelk-viewer", "/books/a/p1.pdg\""}, "/books/a/p1.pdg"},
      {{"zelk-viewer", "/books/a\"b/p1.pdg"}, "/books/a\"b/p1.pdg"},
      {{"zelk-viewer", "\""}, ""},
      {{"zelk-viewer", "/books/全书/第1页.pdg"}, "/books/全书/第1页.pdg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(QLatin1Char('|')).toStdString());
    EXPECT_EQ(commandLinePath(c.arguments), c.path);
  }
}

class CommandLineTest : public StartStopTest {
 protected:
  void SetUp() override {
    StartStopTest::SetUp();
    ASSERT_TRUE(books.isValid());
    ASSERT_TRUE(QDir(books.path()).mkpath(QStringLiteral("my book")));
    page = books.path() + QStringLiteral("/my book/page 1.pdg");
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("page");
  }
  QTemporaryDir books;
  QString page;
  QStringList opened;
  std::function<void(const QString&)> record = [this](const QString& p) { opened << p; };
};

TEST_F(CommandLineTest, AQuotedPathWithBlanksOpensThatPage) {
  EXPECT_TRUE(openCommandLine({"zelk-viewer", "\"" + page + "\""}, nullptr, record));
  EXPECT_EQ(opened, QStringList({page}));
  EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(CommandLineTest, FurtherWordsAreIgnored) {
  EXPECT_TRUE(openCommandLine({"zelk-viewer", page, "-x", "other.pdg"}, nullptr, record));
  EXPECT_EQ(opened, QStringList({page}));
}

TEST_F(CommandLineTest, AMissingFileOrAFolderIsReported) {
  const QString missing = books.path() + QStringLiteral("/my book/page 2.pdg");
  const QString folder = books.path() + QStringLiteral("/my book");
  dialogs->queueAnswer(Dialogs::Answer::Ok);
  dialogs->queueAnswer(Dialogs::Answer::Ok);
  EXPECT_TRUE(openCommandLine({"zelk-viewer", "\"" + missing + "\""}, nullptr, record));
  EXPECT_TRUE(openCommandLine({"zelk-viewer", folder}, nullptr, record));
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(dialogs->messages(), QStringList({missing + QStringLiteral("\n文件不存在!"),
                                              folder + QStringLiteral("\n文件不存在!")}));
}

TEST_F(CommandLineTest, NoArgumentDoesNothing) {
  EXPECT_TRUE(openCommandLine({"zelk-viewer"}, nullptr, record));
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(dialogs->shown().empty());
}

// A page that fails to load is reported, and the start goes on.
TEST_F(CommandLineTest, AnErrorWhileOpeningThePageIsShownAndTheStartGoesOn) {
  const struct {
    std::function<void()> fail;
    QString message;
  } cases[] = {
      {[] { throw Error(QStringLiteral("页面文件已损坏")); }, QStringLiteral("页面文件已损坏")},
      {[] { throw std::runtime_error("bad page"); }, QStringLiteral("bad page")},
      {[] { throw 42; }, QString()},
  };
  for (const auto& c : cases) {
    dialogs->clear();
    dialogs->queueAnswer(Dialogs::Answer::Ok);
    EXPECT_FALSE(
        openCommandLine({"zelk-viewer", page}, nullptr, [&](const QString&) { c.fail(); }));
    EXPECT_EQ(dialogs->messages(), QStringList({c.message}));
  }
}

TEST_F(CommandLineTest, WindowOpensAfterReportingAMissingFile) {
  const QString missing = QStringLiteral("/nonexistent/第 1 页.pdg");
  dialogs->queueAnswer(Dialogs::Answer::Ok);
  TZelkView view({"zelk-viewer", "\"" + missing + "\"", "more"});
  EXPECT_EQ(dialogs->messages(), QStringList({missing + QStringLiteral("\n文件不存在!")}));
  view.show();
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(view.windowTitle(), QStringLiteral("Zelk Viewer (Pemmic)"));
  EXPECT_EQ(view.control<QTreeWidget>("lsFileList")->topLevelItemCount(), 0);
}

// A page that cannot be read: the error is shown and the window opens with
// no book instead of the program ending.
TEST_F(CommandLineTest, APageThatFailsToLoadLeavesTheWindowOpenWithNoBook) {
  const QString bad = books.path() + QStringLiteral("/my book/page 0.pdg");
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("GIF89a not a picture at all");
  f.close();
  dialogs->queueAnswer(Dialogs::Answer::Ok);
  TZelkView view({"zelk-viewer", bad});
  ASSERT_EQ(dialogs->messages().size(), 1);
  EXPECT_FALSE(dialogs->messages().front().isEmpty());
  view.show();
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(view.control<QTreeWidget>("lsFileList")->topLevelItemCount(), 0);
  EXPECT_EQ(view.windowTitle(), QStringLiteral("Zelk Viewer (Pemmic)"));
}

TEST_F(CommandLineTest, WindowOpensWithAnExistingFile) {
  dialogs->setLenient(true);  // what the page itself may report is not this test's matter
  TZelkView view({"zelk-viewer", "\"" + page + "\""});
  view.show();
  EXPECT_TRUE(view.isVisible());
  for (const QString& m : dialogs->messages())
    EXPECT_FALSE(m.contains(QStringLiteral("文件不存在")));
}

}  // namespace
}  // namespace zelk
