/*
 * Declares the window's commands as constant tables for the main menu, the popup menu and two
 * toolbars, and hands them out as spans. Each row gives its kind (command, separator or control),
 * an object name, a caption or hint, the TZelkView member function it calls, an integer tag, a
 * shortcut, flags, and for buttons two icon names. A row wrapped by kept() also names the window
 * member that receives the built item. Rows that share one handler differ only in tag; for
 * example, btFullSizeClick appears with tags 0 to 3. Captions and hints stay untranslated source
 * text until CommandText translates them.
 */
#include "app/commands.h"

#include <QCoreApplication>

#include "app/zelk_view.h"

namespace zelk {
namespace {

// Builds a menu command row with a caption and no hint or icons; it has no window member until
// kept() adds one. Tag defaults to 0, shortcut to none and flags to kPlain, so most rows pass only
// a name, a caption and a handler.
constexpr CommandEntry item(const char* name, const char* caption, CommandHandler handler,
                            int tag = 0, const char* shortcut = nullptr, unsigned flags = kPlain) {
  // The braces fill the fields positionally in the order kind, name, caption, hint, handler, tag,
  // shortcut, flags, icon, fallback, and every helper here relies on that same order.
  return {EntryKind::Command, name,  caption, nullptr, handler, tag,
          shortcut,           flags, nullptr, nullptr};
}

// `entry`, whose item the window keeps in `member` once built.
constexpr CommandEntry kept(CommandMember member, CommandEntry entry) {
  // Takes the entry by value and returns the changed copy, which a constexpr function may do, so
  // kept() can wrap the result of item(), separator() or any other helper inside a table
  // initializer.
  entry.member = member;
  return entry;
}

// A separator carries only a name and flags. The menu separators are named N1, N2 and so on, while
// the toolbar ones pass no name; N7 in the popup is named and is also kept as a member.
constexpr CommandEntry separator(const char* name = nullptr, unsigned flags = kPlain) {
  return {
      EntryKind::Separator, name, nullptr, nullptr, nullptr, 0, nullptr, flags, nullptr, nullptr};
}

// The window keeps every toolbar button in its member.
constexpr CommandEntry button(CommandMember member, const char* name, const char* hint,
                              CommandHandler handler, const char* icon, const char* fallback,
                              int tag = 0, unsigned flags = kPlain) {
  // A toolbar button has a hint but no caption and no shortcut, and it always gets a window member
  // through kept().
  return kept(member, {EntryKind::Command, name, nullptr, hint, handler, tag, nullptr, flags, icon,
                       fallback});
}

constexpr CommandEntry control(const char* name, const char* hint = nullptr,
                               CommandHandler handler = nullptr) {
  // A control row names a widget by its object name only, with no member, tag or caption. Its hint
  // and handler are optional, and brZoomAll passes neither.
  return {EntryKind::Control, name, nullptr, hint, handler, 0, nullptr, kPlain, nullptr, nullptr};
}

}  // namespace

// The tables. The rows that name the window's private items are written
// here, where the window lets them be named.
struct CommandTables {
  using V = TZelkView;

  // QT_TRANSLATE_NOOP only marks a caption for the translation tools and yields the source text
  // unchanged. The arrays therefore hold untranslated strings and remain constant expressions, and
  // CommandText below translates those strings under the same context.
  static constexpr CommandEntry kFileMenu[] = {
      item("OpenPDGfile1", QT_TRANSLATE_NOOP("Commands", "打开PDG文件..."), &V::btLoadPDGClick),
      item("OpenZippedBook1", QT_TRANSLATE_NOOP("Commands", "打开ZIP压缩格式的图书..."),
           &V::btOpenZipClick),
      item("Browsefornewbook1", QT_TRANSLATE_NOOP("Commands", "浏览图书目录..."),
           &V::btLoadBookClick),
      item("ScanFileTypes2", QT_TRANSLATE_NOOP("Commands", "显示文件类型"), &V::ToolButton10Click,
           0, "Ctrl+0"),
      separator("N1"),
      item("Opennewwindow1", QT_TRANSLATE_NOOP("Commands", "打开新窗口"), &V::btNewWinClick),
      item("Openfilesinnewwindow1", QT_TRANSLATE_NOOP("Commands", "在新窗口中打开文件..."),
           &V::btLoadNewWinClick),
      separator("N2"),
      item("Print1", QT_TRANSLATE_NOOP("Commands", "打印..."), &V::btPrintClick),
      item("ExportPdf1", QT_TRANSLATE_NOOP("Commands", "导出为PDF文件..."), &V::btExportPdfClick),
      separator("N3"),
      item("Exit2", QT_TRANSLATE_NOOP("Commands", "退出"), &V::btExitClick),
  };

  // btFullSizeClick serves four rows told apart by tag: 0 for original size, 1 for fit width, 2
  // for fit height and 3 for zoom. The popup rows FullSize1 to Zoom1 and the toolbar buttons
  // btFullSize to btZoom use the same tags. The rotation and flip rows here pass tags 0 and 1,
  // whereas the toolbar's btRot270 and btFlipV pass -1. ZoomIn1Click takes 1 from ZoomIn1 and -1
  // from ZoomOut1.
  static constexpr CommandEntry kViewMenu[] = {
      item("OriginalSize1", QT_TRANSLATE_NOOP("Commands", "原始页面大小"), &V::btFullSizeClick, 0),
      item("FitWidth2", QT_TRANSLATE_NOOP("Commands", "宽度对齐"), &V::btFullSizeClick, 1),
      item("FitHeight2", QT_TRANSLATE_NOOP("Commands", "长度对齐"), &V::btFullSizeClick, 2),
      item("Zoom2", QT_TRANSLATE_NOOP("Commands", "放缩"), &V::btFullSizeClick, 3),
      separator("N4"),
      item("SetForegroundColor1", QT_TRANSLATE_NOOP("Commands", "设置文字颜色..."),
           &V::SetForegroundColor1Click),
      item("SetBackgroundColor1", QT_TRANSLATE_NOOP("Commands", "设置背景颜色..."),
           &V::SetBackgroundColor1Click),
      kept(&V::Night1, item("Night1", QT_TRANSLATE_NOOP("Commands", "夜间配色"), &V::Night1Click, 0,
                            "Ctrl+Shift+N", kCheck)),
      separator("N5"),
      item("Rotate901", QT_TRANSLATE_NOOP("Commands", "旋转90度"), &V::btRot90Click, 0),
      item("Rotate2701", QT_TRANSLATE_NOOP("Commands", "旋转270度"), &V::btRot90Click, 1),
      item("FlipHorizontal1", QT_TRANSLATE_NOOP("Commands", "水平反转"), &V::btFlipHClick, 0),
      item("FlipVertical1", QT_TRANSLATE_NOOP("Commands", "垂直反转"), &V::btFlipHClick, 1),
      separator("N6"),
      kept(&V::AntiAliasSmooth1, item("AntiAliasSmooth1", QT_TRANSLATE_NOOP("Commands", "图像平滑"),
                                      &V::AntiAliasSmooth1Click, 0, nullptr, kCheck | kDown)),
      kept(&V::AutoScroll1, item("AutoScroll1", QT_TRANSLATE_NOOP("Commands", "自动翻页"),
                                 &V::AutoScroll1Click, 0, nullptr, kCheck)),
      item("ReloadCurrentPage1", QT_TRANSLATE_NOOP("Commands", "重新载入当前页"),
           &V::ToolButton18Click),
      separator("N8"),
      item("ZoomIn1", QT_TRANSLATE_NOOP("Commands", "放大"), &V::ZoomIn1Click, 1, "Ctrl+="),
      item("ZoomOut1", QT_TRANSLATE_NOOP("Commands", "缩小"), &V::ZoomIn1Click, -1, "Ctrl+-"),
      kept(&V::RememberPlace1, item("RememberPlace1", QT_TRANSLATE_NOOP("Commands", "记住阅读位置"),
                                    &V::RememberPlace1Click, 0, nullptr, kCheck | kDown)),
      kept(&V::Thumbnails1, item("Thumbnails1", QT_TRANSLATE_NOOP("Commands", "缩略图"),
                                 &V::Thumbnails1Click, 0, nullptr, kCheck)),
      separator("N18"),
      kept(&V::FullScreen1, item("FullScreen1", QT_TRANSLATE_NOOP("Commands", "全屏"),
                                 &V::FullScreen1Click, 0, nullptr, kCheck)),
      kept(&V::PageOnly1, item("PageOnly1", QT_TRANSLATE_NOOP("Commands", "全屏阅读"),
                               &V::PageOnly1Click, 0, "F11", kCheck)),
      separator("N9"),
      item("FastMode1", QT_TRANSLATE_NOOP("Commands", "快速模式"), &V::FastMode1Click),
      item("FineMode1", QT_TRANSLATE_NOOP("Commands", "精细模式"), &V::FineMode1Click),
  };

  // The page turns carry the same tags as the toolbar's buttons.
  static constexpr CommandEntry kNavigateMenu[] = {
      item("FirstPage2", QT_TRANSLATE_NOOP("Commands", "第一页"), &V::btFirstClick, -2),
      item("NextPage2", QT_TRANSLATE_NOOP("Commands", "下一页"), &V::btFirstClick, 1),
      item("PriorPage2", QT_TRANSLATE_NOOP("Commands", "前一页"), &V::btFirstClick, -1),
      item("LastPage2", QT_TRANSLATE_NOOP("Commands", "最后一页"), &V::btFirstClick, 2),
      item("GotoPage1", QT_TRANSLATE_NOOP("Commands", "转到页..."), &V::GotoPage1Click, 0,
           "Ctrl+G"),
      separator("N10"),
      item("BookmarkCurrentPage2", QT_TRANSLATE_NOOP("Commands", "添加书签..."),
           &V::btBookmarkClick),
  };

  // FindNext1Click serves both search directions: it gets tag 1 from FindNext1 and -1 from
  // FindPrior1.
  static constexpr CommandEntry kPageMenu[] = {
      item("ZipCurrentBook1", QT_TRANSLATE_NOOP("Commands", "压缩当前图书..."),
           &V::btCompressClick),
      separator("N19"),
      item("Find1", QT_TRANSLATE_NOOP("Commands", "查找..."), &V::Find1Click, 0, "Ctrl+F"),
      item("FindNext1", QT_TRANSLATE_NOOP("Commands", "查找下一处"), &V::FindNext1Click, 1, "F3"),
      item("FindPrior1", QT_TRANSLATE_NOOP("Commands", "查找上一处"), &V::FindNext1Click, -1,
           "Shift+F3"),
      separator("N20"),
      item("CopyText1", QT_TRANSLATE_NOOP("Commands", "复制选中的文字"), &V::CopyText1Click, 0,
           "Ctrl+C"),
      item("CopyPageText1", QT_TRANSLATE_NOOP("Commands", "复制本页文字"), &V::CopyPageText1Click),
  };

  // Both settings rows use the defaults: tag 0, no shortcut and kPlain.
  static constexpr CommandEntry kSettingsMenu[] = {
      item("AssociatePDGfilestoZelkViewer1",
           QT_TRANSLATE_NOOP("Commands", "使用VEVeveve作为PDG文件默认浏览器"), &V::btRegisterClick),
      item("Definedecoder1", QT_TRANSLATE_NOOP("Commands", "设置外部解码器..."),
           &V::Definedecoder1Click),
  };

  // AboutAuthors1Click serves five rows with tags 0 to 4, and VisitZelkViewhomepage1Click serves
  // two rows with tags 0 and 1. Because the tag, not the row's position, selects the command,
  // reordering these rows does not change what each one does.
  static constexpr CommandEntry kHelpMenu[] = {
      item("AboutVEVeveve1", QT_TRANSLATE_NOOP("Commands", "关于VEVeveve..."),
           &V::AboutAuthors1Click, 0),
      item("AboutAuthors1", QT_TRANSLATE_NOOP("Commands", "作者..."), &V::AboutAuthors1Click, 1),
      item("Statement1", QT_TRANSLATE_NOOP("Commands", "声明..."), &V::AboutAuthors1Click, 2),
      item("History1", QT_TRANSLATE_NOOP("Commands", "修改历史..."), &V::AboutAuthors1Click, 3),
      item("Thanks1", QT_TRANSLATE_NOOP("Commands", "致谢..."), &V::AboutAuthors1Click, 4),
      separator("N11"),
      item("VisitZelkViewhomepage1", QT_TRANSLATE_NOOP("Commands", "访问Zelk Viewer主页..."),
           &V::VisitZelkViewhomepage1Click, 0),
      item("ZelkViewerforum1", QT_TRANSLATE_NOOP("Commands", "访问Zelk Viewer论坛..."),
           &V::VisitZelkViewhomepage1Click, 1),
  };

  // Each row names a top-level menu and the entry table shown under it. The referenced arrays must
  // stay above this one, since a static member's initializer can only use class members declared
  // before it.
  static constexpr MenuEntry kMainMenu[] = {
      {"File1", QT_TRANSLATE_NOOP("Commands", "文件"), kFileMenu},
      {"View1", QT_TRANSLATE_NOOP("Commands", "查看"), kViewMenu},
      {"Navigate1", QT_TRANSLATE_NOOP("Commands", "浏览"), kNavigateMenu},
      {"PageProcess1", QT_TRANSLATE_NOOP("Commands", "页面处理"), kPageMenu},
      {"Settings1", QT_TRANSLATE_NOOP("Commands", "系统设置"), kSettingsMenu},
      {"Help1", QT_TRANSLATE_NOOP("Commands", "帮助"), kHelpMenu},
  };

  // The popup carries the shortcuts for opening files, new windows, printing, bookmarking, the
  // four zoom modes, page turns, auto-scroll, scrolling and exit; the matching main-menu rows have
  // none. Escapefullscreenmode1 and the separator N7 start with kDisabled and kHidden, and both
  // are kept as members, so the window can reach them later.
  static constexpr CommandEntry kPopupMenu[] = {
      kept(&V::Escapefullscreenmode1,
           item("Escapefullscreenmode1", QT_TRANSLATE_NOOP("Commands", "退出全屏模式"),
                &V::Escapefullscreenmode1Click, 0, "Esc", kDisabled | kHidden | kStartShortcut)),
      kept(&V::N7, separator("N7", kHidden)),
      item("About1", QT_TRANSLATE_NOOP("Commands", "关于..."), &V::btAboutClick),
      separator("N12"),
      item("LoadPDGfile1", QT_TRANSLATE_NOOP("Commands", "载入PDG文件..."), &V::btLoadPDGClick, 0,
           "Ctrl+O"),
      item("Browseforbook1", QT_TRANSLATE_NOOP("Commands", "浏览图书目录..."), &V::btLoadBookClick,
           0, "Ctrl+B"),
      item("ScanFileTypes1", QT_TRANSLATE_NOOP("Commands", "显示文件类型"), &V::ToolButton10Click,
           0, "Ctrl+0"),
      item("NewWindow1", QT_TRANSLATE_NOOP("Commands", "打开新窗口"), &V::btNewWinClick, 0,
           "Ctrl+N"),
      item("Openinnewwindow1", QT_TRANSLATE_NOOP("Commands", "在新窗口中打开文件..."),
           &V::btLoadNewWinClick, 0, "Ctrl+R"),
      separator("N13"),
      // Prints like the toolbar button; a shortcut that did nothing would surprise.
      item("PrintCurrentPage1", QT_TRANSLATE_NOOP("Commands", "打印当前页..."), &V::btPrintClick, 0,
           "Ctrl+P"),
      item("Bookmarkcurrentpage1", QT_TRANSLATE_NOOP("Commands", "添加书签..."),
           &V::btBookmarkClick, 0, "Ctrl+D"),
      item("CopyPageText2", QT_TRANSLATE_NOOP("Commands", "复制本页文字"), &V::CopyPageText1Click),
      separator("N14"),
      kept(&V::FullSize1, item("FullSize1", QT_TRANSLATE_NOOP("Commands", "原始大小"),
                               &V::btFullSizeClick, 0, "Ctrl+H", kDisabled)),
      kept(&V::Fitwidth1, item("Fitwidth1", QT_TRANSLATE_NOOP("Commands", "宽度对齐"),
                               &V::btFullSizeClick, 1, "Ctrl+J", kDisabled)),
      kept(&V::FitHeight1, item("FitHeight1", QT_TRANSLATE_NOOP("Commands", "高度对齐"),
                                &V::btFullSizeClick, 2, "Ctrl+K", kDisabled)),
      kept(&V::Zoom1, item("Zoom1", QT_TRANSLATE_NOOP("Commands", "放缩"), &V::btFullSizeClick, 3,
                           "Ctrl+L", kDisabled)),
      separator("N15"),
      item("FirstPage1", QT_TRANSLATE_NOOP("Commands", "第一页"), &V::btFirstClick, -2, "Ctrl+1",
           kStartShortcut),
      item("NextPage1", QT_TRANSLATE_NOOP("Commands", "下一页"), &V::btFirstClick, 1, "Ctrl+V",
           kStartShortcut),
      item("PriorPage1", QT_TRANSLATE_NOOP("Commands", "前一页"), &V::btFirstClick, -1, "Ctrl+Y",
           kStartShortcut),
      item("LastPage1", QT_TRANSLATE_NOOP("Commands", "最后一页"), &V::btFirstClick, 2, "Ctrl+9",
           kStartShortcut),
      separator("N16"),
      kept(&V::AutoScroll2, item("AutoScroll2", QT_TRANSLATE_NOOP("Commands", "自动翻页"),
                                 &V::AutoScroll1Click, 0, "Ctrl+M", kCheck)),
      item("ScrollDown1", QT_TRANSLATE_NOOP("Commands", "上移"), &V::ScrollDown1Click, 0, "Space",
           kStartShortcut),
      item("ScrollUp1", QT_TRANSLATE_NOOP("Commands", "下移"), &V::ScrollUp1Click, 0, "Shift+Space",
           kStartShortcut),
      separator("N17"),
      item("Exit1", QT_TRANSLATE_NOOP("Commands", "退出"), &V::btExitClick, 0, "Alt+X",
           kStartShortcut),
  };

  // These are the flags shared by the four zoom-mode buttons: each has kCheck and starts with
  // kDisabled. btFitWidth adds kDown on top of them.
  static constexpr unsigned kZoomButton = kCheck | kDisabled;

  // separator() rows with no name split the buttons into groups. brZoomAll is a control with
  // neither hint nor handler and sits right after the zoom buttons. The page-turn buttons use tags
  // -2, -1, 1 and 2 for first, prior, next and last, the same tags as the menu rows.
  static constexpr CommandEntry kToolBar1[] = {
      button(&V::btLoadPDG, "btLoadPDG", QT_TRANSLATE_NOOP("Commands", "载入PDG文件"),
             &V::btLoadPDGClick, "document-open", "open"),
      button(&V::btLoadBook, "btLoadBook", QT_TRANSLATE_NOOP("Commands", "浏览图书目录"),
             &V::btLoadBookClick, "folder-open", "book"),
      button(&V::btOpenZip, "btOpenZip", QT_TRANSLATE_NOOP("Commands", "打开ZIP格式的压缩图书"),
             &V::btOpenZipClick, "package-x-generic", "zip"),
      button(&V::ToolButton10, "ToolButton10", QT_TRANSLATE_NOOP("Commands", "显示文件类型"),
             &V::ToolButton10Click, "document-properties", "filetype"),
      separator(),
      button(&V::btNewWin, "btNewWin", QT_TRANSLATE_NOOP("Commands", "打开新的窗口"),
             &V::btNewWinClick, "window-new", "newwin"),
      button(&V::btLoadNewWin, "btLoadNewWin", QT_TRANSLATE_NOOP("Commands", "在新窗口中打开"),
             &V::btLoadNewWinClick, "document-new", "opennew"),
      separator(),
      button(&V::btPrint, "btPrint", QT_TRANSLATE_NOOP("Commands", "打印当前页"), &V::btPrintClick,
             "document-print", "print"),
      separator(),
      button(&V::btSmooth, "btSmooth", QT_TRANSLATE_NOOP("Commands", "图像平滑"), &V::btSmoothClick,
             "image-x-generic", "smooth", 0, kCheck | kDown),
      button(&V::btFullSize, "btFullSize", QT_TRANSLATE_NOOP("Commands", "原始大小"),
             &V::btFullSizeClick, "zoom-original", "fullsize", 0, kZoomButton),
      button(&V::btFitWidth, "btFitWidth", QT_TRANSLATE_NOOP("Commands", "宽度对齐"),
             &V::btFullSizeClick, "zoom-fit-width", "fitwidth", 1, kZoomButton | kDown),
      button(&V::btFitHeight, "btFitHeight", QT_TRANSLATE_NOOP("Commands", "高度对齐"),
             &V::btFullSizeClick, "zoom-fit-height", "fitheight", 2, kZoomButton),
      button(&V::btZoom, "btZoom", QT_TRANSLATE_NOOP("Commands", "放缩"), &V::btFullSizeClick,
             "zoom-in", "zoom", 3, kZoomButton),
      control("brZoomAll"),
      separator(),
      button(&V::btFirst, "btFirst", QT_TRANSLATE_NOOP("Commands", "第一页"), &V::btFirstClick,
             "go-first", "first", -2),
      button(&V::btPrior, "btPrior", QT_TRANSLATE_NOOP("Commands", "前一页"), &V::btFirstClick,
             "go-previous", "prior", -1),
      button(&V::btNext, "btNext", QT_TRANSLATE_NOOP("Commands", "下一页"), &V::btFirstClick,
             "go-next", "next", 1),
      button(&V::btLast, "btLast", QT_TRANSLATE_NOOP("Commands", "最后一页"), &V::btFirstClick,
             "go-last", "last", 2),
      separator(),
      button(&V::btRegister, "btRegister",
             QT_TRANSLATE_NOOP("Commands", "使用VEVeveve作为PDG文件默认浏览器"),
             &V::btRegisterClick, "preferences-system", "register"),
      separator(),
      button(&V::btAbout, "btAbout", QT_TRANSLATE_NOOP("Commands", "关于..."), &V::btAboutClick,
             "help-about", "about"),
      separator(),
      button(&V::btExit, "btExit", QT_TRANSLATE_NOOP("Commands", "退出"), &V::btExitClick,
             "application-exit", "exit"),
  };

  // cbDecoder, edSpeed, bkColor and foreColor are controls, not buttons. bkColor and foreColor
  // both call foreColorClick with tag 0, so the table gives that handler nothing to tell them
  // apart. btBmpClick serves btBmp, btLnf and btVecHelp with tags 1, 0 and 2. btSSWin starts with
  // kDisabled.
  static constexpr CommandEntry kToolBar2[] = {
      control("cbDecoder", nullptr, &V::cbDecoderChange),
      button(&V::btSSWin, "btSSWin", QT_TRANSLATE_NOOP("Commands", "调用外部解码器查看"),
             &V::btSSWinClick, "system-run", "decoder", 0, kDisabled),
      separator(),
      button(&V::btHidePages, "btHidePages", QT_TRANSLATE_NOOP("Commands", "显示或隐藏页码目录"),
             &V::btHidePagesClick, "view-list-details", "pages", 0, kCheck),
      button(&V::btFullScreen, "btFullScreen", QT_TRANSLATE_NOOP("Commands", "全屏"),
             &V::btFullScreenClick, "view-fullscreen", "fullscreen", 0, kCheck),
      separator(),
      button(&V::btShowHistory, "btShowHistory", QT_TRANSLATE_NOOP("Commands", "书签"),
             &V::btShowHistoryClick, "user-bookmarks", "history"),
      button(&V::btBookmark, "btBookmark", QT_TRANSLATE_NOOP("Commands", "添加书签"),
             &V::btBookmarkClick, "bookmark-new", "bookmark"),
      separator(),
      button(&V::btRot90, "btRot90", QT_TRANSLATE_NOOP("Commands", "旋转90度"), &V::btRot90Click,
             "object-rotate-right", "rot90", 0),
      button(&V::btRot270, "btRot270", QT_TRANSLATE_NOOP("Commands", "旋转270度"), &V::btRot90Click,
             "object-rotate-left", "rot270", -1),
      button(&V::btFlipH, "btFlipH", QT_TRANSLATE_NOOP("Commands", "水平反转"), &V::btFlipHClick,
             "object-flip-horizontal", "fliph", 0),
      button(&V::btFlipV, "btFlipV", QT_TRANSLATE_NOOP("Commands", "竖直反转"), &V::btFlipHClick,
             "object-flip-vertical", "flipv", -1),
      separator(),
      button(&V::btAutoScroll, "btAutoScroll", QT_TRANSLATE_NOOP("Commands", "自动翻页"),
             &V::btAutoScrollClick, "media-playback-start", "autoscroll", 0, kCheck),
      control("edSpeed", QT_TRANSLATE_NOOP("Commands", "自动翻页速度控制"), &V::edSpeedChange),
      separator(),
      control("bkColor", QT_TRANSLATE_NOOP("Commands", "改变背景颜色"), &V::foreColorClick),
      control("foreColor", QT_TRANSLATE_NOOP("Commands", "改变字体颜色"), &V::foreColorClick),
      button(&V::ToolButton18, "ToolButton18", QT_TRANSLATE_NOOP("Commands", "重新装入当前页面"),
             &V::ToolButton18Click, "view-refresh", "reload"),
      separator(),
      button(&V::btCompress, "btCompress",
             QT_TRANSLATE_NOOP("Commands", "把当前图书压缩成单个Zip文件"), &V::btCompressClick,
             "archive-insert", "compress"),
      separator(),
      button(&V::btVec, "btVec", QT_TRANSLATE_NOOP("Commands", "Lanfu矢量中文计划: 汉字笔画分析"),
             &V::btVecClick, "accessories-character-map", "vec"),
      button(&V::btBmp, "btBmp", QT_TRANSLATE_NOOP("Commands", "Lanfu点阵中文计划"), &V::btBmpClick,
             "applications-internet", "bmp", 1),
      separator(),
      button(&V::btLnf, "btLnf", QT_TRANSLATE_NOOP("Commands", "Lanfu计划主页"), &V::btBmpClick,
             "go-home", "lnf", 0),
      button(&V::btVecHelp, "btVecHelp", QT_TRANSLATE_NOOP("Commands", "Lanfu常见问题解答"),
             &V::btBmpClick, "help-faq", "faq", 2),
  };
};

// The captions were marked under the context "Commands", so kCommandsContext has to hold that same
// string; otherwise every lookup misses and the source text is shown.
QString CommandText(const char* source) {
  return QCoreApplication::translate(kCommandsContext, source);
}

// Each span covers a static constexpr array of CommandTables, so it stays valid for the whole run
// and its size is the array's length.
std::span<const MenuEntry> MainMenuTable() {
  return CommandTables::kMainMenu;
}
std::span<const CommandEntry> PopupMenuTable() {
  return CommandTables::kPopupMenu;
}
// The tables only describe the commands; nothing in this file creates a menu, action or widget
// from them.
std::span<const CommandEntry> ToolBar1Table() {
  return CommandTables::kToolBar1;
}
std::span<const CommandEntry> ToolBar2Table() {
  return CommandTables::kToolBar2;
}

}  // namespace zelk
