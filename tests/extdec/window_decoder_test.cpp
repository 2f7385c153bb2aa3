/*
 * Drives the main view with an outside decoder plug-in stored in the settings: the decoder combo
 * box, the decoder window and the command that shows it, the restart-needed message and the
 * decoder manager, with the about box checked the same way. The fixture writes the settings before
 * each view is built, so every view starts from the same single stored decoder. Pages come from a
 * folder of three files named .pdg that hold a PDG record, a JPEG and a GIF, so the format must be
 * found from the bytes. Where a plug-in is not wanted, a fake control is swapped in and its
 * recorded loads are counted. Modal dialogs are closed from zero-delay timers, which fire inside
 * their event loops.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "about/about_window.h"
#include "app/page_view.h"
#include "app/zelk_view.h"
#include "codecs/pdg_decode.h"
#include "extdec/decoder_manager.h"
#include "extdec/decoder_registry.h"
#include "extdec/decoder_switch.h"
#include "extdec/outside_decoder_window.h"
#include "extdec_fixtures.h"
#include "pages/page_image.h"
#include "testkit/page_fixtures.h"
#include "testkit/scripted_dialogs.h"

namespace zelk {
namespace {

// A command line that holds only a program name and no further arguments.
const QStringList kNoArguments = {QStringLiteral("zelk-viewer")};

// The outside decoder as the main window uses it.
class WindowDecoderTest : public test::ClassRegistryTest {
 protected:
  void SetUp() override {
    ClassRegistryTest::SetUp();
    // Clearing first keeps values from earlier runs out of the view.
    QSettings s{QStringLiteral("Zelk"), QStringLiteral("Viewer")};
    s.clear();
    // One entry in name=path form; the first test expects the combo box to list it at position 1,
    // among three entries.
    s.setValue(QStringLiteral("Configure/DecoderPath"),
               QStringLiteral("样例=") + test::SamplePluginPath());
    // The value is written out before any view in the test reads the settings.
    s.sync();
  }

  // A book of one PDG page, one JPEG and one GIF page.
  QString writeBook() {
    const QString book = dir_.filePath(QStringLiteral("book"));
    QDir().mkpath(book);
    const BiLevelImage rows =
        test::BiLevel(120, 90, [](int x, int y) { return (x / 10 + y / 10) % 2 == 0; });
    EXPECT_TRUE(test::WriteFile(book + QStringLiteral("/000001.pdg"), test::PdgPage(rows)));
    const QImage picture = test::Solid(32, 16, 0xFF205080);
    EXPECT_TRUE(test::WriteFile(book + QStringLiteral("/000002.pdg"), samples::WriteJpeg(picture)));
    EXPECT_TRUE(test::WriteFile(book + QStringLiteral("/000003.pdg"), samples::WriteGif(picture)));
    return book;
  }

  void choose(TZelkView& view, int position) {
    // Setting the index is followed by a direct call to the view's change handler, with the combo
    // box as the sender, as a pick in the window would be.
    view.control<QComboBox>("cbDecoder")->setCurrentIndex(position);
    view.cbDecoderChange(view.control<QComboBox>("cbDecoder"));
  }

  // Queues answers and records the messages of dialogs for as long as the fixture lives.
  test::ScopedScriptedDialogs dialogs_;
};

TEST_F(WindowDecoderTest, StartsWithTheStoredDecodersAndAHiddenDecoderWindow) {
  TZelkView view(kNoArguments);
  ASSERT_NE(view.control<TfmExt>("fmExt"), nullptr);
  EXPECT_FALSE(view.control<TfmExt>("fmExt")->isVisible());
  EXPECT_EQ(view.control<QComboBox>("cbDecoder")->count(), 3);
  EXPECT_EQ(view.control<QComboBox>("cbDecoder")->itemText(1), QStringLiteral("样例"));
  EXPECT_EQ(view.control<QComboBox>("cbDecoder")->currentIndex(), 0);
  // The command stays disabled until a plug-in control exists.
  EXPECT_FALSE(view.command("btSSWin")->isEnabled());
}

TEST_F(WindowDecoderTest, APageRendersThroughTheChosenPlugin) {
  const QString book = writeBook();
  TZelkView view(kNoArguments);
  view.show();
  view.OpenPageFile(book + QStringLiteral("/000001.pdg"));
  const QImage builtIn = view.control<PageView>("scBookPanel")->pageImage();
  ASSERT_EQ(builtIn.size(), QSize(120, 90));

  // The zoom is set before the switch so that the plug-in takes it up: 50% of the page's 120
  // pixels gives the 60 checked below.
  view.control<TfmExt>("fmExt")->tbZoom->setValue(50);
  choose(view, 1);  // reloads the page through the plug-in
  ASSERT_NE(view.control<TfmExt>("fmExt")->control(), nullptr);
  EXPECT_TRUE(view.command("btSSWin")->isEnabled());
  EXPECT_TRUE(view.control<TfmExt>("fmExt")->isVisible());
  // The plug-in's page must match the built-in decode pixel for pixel.
  EXPECT_EQ(view.control<PageView>("scBookPanel")->pageImage(), builtIn);
  EXPECT_EQ(view.reading().pageInfo().width, 120);
  EXPECT_EQ(view.reading().pageInfo().height, 90);
  EXPECT_EQ(view.control<TfmExt>("fmExt")->control()->pageWidth(), 60);

  view.control<TfmExt>("fmExt")->hide();
  // The handler is called directly and must bring the hidden window back.
  view.btSSWinClick(view.command("btSSWin"));
  EXPECT_TRUE(view.control<TfmExt>("fmExt")->isVisible());
}

TEST_F(WindowDecoderTest, JpegAndGifPagesNeverReachTheControl) {
  const QString book = writeBook();
  TZelkView view(kNoArguments);
  auto owned = std::make_unique<test::FakeControl>(view.control<TfmExt>("fmExt"));
  test::FakeControl& control = *owned;
  view.control<TfmExt>("fmExt")->setControl(std::move(owned));
  // Only the index changes, with no handler call, so the fake stays the control that receives the
  // loads.
  view.control<QComboBox>("cbDecoder")->setCurrentIndex(1);
  for (const char* name : {"000002.pdg", "000003.pdg", "000001.pdg"})
    view.OpenPageFile(book + QLatin1Char('/') + QLatin1String(name));
  // The JPEG and GIF pages are decoded in the view; only the PDG page is recorded as a load.
  ASSERT_EQ(control.loads.size(), 1u);
  EXPECT_TRUE(control.loads[0].endsWith(QStringLiteral("000001.pdg")));
  EXPECT_EQ(view.control<PageView>("scBookPanel")->pageImage().size(),
            QSize(control.width, control.height));
}

// A double-click during the outside decoder's wait that starts no newer
// page (the same row again, or no row at all) must not end the wait: the
// waiting page is shown and the status bar follows it.
TEST_F(WindowDecoderTest, ADoubleClickThatLoadsNothingNewLetsTheWaitingPageShow) {
  const QString book = writeBook();
  for (const bool onTheSameRow : {true, false}) {
    SCOPED_TRACE(onTheSameRow ? "same row" : "no row");
    TZelkView view(kNoArguments);
    auto owned = std::make_unique<test::FakeControl>(view.control<TfmExt>("fmExt"));
    test::FakeControl& control = *owned;
    view.control<TfmExt>("fmExt")->setControl(std::move(owned));
    view.control<QComboBox>("cbDecoder")->setCurrentIndex(1);
    view.OpenPageFile(book + QStringLiteral("/000002.pdg"));  // lists the book; a JPEG page
    const QList<QTreeWidgetItem*> rows =
        view.control<QTreeWidget>("lsFileList")
            ->findItems(QStringLiteral("000001.pdg"), Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    view.control<QTreeWidget>("lsFileList")->clearSelection();
    rows.first()->setSelected(true);
    bool clickedDuringTheWait = false;
    // A zero-delay timer fires inside the event loop that the outer double-click runs while it
    // waits for the decoder, so the inner click lands during that wait.
    QTimer::singleShot(0, &view, [&] {
      if (!onTheSameRow) view.control<QTreeWidget>("lsFileList")->clearSelection();
      view.lsFileListDblClick(view.control<QTreeWidget>("lsFileList"));
      clickedDuringTheWait = true;
    });
    view.lsFileListDblClick(view.control<QTreeWidget>("lsFileList"));
    EXPECT_TRUE(clickedDuringTheWait);
    // The inner click starts no load of its own.
    EXPECT_EQ(control.loads.size(), 1u);
    EXPECT_EQ(view.reading().pageInfo().fileName, QStringLiteral("000001.pdg"));
    EXPECT_EQ(view.control<PageView>("scBookPanel")->pageImage().size(),
              QSize(control.width, control.height));
    EXPECT_EQ(view.sbInfoPanel(0)->text(), QStringLiteral("File:000001.pdg"));
  }
}

TEST_F(WindowDecoderTest, AfterARestartIsNeededPdgPagesShowNothingAndSayNothing) {
  const QString book = writeBook();
  TZelkView view(kNoArguments);
  view.OpenPageFile(book + QStringLiteral("/000002.pdg"));  // a JPEG page is shown
  const QImage jpeg = view.control<PageView>("scBookPanel")->pageImage();
  // Switching to the plug-in and back makes the next switch to it need a restart.
  choose(view, 1);
  choose(view, 0);
  // The Ok answer is queued for the restart-needed message.
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  choose(view, 1);
  EXPECT_EQ(dialogs_->messages(), QStringList{QString::fromUtf8(kRestartNeededText)});
  EXPECT_EQ(view.control<TfmExt>("fmExt")->control(), nullptr);
  view.OpenPageFile(book + QStringLiteral("/000001.pdg"));
  // No control is left, so a PDG page replaces nothing, and the JPEG image stays on show.
  EXPECT_EQ(view.control<PageView>("scBookPanel")->pageImage(), jpeg);
  EXPECT_EQ(dialogs_->messages().size(), 1);
}

TEST_F(WindowDecoderTest, TheManagerOpensFromTheMenuAndTheLastPosition) {
  TZelkView view(kNoArguments);
  int opened = 0;
  auto closeIt = [&] {
    // The timer runs inside the manager's modal loop and closes it with its fourth button.
    QTimer::singleShot(0, [&] {
      auto* manager = qobject_cast<TfmDecoder*>(QApplication::activeModalWidget());
      ASSERT_NE(manager, nullptr);
      ++opened;
      manager->Button4->click();
    });
  };
  closeIt();
  view.Definedecoder1Click(view.command(QStringLiteral("Definedecoder1")));
  closeIt();
  // Position 2 opens the manager; after the manager closes, the index goes back to 0.
  choose(view, 2);
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(view.control<QComboBox>("cbDecoder")->currentIndex(), 0);
}

TEST_F(WindowDecoderTest, TheAboutBoxOpensOnThePageOfTheCommand) {
  TZelkView view(kNoArguments);
  struct Case {
    const char* command;
    int page;
  } const cases[] = {
      {"btAbout", TAboutme::kIconPage},          {"AboutVEVeveve1", TAboutme::kIconPage},
      {"AboutAuthors1", TAboutme::kAuthorsPage}, {"Statement1", TAboutme::kTermsPage},
      {"History1", TAboutme::kHistoryPage},      {"Thanks1", TAboutme::kThanksPage},
  };
  for (const Case& c : cases) {
    int shown = -1;
    // The timer fires inside the about box's modal loop, reads the shown page, and closes the box
    // with its first button.
    QTimer::singleShot(0, [&] {
      auto* about = qobject_cast<TAboutme*>(QApplication::activeModalWidget());
      ASSERT_NE(about, nullptr);
      shown = about->AboutPages->currentIndex();
      about->Button1->click();
    });
    view.command(QString::fromLatin1(c.command))->trigger();
    EXPECT_EQ(shown, c.page) << c.command;
  }
}

}  // namespace
}  // namespace zelk
