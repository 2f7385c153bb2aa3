#include "app/commands.h"

#include "app/zelk_view.h"

namespace zelk {
namespace {

using V = TZelkView;

constexpr CommandEntry item(const char* name, const char* caption, CommandHandler handler,
                            int tag = 0, const char* shortcut = nullptr, unsigned flags = kPlain) {
  return {EntryKind::Command, name,  caption, nullptr, handler, tag,
          shortcut,           flags, nullptr, nullptr};
}

constexpr CommandEntry separator(const char* name = nullptr, unsigned flags = kPlain) {
  return {
      EntryKind::Separator, name, nullptr, nullptr, nullptr, 0, nullptr, flags, nullptr, nullptr};
}

constexpr CommandEntry button(const char* name, const char* hint, CommandHandler handler,
                              const char* icon, const char* fallback, int tag = 0,
                              unsigned flags = kPlain) {
  return {EntryKind::Command, name, nullptr, hint, handler, tag, nullptr, flags, icon, fallback};
}

constexpr CommandEntry control(const char* name, const char* hint = nullptr,
                               CommandHandler handler = nullptr) {
  return {EntryKind::Control, name, nullptr, hint, handler, 0, nullptr, kPlain, nullptr, nullptr};
}

constexpr CommandEntry kFileMenu[] = {
    item("OpenPDGfile1", "打开PDG文件...", &V::btLoadPDGClick),
    item("OpenZippedBook1", "打开ZIP压缩格式的图书...", &V::btOpenZipClick),
    item("Browsefornewbook1", "浏览图书目录...", &V::btLoadBookClick),
    item("ScanFileTypes2", "显示文件类型", &V::ToolButton10Click, 0, "Ctrl+0"),
    separator("N1"),
    item("Opennewwindow1", "打开新窗口", &V::btNewWinClick),
    item("Openfilesinnewwindow1", "在新窗口中打开文件...", &V::btLoadNewWinClick),
    separator("N2"),
    item("Print1", "打印...", &V::btPrintClick),
    item("ExportPdf1", "导出为PDF文件...", &V::btExportPdfClick),
    separator("N3"),
    item("Exit2", "退出", &V::btExitClick),
};

constexpr CommandEntry kViewMenu[] = {
    item("OriginalSize1", "原始页面大小", &V::btFullSizeClick, 0),
    item("FitWidth2", "宽度对齐", &V::btFullSizeClick, 1),
    item("FitHeight2", "长度对齐", &V::btFullSizeClick, 2),
    item("Zoom2", "放缩", &V::btFullSizeClick, 3),
    separator("N4"),
    item("SetForegroundColor1", "设置文字颜色...", &V::SetForegroundColor1Click),
    item("SetBackgroundColor1", "设置背景颜色...", &V::SetBackgroundColor1Click),
    separator("N5"),
    item("Rotate901", "旋转90度", &V::btRot90Click, 0),
    item("Rotate2701", "旋转270度", &V::btRot90Click, 1),
    item("FlipHorizontal1", "水平反转", &V::btFlipHClick, 0),
    item("FlipVertical1", "垂直反转", &V::btFlipHClick, 1),
    separator("N6"),
    item("AntiAliasSmooth1", "图像平滑", &V::AntiAliasSmooth1Click, 0, nullptr, kCheck | kDown),
    item("AutoScroll1", "自动翻页", &V::AutoScroll1Click, 0, nullptr, kCheck),
    item("ReloadCurrentPage1", "重新载入当前页", &V::ToolButton18Click),
    separator("N8"),
    item("ZoomIn1", "放大", &V::ZoomIn1Click, 1, "Ctrl+="),
    item("ZoomOut1", "缩小", &V::ZoomIn1Click, -1, "Ctrl+-"),
    item("RememberPlace1", "记住阅读位置", &V::RememberPlace1Click, 0, nullptr, kCheck | kDown),
    item("Thumbnails1", "缩略图", &V::Thumbnails1Click, 0, nullptr, kCheck),
    separator("N18"),
    item("FullScreen1", "全屏", &V::FullScreen1Click, 0, nullptr, kCheck),
    separator("N9"),
    item("FastMode1", "快速模式", &V::FastMode1Click),
    item("FineMode1", "精细模式", &V::FineMode1Click),
};

// The page turns carry the same tags as the toolbar's buttons.
constexpr CommandEntry kNavigateMenu[] = {
    item("FirstPage2", "第一页", &V::btFirstClick, -2),
    item("NextPage2", "下一页", &V::btFirstClick, 1),
    item("PriorPage2", "前一页", &V::btFirstClick, -1),
    item("LastPage2", "最后一页", &V::btFirstClick, 2),
    item("GotoPage1", "转到页...", &V::GotoPage1Click, 0, "Ctrl+G"),
    separator("N10"),
    item("BookmarkCurrentPage2", "添加书签...", &V::btBookmarkClick),
};

constexpr CommandEntry kPageMenu[] = {
    item("ZipCurrentBook1", "压缩当前图书...", &V::btCompressClick),
};

constexpr CommandEntry kSettingsMenu[] = {
    item("AssociatePDGfilestoZelkViewer1", "使用VEVeveve作为PDG文件默认浏览器",
         &V::btRegisterClick),
    item("Definedecoder1", "设置外部解码器...", &V::Definedecoder1Click),
};

constexpr CommandEntry kHelpMenu[] = {
    item("AboutVEVeveve1", "关于VEVeveve...", &V::AboutAuthors1Click, 0),
    item("AboutAuthors1", "作者...", &V::AboutAuthors1Click, 1),
    item("Statement1", "声明...", &V::AboutAuthors1Click, 2),
    item("History1", "修改历史...", &V::AboutAuthors1Click, 3),
    item("Thanks1", "致谢...", &V::AboutAuthors1Click, 4),
    separator("N11"),
    item("VisitZelkViewhomepage1", "访问Zelk Viewer主页...", &V::VisitZelkViewhomepage1Click, 0),
    item("ZelkViewerforum1", "访问Zelk Viewer论坛...", &V::VisitZelkViewhomepage1Click, 1),
};

constexpr MenuEntry kMainMenu[] = {
    {"File1", "文件", kFileMenu},
    {"View1", "查看", kViewMenu},
    {"Navigate1", "浏览", kNavigateMenu},
    {"PageProcess1", "页面处理", kPageMenu},
    {"Settings1", "系统设置", kSettingsMenu},
    {"Help1", "帮助", kHelpMenu},
};

constexpr CommandEntry kPopupMenu[] = {
    item("Escapefullscreenmode1", "退出全屏模式", &V::Escapefullscreenmode1Click, 0, "Esc",
         kDisabled | kHidden | kStartShortcut),
    separator("N7", kHidden),
    item("About1", "关于...", &V::btAboutClick),
    separator("N12"),
    item("LoadPDGfile1", "载入PDG文件...", &V::btLoadPDGClick, 0, "Ctrl+O"),
    item("Browseforbook1", "浏览图书目录...", &V::btLoadBookClick, 0, "Ctrl+B"),
    item("ScanFileTypes1", "显示文件类型", &V::ToolButton10Click, 0, "Ctrl+0"),
    item("NewWindow1", "打开新窗口", &V::btNewWinClick, 0, "Ctrl+N"),
    item("Openinnewwindow1", "在新窗口中打开文件...", &V::btLoadNewWinClick, 0, "Ctrl+R"),
    separator("N13"),
    // Prints like the toolbar button; a shortcut that did nothing would surprise.
    item("PrintCurrentPage1", "打印当前页...", &V::btPrintClick, 0, "Ctrl+P"),
    item("Bookmarkcurrentpage1", "添加书签...", &V::btBookmarkClick, 0, "Ctrl+D"),
    separator("N14"),
    item("FullSize1", "原始大小", &V::btFullSizeClick, 0, "Ctrl+H", kDisabled),
    item("Fitwidth1", "宽度对齐", &V::btFullSizeClick, 1, "Ctrl+J", kDisabled),
    item("FitHeight1", "高度对齐", &V::btFullSizeClick, 2, "Ctrl+K", kDisabled),
    item("Zoom1", "放缩", &V::btFullSizeClick, 3, "Ctrl+L", kDisabled),
    separator("N15"),
    item("FirstPage1", "第一页", &V::btFirstClick, -2, "Ctrl+1", kStartShortcut),
    item("NextPage1", "下一页", &V::btFirstClick, 1, "Ctrl+V", kStartShortcut),
    item("PriorPage1", "前一页", &V::btFirstClick, -1, "Ctrl+Y", kStartShortcut),
    item("LastPage1", "最后一页", &V::btFirstClick, 2, "Ctrl+9", kStartShortcut),
    separator("N16"),
    item("AutoScroll2", "自动翻页", &V::AutoScroll1Click, 0, "Ctrl+M", kCheck),
    item("ScrollDown1", "上移", &V::ScrollDown1Click, 0, "Space", kStartShortcut),
    item("ScrollUp1", "下移", &V::ScrollUp1Click, 0, "Shift+Space", kStartShortcut),
    separator("N17"),
    item("Exit1", "退出", &V::btExitClick, 0, "Alt+X", kStartShortcut),
};

constexpr unsigned kZoomButton = kCheck | kDisabled;

constexpr CommandEntry kToolBar1[] = {
    button("btLoadPDG", "载入PDG文件", &V::btLoadPDGClick, "document-open", "open"),
    button("btLoadBook", "浏览图书目录", &V::btLoadBookClick, "folder-open", "book"),
    button("btOpenZip", "打开ZIP格式的压缩图书", &V::btOpenZipClick, "package-x-generic", "zip"),
    button("ToolButton10", "显示文件类型", &V::ToolButton10Click, "document-properties",
           "filetype"),
    separator(),
    button("btNewWin", "打开新的窗口", &V::btNewWinClick, "window-new", "newwin"),
    button("btLoadNewWin", "在新窗口中打开", &V::btLoadNewWinClick, "document-new", "opennew"),
    separator(),
    button("btPrint", "打印当前页", &V::btPrintClick, "document-print", "print"),
    separator(),
    button("btSmooth", "图像平滑", &V::btSmoothClick, "image-x-generic", "smooth", 0,
           kCheck | kDown),
    button("btFullSize", "原始大小", &V::btFullSizeClick, "zoom-original", "fullsize", 0,
           kZoomButton),
    button("btFitWidth", "宽度对齐", &V::btFullSizeClick, "zoom-fit-width", "fitwidth", 1,
           kZoomButton | kDown),
    button("btFitHeight", "高度对齐", &V::btFullSizeClick, "zoom-fit-height", "fitheight", 2,
           kZoomButton),
    button("btZoom", "放缩", &V::btFullSizeClick, "zoom-in", "zoom", 3, kZoomButton),
    control("brZoomAll"),
    separator(),
    button("btFirst", "第一页", &V::btFirstClick, "go-first", "first", -2),
    button("btPrior", "前一页", &V::btFirstClick, "go-previous", "prior", -1),
    button("btNext", "下一页", &V::btFirstClick, "go-next", "next", 1),
    button("btLast", "最后一页", &V::btFirstClick, "go-last", "last", 2),
    separator(),
    button("btRegister", "使用VEVeveve作为PDG文件默认浏览器", &V::btRegisterClick,
           "preferences-system", "register"),
    separator(),
    button("btAbout", "关于...", &V::btAboutClick, "help-about", "about"),
    separator(),
    button("btExit", "退出", &V::btExitClick, "application-exit", "exit"),
};

constexpr CommandEntry kToolBar2[] = {
    control("cbDecoder", nullptr, &V::cbDecoderChange),
    button("btSSWin", "调用外部解码器查看", &V::btSSWinClick, "system-run", "decoder", 0,
           kDisabled),
    separator(),
    button("btHidePages", "显示或隐藏页码目录", &V::btHidePagesClick, "view-list-details", "pages",
           0, kCheck),
    button("btFullScreen", "全屏", &V::btFullScreenClick, "view-fullscreen", "fullscreen", 0,
           kCheck),
    separator(),
    button("btShowHistory", "书签", &V::btShowHistoryClick, "user-bookmarks", "history"),
    button("btBookmark", "添加书签", &V::btBookmarkClick, "bookmark-new", "bookmark"),
    separator(),
    button("btRot90", "旋转90度", &V::btRot90Click, "object-rotate-right", "rot90", 0),
    button("btRot270", "旋转270度", &V::btRot90Click, "object-rotate-left", "rot270", -1),
    button("btFlipH", "水平反转", &V::btFlipHClick, "object-flip-horizontal", "fliph", 0),
    button("btFlipV", "竖直反转", &V::btFlipHClick, "object-flip-vertical", "flipv", -1),
    separator(),
    button("btAutoScroll", "自动翻页", &V::btAutoScrollClick, "media-playback-start", "autoscroll",
           0, kCheck),
    control("edSpeed", "自动翻页速度控制", &V::edSpeedChange),
    separator(),
    control("bkColor", "改变背景颜色", &V::foreColorClick),
    control("foreColor", "改变字体颜色", &V::foreColorClick),
    button("ToolButton18", "重新装入当前页面", &V::ToolButton18Click, "view-refresh", "reload"),
    separator(),
    button("btCompress", "把当前图书压缩成单个Zip文件", &V::btCompressClick, "archive-insert",
           "compress"),
    separator(),
    button("btVec", "Lanfu矢量中文计划: 汉字笔画分析", &V::btVecClick, "accessories-character-map",
           "vec"),
    button("btBmp", "Lanfu点阵中文计划", &V::btBmpClick, "applications-internet", "bmp", 1),
    separator(),
    button("btLnf", "Lanfu计划主页", &V::btBmpClick, "go-home", "lnf", 0),
    button("btVecHelp", "Lanfu常见问题解答", &V::btBmpClick, "help-faq", "faq", 2),
};

}  // namespace

std::span<const MenuEntry> mainMenuTable() {
  return kMainMenu;
}
std::span<const CommandEntry> popupMenuTable() {
  return kPopupMenu;
}
std::span<const CommandEntry> toolBar1Table() {
  return kToolBar1;
}
std::span<const CommandEntry> toolBar2Table() {
  return kToolBar2;
}

}  // namespace zelk
