/*
 * Tests the about window TAboutme and its hidden animation. A click on Image1 inside a fixed box
 * with Ctrl and Shift held widens the window, shows the hidden credit in white and starts a 100 ms
 * timer; each QTimerTimer tick then fades the caption between white and black and changes the
 * phrase at the start of each cycle. The step and phrase live in SharedAboutAnimation, not in the
 * window, so they carry over from one window to the next; the fixture resets them before and after
 * each test. The remaining tests cover the mailto labels, the tabs and their tags, the captions
 * and ShowAbout's modal page.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSysInfo>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "about/about_animation.h"
#include "about/about_window.h"

namespace zelk {
namespace {

// Both keys must be held; the cases below show that Alt on top still fires.
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// The caption colour is the label palette's WindowText, which the animation sets.
QColor labelColour(const QLabel* label) {
  return label->palette().color(QPalette::WindowText);
}

class AboutTest : public ::testing::Test {
 protected:
  void SetUp() override { SharedAboutAnimation() = AboutAnimation{}; }
  void TearDown() override { SharedAboutAnimation() = AboutAnimation{}; }
};

// The firing box is x 75 to 93 and y 19 to 44, inclusive; each refused point lies one pixel
// outside a single edge.
TEST_F(AboutTest, TheTriggerSpotAndKeysAreExact) {
  struct Case {
    int x, y;
    Qt::KeyboardModifiers keys;
    bool fires;
  } const cases[] = {
      {75, 19, kCtrlShift, true},
      {93, 44, kCtrlShift, true},
      {84, 30, kCtrlShift | Qt::AltModifier, true},
      {74, 30, kCtrlShift, false},
      {94, 30, kCtrlShift, false},
      {84, 18, kCtrlShift, false},
      {84, 45, kCtrlShift, false},
      {84, 30, Qt::ControlModifier, false},
      {84, 30, Qt::ShiftModifier, false},
      {84, 30, Qt::NoModifier, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AboutAnimationTriggered(c.keys, QPoint(c.x, c.y)), c.fires) << c.x << "," << c.y;
  }
}

// Right clicks outside the box and a left click inside with only Ctrl both leave the size, the
// caption and the timer untouched.
TEST_F(AboutTest, AClickOutsideTheSpotChangesNothing) {
  TAboutme about;
  const int width = about.width();
  const QString caption = about.Label1->text();
  for (QPoint at : {QPoint(74, 30), QPoint(94, 30), QPoint(84, 18), QPoint(84, 45)})
    QTest::mouseClick(about.Image1, Qt::RightButton, kCtrlShift, at);
  QTest::mouseClick(about.Image1, Qt::LeftButton, Qt::ControlModifier, QPoint(84, 30));
  EXPECT_EQ(about.width(), width);
  EXPECT_EQ(about.Label1->text(), caption);
  EXPECT_FALSE(about.AnimationTimer->isActive());
}

// Any button fires; each trigger adds 30 pixels, so two give 386 + 60 = 446.
TEST_F(AboutTest, TriggeringWidensTheWindowShowsTheCreditInWhiteAndStartsTheTimer) {
  TAboutme about;
  EXPECT_EQ(about.size(), QSize(386, 273));
  QTest::mouseClick(about.Image1, Qt::MiddleButton, kCtrlShift, QPoint(80, 40));
  EXPECT_EQ(about.width(), 386 + 30);
  EXPECT_EQ(about.Label1->text(), AboutHiddenCredit());
  EXPECT_FALSE(AboutHiddenCredit().isEmpty());
  EXPECT_EQ(labelColour(about.Label1), QColor(Qt::white));
  EXPECT_TRUE(about.AnimationTimer->isActive());
  EXPECT_EQ(about.AnimationTimer->interval(), 100);
  QTest::mouseClick(about.Image1, Qt::LeftButton, kCtrlShift, QPoint(93, 19));
  EXPECT_EQ(about.width(), 386 + 60);
}

// Each tick moves the grey by 15, so 255 / 15 = 17 ticks reach black and 17 more return to white;
// 103 ticks cover three whole cycles and one more tick.
TEST_F(AboutTest, TheFadeTakesSeventeenStepsEachWayAndAlternatesThePhrases) {
  TAboutme about;
  QTest::mouseClick(about.Image1, Qt::LeftButton, kCtrlShift, QPoint(84, 30));
  // With the timer stopped, only the hand-driven ticks below move the animation.
  about.AnimationTimer->stop();  // stepped by hand below

  QStringList captions{about.Label1->text()};
  std::vector<int> reds;
  for (int i = 0; i < 3 * 34 + 1; ++i) {
    about.QTimerTimer();
    const QColor c = labelColour(about.Label1);
    EXPECT_TRUE(c.red() == c.green() && c.green() == c.blue());
    reds.push_back(c.red());
    if (about.Label1->text() != captions.back()) captions << about.Label1->text();
  }
  // Down from white to black in 17 steps, back up in 17.
  EXPECT_EQ(reds[0], 240);
  EXPECT_EQ(reds[16], 0);
  EXPECT_EQ(reds[17], 15);
  EXPECT_EQ(reds[33], 255);
  EXPECT_EQ(reds[34], 240);  // the step after white starts the next cycle...
  // The caption changes on the tick after white, at ticks 34, 68 and 102, alternating between the
  // two phrases; the credit is shown only in the first cycle.
  EXPECT_EQ(captions, (QStringList{AboutHiddenCredit(), QStringLiteral("行万里路"),
                                   QStringLiteral("读万卷书"), QStringLiteral("行万里路")}));
  EXPECT_EQ(SharedAboutAnimation().phrase, 1);
}

// After 20 ticks, 17 down and 3 up, the step is +1; a new window starts on its plain caption but
// keeps that step and the phrase.
TEST_F(AboutTest, TheStepAndPhraseSurviveClosingTheWindow) {
  {
    TAboutme about;
    QTest::mouseClick(about.Image1, Qt::LeftButton, kCtrlShift, QPoint(84, 30));
    about.AnimationTimer->stop();
    for (int i = 0; i < 20; ++i) about.QTimerTimer();  // brightening again
    EXPECT_EQ(SharedAboutAnimation().step, 1);
    about.close();
  }
  TAboutme again;
  EXPECT_EQ(again.Label1->text(), QStringLiteral("林墨生"));
  QTest::mouseClick(again.Image1, Qt::LeftButton, kCtrlShift, QPoint(84, 30));
  again.AnimationTimer->stop();
  again.QTimerTimer();
  // White with the step still up: reversed at once, on to the next phrase.
  EXPECT_EQ(again.Label1->text(), QStringLiteral("行万里路"));
  EXPECT_EQ(labelColour(again.Label1).red(), 240);
  EXPECT_EQ(SharedAboutAnimation().step, -1);
}

// The real timer, not hand ticks, must darken the caption within 5 seconds.
TEST_F(AboutTest, TheTimerDrivesTheAnimation) {
  TAboutme about;
  QTest::mouseClick(about.Image1, Qt::LeftButton, kCtrlShift, QPoint(84, 30));
  EXPECT_TRUE(QTest::qWaitFor([&] { return labelColour(about.Label1).red() < 255; }, 5000));
}

// Records each mailto URL in place of opening a mail program.
class MailCatcher : public QObject {
  Q_OBJECT
 public slots:
  void open(const QUrl& url) { urls << url; }

 public:
  QList<QUrl> urls;
};

// Only Label1 and Label2 produce URLs, each built from its tooltip; the handler is removed after
// the window is destroyed.
TEST_F(AboutTest, TheAuthorLabelsStartAMailAndTheThirdNameDoesNothing) {
  MailCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
  {
    TAboutme about;
    about.show();
    QTest::mouseClick(about.Label1, Qt::LeftButton);
    QTest::mouseClick(about.Label2, Qt::LeftButton);
    QTest::mouseClick(about.Label6, Qt::LeftButton);
    EXPECT_EQ(catcher.urls,
              (QList<QUrl>{QUrl(QStringLiteral("mailto:") + about.Label1->toolTip()),
                           QUrl(QStringLiteral("mailto:") + about.Label2->toolTip())}));
    EXPECT_TRUE(about.Label1->toolTip().contains(QLatin1Char('@')));
    EXPECT_TRUE(about.Label6->toolTip().isEmpty());
  }
  QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

TEST_F(AboutTest, PagesCaptionsAndTheOpeningPageByTag) {
  TAboutme about;
  EXPECT_EQ(about.windowTitle(), QStringLiteral("关于..."));
  const QStringList captions{"关于作者", "版权声明", "修订历史", "致谢", "图标"};
  ASSERT_EQ(about.AboutPages->count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(about.AboutPages->tabText(i), captions[i]);
  // The window opens on the icon page, the last tab.
  EXPECT_EQ(about.AboutPages->currentIndex(), TAboutme::kIconPage);

  // Tag 0 opens the icon page, the last tab; tags 1 to 4 open tabs 0 to 3.
  const int byTag[] = {4, 0, 1, 2, 3};
  for (int tag = 0; tag < 5; ++tag) EXPECT_EQ(AboutPageForTag(tag), byTag[tag]) << tag;

  for (QPlainTextEdit* memo : {about.Memo1, about.Memo2, about.Memo3, about.Memo4}) {
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_FALSE(memo->toPlainText().isEmpty());
    EXPECT_EQ(memo->font().family(), QStringLiteral("Book Antiqua"));
  }
  // The version line names the system the program runs on.
  const QString version = about.Label3->text();
  const QString kernel = QSysInfo::kernelType();
  EXPECT_TRUE(version.startsWith(QStringLiteral("For ")) &&
              version.endsWith(QStringLiteral(" v1.0 b4 中文版")))
      << version.toStdString();
  // Windows is named exactly when running on an NT kernel.
  EXPECT_EQ(kernel == QLatin1String("winnt"), version.contains(QStringLiteral("Windows")))
      << version.toStdString();
  if (kernel == QLatin1String("linux")) {
    EXPECT_EQ(version, QStringLiteral("For Linux v1.0 b4 中文版"));
  }
  EXPECT_EQ(about.Label4->text(), QStringLiteral("作者"));
  EXPECT_EQ(about.Label8->text(), QStringLiteral("Pemmic"));
  EXPECT_TRUE(about.Label5->text().contains(QStringLiteral("Lanfu")));
  EXPECT_EQ(about.Image1->size(), QSize(169, 81));
  EXPECT_EQ(about.Button1->text(), QStringLiteral("关闭"));
}

// The single shot runs inside the modal loop ShowAbout starts, reads the shown page and clicks
// Close, which ends the loop; tag 3 opens tab 2, the history page.
TEST_F(AboutTest, ShowAboutOpensTheAskedPageModallyAndTheButtonCloses) {
  int shownPage = -1;
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<TAboutme*>(QApplication::activeModalWidget());
    ASSERT_NE(about, nullptr);
    shownPage = about->AboutPages->currentIndex();
    about->Button1->click();
  });
  ShowAbout(nullptr, AboutPageForTag(3));
  EXPECT_EQ(shownPage, TAboutme::kHistoryPage);
}

}  // namespace
}  // namespace zelk

#include "about_test.moc"
