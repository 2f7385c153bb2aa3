/*
 * Supplies the fixed texts of the about box. Each one is looked up through
 * QCoreApplication::translate under the "About" context, so a single translation context covers
 * them all. The four long texts fill the memo pages, and the note and version line go on the
 * picture page. Only VersionLine varies between runs, because it names the running system.
 */
#include "about/about_texts.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace zelk::about {

QString AuthorsText() {
  // translate matches on the context and the exact source string, so any edit to this text drops
  // its existing translations until they are redone.
  return QCoreApplication::translate("About",
                                     "Zelk Viewer (Pemmic) —— 扫描图书阅读器\n"
                                     "\n"
                                     "程序设计与主要开发：林墨生\n"
                                     "    页面解码、图书目录、压缩图书、外部解码器接口\n"
                                     "\n"
                                     "界面设计与笔画分析工具：乔云飞\n"
                                     "    主窗口、阅读模式、Lanfu 汉字笔画分析\n"
                                     "\n"
                                     "测试与文档：苏婉晴\n"
                                     "\n"
                                     "主页：http://www.zelkviewer.org/\n"
                                     "新版本、常见问题和讨论都发布在主页上，欢迎来信提出意见。");
}

QString TermsText() {
  // Paragraphs are separated by blank lines and are not broken by hand; the memo wraps long lines
  // to its width.
  return QCoreApplication::translate(
      "About",
      "Zelk Viewer 版权所有 (C) 林墨生、乔云飞。保留所有权利。\n"
      "\n"
      "本软件是免费软件。在非商业用途下，您可以自由地使用、复制和分发本软件，"
      "但须保持软件包完整，不得修改程序和本声明，也不得以任何形式收取费用。"
      "任何商业性的使用、销售或随其他产品捆绑发行，须事先得到作者的书面许可。\n"
      "\n"
      "本软件按“原样”提供，不附带任何明示或暗示的担保，包括但不限于适销性和"
      "特定用途适用性的担保。因使用本软件而造成的任何直接或间接损失，作者概不负责。\n"
      "\n"
      "文中提及的产品名称和商标归其各自的所有者所有。"
      "Qt 是 The Qt Company Ltd. 的商标。");
}

QString HistoryText() {
  // Lists the newest build first. The indents and asterisks are plain text, shown as written in
  // the read-only memo.
  return QCoreApplication::translate("About",
                                     "v1.0 b4 (Pemmic)\n"
                                     "  * 外部解码器管理：可以通过解码器插件显示 PDG 页面\n"
                                     "  * Lanfu 汉字笔画分析工具\n"
                                     "  * 把图书目录压缩成单个 ZIP 文件，并直接阅读 ZIP 图书\n"
                                     "  * 书签在下次运行时保留\n"
                                     "\n"
                                     "v1.0 b3\n"
                                     "  * 自动翻页，速度可调\n"
                                     "  * 全屏阅读，可隐藏页码目录\n"
                                     "  * 可设置文字颜色和背景颜色\n"
                                     "\n"
                                     "v1.0 b2\n"
                                     "  * 打印当前页\n"
                                     "  * 旋转和镜像页面\n"
                                     "  * 图像平滑\n"
                                     "\n"
                                     "v1.0 b1\n"
                                     "  * 第一个公开版本：阅读 PDG、JPEG 和 GIF 页面");
}

QString ThanksText() {
  // Each component takes one indented line, matching the layout of the history page.
  return QCoreApplication::translate("About",
                                     "本程序使用了以下组件，谨向它们的作者致谢：\n"
                                     "    Qt —— 窗口、对话框与打印\n"
                                     "    libjpeg-turbo —— JPEG 页面与插图\n"
                                     "    libzip 与 zlib —— ZIP 压缩图书\n"
                                     "    libcurl —— 笔画分析工具的网络连接\n"
                                     "    QtKeychain —— 代理密码的保存\n"
                                     "\n"
                                     "感谢所有提出建议、报告问题和帮助测试的朋友，"
                                     "特别是苏婉晴为本程序所做的大量测试。");
}

QString ThankYouNote() {
  // Shown on the picture page, wrapped to 300 pixels beside the seal.
  return QCoreApplication::translate(
      "About", "感谢您使用本软件！也请支持开放中文字体计划 Lanfu，来参加汉字笔画分析吧。");
}

QString VersionLine() {
  // Asked at run time, so the about box needs no per-platform build.
  const QString kernel = QSysInfo::kernelType();
  QString system;
  // QSysInfo::kernelType returns lowercase names such as "linux", "winnt" and "darwin". Any kernel
  // not listed is shown as it comes, so a kernel reporting "netbsd" gives "For netbsd v1.0 b4
  // 中文版".
  if (kernel == QLatin1String("linux"))
    system = QStringLiteral("Linux");
  else if (kernel == QLatin1String("winnt"))
    system = QStringLiteral("Windows");
  else if (kernel == QLatin1String("darwin"))
    system = QStringLiteral("macOS");
  else if (kernel == QLatin1String("freebsd"))
    system = QStringLiteral("FreeBSD");
  else
    system = kernel;
  // %1 is filled in after translation, so a translation may move the system name anywhere but must
  // keep the %1 marker.
  return QCoreApplication::translate("About", "For %1 v1.0 b4 中文版").arg(system);
}

}  // namespace zelk::about
