/*
 * Drives the decoder commands without the main window: filling the decoder drop-down from the
 * stored name=path text, choosing a position, opening the TfmDecoder manager dialog, and the
 * btSSWin button that shows the outside decoder window. The fixture's choose() sets the combo
 * index and then runs cbDecoderChange. Scripted dialogs answer message boxes from a queue and
 * record their texts. whenModal schedules a step that acts on the manager once its modal loop
 * runs. The class registry is cleared around each test, so the registered plug-in is read back
 * through RegisteredPath. The second half tests TfmDecoder on its own: its paired name and path
 * lists, adding, deleting, browsing and registering.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "extdec/decoder_list.h"
#include "extdec/decoder_manager.h"
#include "extdec/decoder_registry.h"
#include "extdec/decoder_switch.h"
#include "extdec/outside_decoder_window.h"
#include "extdec_fixtures.h"
#include "platform/configure_settings.h"
#include "platform/errors.h"
#include "testkit/scripted_dialogs.h"

namespace zelk {
namespace {

using test::Canonical;
using test::CopyLibrary;
using test::RegisteredPath;
using test::SamplePluginPath;

// Item texts in drop-down order, so that whole lists can be compared in one assertion.
QStringList comboTexts(const QComboBox& cb) {
  QStringList texts;
  for (int i = 0; i < cb.count(); ++i) texts << cb.itemText(i);
  return texts;
}

QStringList listTexts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

// Selected row numbers in ascending order. An empty result means nothing is selected.
QList<int> selectedRows(const QListWidget* list) {
  QList<int> rows;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) rows << i;
  return rows;
}

// Runs `step` on the modal dialog once it is up.
void whenModal(std::function<void(QWidget*)> step) {
  // A zero-delay single shot fires only once control reaches an event loop. When the caller next
  // opens a modal dialog, that dialog's exec loop runs the step. ASSERT_NE inside the lambda
  // returns from the lambda only, not from the test.
  QTimer::singleShot(0, [step = std::move(step)] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    step(modal);
  });
}

// existingFile writes a one-byte file into the temporary folder, so that its path passes the
// manager's check that the file exists.
class DecoderManagerTest : public test::DecoderUiTest {
 protected:
  QString existingFile(const QString& name) {
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(test::WriteFile(path, "x"));
    return path;
  }
};

// Position 0 is the built-in decoder and the last position is the define-decoder entry. Named
// entries sit between them in stored order. The spy shows that the first fill selects position 0
// without emitting currentIndexChanged.
TEST_F(DecoderManagerTest, AnEmptyListGivesTwoPositionsAndSelectsTheBuiltInDecoderQuietly) {
  QSignalSpy changes(&cbDecoder_, &QComboBox::currentIndexChanged);
  FillDecoderList(cbDecoder_, QString());
  EXPECT_EQ(comboTexts(cbDecoder_),
            (QStringList{"zkv decoder", QString::fromUtf8(kDefineDecoderText)}));
  EXPECT_EQ(cbDecoder_.currentIndex(), 0);
  EXPECT_EQ(changes.count(), 0);

  // The leading CR/LF is trimmed and the line without "=" gets no item, so only two names sit
  // between the fixed positions.
  FillDecoderList(cbDecoder_, QStringLiteral("\r\n一=/a.so\r\nno separator\n二=/b=c.so\n"));
  EXPECT_EQ(comboTexts(cbDecoder_),
            (QStringList{"zkv decoder", "一", "二", QString::fromUtf8(kDefineDecoderText)}));
  EXPECT_EQ(cbDecoder_.currentIndex(), 0);
}

// With one entry, position 2 is the define entry. Choosing it opens the manager modally, and
// Button4 cancels it. The drop-down then returns to 0, with no control made and no message shown.
TEST_F(DecoderManagerTest, TheLastPositionOpensTheManagerAndLeavesPositionZero) {
  settings_.DecoderPath = QStringLiteral("a=") + SamplePluginPath();
  FillDecoderList(cbDecoder_, settings_.DecoderPath);
  bool opened = false;
  whenModal([&](QWidget* modal) {
    auto* manager = qobject_cast<TfmDecoder*>(modal);
    ASSERT_NE(manager, nullptr);
    opened = true;
    EXPECT_EQ(manager->windowTitle(), QStringLiteral("管理外部解码器"));
    manager->Button4->click();
  });
  choose(2);
  EXPECT_TRUE(opened);
  EXPECT_EQ(cbDecoder_.currentIndex(), 0);
  EXPECT_EQ(fmExt_.control(), nullptr);
  EXPECT_TRUE(dialogs_->messages().isEmpty());
}

// A tbZoom value of 40 reaches the new control as zoom 0.4. Choosing position 1 stores 1 in the
// combo's "tag" property, shows the outside window, enables btSSWin and asks for exactly one page
// reload.
TEST_F(DecoderManagerTest, ChoosingADecoderCreatesTheControlAndReloadsThePage) {
  const QString other = existingFile(QStringLiteral("pdg9.so"));
  settings_.DecoderPath = QStringLiteral("one=%1\ntwo=%2").arg(SamplePluginPath(), other);
  FillDecoderList(cbDecoder_, settings_.DecoderPath);
  fmExt_.tbZoom->setValue(40);

  choose(1);
  ASSERT_NE(fmExt_.control(), nullptr);
  EXPECT_FLOAT_EQ(fmExt_.control()->zoom(), 0.4f);
  EXPECT_TRUE(fmExt_.control()->widget()->isVisibleTo(&fmExt_));
  EXPECT_TRUE(fmExt_.isVisible());
  EXPECT_TRUE(btSSWin_.isEnabled());
  EXPECT_EQ(cbDecoder_.property("tag").toInt(), 1);
  EXPECT_EQ(reloads_, 1);
  EXPECT_TRUE(dialogs_->messages().isEmpty());
}

// destroyControl and a "tag" of 0 reset the state before each route, so the first choice in each
// route starts a decoder without a message. The last choice then shows the restart message. This
// happens both when it picks a different outside decoder and when it comes back to the same one
// after the built-in. After that message, the drop-down is at 1, there is no control and btSSWin
// is off.
TEST_F(DecoderManagerTest, ASecondOutsideDecoderInOneRunNeedsARestart) {
  const QString other = existingFile(QStringLiteral("pdg9.so"));
  settings_.DecoderPath = QStringLiteral("one=%1\ntwo=%2").arg(SamplePluginPath(), other);
  // decoder 1 then decoder 2; decoder 1, built-in, decoder 1.
  const std::vector<std::vector<int>> routes = {{1, 2}, {1, 0, 1}};
  for (const auto& route : routes) {
    SCOPED_TRACE(route.size());
    dialogs_->clear();
    fmExt_.destroyControl();
    FillDecoderList(cbDecoder_, settings_.DecoderPath);
    cbDecoder_.setProperty("tag", 0);
    // The restart message is expected only on the last choice of a route, so the Ok answer is
    // queued just before that choice.
    for (size_t i = 0; i < route.size(); ++i) {
      if (i + 1 == route.size()) dialogs_->queueAnswer(Dialogs::Answer::Ok);
      choose(route[i]);
    }
    EXPECT_EQ(dialogs_->messages(), QStringList{QString::fromUtf8(kRestartNeededText)});
    EXPECT_EQ(cbDecoder_.currentIndex(), 1);
    EXPECT_EQ(fmExt_.control(), nullptr);
    EXPECT_FALSE(btSSWin_.isEnabled());
  }
}

TEST_F(DecoderManagerTest, AMissingPluginOrALineWithoutSeparatorGivesNoControl) {
  settings_.DecoderPath = dir_.filePath(QStringLiteral("gone")) + QStringLiteral("\nx=") +
                          dir_.filePath(QStringLiteral("gone.so"));
  // The drop-down counts lines with "=", the lookup counts every line.
  cbDecoder_.clear();
  cbDecoder_.addItems({"zkv decoder", "first", "second", "define"});
  // Position 1 maps to the first stored line, which has no separator. This gives no control and
  // shows no message.
  choose(1);
  EXPECT_TRUE(dialogs_->messages().isEmpty());
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  // Position 2 maps to "x=" followed by a file that does not exist. The missing-decoder message is
  // shown, the drop-down stays at 2, and no reload is asked for.
  choose(2);
  EXPECT_EQ(dialogs_->messages(), QStringList{QString::fromUtf8(kDecoderMissingText)});
  EXPECT_EQ(cbDecoder_.currentIndex(), 2);
  EXPECT_EQ(fmExt_.control(), nullptr);
  EXPECT_FALSE(btSSWin_.isEnabled());
  EXPECT_EQ(reloads_, 0);
}

// A copy registered beforehand is still the registered plug-in after the chosen one starts. The
// pointer stored at the start of the control object is looked up with ModulePathContaining, and it
// must lie in the chosen file, not the registered copy.
TEST_F(DecoderManagerTest, AfterADecoderStartedTheRegistryNamesTheSamePluginAsBefore) {
  const QString before = CopyLibrary(dir_, SamplePluginPath(), QStringLiteral("pdg2-old.so"));
  RegisterDecoderDll(before);
  settings_.DecoderPath = QStringLiteral("one=") + SamplePluginPath();
  FillDecoderList(cbDecoder_, settings_.DecoderPath);

  choose(1);
  ASSERT_NE(fmExt_.control(), nullptr);
  EXPECT_EQ(Canonical(RegisteredPath()), Canonical(before));
  // The control itself was made from the chosen file.
  EXPECT_EQ(Canonical(ModulePathContaining(*reinterpret_cast<void**>(fmExt_.control()))),
            Canonical(SamplePluginPath()));
}

// When the registry was empty, the chosen plug-in's own registration is left in place.
TEST_F(DecoderManagerTest, WithNothingRegisteredBeforeTheChosenPluginStaysRegistered) {
  settings_.DecoderPath = QStringLiteral("one=") + SamplePluginPath();
  FillDecoderList(cbDecoder_, settings_.DecoderPath);
  choose(1);
  EXPECT_EQ(Canonical(RegisteredPath()), Canonical(SamplePluginPath()));
}

// Inside the manager, Button1 adds the typed name and path and Button3 accepts.
// settings_.DecoderPath becomes "样例=" plus the path, and the drop-down is refilled from it.
TEST_F(DecoderManagerTest, DefiningDecodersRefillsOnlyWhenTheListChanged) {
  DecoderUi u = ui();
  FillDecoderList(cbDecoder_, settings_.DecoderPath);
  const QString plugin = SamplePluginPath();
  whenModal([&](QWidget* modal) {
    auto* manager = qobject_cast<TfmDecoder*>(modal);
    ASSERT_NE(manager, nullptr);
    manager->edDecoderName->setText(QStringLiteral("样例"));
    manager->edDecoderPath->setText(plugin);
    manager->Button1->click();
    manager->Button3->click();
  });
  Definedecoder1Click(u);
  EXPECT_EQ(settings_.DecoderPath, QStringLiteral("样例=") + plugin);
  EXPECT_EQ(comboTexts(cbDecoder_),
            (QStringList{"zkv decoder", "样例", QString::fromUtf8(kDefineDecoderText)}));

  // Unchanged: the drop-down keeps its items (here, one made by hand).
  cbDecoder_.addItem(QStringLiteral("marker"));
  cbDecoder_.setCurrentIndex(1);
  // Button3 with an unchanged list leaves the drop-down's four items alone, the hand-made marker
  // included. The selection still moves from 1 back to 0.
  whenModal([](QWidget* modal) { qobject_cast<TfmDecoder*>(modal)->Button3->click(); });
  Definedecoder1Click(u);
  EXPECT_EQ(cbDecoder_.count(), 4);
  EXPECT_EQ(cbDecoder_.currentIndex(), 0);
}

// Cancelling the manager with Button4 moves the drop-down to 0. It keeps the running control and
// leaves btSSWin enabled.
TEST_F(DecoderManagerTest, AControlStaysAliveThroughTheManager) {
  settings_.DecoderPath = QStringLiteral("one=") + SamplePluginPath();
  FillDecoderList(cbDecoder_, settings_.DecoderPath);
  choose(1);
  ASSERT_NE(fmExt_.control(), nullptr);
  DecoderUi u = ui();
  whenModal([](QWidget* modal) { qobject_cast<TfmDecoder*>(modal)->Button4->click(); });
  Definedecoder1Click(u);
  EXPECT_EQ(cbDecoder_.currentIndex(), 0);
  EXPECT_NE(fmExt_.control(), nullptr);
  EXPECT_TRUE(btSSWin_.isEnabled());
}

// Without a control, btSSWinClick leaves the outside window hidden. Once a FakeControl is set, the
// same click shows the window.
TEST_F(DecoderManagerTest, SSWinShowsTheWindowOnlyWithAControl) {
  btSSWinClick(fmExt_);
  EXPECT_FALSE(fmExt_.isVisible());
  fmExt_.setControl(std::make_unique<test::FakeControl>(&fmExt_));
  btSSWinClick(fmExt_);
  EXPECT_TRUE(fmExt_.isVisible());
}

// The manager dialog on its own.
class TfmDecoderTest : public DecoderManagerTest {};

// CR/LF splits lines like LF, the "junk" line is dropped, and a path keeps any "=" after the
// first. No row starts selected, and btReg starts disabled.
TEST_F(TfmDecoderTest, OpensWithTheStoredEntries) {
  settings_.DecoderPath = QStringLiteral("a=/x/pdg1.so\r\njunk\nb=/y=z/pdg2.so");
  TfmDecoder manager(settings_);
  EXPECT_EQ(listTexts(manager.lbDecoderName), (QStringList{"a", "b"}));
  EXPECT_EQ(listTexts(manager.lbDecoderPath), (QStringList{"/x/pdg1.so", "/y=z/pdg2.so"}));
  EXPECT_FALSE(manager.btReg->isEnabled());
}

// The plug-in's file name holds "=" on purpose, because only the name is refused for containing
// one. Empty names, missing files and folders are refused too.
TEST_F(TfmDecoderTest, AddingChecksTheNameAndThePath) {
  const QString plugin = existingFile(QStringLiteral("pdg=1.so"));
  TfmDecoder manager(settings_);
  struct Case {
    QString name, path;
    bool added;
  } const cases[] = {
      {QStringLiteral("a=b"), plugin, false},
      {QString(), plugin, false},
      {QStringLiteral("a"), dir_.filePath(QStringLiteral("missing.so")), false},
      {QStringLiteral("a"), dir_.path(), false},  // a folder is no file
      {QStringLiteral("a"), plugin, true},        // "=" in the path is fine
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString() + " " + c.path.toStdString());
    dialogs_->clear();
    const int before = manager.lbDecoderName->count();
    manager.edDecoderName->setText(c.name);
    manager.edDecoderPath->setText(c.path);
    // Each refused case shows one message, answered Ok ahead of time. An added case must show no
    // message at all.
    if (!c.added) dialogs_->queueAnswer(Dialogs::Answer::Ok);
    manager.Button1Click();
    EXPECT_EQ(manager.lbDecoderName->count(), before + (c.added ? 1 : 0));
    EXPECT_EQ(manager.lbDecoderPath->count(), before + (c.added ? 1 : 0));
    EXPECT_EQ(dialogs_->messages(),
              c.added ? QStringList{} : QStringList{QStringLiteral("无效的解码器名称或者路径")});
    EXPECT_EQ(manager.edDecoderName->text(), c.name);  // the fields keep their text
  }
  // Only the one accepted case is stored. The "=" in its path survives the round trip because a
  // line splits at its first sign.
  manager.Button3Click();
  EXPECT_EQ(settings_.DecoderPath, QStringLiteral("a=") + plugin);
  EXPECT_EQ(DecoderEntries(settings_.DecoderPath).at(0).path, plugin);
}

// A stray path makes the two lists differ in length. Button1 then refuses with a message and adds
// nothing to the name list.
TEST_F(TfmDecoderTest, ListsOfDifferentLengthAreRefused) {
  settings_.DecoderPath = QStringLiteral("a=/1.so");
  TfmDecoder manager(settings_);
  manager.lbDecoderPath->addItem(QStringLiteral("/stray.so"));
  manager.edDecoderName->setText(QStringLiteral("b"));
  manager.edDecoderPath->setText(existingFile(QStringLiteral("pdg.so")));
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  manager.Button1Click();
  EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("解码器名称或者路径不匹配!")});
  EXPECT_EQ(manager.lbDecoderName->count(), 1);

  // Called directly, Button3Click throws the Error and the stored text keeps its old value.
  try {
    manager.Button3Click();
    ADD_FAILURE() << "OK stored lists of different length";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), QStringLiteral("解码器名称或者路径不匹配"));
  }
  EXPECT_EQ(settings_.DecoderPath, QStringLiteral("a=/1.so"));

  // Pressed by the user, the error goes to the error report and the dialog stays.
  manager.show();
  dialogs_->clear();
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  manager.Button3->click();
  EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("解码器名称或者路径不匹配")});
  EXPECT_TRUE(manager.isVisible());
}

TEST_F(TfmDecoderTest, OkWithAnEmptyListStoresAnEmptyTextAndCancelStoresNothing) {
  settings_.DecoderPath = QStringLiteral("a=/1.so\nb=/2.so");
  {
    TfmDecoder manager(settings_);
    manager.lbDecoderName->item(0)->setSelected(true);
    manager.Button2Click();
    manager.Button4Click();
    EXPECT_EQ(manager.result(), QDialog::Rejected);
  }
  EXPECT_EQ(settings_.DecoderPath, QStringLiteral("a=/1.so\nb=/2.so"));

  TfmDecoder manager(settings_);
  // Selecting row 0 and deleting it twice empties both lists. Button3 then accepts and stores
  // empty text.
  for (int i = 0; i < 2; ++i) {
    manager.lbDecoderName->item(0)->setSelected(true);
    manager.Button2Click();
  }
  EXPECT_EQ(manager.lbDecoderPath->count(), 0);
  manager.Button3Click();
  EXPECT_EQ(manager.result(), QDialog::Accepted);
  EXPECT_EQ(settings_.DecoderPath, QString());
}

// Deleting row 1 after lbDecoderNameClick removes b from both lists. The stored text keeps the
// remaining entries in order, joined by "\n".
TEST_F(TfmDecoderTest, DeletingRemovesTheSelectedEntryFromBothLists) {
  settings_.DecoderPath = QStringLiteral("a=/1.so\nb=/2.so\nc=/3.so");
  TfmDecoder manager(settings_);
  manager.lbDecoderName->item(1)->setSelected(true);
  manager.lbDecoderNameClick();
  manager.Button2Click();
  EXPECT_EQ(listTexts(manager.lbDecoderName), (QStringList{"a", "c"}));
  EXPECT_EQ(listTexts(manager.lbDecoderPath), (QStringList{"/1.so", "/3.so"}));
  manager.Button3Click();
  EXPECT_EQ(settings_.DecoderPath, QStringLiteral("a=/1.so\nc=/3.so"));
}

// A click copies the clicked list's selected row into the other list and enables btReg.
TEST_F(TfmDecoderTest, AClickSelectsTheSameRowInBothListsAndEnablesRegistering) {
  settings_.DecoderPath = QStringLiteral("a=/1.so\nb=/2.so\nc=/3.so");
  TfmDecoder manager(settings_);
  manager.lbDecoderName->item(0)->setSelected(true);
  manager.lbDecoderNameClick();
  EXPECT_EQ(selectedRows(manager.lbDecoderName), QList<int>{0});
  EXPECT_EQ(selectedRows(manager.lbDecoderPath), QList<int>{0});
  EXPECT_TRUE(manager.btReg->isEnabled());

  manager.lbDecoderPath->item(2)->setSelected(true);
  manager.lbDecoderPathClick();
  EXPECT_EQ(selectedRows(manager.lbDecoderName), QList<int>{2});
  EXPECT_EQ(selectedRows(manager.lbDecoderPath), QList<int>{2});

  // Nothing left selected: the name list changes nothing, the path list clears both.
  manager.lbDecoderName->clearSelection();
  manager.lbDecoderNameClick();
  EXPECT_EQ(selectedRows(manager.lbDecoderPath), QList<int>{2});
  manager.lbDecoderPath->clearSelection();
  // Row 1 of the name list is selected, but the path list has no selection, so the path click
  // clears the name list as well.
  manager.lbDecoderName->item(1)->setSelected(true);
  manager.lbDecoderPathClick();
  EXPECT_TRUE(selectedRows(manager.lbDecoderName).isEmpty());
  EXPECT_TRUE(selectedRows(manager.lbDecoderPath).isEmpty());
}

// A real mouse click on the shown dialog must pair the selections just as the direct handler calls
// above do.
TEST_F(TfmDecoderTest, AMouseClickOnAPathSelectsItsNameToo) {
  settings_.DecoderPath = QStringLiteral("a=/1.so\nb=/2.so");
  TfmDecoder manager(settings_);
  manager.show();
  QListWidget* paths = manager.lbDecoderPath;
  QTest::mouseClick(paths->viewport(), Qt::LeftButton, {},
                    paths->visualItemRect(paths->item(1)).center());
  EXPECT_EQ(selectedRows(manager.lbDecoderName), QList<int>{1});
  EXPECT_EQ(selectedRows(paths), QList<int>{1});
  EXPECT_TRUE(manager.btReg->isEnabled());
}

// A nullopt answer stands for a cancelled file dialog and leaves the typed path as it was. The
// open-file dialog starts at pdg2.so and filters pdg*.so files.
TEST_F(TfmDecoderTest, BrowsingFillsThePathFromTheFileDialog) {
  TfmDecoder manager(settings_);
  manager.edDecoderPath->setText(QStringLiteral("kept"));
  dialogs_->queueText(std::nullopt);
  manager.Button5Click();
  EXPECT_EQ(manager.edDecoderPath->text(), QStringLiteral("kept"));
  ASSERT_EQ(dialogs_->shown().size(), 1u);
  EXPECT_EQ(dialogs_->shown()[0].kind, test::ScriptedDialogs::Kind::OpenFile);
  EXPECT_EQ(dialogs_->shown()[0].initial, QStringLiteral("pdg2.so"));
  EXPECT_EQ(dialogs_->shown()[0].filters, QStringList{QStringLiteral("解码器DLL (pdg*.so)")});

  dialogs_->queueText(QStringLiteral("/chosen/pdg2.so"));
  manager.Button5Click();
  EXPECT_EQ(manager.edDecoderPath->text(), QStringLiteral("/chosen/pdg2.so"));
}

// The registry starts out naming the sample plug-in. Row 0 points at a missing file, so
// registering it changes nothing. Row 1, a copy, then replaces the registration.
TEST_F(TfmDecoderTest, RegisteringMakesTheSelectedPluginTheRegisteredOneForGood) {
  const QString copy = CopyLibrary(dir_, SamplePluginPath(), QStringLiteral("pdg2-copy.so"));
  RegisterDecoderDll(SamplePluginPath());
  settings_.DecoderPath =
      QStringLiteral("gone=%1\ncopy=%2").arg(dir_.filePath(QStringLiteral("gone.so")), copy);
  TfmDecoder manager(settings_);

  manager.lbDecoderPath->item(0)->setSelected(true);
  manager.lbDecoderPathClick();
  manager.btRegClick();  // a missing file is passed over
  EXPECT_EQ(Canonical(RegisteredPath()), Canonical(SamplePluginPath()));

  manager.lbDecoderPath->item(0)->setSelected(false);
  manager.lbDecoderPath->item(1)->setSelected(true);
  manager.lbDecoderPathClick();
  // Clicking the button, rather than calling btRegClick, also checks that the button is wired to
  // the handler.
  manager.btReg->click();
  EXPECT_EQ(Canonical(RegisteredPath()), Canonical(copy));
}

}  // namespace
}  // namespace zelk
