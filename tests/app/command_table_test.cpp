/*
 * Checks the window's commands against tables written out here: the main menu, the pop-up menu and
 * both toolbars, entry by entry in order, with captions or hints, object names, tags, shortcuts,
 * starting states and handlers. RecordingView records each handler call with its name and sender,
 * so triggering an action and reading the calls shows which handler it reached. Further tests
 * check that command-table rows naming a window member fill distinct members, that toolbar
 * controls and check buttons call their handlers as designed, that shortcuts reach their handlers
 * in the active window, and that buttons and controls have fixed sizes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>
#include <set>
#include <span>
#include <vector>

#include "app/color_panel.h"
#include "app/page_view.h"
#include "recording_view.h"
#include "testkit/scripted_dialogs.h"

namespace zelk {
namespace {

using test::RecordingView;

// One menu item or toolbar entry as the window must show it. A separator has
// the caption "|"; a control placed on a toolbar has no handler column here.
struct Item {
  // The action's object name, or the widget's for a control on a toolbar; toolbar separators leave
  // it empty and are not compared by name.
  const char* name;
  const char* caption;  // menu caption, or the hint of a toolbar button
  // Empty means triggering must reach no handler at all, as for the recent-books entry that only
  // opens a submenu.
  const char* handler = "";
  // Compared with the action's "tag" property; items sharing a handler are told apart by it, such
  // as btFullSizeClick with 0 to 3 for the four fitting modes.
  int tag = 0;
  // In QKeySequence::PortableText form, the form expectMenu converts the action's shortcut to
  // before comparing.
  const char* shortcut = "";
  // Words must appear in the order stateOf writes them, check, down, disabled, hidden, since the
  // strings are compared whole.
  const char* state = "";  // words: check, down, disabled, hidden
};

// The caption that marks a separator row in every table below.
constexpr const char* kSep = "|";

// Pairs of a top menu's title and its items, in menu-bar order; expectMenu checks each list
// against the menu's actions.
const std::vector<std::pair<const char*, std::vector<Item>>> kMainMenu = {
    {"文件",
     {
         {"OpenPDGfile1", "打开PDG文件...", "btLoadPDGClick"},
         {"OpenZippedBook1", "打开ZIP压缩格式的图书...", "btOpenZipClick"},
         {"Browsefornewbook1", "浏览图书目录...", "btLoadBookClick"},
         {"ScanFileTypes2", "显示文件类型", "ToolButton10Click", 0, "Ctrl+0"},
         {"RecentBooks1", "最近阅读的图书", ""},
         {"N1", kSep},
         {"Opennewwindow1", "打开新窗口", "btNewWinClick"},
         {"Openfilesinnewwindow1", "在新窗口中打开文件...", "btLoadNewWinClick"},
         {"N2", kSep},
         {"Print1", "打印...", "btPrintClick"},
         {"ExportPdf1", "导出为PDF文件...", "btExportPdfClick"},
         {"N3", kSep},
         {"Exit2", "退出", "btExitClick"},
     }},
    {"查看",
     {
         {"OriginalSize1", "原始页面大小", "btFullSizeClick", 0},
         {"FitWidth2", "宽度对齐", "btFullSizeClick", 1},
         {"FitHeight2", "长度对齐", "btFullSizeClick", 2},
         {"Zoom2", "放缩", "btFullSizeClick", 3},
         {"N4", kSep},
         {"SetForegroundColor1", "设置文字颜色...", "SetForegroundColor1Click"},
         {"SetBackgroundColor1", "设置背景颜色...", "SetBackgroundColor1Click"},
         {"Night1", "夜间配色", "Night1Click", 0, "Ctrl+Shift+N", "check"},
         {"N5", kSep},
         {"Rotate901", "旋转90度", "btRot90Click", 0},
         {"Rotate2701", "旋转270度", "btRot90Click", 1},
         {"FlipHorizontal1", "水平反转", "btFlipHClick", 0},
         {"FlipVertical1", "垂直反转", "btFlipHClick", 1},
         {"N6", kSep},
         {"AntiAliasSmooth1", "图像平滑", "AntiAliasSmooth1Click", 0, "", "check down"},
         {"AutoScroll1", "自动翻页", "AutoScroll1Click", 0, "", "check"},
         {"ReloadCurrentPage1", "重新载入当前页", "ToolButton18Click"},
         {"N8", kSep},
         {"ZoomIn1", "放大", "ZoomIn1Click", 1, "Ctrl+="},
         {"ZoomOut1", "缩小", "ZoomIn1Click", -1, "Ctrl+-"},
         {"RememberPlace1", "记住阅读位置", "RememberPlace1Click", 0, "", "check down"},
         {"Thumbnails1", "缩略图", "Thumbnails1Click", 0, "", "check"},
         {"N18", kSep},
         {"FullScreen1", "全屏", "FullScreen1Click", 0, "", "check"},
         {"PageOnly1", "全屏阅读", "PageOnly1Click", 0, "F11", "check"},
         {"N9", kSep},
         {"FastMode1", "快速模式", "FastMode1Click"},
         {"FineMode1", "精细模式", "FineMode1Click"},
     }},
    {"浏览",
     {
         {"FirstPage2", "第一页", "btFirstClick", -2},
         {"NextPage2", "下一页", "btFirstClick", 1},
         {"PriorPage2", "前一页", "btFirstClick", -1},
         {"LastPage2", "最后一页", "btFirstClick", 2},
         {"GotoPage1", "转到页...", "GotoPage1Click", 0, "Ctrl+G"},
         {"N10", kSep},
         {"BookmarkCurrentPage2", "添加书签...", "btBookmarkClick"},
     }},
    {"页面处理",
     {
         {"ZipCurrentBook1", "压缩当前图书...", "btCompressClick"},
         {"N19", kSep},
         {"Find1", "查找...", "Find1Click", 0, "Ctrl+F"},
         {"FindNext1", "查找下一处", "FindNext1Click", 1, "F3"},
         {"FindPrior1", "查找上一处", "FindNext1Click", -1, "Shift+F3"},
         {"N20", kSep},
         {"CopyText1", "复制选中的文字", "CopyText1Click", 0, "Ctrl+C"},
         {"CopyPageText1", "复制本页文字", "CopyPageText1Click"},
     }},
    {"系统设置",
     {
         {"AssociatePDGfilestoZelkViewer1", "使用VEVeveve作为PDG文件默认浏览器", "btRegisterClick"},
         {"Definedecoder1", "设置外部解码器...", "Definedecoder1Click"},
     }},
    {"帮助",
     {
         {"AboutVEVeveve1", "关于VEVeveve...", "AboutAuthors1Click", 0},
         {"AboutAuthors1", "作者...", "AboutAuthors1Click", 1},
         {"Statement1", "声明...", "AboutAuthors1Click", 2},
         {"History1", "修改历史...", "AboutAuthors1Click", 3},
         {"Thanks1", "致谢...", "AboutAuthors1Click", 4},
         {"N11", kSep},
         {"VisitZelkViewhomepage1", "访问Zelk Viewer主页...", "VisitZelkViewhomepage1Click", 0},
         {"ZelkViewerforum1", "访问Zelk Viewer论坛...", "VisitZelkViewhomepage1Click", 1},
     }},
};

// The pop-up menu, whose items carry most of the keyboard shortcuts tested in
// ShortcutsReachTheirHandlers.
const std::vector<Item> kPopupMenu = {
    {"Escapefullscreenmode1", "退出全屏模式", "Escapefullscreenmode1Click", 0, "Esc",
     "disabled hidden"},
    {"N7", kSep, "", 0, "", "disabled hidden"},  // Qt disables what it hides
    {"About1", "关于...", "btAboutClick"},
    {"N12", kSep},
    {"LoadPDGfile1", "载入PDG文件...", "btLoadPDGClick", 0, "Ctrl+O"},
    {"Browseforbook1", "浏览图书目录...", "btLoadBookClick", 0, "Ctrl+B"},
    {"ScanFileTypes1", "显示文件类型", "ToolButton10Click", 0, "Ctrl+0"},
    {"NewWindow1", "打开新窗口", "btNewWinClick", 0, "Ctrl+N"},
    {"Openinnewwindow1", "在新窗口中打开文件...", "btLoadNewWinClick", 0, "Ctrl+R"},
    {"N13", kSep},
    {"PrintCurrentPage1", "打印当前页...", "btPrintClick", 0, "Ctrl+P"},
    {"Bookmarkcurrentpage1", "添加书签...", "btBookmarkClick", 0, "Ctrl+D"},
    {"CopyPageText2", "复制本页文字", "CopyPageText1Click"},
    {"N14", kSep},
    {"FullSize1", "原始大小", "btFullSizeClick", 0, "Ctrl+H", "disabled"},
    {"Fitwidth1", "宽度对齐", "btFullSizeClick", 1, "Ctrl+J", "disabled"},
    {"FitHeight1", "高度对齐", "btFullSizeClick", 2, "Ctrl+K", "disabled"},
    {"Zoom1", "放缩", "btFullSizeClick", 3, "Ctrl+L", "disabled"},
    {"N15", kSep},
    {"FirstPage1", "第一页", "btFirstClick", -2, "Ctrl+1"},
    {"NextPage1", "下一页", "btFirstClick", 1, "Ctrl+V"},
    {"PriorPage1", "前一页", "btFirstClick", -1, "Ctrl+Y"},
    {"LastPage1", "最后一页", "btFirstClick", 2, "Ctrl+9"},
    {"N16", kSep},
    {"AutoScroll2", "自动翻页", "AutoScroll1Click", 0, "Ctrl+M", "check"},
    {"ScrollDown1", "上移", "ScrollDown1Click", 0, "Space"},
    {"ScrollUp1", "下移", "ScrollUp1Click", 0, "Shift+Space"},
    {"N17", kSep},
    {"Exit1", "退出", "btExitClick", 0, "Alt+X"},
};

// brZoomAll has no caption and no handler: it is a widget on the bar, so only its name and its
// empty hint are compared.
const std::vector<Item> kToolBar1 = {
    {"btLoadPDG", "载入PDG文件", "btLoadPDGClick"},
    {"btLoadBook", "浏览图书目录", "btLoadBookClick"},
    {"btOpenZip", "打开ZIP格式的压缩图书", "btOpenZipClick"},
    {"ToolButton10", "显示文件类型", "ToolButton10Click"},
    {"", kSep},
    {"btNewWin", "打开新的窗口", "btNewWinClick"},
    {"btLoadNewWin", "在新窗口中打开", "btLoadNewWinClick"},
    {"", kSep},
    {"btPrint", "打印当前页", "btPrintClick"},
    {"", kSep},
    {"btSmooth", "图像平滑", "btSmoothClick", 0, "", "check down"},
    {"btFullSize", "原始大小", "btFullSizeClick", 0, "", "check disabled"},
    {"btFitWidth", "宽度对齐", "btFullSizeClick", 1, "", "check down disabled"},
    {"btFitHeight", "高度对齐", "btFullSizeClick", 2, "", "check disabled"},
    {"btZoom", "放缩", "btFullSizeClick", 3, "", "check disabled"},
    {"brZoomAll", ""},
    {"", kSep},
    {"btFirst", "第一页", "btFirstClick", -2},
    {"btPrior", "前一页", "btFirstClick", -1},
    {"btNext", "下一页", "btFirstClick", 1},
    {"btLast", "最后一页", "btFirstClick", 2},
    {"", kSep},
    {"btRegister", "使用VEVeveve作为PDG文件默认浏览器", "btRegisterClick"},
    {"", kSep},
    {"btAbout", "关于...", "btAboutClick"},
    {"", kSep},
    {"btExit", "退出", "btExitClick"},
};

// cbDecoder, edSpeed, bkColor and foreColor are widgets on the bar; btRot270 and btFlipV carry tag
// -1 here, while their main-menu items carry 1.
const std::vector<Item> kToolBar2 = {
    {"cbDecoder", ""},
    {"btSSWin", "调用外部解码器查看", "btSSWinClick", 0, "", "disabled"},
    {"", kSep},
    {"btHidePages", "显示或隐藏页码目录", "btHidePagesClick", 0, "", "check"},
    {"btFullScreen", "全屏", "btFullScreenClick", 0, "", "check"},
    {"", kSep},
    {"btShowHistory", "书签", "btShowHistoryClick"},
    {"btBookmark", "添加书签", "btBookmarkClick"},
    {"", kSep},
    {"btRot90", "旋转90度", "btRot90Click", 0},
    {"btRot270", "旋转270度", "btRot90Click", -1},
    {"btFlipH", "水平反转", "btFlipHClick", 0},
    {"btFlipV", "竖直反转", "btFlipHClick", -1},
    {"", kSep},
    {"btAutoScroll", "自动翻页", "btAutoScrollClick", 0, "", "check"},
    {"edSpeed", "自动翻页速度控制"},
    {"", kSep},
    {"bkColor", "改变背景颜色"},
    {"foreColor", "改变字体颜色"},
    {"ToolButton18", "重新装入当前页面", "ToolButton18Click"},
    {"", kSep},
    {"btCompress", "把当前图书压缩成单个Zip文件", "btCompressClick"},
    {"", kSep},
    {"btVec", "Lanfu矢量中文计划: 汉字笔画分析", "btVecClick", 0},
    {"btBmp", "Lanfu点阵中文计划", "btBmpClick", 1},
    {"", kSep},
    {"btLnf", "Lanfu计划主页", "btBmpClick", 0},
    {"btVecHelp", "Lanfu常见问题解答", "btBmpClick", 2},
};

// Rebuilds the state words from the action in Item::state's order, "down" meaning checked, so a
// whole string compares at once.
QString stateOf(const QAction* a) {
  QStringList words;
  if (a->isCheckable()) words << QStringLiteral("check");
  if (a->isChecked()) words << QStringLiteral("down");
  if (!a->isEnabled()) words << QStringLiteral("disabled");
  if (!a->isVisible()) words << QStringLiteral("hidden");
  return words.join(QLatin1Char(' '));
}

class CommandTableTest : public ::testing::Test {
 protected:
  test::ScopedScriptedDialogs dialogs;
  RecordingView view;

  // Triggers a menu item (enabled for the moment if need be) and checks
  // that exactly the expected handler ran, with the item as its sender.
  void expectBinding(QAction* action, const Item& item) {
    view.calls.clear();
    // The action's enabled and visible flags are saved and put back, since a disabled action
    // ignores trigger() and Qt also disables a hidden one; the check must leave the action as it
    // came.
    const bool enabled = action->isEnabled();
    const bool visible = action->isVisible();
    action->setVisible(true);
    action->setEnabled(true);
    action->trigger();
    action->setEnabled(enabled);
    action->setVisible(visible);
    // An empty handler name means triggering must have reached nothing.
    if (*item.handler == 0) {
      EXPECT_TRUE(view.calls.empty());
      return;
    }
    // Exactly one recorded call; a second would mean the action is connected twice.
    ASSERT_EQ(view.calls.size(), 1u);
    EXPECT_EQ(view.calls[0].handler, QString::fromLatin1(item.handler));
    EXPECT_EQ(view.calls[0].sender, action);
  }

  // Menu items: caption, name, tag, shortcut, start state and handler.
  void expectMenu(const QList<QAction*>& actions, const std::vector<Item>& expected) {
    // The count is asserted first so the indexing below stays inside the list.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
      const Item& e = expected[i];
      QAction* a = actions[static_cast<qsizetype>(i)];
      SCOPED_TRACE(std::string("item ") + std::to_string(i) + " " + e.name);
      EXPECT_EQ(a->objectName(), QString::fromLatin1(e.name));
      // Separators are only checked for being separators; a caption or tag is not compared for
      // them.
      if (QString::fromUtf8(e.caption) == QLatin1String(kSep)) {
        EXPECT_TRUE(a->isSeparator());
      } else {
        EXPECT_FALSE(a->isSeparator());
        EXPECT_EQ(a->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(a->property("tag").toInt(), e.tag);
      }
      // Compared for separators too, so a separator with a shortcut fails.
      EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText),
                QString::fromLatin1(e.shortcut));
      EXPECT_EQ(stateOf(a), QString::fromLatin1(e.state));
      // Separators are not triggered, as they have no handler.
      if (!a->isSeparator()) expectBinding(a, e);
    }
  }

  void expectToolBar(QToolBar* bar, const std::vector<Item>& expected) {
    // Same count check as for menus, then each entry by position.
    const QList<QAction*> actions = bar->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
      const Item& e = expected[i];
      QAction* a = actions[static_cast<qsizetype>(i)];
      SCOPED_TRACE(std::string("entry ") + std::to_string(i) + " " + e.name);
      if (QString::fromUtf8(e.caption) == QLatin1String(kSep)) {
        EXPECT_TRUE(a->isSeparator());
        continue;
      }
      // A control placed on a bar shows up as a QWidgetAction, and its default widget carries the
      // name and hint, so it is checked before the button path and gets no state or handler check.
      if (auto* wa = qobject_cast<QWidgetAction*>(a)) {
        QWidget* w = wa->defaultWidget();
        EXPECT_EQ(w->objectName(), QString::fromLatin1(e.name));
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(e.caption));
        continue;
      }
      EXPECT_EQ(a->objectName(), QString::fromLatin1(e.name));
      EXPECT_EQ(a->toolTip(), QString::fromUtf8(e.caption));
      EXPECT_EQ(a->property("tag").toInt(), e.tag);
      EXPECT_EQ(stateOf(a), QString::fromLatin1(e.state));
      // A null icon, or one giving no 16 by 16 pixmap, would leave the button without a picture.
      EXPECT_FALSE(a->icon().isNull()) << "a button without a picture";
      EXPECT_FALSE(a->icon().pixmap(16, 16).isNull());
      expectBinding(a, e);
    }
  }
};

TEST_F(CommandTableTest, MainMenuInDesignOrder) {
  EXPECT_EQ(view.menuBar()->objectName(), QStringLiteral("MainMenu1"));
  const QList<QAction*> tops = view.menuBar()->actions();
  // Asserted first so tops is indexed only within range.
  ASSERT_EQ(tops.size(), static_cast<qsizetype>(kMainMenu.size()));
  for (size_t i = 0; i < kMainMenu.size(); ++i) {
    SCOPED_TRACE(kMainMenu[i].first);
    // Each top-level action must own a QMenu whose title matches the table's first column.
    QMenu* menu = tops[static_cast<qsizetype>(i)]->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QString::fromUtf8(kMainMenu[i].first));
    expectMenu(menu->actions(), kMainMenu[i].second);
  }
}

TEST_F(CommandTableTest, PopupMenuInDesignOrder) {
  // The pop-up is looked up by name among the view's controls and must exist before its items are
  // checked.
  ASSERT_NE(view.control<QMenu>("PopupMenu1"), nullptr);
  EXPECT_EQ(view.control<QMenu>("PopupMenu1")->objectName(), QStringLiteral("PopupMenu1"));
  expectMenu(view.control<QMenu>("PopupMenu1")->actions(), kPopupMenu);
}

TEST_F(CommandTableTest, ToolBarsInDesignOrder) {
  // The bars' window titles, shown when a bar is floated or listed by the window.
  EXPECT_EQ(view.control<QToolBar>("ToolBar1")->windowTitle(), QStringLiteral("浏览控制"));
  EXPECT_EQ(view.control<QToolBar>("ToolBar2")->windowTitle(), QStringLiteral("图像控制"));
  EXPECT_TRUE(view.control<QToolBar>("ToolBar1")->isMovable() &&
              view.control<QToolBar>("ToolBar1")->isFloatable());
  EXPECT_TRUE(view.control<QToolBar>("ToolBar2")->isMovable() &&
              view.control<QToolBar>("ToolBar2")->isFloatable());
  expectToolBar(view.control<QToolBar>("ToolBar1"), kToolBar1);
  expectToolBar(view.control<QToolBar>("ToolBar2"), kToolBar2);
}

// A row that names a window member fills it with the item built from that
// row, and no two rows share a member (the first item would be unreachable).
TEST_F(CommandTableTest, RowsFillTheWindowMembersTheyName) {
  // Every table the window is built from: the pop-up, both toolbars, then each main-menu item
  // list.
  std::vector<std::span<const CommandEntry>> tables = {PopupMenuTable(), ToolBar1Table(),
                                                       ToolBar2Table()};
  for (const MenuEntry& m : MainMenuTable()) tables.push_back(m.items);
  std::set<QAction*> filled;
  int kept = 0;
  for (const auto& table : tables) {
    for (const CommandEntry& row : table) {
      // Rows without a member make actions the window keeps in no member of its own, so they are
      // skipped.
      if (!row.member) continue;
      SCOPED_TRACE(row.name);
      ++kept;
      // The pointer to member names a view field; it must hold the action built from this row,
      // also found under the same name through command().
      QAction* action = view.*row.member;
      ASSERT_NE(action, nullptr);
      EXPECT_EQ(action->objectName(), QString::fromLatin1(row.name));
      EXPECT_EQ(action, view.command(QString::fromLatin1(row.name)));
      // std::set::insert returns false in .second when the action is already there, so a second
      // row filling one member fails here.
      EXPECT_TRUE(filled.insert(action).second) << "two rows fill one member";
    }
  }
  // Every toolbar button and the menu items other commands keep in step.
  EXPECT_EQ(kept, 35 + 14);
  // The same btPrior tag as in kToolBar1, and a separator is found by name through command() like
  // any other action.
  EXPECT_EQ(view.command("btPrior")->property("tag").toInt(), -1);
  EXPECT_TRUE(view.command("N7")->isSeparator());
}

TEST_F(CommandTableTest, ControlsOnTheToolBarCallTheirHandlers) {
  // Shown so the mouse clicks reach real widgets on the bars.
  view.show();
  view.calls.clear();
  // Setting the value in code already calls the spin box's handler, unlike the combo box further
  // down.
  view.control<QSpinBox>("edSpeed")->setValue(250);
  QTest::mouseClick(view.control<ColorPanel>("bkColor"), Qt::LeftButton);
  QTest::mouseClick(view.control<ColorPanel>("foreColor"), Qt::LeftButton);
  // Both colour panels report through foreColorClick; only the sender tells them apart.
  ASSERT_EQ(view.handlerNames(),
            QStringList({"edSpeedChange", "foreColorClick", "foreColorClick"}));
  EXPECT_EQ(view.calls[0].sender, view.control<QSpinBox>("edSpeed"));
  EXPECT_EQ(view.calls[1].sender, view.control<ColorPanel>("bkColor"));
  EXPECT_EQ(view.calls[2].sender, view.control<ColorPanel>("foreColor"));

  // Choosing a decoder is a change; filling the list is not.
  view.calls.clear();
  // Adding an item and setting the index in code call nothing; only activated, emitted here as a
  // user's choice would be, runs cbDecoderChange.
  view.control<QComboBox>("cbDecoder")->addItem(QStringLiteral("other"));
  view.control<QComboBox>("cbDecoder")->setCurrentIndex(1);
  EXPECT_TRUE(view.calls.empty());
  emit view.control<QComboBox>("cbDecoder")->activated(1);
  ASSERT_EQ(view.handlerNames(), QStringList({"cbDecoderChange"}));
  EXPECT_EQ(view.calls[0].sender, view.control<QComboBox>("cbDecoder"));
}

// A check button's handler decides its state: the click itself changes
// nothing, and one click runs the handler once.
TEST_F(CommandTableTest, CheckButtonsLeaveTheirStateToTheHandler) {
  view.show();
  // widgetForAction returns the button the bar made for the action; it carries the action's object
  // name.
  QWidget* smooth = view.control<QToolBar>("ToolBar1")->widgetForAction(view.command("btSmooth"));
  ASSERT_NE(smooth, nullptr);
  EXPECT_EQ(smooth->objectName(), QStringLiteral("btSmooth"));
  view.calls.clear();
  QTest::mouseClick(smooth, Qt::LeftButton);
  EXPECT_EQ(view.handlerNames(), QStringList({"btSmoothClick"}));
  // btSmooth starts checked and is still checked after one click, so the click alone did not
  // toggle it.
  EXPECT_TRUE(view.command("btSmooth")->isChecked());

  view.calls.clear();
  view.command("AntiAliasSmooth1")->trigger();
  EXPECT_EQ(view.handlerNames(), QStringList({"AntiAliasSmooth1Click"}));
  // The menu item starts checked as well and stays so after trigger().
  EXPECT_TRUE(view.command("AntiAliasSmooth1")->isChecked());

  view.calls.clear();
  QTest::mouseClick(
      view.control<QToolBar>("ToolBar2")->widgetForAction(view.command("btAutoScroll")),
      Qt::LeftButton);
  EXPECT_EQ(view.handlerNames(), QStringList({"btAutoScrollClick"}));
  // btAutoScroll starts unchecked and stays unchecked after the click.
  EXPECT_FALSE(view.command("btAutoScroll")->isChecked());
}

// The shortcuts work with the pop-up menu closed, each runs its handler once,
// and a key shared by a main-menu item and a pop-up item is not lost.
TEST_F(CommandTableTest, ShortcutsReachTheirHandlers) {
  view.show();
  // Shortcuts fire only in the active window, so the test waits for activation before sending any
  // key.
  QApplication::setActiveWindow(&view);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  // Keys are sent with focus on the page panel, where it sits while reading.
  view.control<PageView>("scBookPanel")->setFocus();

  struct Case {
    QKeySequence keys;
    const char* handler;
    int tag;
  };
  // All pop-up shortcuts that start enabled; Ctrl+0 is also ScanFileTypes2's key in the main menu,
  // and exactly one call is expected for it.
  const Case cases[] = {
      {QKeySequence(QStringLiteral("Ctrl+O")), "btLoadPDGClick", 0},
      {QKeySequence(QStringLiteral("Ctrl+B")), "btLoadBookClick", 0},
      {QKeySequence(QStringLiteral("Ctrl+0")), "ToolButton10Click", 0},
      {QKeySequence(QStringLiteral("Ctrl+N")), "btNewWinClick", 0},
      {QKeySequence(QStringLiteral("Ctrl+R")), "btLoadNewWinClick", 0},
      {QKeySequence(QStringLiteral("Ctrl+P")), "btPrintClick", 0},
      {QKeySequence(QStringLiteral("Ctrl+D")), "btBookmarkClick", 0},
      {QKeySequence(QStringLiteral("Ctrl+1")), "btFirstClick", -2},
      {QKeySequence(QStringLiteral("Ctrl+V")), "btFirstClick", 1},
      {QKeySequence(QStringLiteral("Ctrl+Y")), "btFirstClick", -1},
      {QKeySequence(QStringLiteral("Ctrl+9")), "btFirstClick", 2},
      {QKeySequence(QStringLiteral("Ctrl+M")), "AutoScroll1Click", 0},
      {QKeySequence(QStringLiteral("Space")), "ScrollDown1Click", 0},
      {QKeySequence(QStringLiteral("Shift+Space")), "ScrollUp1Click", 0},
      {QKeySequence(QStringLiteral("Alt+X")), "btExitClick", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.toString().toStdString());
    view.calls.clear();
    QTest::keySequence(&view, c.keys);
    ASSERT_EQ(view.handlerNames(), QStringList({QString::fromLatin1(c.handler)}));
    // The four page keys share btFirstClick, so the tag read from the sender tells them apart: -2,
    // 1, -1 and 2.
    EXPECT_EQ(view.calls[0].sender->property("tag").toInt(), c.tag);
  }

  // Disabled at start: the zoom keys and Esc do nothing.
  view.calls.clear();
  // Ctrl+H to Ctrl+L belong to the pop-up's zoom items and Esc to Escapefullscreenmode1, all
  // disabled in kPopupMenu.
  for (const char* keys : {"Ctrl+H", "Ctrl+J", "Ctrl+K", "Ctrl+L", "Esc"})
    QTest::keySequence(&view, QKeySequence(QString::fromLatin1(keys)));
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(CommandTableTest, ToolBarButtonsHaveTheDesignSizes) {
  view.show();
  // First, middle and last buttons on ToolBar1, each 24 by 24.
  for (QAction* a : {view.command("btLoadPDG"), view.command("btFitWidth"), view.command("btExit")})
    EXPECT_EQ(view.control<QToolBar>("ToolBar1")->widgetForAction(a)->size(), QSize(24, 24))
        << a->objectName().toStdString();
  // ToolBar2's buttons are checked for a width of 25 only.
  for (QAction* a : {view.command("btSSWin"), view.command("btRot90"), view.command("btVecHelp")})
    EXPECT_EQ(view.control<QToolBar>("ToolBar2")->widgetForAction(a)->width(), 25)
        << a->objectName().toStdString();
  EXPECT_EQ(view.control<QComboBox>("cbDecoder")->width(), 82);
  EXPECT_EQ(view.control<QSpinBox>("edSpeed")->width(), 48);
  EXPECT_EQ(view.control<ColorPanel>("bkColor")->size(), QSize(25, 22));
  EXPECT_EQ(view.control<ColorPanel>("foreColor")->size(), QSize(25, 22));
  // The frame that fills the brZoomAll slot on ToolBar1 has a fixed 185 by 24.
  EXPECT_EQ(view.control<QFrame>("brZoomAll")->size(), QSize(185, 24));
}

}  // namespace
}  // namespace zelk
