/*
 * Drives the stroke-splitting window TmfStrokeSplit through its widgets and slot methods, on
 * settings from a cleared store, an in-memory keyring and scripted dialogs that answer from a
 * queue and record what they showed. The fixture builds the window only in open(), so a test can
 * change settings first, and destroys the window before the settings it refers to. The key-point
 * and stroke models are often filled directly, and the checks then read the list views and the
 * enabled state of the catalogue buttons and menu items. Further groups cover the checks made
 * before sending, the proxy password going to a slow keyring off the UI thread, stroke files,
 * animation, help and menus.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <atomic>
#include <functional>
#include <mutex>
#include <set>

#include "platform/code_page.h"
#include "platform/errors.h"
#include "stroke/glyph_view.h"
#include "stroke/help_window.h"
#include "stroke/key_points.h"
#include "stroke/send_rules.h"
#include "stroke/stroke_catalogue.h"
#include "stroke/stroke_file.h"
#include "stroke/stroke_session.h"
#include "stroke/stroke_split_window.h"
#include "stroke_test_support.h"
#include "testkit/scripted_dialogs.h"

namespace zelk::stroke::test {
namespace {

using Answer = Dialogs::Answer;

class StrokeWindowTest : public ::testing::Test {
 protected:
  // Each test starts from a cleared settings store backed by the keyring map below.
  void SetUp() override { settings = freshSettings(&keyring); }
  void TearDown() override {
    // The window holds a reference to the settings, so it has to go first.
    window.reset();
    settings.reset();
  }
  // Processing events after show lets layout and startup state settle before a test reads sizes or
  // texts.
  void open() {
    window = std::make_unique<TmfStrokeSplit>(*settings, session);
    window->show();
    QCoreApplication::processEvents();
  }
  // A glyph picture that is blue everywhere except its top-left pixel.
  void setGlyph(int n) {
    // RGB32 has no alpha, so every pixel is opaque; only pixel (0,0) is white, giving one spot
    // that counts as off the stroke.
    QImage glyph(n, n, QImage::Format_RGB32);
    glyph.fill(qRgb(0, 0, 255));
    glyph.setPixel(0, 0, qRgb(255, 255, 255));
    window->imChar->setPicture(glyph);
  }
  void setPoints(int n) {
    // Only the number of points matters for which strokes enable, so all rows are the centre.
    window->keyPoints().setRows(QStringList(n, QStringLiteral("0.5000;0.5000")));
  }
  // Builds n horizontal strokes whose start x steps by tenths and wraps: i=3 gives
  // "H,0.3000;0.5000,0.9000;0.5000" (3 % 10 * 1000 = 3000, padded to four digits), and i=12
  // repeats i=2.
  static QStringList strokeRows(int n) {
    QStringList rows;
    for (int i = 0; i < n; ++i)
      rows << QStringLiteral("H,0.%1;0.5000,0.9000;0.5000")
                  .arg(i % 10 * 1000, 4, 10, QLatin1Char('0'));
    return rows;
  }
  void setStrokes(int n) { window->strokeList().setRows(strokeRows(n)); }
  QStringList strokes() const {
    QStringList list;
    for (int i = 0; i < window->lbStrokeList->count(); ++i)
      list << window->lbStrokeList->item(i)->text();
    return list;
  }
  // The log is split on newlines so the newest entry is the last part.
  QString lastLog() const {
    return window->mmLogWin->toPlainText().split(QLatin1Char('\n')).last();
  }
  void click(QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier,
             Qt::MouseButton button = Qt::LeftButton) {
    // pos is in the glyph widget's own coordinates, not the window's.
    QTest::mouseClick(window->imChar, button, mods, pos);
  }

  std::map<QString, QString> keyring;
  std::unique_ptr<RegsConfigure> settings;
  // A fresh run: the stroke-order reminder not yet confirmed.
  StrokeSession session;
  // Each dialog the window opens takes the next queued answer or text; shown() and messages()
  // record what was opened.
  zelk::test::ScopedScriptedDialogs dialogs;
  std::unique_ptr<TmfStrokeSplit> window;
};

// ---- catalogue in the window ----

TEST_F(StrokeWindowTest, CatalogueButtonsAndItemsInTableOrder) {
  open();
  // One button and one menu item per catalogue entry, kept in catalogue order so index i matches
  // entries[i] in the loop.
  ASSERT_EQ(42u, window->strokeButtons.size());
  ASSERT_EQ(42u, window->strokeItems.size());
  const auto& entries = strokeCatalogue();
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].index, window->strokeButtons[i].imageIndex);
    EXPECT_EQ(entries[i].keyPoints, window->strokeButtons[i].tag);
    EXPECT_EQ(strokeHint(entries[i]), window->strokeButtons[i].button->toolTip());
    EXPECT_EQ(entries[i].index, window->strokeItems[i].tag);
    EXPECT_EQ(entries[i].keyPoints, window->strokeItems[i].helpContext);
    EXPECT_EQ(QString::fromUtf8(entries[i].menuCaption), window->strokeItems[i].item->text());
  }
  // Nothing is enabled before the first point.
  for (const auto& b : window->strokeButtons) EXPECT_FALSE(b.button->isEnabled());
}

TEST_F(StrokeWindowTest, StartsWithAPlainHeadingAndTheWholeCatalogueDisabled) {
  open();
  EXPECT_EQ(QStringLiteral("汉字笔画列表"), window->plList->text());
  for (const auto& b : window->strokeButtons) EXPECT_FALSE(b.button->isEnabled()) << b.imageIndex;
  for (const auto& i : window->strokeItems) EXPECT_FALSE(i.item->isEnabled()) << i.tag;

  // The first evaluation (here a right click that takes no point back) enables
  // the menu's 折线 and 弧线; the heading gets its count only with the strokes.
  const QSize s = window->imChar->size();
  // With no points there is nothing to take back, but the click still runs the evaluation that
  // sets the enabled states.
  click({s.width() / 2, s.height() / 2}, Qt::NoModifier, Qt::RightButton);
  std::set<int> enabled;
  for (const auto& i : window->strokeItems)
    if (i.item->isEnabled()) enabled.insert(i.tag);
  // With zero points only tags 39 and 40 are enabled, and only as menu items.
  EXPECT_EQ((std::set<int>{39, 40}), enabled);
  for (const auto& b : window->strokeButtons) EXPECT_FALSE(b.button->isEnabled()) << b.imageIndex;
  EXPECT_EQ(QStringLiteral("汉字笔画列表"), window->plList->text());
  // The status panel shows a count before any stroke, while the heading gains its count only once
  // strokes exist.
  EXPECT_EQ(QStringLiteral("笔画：0"), window->sbPanels[3]->text());
}

TEST_F(StrokeWindowTest, ThreePointsEnableExactlyTheThreePointStrokes) {
  open();
  setPoints(3);
  std::set<QString> buttons, items;
  for (const auto& b : window->strokeButtons)
    if (b.button->isEnabled()) buttons.insert(QString::fromUtf8(catalogueEntry(b.imageIndex).name));
  for (const auto& i : window->strokeItems)
    if (i.item->isEnabled()) items.insert(i.item->text());
  const std::set<QString> expectedButtons = {"点",
                                             "撇",
                                             "点提",
                                             "弯撇",
                                             "捺",
                                             "平捺",
                                             "横折",
                                             "横钩",
                                             "竖提",
                                             "竖折",
                                             "折线(非汉字笔画)",
                                             "弧线(非汉字笔画)"};
  const std::set<QString> expectedItems = {"点",   "撇",   "点提", "斜撇", "捺",   "平捺",
                                           "横折", "横钩", "竖提", "竖折", "折线", "弧线"};
  // Buttons are named from the catalogue and items by their menu text, which differ for one shape
  // and for the two non-character strokes.
  EXPECT_EQ(expectedButtons, buttons);
  EXPECT_EQ(expectedItems, items);

  // Taking the last point back leaves the two-point strokes.
  window->SpeedButton2Click();
  buttons.clear();
  for (const auto& b : window->strokeButtons)
    if (b.button->isEnabled()) buttons.insert(QString::fromUtf8(catalogueEntry(b.imageIndex).name));
  EXPECT_EQ((std::set<QString>{"横", "竖", "提", "折线(非汉字笔画)", "弧线(非汉字笔画)"}), buttons);
}

TEST_F(StrokeWindowTest, FinishingAStroke) {
  open();
  window->keyPoints().setRows({QStringLiteral("0.1000;0.2000"), QStringLiteral("0.8000;0.2000")});
  // strokeButtons[0] is 横, which takes two points.
  window->ToolButton1Click(window->strokeButtons[0].button);  // 横
  // The row is the stroke's short code followed by its points, all joined by commas; the key
  // points are then cleared.
  EXPECT_EQ(QStringList{QStringLiteral("H,0.1000;0.2000,0.8000;0.2000")}, strokes());
  EXPECT_EQ(0, window->lbCoord->count());
  EXPECT_EQ(QStringLiteral("汉字笔画列表(1画)"), window->plList->text());
  EXPECT_EQ(QStringLiteral("笔画：1"), window->sbPanels[3]->text());
  // With the points used up, even 横 disables again.
  EXPECT_FALSE(window->strokeButtons[0].button->isEnabled());

  // An empty key-point list adds nothing, whatever the sender.
  window->ToolButton1Click(window->strokeItems[0].item);
  EXPECT_EQ(1, window->lbStrokeList->count());
  // Neither does a sender outside the catalogue.
  setPoints(2);
  // Two points are present, so only the sender outside the catalogue makes this add nothing.
  window->ToolButton1Click(window->btAni);
  EXPECT_EQ(1, window->lbStrokeList->count());

  // 撇折 records "PT".
  setPoints(5);
  // Entry 31 is looked up by imageIndex rather than by its position in the list.
  auto pt = std::find_if(window->strokeButtons.begin(), window->strokeButtons.end(),
                         [](const auto& b) { return b.imageIndex == 31; });
  ASSERT_TRUE(pt->button->isEnabled());
  QTest::mouseClick(pt->button, Qt::LeftButton);
  EXPECT_TRUE(strokes().last().startsWith(QStringLiteral("PT,")));
}

TEST_F(StrokeWindowTest, PolylineItemTakesOnePointItsButtonNeedsTwo) {
  open();
  setPoints(1);
  auto button = std::find_if(window->strokeButtons.begin(), window->strokeButtons.end(),
                             [](const auto& b) { return b.imageIndex == 39; });
  auto item = std::find_if(window->strokeItems.begin(), window->strokeItems.end(),
                           [](const auto& i) { return i.tag == 39; });
  // One point enables the menu item but not the button for the same shape.
  EXPECT_FALSE(button->button->isEnabled());
  ASSERT_TRUE(item->item->isEnabled());
  item->item->trigger();
  // The polyline row holds just the one point it was given.
  EXPECT_EQ(QStringList{QStringLiteral("ZX,0.5000;0.5000")}, strokes());
}

TEST_F(StrokeWindowTest, ShortcutLetterFinishesAMatchingStroke) {
  open();
  // Key clicks reach the window's shortcut handling only when it is active and focused.
  QApplication::setActiveWindow(window.get());
  window->setFocus();
  setPoints(3);
  // The letter picks only its own stroke; with the wrong number of points it adds nothing rather
  // than another stroke.
  QTest::keyClick(window.get(), Qt::Key_H);  // 横 wants two points: nothing
  EXPECT_EQ(0, window->lbStrokeList->count());
  // Z matches 横折, which does take three points, so the row holds all three.
  QTest::keyClick(window.get(), Qt::Key_Z);  // 横折
  EXPECT_EQ(QStringList{QStringLiteral("HZ,0.5000;0.5000,0.5000;0.5000,0.5000;0.5000")}, strokes());
}

// ---- key-point capture ----

TEST_F(StrokeWindowTest, ClickRulesOnTheGlyph) {
  open();
  // The widget is far wider than the 16-pixel glyph, so a click at (1,1) falls on the white
  // top-left pixel.
  setGlyph(16);
  const QSize size = window->imChar->size();
  ASSERT_GT(size.width(), 100);

  // The top-left pixel is white: refused, no point, no cross.
  dialogs->queueAnswer(Answer::Ok);
  click({1, 1});
  EXPECT_EQ(QStringList{QString::fromUtf8(kNotOnStrokeText)}, dialogs->messages());
  EXPECT_EQ(0, window->lbCoord->count());
  EXPECT_EQ(0, window->imChar->overlayLineCount());
  // With Ctrl it is taken, and a cross is drawn over the glyph, not into it.
  const QImage before = window->imChar->picture();
  // Ctrl takes the point even off a stroke.
  click({1, 1}, Qt::ControlModifier);
  EXPECT_EQ(1, window->lbCoord->count());
  // A cross is two overlay lines; the picture staying equal shows they were not painted into the
  // image.
  EXPECT_EQ(2, window->imChar->overlayLineCount());
  EXPECT_EQ(before, window->imChar->picture());

  // Up to seven points; the seventh brings the message, the eighth only the message.
  for (int i = 2; i <= 6; ++i) click({size.width() / 2, size.height() / 2});
  EXPECT_EQ(6, window->lbCoord->count());
  EXPECT_EQ(1, dialogs->messages().size());
  dialogs->queueAnswer(Answer::Ok);
  // The seventh point is accepted but warns that the limit is reached.
  click({size.width() / 2, size.height() / 2});
  EXPECT_EQ(7, window->lbCoord->count());
  EXPECT_EQ(QString::fromUtf8(kTooManyPointsText), dialogs->messages().last());
  dialogs->queueAnswer(Answer::Ok);
  // The eighth is refused with the same text, so the count stays at seven and the boxes add up to
  // three.
  click({size.width() / 2, size.height() / 2});
  EXPECT_EQ(7, window->lbCoord->count());
  EXPECT_EQ(3, dialogs->messages().size());
  EXPECT_EQ(QString::fromUtf8(kTooManyPointsText), dialogs->messages().last());

  // The right button takes the last point back.
  click({5, 5}, Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(6, window->lbCoord->count());
  // With six points left, the button tagged 6 enables, so removal re-evaluates.
  auto sixPoint = std::find_if(window->strokeButtons.begin(), window->strokeButtons.end(),
                               [](const auto& b) { return b.tag == 6; });
  EXPECT_TRUE(sixPoint->button->isEnabled());
}

TEST_F(StrokeWindowTest, MiddleClickIsHalfAtAnyWindowSize) {
  open();
  setGlyph(40);
  // Even sizes, so that the middle is a whole pixel.
  for (int side : {300, 512, 88}) {
    // Cleared between sizes so item(0) is the new point.
    window->keyPoints().clear();
    window->imChar->resize(side, side);
    const QSize s = window->imChar->size();
    click({s.width() / 2, s.height() / 2});
    ASSERT_EQ(1, window->lbCoord->count());
    EXPECT_EQ(QStringLiteral("0.5000;0.5000"), window->lbCoord->item(0)->text()) << s.width();
  }
}

TEST_F(StrokeWindowTest, PlaceholderRefusesPlainClicks) {
  open();
  // With no glyph set, a plain click in the middle is still refused as off the stroke.
  dialogs->queueAnswer(Answer::Ok);
  const QSize s = window->imChar->size();
  click({s.width() / 2, s.height() / 2});
  EXPECT_EQ(QStringList{QString::fromUtf8(kNotOnStrokeText)}, dialogs->messages());
  EXPECT_EQ(0, window->lbCoord->count());
  // Empty list: right click and the undo button change nothing.
  click({3, 3}, Qt::NoModifier, Qt::RightButton);
  window->SpeedButton2Click();
  EXPECT_EQ(0, window->lbCoord->count());
}

TEST_F(StrokeWindowTest, GlyphPanelStaysSquare) {
  open();
  for (QSize size : {QSize(1000, 700), QSize(1200, 500)}) {
    // The normal state lets resize take effect.
    window->setWindowState(Qt::WindowNoState);
    window->resize(size);
    QCoreApplication::processEvents();
    // plChar is the largest square in plLeft less 6 pixels on each side: plLeft 900 by 600 gives a
    // 588 by 588 panel at (6,6).
    const int s = std::min(window->plLeft->width(), window->plLeft->height());
    EXPECT_EQ(QSize(s - 12, s - 12), window->plChar->size());
    EXPECT_EQ(QPoint(6, 6), window->plChar->pos());
  }
}

TEST_F(StrokeWindowTest, MouseMoveShowsPosition) {
  open();
  QTest::mouseMove(window->imChar, QPoint(17, 23));
  // The handler is also called directly with the same point; panels 1 and 2 show x and y.
  window->imCharMouseMove(QPoint(17, 23));
  EXPECT_EQ(QStringLiteral("17"), window->sbPanels[1]->text());
  EXPECT_EQ(QStringLiteral("23"), window->sbPanels[2]->text());
}

// ---- stroke list editing ----

TEST_F(StrokeWindowTest, DeletingMovingAndEditingStrokes) {
  open();
  setStrokes(3);
  const QStringList three = strokes();
  window->lbStrokeList->setCurrentRow(1);

  // Cancel keeps the list, yet the confirmation box is still recorded.
  dialogs->queueAnswer(Answer::Cancel);
  window->ToolButton3Click();
  EXPECT_EQ(three, strokes());
  ASSERT_EQ(1u, dialogs->shown().size());
  EXPECT_EQ(QStringLiteral("提示"), dialogs->shown()[0].title);
  EXPECT_EQ(QStringLiteral("确定要删除选中行？"), dialogs->shown()[0].text);
  EXPECT_EQ(Dialogs::Buttons::OkCancel, dialogs->shown()[0].buttons);

  dialogs->queueAnswer(Answer::Ok);
  window->ToolButton3Click();
  // Only the selected row 1 goes.
  EXPECT_EQ((QStringList{three[0], three[2]}), strokes());
  EXPECT_EQ(QStringLiteral("笔画：2"), window->sbPanels[3]->text());

  // Moving the first up or the last down changes nothing.
  window->lbStrokeList->setCurrentRow(0);
  // ToolButton4 moves up and ToolButton5 down; the selection follows the moved row to row 1.
  window->ToolButton4Click();
  EXPECT_EQ((QStringList{three[0], three[2]}), strokes());
  window->ToolButton5Click();
  EXPECT_EQ((QStringList{three[2], three[0]}), strokes());
  EXPECT_EQ(1, window->lbStrokeList->currentRow());
  window->ToolButton5Click();
  EXPECT_EQ((QStringList{three[2], three[0]}), strokes());
  window->ToolButton4Click();
  EXPECT_EQ((QStringList{three[0], three[2]}), strokes());

  // Editing: the text typed replaces the entry; cancelling keeps it.
  window->lbStrokeList->setCurrentRow(1);
  // The input box opens with the selected row's text and its result replaces the row.
  dialogs->queueText(QStringLiteral("S,0.5;0.1,0.5;0.9"));
  window->lbStrokeListDblClick();
  EXPECT_EQ(QStringLiteral("S,0.5;0.1,0.5;0.9"), strokes()[1]);
  EXPECT_EQ(QStringLiteral("修改"), dialogs->shown().back().title);
  EXPECT_EQ(QStringLiteral("请仅修改笔画名称"), dialogs->shown().back().text);
  EXPECT_EQ(three[2], dialogs->shown().back().initial);
  // nullopt stands for cancelling the input box.
  dialogs->queueText(std::nullopt);
  window->lbStrokeListDblClick();
  EXPECT_EQ(QStringLiteral("S,0.5;0.1,0.5;0.9"), strokes()[1]);

  // Clearing asks, and keeps the comment.
  window->setComment(QStringLiteral("note"));
  dialogs->queueAnswer(Answer::Cancel);
  window->ToolButton8Click();
  EXPECT_EQ(2, window->lbStrokeList->count());
  dialogs->queueAnswer(Answer::Ok);
  window->ToolButton8Click();
  EXPECT_EQ(0, window->lbStrokeList->count());
  EXPECT_EQ(QStringLiteral("确定要清除所有笔画？"), dialogs->shown().back().text);
  EXPECT_EQ(QStringLiteral("note"), window->comment());
  EXPECT_EQ(QStringLiteral("汉字笔画列表(0画)"), window->plList->text());
  // An empty list asks nothing.
  const size_t asked = dialogs->shown().size();
  window->ToolButton8Click();
  window->ToolButton3Click();
  EXPECT_EQ(asked, dialogs->shown().size());
}

TEST_F(StrokeWindowTest, DeletingTheSelectedKeyPoint) {
  open();
  window->keyPoints().setRows({QStringLiteral("0.1000;0.1000"), QStringLiteral("0.2000;0.2000"),
                               QStringLiteral("0.3000;0.3000")});
  window->lbCoord->setCurrentRow(1);
  dialogs->queueAnswer(Answer::Ok);
  // SpeedButton1Click deletes the selected point once the box is answered Ok.
  window->SpeedButton1Click();
  ASSERT_EQ(2, window->lbCoord->count());
  EXPECT_EQ(QStringLiteral("0.3000;0.3000"), window->lbCoord->item(1)->text());
  EXPECT_TRUE(window->strokeButtons[0].button->isEnabled());  // two points: 横

  // The next point is selected now, so deleting again takes it; then the
  // selection goes back to the point before it.
  EXPECT_EQ(1, window->lbCoord->currentRow());
  dialogs->queueAnswer(Answer::Ok);
  // Deleting the last row moves the selection back to row 0.
  window->SpeedButton1Click();
  EXPECT_EQ(QStringList{QStringLiteral("0.1000;0.1000")}, window->keyPoints().rows());
  EXPECT_TRUE(window->lbCoord->item(0)->isSelected());
  // Undoing the selected last point leaves none to select.
  window->SpeedButton2Click();
  EXPECT_EQ(0, window->lbCoord->count());
  // With no points, selected() reports -1.
  EXPECT_EQ(-1, window->keyPoints().selected());
}

// Both lists only show their models; a row the user selects is the model's selection.
TEST_F(StrokeWindowTest, ListsShowTheirModelsAndPassTheSelectionBack) {
  open();
  // The same checks run on both models; they differ only in what is selected after a removal.
  struct Case {
    const char* what;
    QListWidget* view;
    RowList& model;
    std::function<bool()> removeSelected;
    int selectedAfterRemoval;  // a removed key point passes its selection on
  };
  // Removing key point 0 leaves the next point selected at row 0; removing stroke 0 leaves none
  // selected.
  const Case cases[] = {{"key points", window->lbCoord, window->keyPoints(),
                         [this] { return window->keyPoints().removeSelected(); }, 0},
                        {"strokes", window->lbStrokeList, window->strokeList(),
                         [this] { return window->strokeList().removeSelected(); }, -1}};
  const QStringList rows = {QStringLiteral("H,0.1000;0.1000"), QStringLiteral("S,0.2000;0.2000"),
                            QStringLiteral("D,0.3000;0.3000")};
  for (const Case& c : cases) {
    auto shown = [&c] {
      QStringList texts;
      for (int i = 0; i < c.view->count(); ++i) texts << c.view->item(i)->text();
      return texts;
    };
    // Model rows flow into the view.
    c.model.setRows(rows);
    EXPECT_EQ(rows, shown()) << c.what;
    // A row chosen in the view becomes the model's selection, and clearing it gives -1.
    c.view->setCurrentRow(2);
    EXPECT_EQ(2, c.model.selected()) << c.what;
    c.view->clearSelection();
    EXPECT_EQ(-1, c.model.selected()) << c.what;
    // A selection made in the model shows as the view's current and only selected row.
    c.model.select(0);
    EXPECT_EQ(0, c.view->currentRow()) << c.what;
    EXPECT_EQ(QList<QListWidgetItem*>{c.view->item(0)}, c.view->selectedItems()) << c.what;
    ASSERT_TRUE(c.removeSelected()) << c.what;
    EXPECT_EQ(rows.mid(1), shown()) << c.what;
    EXPECT_EQ(c.selectedAfterRemoval, c.model.selected()) << c.what;
    const QList<QListWidgetItem*> selectedItems = c.view->selectedItems();
    // One selected item when the model has a selection, none otherwise.
    EXPECT_EQ(c.selectedAfterRemoval < 0 ? 0 : 1, selectedItems.size()) << c.what;
    if (c.selectedAfterRemoval >= 0 && !selectedItems.isEmpty()) {
      EXPECT_EQ(c.view->item(c.selectedAfterRemoval), selectedItems[0]) << c.what;
    }
    c.model.clear();
    EXPECT_EQ(0, c.view->count()) << c.what;
  }
}

TEST_F(StrokeWindowTest, TaiwanMarkOnce) {
  open();
  setStrokes(2);
  window->lbStrokeList->setCurrentRow(1);
  // A second click must not add a second mark; only the selected row changes.
  window->btMarkTaiwanClick();
  window->btMarkTaiwanClick();
  EXPECT_EQ(QStringLiteral("TW:H,0.1000;0.5000,0.9000;0.5000"), strokes()[1]);
  EXPECT_FALSE(strokes()[0].contains(QStringLiteral("TW:")));
}

// ---- sending: the checks ----

TEST_F(StrokeWindowTest, SendChecksInOrder) {
  open();
  struct Case {
    int strokes;
    const char* unicode;
    const char* strokeNum;
    int glyphWidth;
    const char* message;  // nullptr: no message (the empty server address ends the send)
  };
  // Each case gets past the checks before it and stops at the next: no strokes, three strokes, no
  // code, then 11 strokes against a declared 12. With a 24-pixel glyph the same mismatch brings no
  // box, and 12 against 12 none either.
  const Case cases[] = {
      {0, "", "", 40, kNoStrokesText}, {3, "", "", 40, kTooFewStrokesText},
      {4, "", "", 40, kNoUnicodeText}, {11, "4E00", "12", 40, kStrokeCountText},
      {11, "4E00", "12", 24, nullptr}, {12, "4E00", "12", 40, nullptr},
  };
  for (const Case& c : cases) {
    // Records are cleared so each case sees only its own boxes.
    dialogs->clear();
    setStrokes(c.strokes);
    window->edUnicode->setText(QString::fromUtf8(c.unicode));
    window->edStrokeNum->setText(QString::fromUtf8(c.strokeNum));
    window->imChar->setPicture(QImage(c.glyphWidth, c.glyphWidth, QImage::Format_RGB32));
    // An answer is queued only when a box is due, so a spare one cannot reach the next case.
    if (c.message) dialogs->queueAnswer(Answer::Ok);
    QTest::mouseClick(window->btPutChar, Qt::LeftButton);
    if (c.message)
      EXPECT_EQ(QStringList{QString::fromUtf8(c.message)}, dialogs->messages()) << c.strokes;
    else
      EXPECT_TRUE(dialogs->messages().isEmpty()) << c.strokes;
    // No case leaves a request running, including the two that get past every check.
    EXPECT_FALSE(window->requestRunning());
  }
}

TEST_F(StrokeWindowTest, ThreeStrokesCanNeverBeSent) {
  open();
  setStrokes(3);
  window->edUnicode->setText(QStringLiteral("4E00"));
  dialogs->queueAnswer(Answer::Ok);
  // Three ways to send, including Ctrl with the send button, all stop at too few strokes.
  window->N7Click();
  dialogs->queueAnswer(Answer::Ok);
  QTest::mouseClick(window->btPutChar, Qt::LeftButton, Qt::ControlModifier);
  dialogs->queueAnswer(Answer::Ok);
  window->N12Click();
  EXPECT_EQ(QStringList(3, QString::fromUtf8(kTooFewStrokesText)), dialogs->messages());
}

TEST_F(StrokeWindowTest, UncheckedSendRule) {
  open();
  window->edUnicode->setText(QStringLiteral("4E00"));
  window->edStrokeNum->setText(QStringLiteral("20"));
  setStrokes(12);
  try {
    // Called directly, the slot throws the rule's Error and shows no box.
    window->N12Click();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(QStringLiteral("stroke number is incorrect!"), e.message());
  }
  EXPECT_TRUE(dialogs->shown().empty());
  // Through the menu the error reaches the general error box.
  dialogs->queueAnswer(Answer::Ok);
  // Triggered from the menu, the same error lands in the general error box.
  window->N12->trigger();
  EXPECT_EQ(QStringList{QStringLiteral("stroke number is incorrect!")}, dialogs->messages());

  // 13 strokes pass the rule, and the send then wants a comment: closing the
  // editor empty refuses.
  dialogs->clear();
  setStrokes(13);
  dialogs->queueText(std::nullopt);  // closed as it opened: empty
  // The Ok answers the box asking for a comment.
  dialogs->queueAnswer(Answer::Ok);
  window->N12Click();
  EXPECT_EQ(QStringList{QString::fromUtf8(kNeedCommentText)}, dialogs->messages());
}

TEST_F(StrokeWindowTest, CommentEditorCutsTo100Characters) {
  open();
  window->setComment(QStringLiteral("旧"));
  // 120 characters are typed into the editor, which opens with the current comment.
  dialogs->queueText(QString(120, QChar(0x5B57)));
  window->ToolButton10Click();
  ASSERT_EQ(1u, dialogs->shown().size());
  EXPECT_EQ(QStringLiteral("请对当前汉字进行说明(少于100个汉字)"), dialogs->shown()[0].title);
  EXPECT_EQ(QStringLiteral("旧"), dialogs->shown()[0].initial);
  EXPECT_EQ(QString(100, QChar(0x5B57)), window->comment());
  // The stroke list's tooltip mirrors the comment.
  EXPECT_EQ(window->comment(), window->lbStrokeList->toolTip());
}

TEST_F(StrokeWindowTest, PortMustBeAWholeNumber) {
  open();
  window->edProxyPort->setText(QStringLiteral("3128"));
  EXPECT_EQ(3128, settings->ProxyPort);
  dialogs->queueAnswer(Answer::Ok);
  // Invalid text keeps the last valid port and shows the integer error.
  window->edProxyPort->setText(QStringLiteral("31x"));
  EXPECT_EQ(3128, settings->ProxyPort);
  EXPECT_EQ(QStringList{QStringLiteral("'31x' is not a valid integer value")}, dialogs->messages());
}

TEST_F(StrokeWindowTest, ConnectionControlsFollowTheSettings) {
  // Set before open() so the window's controls are filled from them.
  settings->Proxy = QStringLiteral("proxy.local");
  settings->ProxyPort = 3128;
  settings->ProxyUserName = QStringLiteral("u");
  settings->setProxyPassword(QStringLiteral("secret"));
  settings->UseProxy = 1;
  settings->ContributorName = QStringLiteral("张三");
  settings->RootURL = QStringLiteral("http://h/cgi-bin/");
  open();
  EXPECT_EQ(QStringLiteral("proxy.local"), window->edProxy->text());
  EXPECT_EQ(QStringLiteral("3128"), window->edProxyPort->text());
  EXPECT_EQ(QStringLiteral("secret"), window->edProxyPass->text());
  EXPECT_EQ(QLineEdit::Password, window->edProxyPass->echoMode());
  EXPECT_EQ(QStringLiteral("张三"), window->edContributor->text());
  EXPECT_EQ(QStringLiteral("http://h/cgi-bin/"), window->edBaoju->text());
  EXPECT_TRUE(window->cbUseProxy->isChecked());
  EXPECT_TRUE(window->gbProxy->isEnabled());

  // Each edit writes through to the settings as it changes.
  window->edContributor->setText(QStringLiteral("李四"));
  window->edProxyUser->setText(QStringLiteral("v"));
  window->edBaoju->setText(QStringLiteral("http://k/"));
  EXPECT_EQ(QStringLiteral("李四"), settings->ContributorName);
  EXPECT_EQ(QStringLiteral("v"), settings->ProxyUserName);
  EXPECT_EQ(QStringLiteral("http://k/"), settings->RootURL);
  // selectAll makes the typed text replace the stored password.
  window->edProxyPass->selectAll();
  QTest::keyClicks(window->edProxyPass, QStringLiteral("pw2"));
  EXPECT_EQ(QStringLiteral("pw2"), settings->proxyPassword());
  window->edProxyPassExit();  // as leaving the edit does
  // Blocks until the background keyring write ends, so the keyring map can be read.
  settings->waitForPasswordStores();
  EXPECT_EQ(QStringLiteral("pw2"), keyring[QString::fromLatin1(RegsConfigure::kPasswordKey)]);

  // Unchecking the proxy disables its group; ApplyProxySettings then gives an empty host and
  // UseProxy is stored as 0.
  window->cbUseProxy->click();
  EXPECT_FALSE(window->gbProxy->isEnabled());
  const ProxySettings direct = window->ApplyProxySettings();
  EXPECT_TRUE(direct.host.isEmpty());
  EXPECT_EQ(0, settings->UseProxy);

  // Hiding flips the button text and sets plInfo's height, 58 hidden and 152 shown.
  window->btHideProxyClick();
  EXPECT_TRUE(window->gbProxy->isHidden());
  EXPECT_EQ(QStringLiteral("<<"), window->btHideProxy->text());
  EXPECT_EQ(58, window->plInfo->height());
  window->btHideProxyClick();
  EXPECT_EQ(QStringLiteral(">>"), window->btHideProxy->text());
  EXPECT_EQ(152, window->plInfo->height());
}

// A keyring that takes its time: a write waits until the test opens the gate.
// It notes the values written and whether the UI thread was the one waiting.
class SlowKeyring final : public SecretStore {
 public:
  // Shared through shared_ptr with the test, so it outlives the keyring that the settings own.
  struct State {
    std::mutex mutex;
    QStringList written;
    int writesOnUiThread = 0;
    // Atomic because the test polls it without the mutex.
    std::atomic_int entered = 0;
    QSemaphore gate;
    bool available = true;
  };
  explicit SlowKeyring(std::shared_ptr<State> state) : state_(std::move(state)) {}
  ReadResult read(const QString&) override {
    // Nothing is ever found: NotFound while available, Unavailable otherwise.
    return {state_->available ? Status::NotFound : Status::Unavailable, {}};
  }
  Status write(const QString&, const QString& value) override {
    // Counted before the gate, so the test can see a write has begun while it is still held.
    ++state_->entered;
    const bool onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    // The UI thread is never held: a failing test must not hang in here.
    if (!onUiThread) state_->gate.tryAcquire(1, 10000);
    std::lock_guard lock(state_->mutex);
    state_->written << value;
    // Writes made on the UI thread are counted; the tests expect zero.
    if (onUiThread) ++state_->writesOnUiThread;
    return state_->available ? Status::Ok : Status::Unavailable;
  }
  // A removal is recorded as a write of an empty value.
  Status remove(const QString& key) override { return write(key, QString()); }

 private:
  std::shared_ptr<State> state_;
};

class ProxyPasswordTest : public StrokeWindowTest {
 protected:
  // The fixture's settings go before new ones backed by SlowKeyring are made.
  void openWith(bool keyringAvailable) {
    keyringState->available = keyringAvailable;
    settings.reset();
    settings = freshSettings(std::make_unique<SlowKeyring>(keyringState));
    // UseProxy enables the proxy group, so its password edit accepts typing.
    settings->UseProxy = 1;
    open();
    // The window must be active for focus and Tab to work.
    QApplication::setActiveWindow(window.get());
  }
  // Types into 口令 and leaves it for the next edit, as the user does.
  void typePassword(const QString& text, bool leave = true) {
    window->edProxyPass->setFocus();
    // The cursor goes to the end, so "pass" then "word" reads "password".
    window->edProxyPass->end(false);
    QTest::keyClicks(window->edProxyPass, text);
    if (leave) QTest::keyClick(window->edProxyPass, Qt::Key_Tab);
  }
  // A copy taken under the mutex, since writes come from another thread.
  QStringList written() {
    std::lock_guard lock(keyringState->mutex);
    return keyringState->written;
  }
  std::shared_ptr<SlowKeyring::State> keyringState = std::make_shared<SlowKeyring::State>();
};

// Typing waits for no keyring: it gets the password once the edit is left, on
// a thread of its own, while the user can go on typing.
TEST_F(ProxyPasswordTest, StoredOnLeavingTheEditWhileTypingGoesOn) {
  openWith(true);
  typePassword(QStringLiteral("pass"), false);
  // Typing alone starts no store.
  EXPECT_EQ(0, keyringState->entered.load());
  EXPECT_EQ(QStringLiteral("pass"), settings->proxyPassword());
  QTest::keyClick(window->edProxyPass, Qt::Key_Tab);
  EXPECT_NE(window->edProxyPass, QApplication::focusWidget());
  // The first write has begun and now waits at the held gate.
  ASSERT_TRUE(QTest::qWaitFor([this] { return keyringState->entered.load() == 1; }, 5000));

  // The keyring still holds the first store.
  typePassword(QStringLiteral("word"));
  EXPECT_EQ(QStringLiteral("password"), window->edProxyPass->text());
  EXPECT_EQ(QStringLiteral("password"), settings->proxyPassword());
  // Enough permits for every pending write.
  keyringState->gate.release(100);
  settings->waitForPasswordStores();
  // Both values are stored, in order, neither merged nor dropped.
  EXPECT_EQ((QStringList{QStringLiteral("pass"), QStringLiteral("password")}), written());

  // Typed but never left: the window going and the settings being saved store it.
  typePassword(QStringLiteral("!"), false);
  window.reset();
  settings.reset();
  // Destroying the window and settings stores the value typed but never left, as the third write.
  EXPECT_EQ(QStringLiteral("password!"), written().value(2));
  EXPECT_EQ(3, written().size());
  EXPECT_EQ(0, keyringState->writesOnUiThread);
  EXPECT_TRUE(dialogs->shown().empty());
}

// Without a keyring the log says so once; no box takes the rest of the typing,
// and the password stays out of the settings file.
TEST_F(ProxyPasswordTest, MissingKeyringIsToldOnceInTheLog) {
  openWith(false);
  // The gate is open, so each write returns Unavailable at once.
  keyringState->gate.release(100);
  const QString told =
      QStringLiteral(">>") + QString::fromUtf8(RegsConfigure::kKeyringUnavailableText);
  typePassword(QStringLiteral("ab"));
  // The failure reaches the log from the background store.
  ASSERT_TRUE(QTest::qWaitFor([&] { return lastLog() == told; }, 5000));
  typePassword(QStringLiteral("cd"));
  settings->waitForPasswordStores();
  // Delivers any log update still queued from the second failure before counting.
  QCoreApplication::processEvents();
  EXPECT_EQ(1, window->mmLogWin->toPlainText().count(told));
  EXPECT_EQ(QStringLiteral("abcd"), window->edProxyPass->text());
  EXPECT_EQ(QStringLiteral("abcd"), settings->proxyPassword());
  EXPECT_TRUE(dialogs->shown().empty());
  EXPECT_EQ(0, keyringState->writesOnUiThread);

  // With the settings written out, the file must not hold the password.
  window.reset();
  settings.reset();
  QSettings stored(QString::fromLatin1(RegsConfigure::kOrganization),
                   QString::fromLatin1(RegsConfigure::kApplication));
  QFile file(stored.fileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains("abcd"));
}

// ---- stroke files ----

TEST_F(StrokeWindowTest, SaveThenLoad) {
  open();
  QTemporaryDir dir;
  window->edUnicode->setText(QStringLiteral("6C38"));
  window->edContributor->setText(QStringLiteral("张三"));
  window->edStrokeNum->setText(QStringLiteral("5"));
  window->edPinYin->setText(QStringLiteral("yong"));
  QStringList rows = strokeRows(5);
  // The last row carries the TW mark, so the file should end with it.
  rows[4] = QStringLiteral("TW:N,0.1000;0.1000,0.9000;0.9000");
  window->strokeList().setRows(rows);
  const QStringList saved = strokes();
  const QString path = dir.filePath(QStringLiteral("U6C38"));
  // The save box is answered with a path without suffix.
  dialogs->queueText(path);
  window->ToolButton7Click();
  // The proposed name comes from the code in the edit.
  EXPECT_EQ(QStringLiteral("U6C38.csi"), dialogs->shown().back().initial);
  EXPECT_EQ(QStringList{QStringLiteral("汉字笔画信息文件 (*.csi)")},
            dialogs->shown().back().filters);

  // The saved file has ".csi" added.
  QFile file(path + QStringLiteral(".csi"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const QList<QByteArray> lines = bytes.split('\n');
  // Header order is code, version, date, then the creator on the fourth line, in the file's
  // encoding rather than UTF-8.
  EXPECT_TRUE(bytes.startsWith("%UNICODE: 6C38\r\n%VERSION: 1.11bc\r\n%DATE: "));
  EXPECT_TRUE(bytes.endsWith("TW:N,0.1000;0.1000,0.9000;0.9000\r\n"));
  // Splitting on '\n' keeps the '\r', so each line must end in it.
  EXPECT_EQ(QByteArray("%CREATOR: \xd5\xc5\xc8\xfd\r"), lines[3]);
  // Every newline is preceded by a carriage return.
  EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));

  // Fields are changed first so the load's effect shows.
  window->edUnicode->clear();
  window->edContributor->setText(QStringLiteral("李四"));
  window->strokeList().clear();
  // A key point set before loading is kept.
  window->keyPoints().add(QStringLiteral("0.1000;0.1000"));
  dialogs->queueText(path + QStringLiteral(".csi"));
  window->ToolButton6Click();
  EXPECT_EQ(QStringLiteral("6C38"), window->edUnicode->text());
  // The file's first line holds the code, so its creator is not read and the typed name stays.
  EXPECT_EQ(QStringLiteral("李四"), window->edContributor->text());
  EXPECT_EQ(saved, strokes());
  // Fields the file does not hold are cleared by the load.
  EXPECT_TRUE(window->edStrokeNum->text().isEmpty());
  EXPECT_TRUE(window->edPinYin->text().isEmpty());
  EXPECT_EQ(1, window->lbCoord->count());
  EXPECT_EQ(QStringLiteral("笔画：5"), window->sbPanels[3]->text());
  EXPECT_EQ(QStringLiteral("永"), window->lbUnicode->text());
}

TEST_F(StrokeWindowTest, UnreadableStrokeFileRaises) {
  open();
  dialogs->queueText(QStringLiteral("/nonexistent/U1.csi"));
  // The load error leaves the slot as an Error.
  EXPECT_THROW(window->ToolButton6Click(), Error);
}

// ---- animation, display, help ----

TEST_F(StrokeWindowTest, AnimationWithEmptyListEndsAtOnce) {
  open();
  // With no strokes the animation ends at once: start text back, tag 0.
  window->btAni->click();
  EXPECT_EQ(QStringLiteral("笔画动态演示"), window->btAni->text());
  EXPECT_EQ(0, window->animationTag());
}

TEST_F(StrokeWindowTest, AnimationDrawsAndStopsOnSecondClick) {
  open();
  window->strokeList().setRows({QStringLiteral("H,0.1000;0.5000,0.9000;0.5000"),
                                QStringLiteral("S,0.5000;0.1000,0.5000;0.9000,0.6;0.9")});
  // The picture is kept to show that drawing stays on the overlay.
  const QImage picture = window->imChar->picture();
  window->btAni->click();
  EXPECT_EQ(QStringLiteral("停止"), window->btAni->text());
  EXPECT_EQ(1, window->animationTag());
  // Waits for a few overlay lines, so the animation is running when it is stopped.
  ASSERT_TRUE(QTest::qWaitFor([this] { return window->imChar->overlayLineCount() >= 3; }, 2000));
  window->btAni->click();
  EXPECT_EQ(QStringLiteral("笔画动态演示"), window->btAni->text());
  EXPECT_EQ(0, window->animationTag());
  const int drawn = window->imChar->overlayLineCount();
  // Nothing announces that no more steps will come: wait out the longest gap
  // between two steps, within which a step still due would have drawn.
  QTest::qWait(kAnimationPauseMs + kAnimationStepMs);
  EXPECT_EQ(drawn, window->imChar->overlayLineCount());
  EXPECT_EQ(picture, window->imChar->picture());
  // Stopping leaves the strokes as they were.
  EXPECT_EQ(2, window->lbStrokeList->count());

  // Left alone it runs to the end: 10 + 20 line steps.
  window->btAni->click();
  ASSERT_TRUE(QTest::qWaitFor([this] { return window->animationTag() == 0; }, 5000));
  EXPECT_EQ(30, window->imChar->overlayLineCount());
  EXPECT_EQ(QStringLiteral("笔画动态演示"), window->btAni->text());
}

TEST_F(StrokeWindowTest, CodeShowsItsCharacter) {
  open();
  window->edUnicode->setText(QStringLiteral("4E00"));
  EXPECT_EQ(QStringLiteral("一"), window->lbUnicode->text());
  // A fifth digit still shows 一.
  window->edUnicode->setText(QStringLiteral("4E00A"));
  EXPECT_EQ(QStringLiteral("一"), window->lbUnicode->text());
  dialogs->queueAnswer(Answer::Ok);
  // A non-hex digit brings the integer error box.
  window->edUnicode->setText(QStringLiteral("4G00"));
  EXPECT_EQ(QStringList{QStringLiteral("'4G00' is not a valid integer value")},
            dialogs->messages());
}

TEST_F(StrokeWindowTest, HelpWindowOpensOnShowAndItsCheckBoxTurnsThatOff) {
  // With StartShow on, the help window opens modally when the main window shows.
  settings->StartShow = true;
  QString title;
  bool checked = false;
  // Registered before open(), since the help window opens during it.
  whenModal([&](QWidget* modal) {
    auto* help = qobject_cast<TfmHelp*>(modal);
    ASSERT_NE(nullptr, help);
    title = help->windowTitle();
    checked = help->isStartShow->isChecked();
    // Clicking the checked box turns StartShow off.
    help->isStartShow->click();
    help->btClose->click();
  });
  open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !title.isEmpty(); }, 3000));
  EXPECT_EQ(QStringLiteral("操作重点说明"), title);
  EXPECT_TRUE(checked);
  EXPECT_FALSE(settings->StartShow);
  // A new help window reads the stored setting, and has a fixed size.
  TfmHelp again(*settings);
  EXPECT_FALSE(again.isStartShow->isChecked());
  EXPECT_EQ(QSize(650, 338), again.size());
}

// Receives the links QDesktopServices would open, so no browser starts.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }
};

TEST_F(StrokeWindowTest, LinksAndMessageItems) {
  settings->RootURL = QStringLiteral("http://lanfu.test/cgi-bin/");
  open();
  UrlCatcher catcher;
  // The slot is named by string, so it must stay a public slot called open.
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
  // The link items build their addresses from RootURL.
  for (QAction* item : window->linkItems) item->trigger();
  window->N8Click(3);
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  EXPECT_EQ((QList<QUrl>{QUrl(QStringLiteral("http://lanfu.test/cgi-bin/index.cgi")),
                         QUrl(QStringLiteral("http://lanfu.test/cgi-bin/index.cgi?vecchinese")),
                         QUrl(QStringLiteral("http://lanfu.test/cgi-bin/stat"))}),
            catcher.opened);

  // Three Ok answers for the three text boxes below.
  for (int i = 0; i < 3; ++i) dialogs->queueAnswer(Answer::Ok);
  window->N6->trigger();
  window->N10->trigger();
  window->Label9Click();
  const QStringList shown = dialogs->messages();
  ASSERT_EQ(3, shown.size());
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("软件说明")));
  EXPECT_TRUE(shown[1].contains(QStringLiteral("1.0")));
  EXPECT_TRUE(shown[2].contains(QStringLiteral("Unihan")));
}

TEST_F(StrokeWindowTest, MenusAndShortcuts) {
  open();
  EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_N), window->miGetChar->shortcut());
  EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_S), window->N7->shortcut());
  EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_X), window->N4->shortcut());
  EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Equal), window->miMoveUp->shortcut());
  EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Minus), window->miMoveDown->shortcut());
  EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_W), window->miMarkTaiwan->shortcut());
  EXPECT_EQ(QKeySequence(Qt::Key_F1), window->N6->shortcut());
  EXPECT_EQ(QStringLiteral("输出信息："), window->mmLogWin->toPlainText());
  EXPECT_EQ(QStringLiteral("Lanfu·矢量中文 -- 汉字笔画分析器"), window->windowTitle());
  // N4 is the exit item; it hides the window.
  window->N4Click();
  EXPECT_FALSE(window->isVisible());
}

// Esc is no way out: the strokes are not saved anywhere yet. 退出 and the close
// box still close.
TEST_F(StrokeWindowTest, EscKeepsTheWindowOpen) {
  open();
  QApplication::setActiveWindow(window.get());
  setStrokes(3);
  const QStringList three = strokes();
  // Esc goes to the window and to several focused children in turn.
  for (QWidget* target : std::initializer_list<QWidget*>{
           window.get(), window->edBaoju, window->edContributor, window->lbStrokeList}) {
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
  }
  EXPECT_EQ(three, strokes());

  // The three strokes are unsent: each way out asks first.
  window->setFocus();
  dialogs->queueAnswer(Answer::Yes);
  // Ctrl+X reaches the exit item, which asks first because strokes are unsent.
  QTest::keyClick(window.get(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_FALSE(window->isVisible());

  window->show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(window->isVisible());
  dialogs->queueAnswer(Answer::Yes);
  // A close event sent to the window handle takes the close-box path.
  QCloseEvent closeBox;  // as the window system sends it
  QCoreApplication::sendEvent(window->windowHandle(), &closeBox);
  EXPECT_FALSE(window->isVisible());
  // Both ways out asked once each.
  EXPECT_EQ(QStringList(2, QString::fromUtf8(TmfStrokeSplit::kCloseUnkeptText)),
            dialogs->messages());
}

// Running modally, as the main window opens it.
TEST_F(StrokeWindowTest, EscDoesNotEndTheModalRun) {
  // Not via open(): exec shows the window itself.
  window = std::make_unique<TmfStrokeSplit>(*settings, session);
  bool stillOpen = false;
  // Set before exec, which blocks until the run ends.
  whenModal([&](QWidget* modal) {
    QTest::keyClick(modal, Qt::Key_Escape);
    stillOpen = modal->isVisible();
    // The exit item ends the run, so exec returns.
    static_cast<TmfStrokeSplit*>(modal)->N4->trigger();
  });
  window->exec();
  EXPECT_TRUE(stillOpen);
}

// A limit on typing, not on what the program fills in.
TEST_F(StrokeWindowTest, LongContributorNameSurvivesAStartAndAStop) {
  const QString name = QStringLiteral("Contributor名字很长的一位朋友-123456789");
  ASSERT_EQ(30, name.size());
  settings->ContributorName = name;
  settings.reset();  // writes the settings
  // A new settings object reads the same store; StartShow off keeps the help window from opening.
  settings = std::make_unique<RegsConfigure>(std::make_unique<FakeKeyring>(&keyring, true));
  settings->StartShow = false;
  ASSERT_EQ(name, settings->ContributorName);
  open();
  EXPECT_EQ(name, window->edContributor->text());
  EXPECT_EQ(name, settings->ContributorName);
  // Exit through the menu, then destroy, so the name goes through a full stop and write.
  window->N4->trigger();
  window.reset();
  settings.reset();
  {
    // Read back in a fresh object: the 30-character name is stored whole.
    RegsConfigure stored(std::make_unique<FakeKeyring>(&keyring, true));
    EXPECT_EQ(name, stored.ContributorName);
  }

  // Typing still stops at 20 characters.
  settings = freshSettings(&keyring);
  open();
  window->edContributor->setFocus();
  // 25 letters are typed; the edit keeps 20 and passes them to the settings.
  QTest::keyClicks(window->edContributor, QStringLiteral("abcdefghijklmnopqrstuvwxy"));
  EXPECT_EQ(QStringLiteral("abcdefghijklmnopqrst"), window->edContributor->text());
  EXPECT_EQ(QStringLiteral("abcdefghijklmnopqrst"), settings->ContributorName);
}

// The code from a file loads whole; a name goes to the name edit's limit.
TEST_F(StrokeWindowTest, LongValuesFromAStrokeFile) {
  open();
  QTemporaryDir dir;
  // Twelve characters, longer than a bare four-digit code, yet loaded as is.
  const QString code = QStringLiteral("0000006C38AB");
  const QString name = QString(30, QChar(0x5F20));
  const QString stroke = QStringLiteral("H,0.1000;0.5000,0.9000;0.5000");
  // The loader takes the code or the creator, whichever the first line holds.
  const QStringList files[] = {strokeFileLines(code, name, QStringLiteral("2004-6-1"), {stroke}),
                               {QStringLiteral("%CREATOR: ") + name, stroke}};
  // Each file is loaded in turn: the first sets the code, the second the creator.
  for (const QStringList& lines : files) {
    const QString path = dir.filePath(QStringLiteral("long.csi"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(encodeLines(lines));
    file.close();
    dialogs->queueText(path);
    window->ToolButton6Click();
  }
  EXPECT_EQ(code, window->edUnicode->text());
  EXPECT_EQ(name.left(20), window->edContributor->text());
  // The cut name also reaches the settings, and the log reports the cut.
  EXPECT_EQ(name.left(20), settings->ContributorName);
  EXPECT_EQ(QStringLiteral(">>文件中的用户名超过20个字符，已截为“%1”。").arg(name.left(20)),
            lastLog());
}

TEST_F(StrokeWindowTest, StepOneLabelBlinks) {
  open();
  const QColor first = window->lbStep1->palette().color(QPalette::WindowText);
  // Each tick swaps the label colour, so two ticks bring back the first.
  window->Timer1Timer();
  const QColor second = window->lbStep1->palette().color(QPalette::WindowText);
  window->Timer1Timer();
  EXPECT_NE(first, second);
  EXPECT_EQ(first, window->lbStep1->palette().color(QPalette::WindowText));
  // The blink timer runs from startup at 400 ms.
  EXPECT_EQ(400, window->Timer1->interval());
  EXPECT_TRUE(window->Timer1->isActive());
}

}  // namespace
}  // namespace zelk::stroke::test

#include "stroke_window_test.moc"
