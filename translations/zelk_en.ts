<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>About</name>
    <message>
        <source>行万里路</source>
        <translation>Travel ten thousand miles</translation>
    </message>
    <message>
        <source>读万卷书</source>
        <translation>Read ten thousand books</translation>
    </message>
    <message>
        <source>Zelk Viewer (Pemmic) —— 扫描图书阅读器

程序设计与主要开发：林墨生
    页面解码、图书目录、压缩图书、外部解码器接口

界面设计与笔画分析工具：乔云飞
    主窗口、阅读模式、Lanfu 汉字笔画分析

测试与文档：苏婉晴

主页：http://www.zelkviewer.org/
新版本、常见问题和讨论都发布在主页上，欢迎来信提出意见。</source>
        <translation>Zelk Viewer (Pemmic) — a reader for scanned books

Design and main development: Lin Mosheng
    page decoding, book folders, zipped books, external decoder interface

Interface and stroke analysis tool: Qiao Yunfei
    main window, reading modes, Lanfu stroke analysis

Testing and documentation: Su Wanqing

Home page: http://www.zelkviewer.org/
New versions, answers to common questions and discussion are published there. Comments by mail are welcome.</translation>
    </message>
    <message>
        <source>Zelk Viewer 版权所有 (C) 林墨生、乔云飞。保留所有权利。

本软件是免费软件。在非商业用途下，您可以自由地使用、复制和分发本软件，但须保持软件包完整，不得修改程序和本声明，也不得以任何形式收取费用。任何商业性的使用、销售或随其他产品捆绑发行，须事先得到作者的书面许可。

本软件按“原样”提供，不附带任何明示或暗示的担保，包括但不限于适销性和特定用途适用性的担保。因使用本软件而造成的任何直接或间接损失，作者概不负责。

文中提及的产品名称和商标归其各自的所有者所有。Qt 是 The Qt Company Ltd. 的商标。</source>
        <translation>Zelk Viewer Copyright (C) Lin Mosheng, Qiao Yunfei. All rights reserved.

This software is free. For non-commercial use you may use, copy and distribute it freely, provided the package is kept complete, neither the program nor this statement is modified, and no fee of any kind is charged. Any commercial use, sale or bundling with other products requires the written permission of the authors beforehand.

This software is provided &quot;as is&quot;, without any warranty, express or implied, including but not limited to the warranties of merchantability and fitness for a particular purpose. The authors accept no liability for any direct or indirect loss caused by its use.

Product names and trademarks mentioned here belong to their respective owners. Qt is a trademark of The Qt Company Ltd.</translation>
    </message>
    <message>
        <source>v1.0 b4 (Pemmic)
  * 外部解码器管理：可以通过解码器插件显示 PDG 页面
  * Lanfu 汉字笔画分析工具
  * 把图书目录压缩成单个 ZIP 文件，并直接阅读 ZIP 图书
  * 书签在下次运行时保留

v1.0 b3
  * 自动翻页，速度可调
  * 全屏阅读，可隐藏页码目录
  * 可设置文字颜色和背景颜色

v1.0 b2
  * 打印当前页
  * 旋转和镜像页面
  * 图像平滑

v1.0 b1
  * 第一个公开版本：阅读 PDG、JPEG 和 GIF 页面</source>
        <translation>v1.0 b4 (Pemmic)
  * External decoders: PDG pages can be shown through decoder plug-ins
  * Lanfu stroke analysis tool
  * Zip a book folder into one ZIP file, and read ZIP books directly
  * Bookmarks are kept for the next run

v1.0 b3
  * Auto scroll with adjustable speed
  * Full-screen reading; the page list can be hidden
  * Text and background colours can be set

v1.0 b2
  * Print the current page
  * Rotate and mirror pages
  * Image smoothing

v1.0 b1
  * First public version: reads PDG, JPEG and GIF pages</translation>
    </message>
    <message>
        <source>本程序使用了以下组件，谨向它们的作者致谢：
    Qt —— 窗口、对话框与打印
    libjpeg-turbo —— JPEG 页面与插图
    libzip 与 zlib —— ZIP 压缩图书
    libcurl —— 笔画分析工具的网络连接
    QtKeychain —— 代理密码的保存

感谢所有提出建议、报告问题和帮助测试的朋友，特别是苏婉晴为本程序所做的大量测试。</source>
        <translation>This program uses the following components; our thanks to their authors:
    Qt — windows, dialogs and printing
    libjpeg-turbo — JPEG pages and figures
    libzip and zlib — zipped books
    libcurl — the network connection of the stroke analysis tool
    QtKeychain — keeping the proxy password

Thanks to everyone who made suggestions, reported problems and helped with testing, especially Su Wanqing for the great amount of testing she did for this program.</translation>
    </message>
    <message>
        <source>感谢您使用本软件！也请支持开放中文字体计划 Lanfu，来参加汉字笔画分析吧。</source>
        <translation>Thank you for using this software! Please also support Lanfu, the open Chinese font project: join the stroke analysis.</translation>
    </message>
    <message>
        <source>For %1 v1.0 b4 中文版</source>
        <translation>For %1 v1.0 b4 English</translation>
    </message>
    <message>
        <source>林墨生</source>
        <translation>Lin Mosheng</translation>
    </message>
    <message>
        <source>乔云飞</source>
        <translation>Qiao Yunfei</translation>
    </message>
    <message>
        <source>苏婉晴</source>
        <translation>Su Wanqing</translation>
    </message>
</context>
<context>
    <name>Books</name>
    <message>
        <source>%1无法访问!</source>
        <translation>Cannot access %1.</translation>
    </message>
    <message>
        <source>The zip file might be created by WinZip

The depth of the PDG files should not exceed 2 levels in directory,which means in the archive, either the PDG files is at topmost directory, or one directory down like Directory\filename.pdg 
if not, please recompress it with WinZip</source>
        <translation>The zip file might be created by WinZip

The depth of the PDG files should not exceed 2 levels in directory,which means in the archive, either the PDG files is at topmost directory, or one directory down like Directory\filename.pdg 
if not, please recompress it with WinZip</translation>
    </message>
    <message>
        <source>%1: 页面过大 (%2 字节)，不读入内存</source>
        <translation>%1: the page is too large (%2 bytes) to be read into memory</translation>
    </message>
    <message>
        <source>数据比目录记录的大小短 (记录 %1 字节, 只有 %2 字节)</source>
        <translation>the data is shorter than the size in the directory (%1 bytes recorded, only %2 bytes)</translation>
    </message>
    <message>
        <source>数据比目录记录的大小 (%1 字节) 长</source>
        <translation>the data is longer than the size in the directory (%1 bytes)</translation>
    </message>
    <message>
        <source>%1 不存在!</source>
        <translation>%1 does not exist.</translation>
    </message>
    <message>
        <source>无法打开ZIP文件 %1: %2</source>
        <translation>Cannot open the ZIP file %1: %2</translation>
    </message>
    <message>
        <source>文件在压缩时变短了</source>
        <translation>the file became shorter while it was being zipped</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>not found</translation>
    </message>
    <message>
        <source>TIFF page cannot be read alone</source>
        <translation>TIFF page cannot be read alone</translation>
    </message>
    <message>
        <source>not a readable TIFF file</source>
        <translation>not a readable TIFF file</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>
文件不存在!</source>
        <translation>
The file does not exist.</translation>
    </message>
    <message>
        <source>--layout 后面需要 single、continuous 或 spread</source>
        <translation>--layout needs single, continuous or spread</translation>
    </message>
    <message>
        <source>--layout 只接受 single、continuous 或 spread，不接受“%1”</source>
        <translation>--layout takes only single, continuous or spread, not &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>打开PDG文件...</source>
        <translation>Open PDG File...</translation>
    </message>
    <message>
        <source>打开ZIP压缩格式的图书...</source>
        <translation>Open Zipped Book...</translation>
    </message>
    <message>
        <source>浏览图书目录...</source>
        <translation>Browse for Book Folder...</translation>
    </message>
    <message>
        <source>显示文件类型</source>
        <translation>Show File Types</translation>
    </message>
    <message>
        <source>打开新窗口</source>
        <translation>Open New Window</translation>
    </message>
    <message>
        <source>在新窗口中打开文件...</source>
        <translation>Open File in New Window...</translation>
    </message>
    <message>
        <source>打印...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>导出为PDF文件...</source>
        <translation>Export as PDF...</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>原始页面大小</source>
        <translation>Original Size</translation>
    </message>
    <message>
        <source>宽度对齐</source>
        <translation>Fit Width</translation>
    </message>
    <message>
        <source>长度对齐</source>
        <translation>Fit Height</translation>
    </message>
    <message>
        <source>放缩</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>设置文字颜色...</source>
        <translation>Set Text Colour...</translation>
    </message>
    <message>
        <source>设置背景颜色...</source>
        <translation>Set Background Colour...</translation>
    </message>
    <message>
        <source>旋转90度</source>
        <translation>Rotate 90°</translation>
    </message>
    <message>
        <source>旋转270度</source>
        <translation>Rotate 270°</translation>
    </message>
    <message>
        <source>水平反转</source>
        <translation>Flip Horizontally</translation>
    </message>
    <message>
        <source>垂直反转</source>
        <translation>Flip Vertically</translation>
    </message>
    <message>
        <source>图像平滑</source>
        <translation>Smooth Image</translation>
    </message>
    <message>
        <source>自动翻页</source>
        <translation>Auto Scroll</translation>
    </message>
    <message>
        <source>重新载入当前页</source>
        <translation>Reload Current Page</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>记住阅读位置</source>
        <translation>Remember Reading Place</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>快速模式</source>
        <translation>Fast Mode</translation>
    </message>
    <message>
        <source>精细模式</source>
        <translation>Fine Mode</translation>
    </message>
    <message>
        <source>第一页</source>
        <translation>First Page</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Next Page</translation>
    </message>
    <message>
        <source>前一页</source>
        <translation>Previous Page</translation>
    </message>
    <message>
        <source>最后一页</source>
        <translation>Last Page</translation>
    </message>
    <message>
        <source>转到页...</source>
        <translation>Go to Page...</translation>
    </message>
    <message>
        <source>添加书签...</source>
        <translation>Add Bookmark...</translation>
    </message>
    <message>
        <source>压缩当前图书...</source>
        <translation>Zip Current Book...</translation>
    </message>
    <message>
        <source>使用VEVeveve作为PDG文件默认浏览器</source>
        <translation>Make VEVeveve the Default PDG Viewer</translation>
    </message>
    <message>
        <source>设置外部解码器...</source>
        <translation>External Decoder...</translation>
    </message>
    <message>
        <source>关于VEVeveve...</source>
        <translation>About VEVeveve...</translation>
    </message>
    <message>
        <source>作者...</source>
        <translation>Authors...</translation>
    </message>
    <message>
        <source>声明...</source>
        <translation>Statement...</translation>
    </message>
    <message>
        <source>修改历史...</source>
        <translation>Version History...</translation>
    </message>
    <message>
        <source>致谢...</source>
        <translation>Thanks...</translation>
    </message>
    <message>
        <source>访问Zelk Viewer主页...</source>
        <translation>Zelk Viewer Home Page...</translation>
    </message>
    <message>
        <source>访问Zelk Viewer论坛...</source>
        <translation>Zelk Viewer Forum...</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>查看</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>&amp;Navigate</translation>
    </message>
    <message>
        <source>页面处理</source>
        <translation>&amp;Pages</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>退出全屏模式</source>
        <translation>Exit Full Screen</translation>
    </message>
    <message>
        <source>关于...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>载入PDG文件...</source>
        <translation>Open PDG File...</translation>
    </message>
    <message>
        <source>打印当前页...</source>
        <translation>Print Current Page...</translation>
    </message>
    <message>
        <source>原始大小</source>
        <translation>Original Size</translation>
    </message>
    <message>
        <source>高度对齐</source>
        <translation>Fit Height</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Scroll Down</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Scroll Up</translation>
    </message>
    <message>
        <source>载入PDG文件</source>
        <translation>Open PDG file</translation>
    </message>
    <message>
        <source>浏览图书目录</source>
        <translation>Browse for book folder</translation>
    </message>
    <message>
        <source>打开ZIP格式的压缩图书</source>
        <translation>Open zipped book</translation>
    </message>
    <message>
        <source>打开新的窗口</source>
        <translation>Open new window</translation>
    </message>
    <message>
        <source>在新窗口中打开</source>
        <translation>Open in new window</translation>
    </message>
    <message>
        <source>打印当前页</source>
        <translation>Print current page</translation>
    </message>
    <message>
        <source>调用外部解码器查看</source>
        <translation>View with the external decoder</translation>
    </message>
    <message>
        <source>显示或隐藏页码目录</source>
        <translation>Show or hide the page list</translation>
    </message>
    <message>
        <source>书签</source>
        <translation>Bookmarks</translation>
    </message>
    <message>
        <source>添加书签</source>
        <translation>Add bookmark</translation>
    </message>
    <message>
        <source>竖直反转</source>
        <translation>Flip vertically</translation>
    </message>
    <message>
        <source>自动翻页速度控制</source>
        <translation>Auto scroll speed</translation>
    </message>
    <message>
        <source>改变背景颜色</source>
        <translation>Change background colour</translation>
    </message>
    <message>
        <source>改变字体颜色</source>
        <translation>Change text colour</translation>
    </message>
    <message>
        <source>重新装入当前页面</source>
        <translation>Reload current page</translation>
    </message>
    <message>
        <source>把当前图书压缩成单个Zip文件</source>
        <translation>Zip the current book into one file</translation>
    </message>
    <message>
        <source>Lanfu矢量中文计划: 汉字笔画分析</source>
        <translation>Lanfu vector Chinese project: stroke analysis</translation>
    </message>
    <message>
        <source>Lanfu点阵中文计划</source>
        <translation>Lanfu bitmap Chinese project</translation>
    </message>
    <message>
        <source>Lanfu计划主页</source>
        <translation>Lanfu project home page</translation>
    </message>
    <message>
        <source>Lanfu常见问题解答</source>
        <translation>Lanfu FAQ</translation>
    </message>
    <message>
        <source>缩略图</source>
        <translation>Thumbnails</translation>
    </message>
    <message>
        <source>夜间配色</source>
        <translation>Night Colours</translation>
    </message>
    <message>
        <source>全屏阅读</source>
        <translation>Full Screen Reading</translation>
    </message>
    <message>
        <source>单页</source>
        <translation>Single Page</translation>
    </message>
    <message>
        <source>连续页面</source>
        <translation>Continuous</translation>
    </message>
    <message>
        <source>双页</source>
        <translation>Two Pages Side by Side</translation>
    </message>
    <message>
        <source>封面单独显示</source>
        <translation>First Page Alone as Cover</translation>
    </message>
    <message>
        <source>从右到左</source>
        <translation>Right to Left</translation>
    </message>
    <message>
        <source>查找...</source>
        <translation>Find...</translation>
    </message>
    <message>
        <source>查找下一处</source>
        <translation>Find Next</translation>
    </message>
    <message>
        <source>查找上一处</source>
        <translation>Find Previous</translation>
    </message>
    <message>
        <source>复制选中的文字</source>
        <translation>Copy Selected Text</translation>
    </message>
    <message>
        <source>复制本页文字</source>
        <translation>Copy Page Text</translation>
    </message>
    <message>
        <source>裁切页边</source>
        <translation>Trim Margins</translation>
    </message>
</context>
<context>
    <name>Decoder</name>
    <message>
        <source>没有注册的解码器控件</source>
        <translation>No decoder control is registered</translation>
    </message>
    <message>
        <source>zkv decoder</source>
        <translation>zkv decoder</translation>
    </message>
    <message>
        <source>  &gt;&gt;定义新的解码器 ...</source>
        <translation>  &gt;&gt;Define a new decoder...</translation>
    </message>
    <message>
        <source>更改外部解码器后，您需要重新启动VEVeveve</source>
        <translation>Restart VEVeveve for the change of the external decoder to take effect.</translation>
    </message>
    <message>
        <source>外部解码器不存在!</source>
        <translation>The external decoder does not exist.</translation>
    </message>
    <message>
        <source>unsupported file! (try the green button)</source>
        <translation>unsupported file! (try the green button)</translation>
    </message>
    <message>
        <source>试运行程序 zelk-plugin-probe 不存在</source>
        <translation>the test program zelk-plugin-probe is missing</translation>
    </message>
    <message>
        <source>%1 秒内没有结束</source>
        <translation>did not finish within %1 seconds</translation>
    </message>
    <message>
        <source>试运行程序无法启动: </source>
        <translation>the test program cannot start: </translation>
    </message>
    <message>
        <source>试运行时崩溃</source>
        <translation>crashed in the test run</translation>
    </message>
    <message>
        <source>试运行提前结束 (退出码 %1)</source>
        <translation>the test run ended early (exit code %1)</translation>
    </message>
    <message>
        <source>外部解码器没有通过试运行, 未载入:</source>
        <translation>The external decoder failed its test run and was not loaded:</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <source>内存不足</source>
        <translation>not enough memory</translation>
    </message>
</context>
<context>
    <name>FileAssociation</name>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>无法写入文件 %1: %2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>无法读取文件 %1: %2</source>
        <translation>Cannot read the file %1: %2</translation>
    </message>
    <message>
        <source>您希望VEVeveve成为Windows的默认PDG浏览器吗?</source>
        <translation>Make VEVeveve the default viewer for PDG files?</translation>
    </message>
    <message>
        <source>文件后缀关联</source>
        <translation>File Association</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>not a regular file</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>file too large (%1 bytes)</source>
        <translation>file too large (%1 bytes)</translation>
    </message>
    <message>
        <source>只能打开一次，且只用于写入</source>
        <translation>can be opened once, for writing only</translation>
    </message>
    <message>
        <source>文件描述符 %1 不是为写入打开的</source>
        <translation>descriptor %1 is not open for writing</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>is a folder</translation>
    </message>
    <message>
        <source>打开时文件被替换了</source>
        <translation>the file was replaced while it was opened</translation>
    </message>
    <message>
        <source>不是普通文件、字符设备或FIFO</source>
        <translation>not a regular file, character device or FIFO</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>--lang 后面需要 zh 或 en</source>
        <translation>--lang needs zh or en</translation>
    </message>
    <message>
        <source>--lang 只接受 zh 或 en，不接受“%1”</source>
        <translation>--lang takes zh or en, not &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>PageStatus</name>
    <message>
        <source>File:%1</source>
        <translation>File:%1</translation>
    </message>
    <message>
        <source>Total Page:%1</source>
        <translation>Total Page:%1</translation>
    </message>
    <message>
        <source>Author:%1</source>
        <translation>Author:%1</translation>
    </message>
    <message>
        <source>%1X%2</source>
        <translation>%1X%2</translation>
    </message>
    <message>
        <source>%1bit</source>
        <translation>%1bit</translation>
    </message>
    <message>
        <source>Format:%1</source>
        <translation>Format:%1</translation>
    </message>
    <message>
        <source>Type:%1</source>
        <translation>Type:%1</translation>
    </message>
    <message>
        <source>Figures:%1</source>
        <translation>Figures:%1</translation>
    </message>
    <message>
        <source>页面文件不是可以识别的PDG页面记录。</source>
        <translation>The page file is not a PDG page record the decoder can read.</translation>
    </message>
    <message>
        <source>页面的图像数据已损坏，无法完整解码。</source>
        <translation>The page&apos;s image data is damaged and could not be decoded in full.</translation>
    </message>
    <message>
        <source>此页无法解码</source>
        <translation>This page could not be decoded</translation>
    </message>
    <message>
        <source>第 %1/%2 页</source>
        <translation>Page %1/%2</translation>
    </message>
</context>
<context>
    <name>Pages</name>
    <message>
        <source>页面太大, 无法显示: %1 X %2 像素 (最多 %3 MB)</source>
        <translation>The page is too large to show: %1 × %2 pixels (at most %3 MB)</translation>
    </message>
    <message>
        <source>JPEG: empty stream</source>
        <translation>JPEG: empty stream</translation>
    </message>
    <message>
        <source>JPEG: </source>
        <translation>JPEG: </translation>
    </message>
    <message>
        <source>GIF: </source>
        <translation>GIF: </translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Cannot open the file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;. %2</source>
        <translation>Cannot read the file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>the page has no pixels</source>
        <translation>the page has no pixels</translation>
    </message>
</context>
<context>
    <name>PdfExport</name>
    <message>
        <source>Group 4 coding failed</source>
        <translation>Group 4 coding failed</translation>
    </message>
    <message>
        <source>empty file</source>
        <translation>empty file</translation>
    </message>
    <message>
        <source>JPEG header cannot be read</source>
        <translation>the JPEG header cannot be read</translation>
    </message>
    <message>
        <source>GIF cannot be read</source>
        <translation>the GIF cannot be read</translation>
    </message>
    <message>
        <source>the PDG decoder refuses this page</source>
        <translation>the PDG decoder refuses this page</translation>
    </message>
    <message>
        <source>resolution %1 dpi is outside %2..%3</source>
        <translation>resolution %1 dpi is outside %2..%3</translation>
    </message>
    <message>
        <source>the book has no pages</source>
        <translation>the book has no pages</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>cannot open %1: %2</translation>
    </message>
    <message>
        <source>not in the archive</source>
        <translation>not in the archive</translation>
    </message>
    <message>
        <source>no page could be read</source>
        <translation>no page could be read</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>%1 changed while the PDF was being written</source>
        <translation>%1 changed while the PDF was being written</translation>
    </message>
    <message>
        <source>the TIFF page&apos;s data is damaged</source>
        <translation>the TIFF page&apos;s data is damaged</translation>
    </message>
    <message>
        <source>the PDF writer module cannot be loaded: %1</source>
        <translation>the PDF writer module cannot be loaded: %1</translation>
    </message>
</context>
<context>
    <name>PrintPage</name>
    <message>
        <source>打印成功!</source>
        <translation>The page was printed.</translation>
    </message>
    <message>
        <source>打印失败!</source>
        <translation>Printing failed.</translation>
    </message>
</context>
<context>
    <name>RegsConfigure</name>
    <message>
        <source>系统密钥环不可用，代理密码只在本次运行中保留，不会写入磁盘。</source>
        <translation>The system keyring is not available. The proxy password is kept for this run only and is not written to disk.</translation>
    </message>
</context>
<context>
    <name>Strokes</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; is not a valid whole number</translation>
    </message>
    <message>
        <source>下载数据不完整!请重新点击下载</source>
        <translation>The downloaded data is incomplete. Please download again.</translation>
    </message>
    <message>
        <source>下载数据不完整!</source>
        <translation>The downloaded data is incomplete.</translation>
    </message>
    <message>
        <source>点阵太大或者不存在!</source>
        <translation>The bitmap is too large or missing.</translation>
    </message>
    <message>
        <source>关键点必须在笔画轮廓之内（蓝色像素）！
请重新选择</source>
        <translation>Key points must lie inside the stroke outline (blue pixels).
Please pick again.</translation>
    </message>
    <message>
        <source>已经达到最大允许的关键点个数，
删除当前关键点请用鼠标右键．</source>
        <translation>The most key points allowed are set.
Right-click to remove the last key point.</translation>
    </message>
    <message>
        <source>笔画信息不存在！请完成笔画分析后再发送。</source>
        <translation>There are no strokes. Finish the stroke analysis before sending.</translation>
    </message>
    <message>
        <source>无法发送该汉字，请选择下一个汉字</source>
        <translation>This character cannot be sent. Please go on to the next character.</translation>
    </message>
    <message>
        <source>汉字Unicode编码不存在！</source>
        <translation>The character has no Unicode code.</translation>
    </message>
    <message>
        <source>笔画数目与数据库不符，请重新查看。
若确信你的笔画分析是正确的，请选择菜单中的&quot;发送结果（不进行笔画数校验）&quot;。</source>
        <translation>The number of strokes does not match the database. Please check again.
If you are sure your analysis is right, choose &quot;Send Result (No Stroke Count Check)&quot; from the menu.</translation>
    </message>
    <message>
        <source>发送失败！您必须对当前汉字进行说明。</source>
        <translation>Not sent: you must add a comment on this character.</translation>
    </message>
    <message>
        <source>请在发送之前再次查看笔画顺序是否正确。
请帮助我们最大限度地保证笔画顺序的正确性。谢谢！
检查完毕后请点击“确认”</source>
        <translation>Before sending, please check the stroke order once more.
Help us keep the stroke order as correct as possible. Thank you!
Click OK when you have checked it.</translation>
    </message>
    <message>
        <source>stroke number is incorrect!</source>
        <translation>stroke number is incorrect!</translation>
    </message>
    <message>
        <source>横</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>竖</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>提</source>
        <translation>Rise</translation>
    </message>
    <message>
        <source>点</source>
        <translation>Dot</translation>
    </message>
    <message>
        <source>撇</source>
        <translation>Left-falling</translation>
    </message>
    <message>
        <source>点提</source>
        <translation>Dot-rise</translation>
    </message>
    <message>
        <source>弯撇</source>
        <translation>Curved left-falling</translation>
    </message>
    <message>
        <source>斜撇</source>
        <translation>Slanted left-falling</translation>
    </message>
    <message>
        <source>竖撇</source>
        <translation>Vertical-left-falling</translation>
    </message>
    <message>
        <source>捺</source>
        <translation>Right-falling</translation>
    </message>
    <message>
        <source>平捺</source>
        <translation>Flat right-falling</translation>
    </message>
    <message>
        <source>横折</source>
        <translation>Horizontal-turn</translation>
    </message>
    <message>
        <source>横钩</source>
        <translation>Horizontal-hook</translation>
    </message>
    <message>
        <source>竖钩</source>
        <translation>Vertical-hook</translation>
    </message>
    <message>
        <source>竖提</source>
        <translation>Vertical-rise</translation>
    </message>
    <message>
        <source>竖折</source>
        <translation>Vertical-turn</translation>
    </message>
    <message>
        <source>撇钩</source>
        <translation>Left-falling-hook</translation>
    </message>
    <message>
        <source>横折折</source>
        <translation>Horizontal-turn-turn</translation>
    </message>
    <message>
        <source>横折提</source>
        <translation>Horizontal-turn-rise</translation>
    </message>
    <message>
        <source>横撇</source>
        <translation>Horizontal-left-falling</translation>
    </message>
    <message>
        <source>竖折折</source>
        <translation>Vertical-turn-turn</translation>
    </message>
    <message>
        <source>竖弯</source>
        <translation>Vertical-bend</translation>
    </message>
    <message>
        <source>横折钩</source>
        <translation>Horizontal-turn-hook</translation>
    </message>
    <message>
        <source>点捺</source>
        <translation>Dot-right-falling</translation>
    </message>
    <message>
        <source>提平捺</source>
        <translation>Rise-flat-right-falling</translation>
    </message>
    <message>
        <source>斜钩</source>
        <translation>Slanted hook</translation>
    </message>
    <message>
        <source>竖弯钩</source>
        <translation>Vertical-bend-hook</translation>
    </message>
    <message>
        <source>弯钩</source>
        <translation>Curved hook</translation>
    </message>
    <message>
        <source>竖折撇</source>
        <translation>Vertical-turn-left-falling</translation>
    </message>
    <message>
        <source>提捺</source>
        <translation>Rise-right-falling</translation>
    </message>
    <message>
        <source>撇点</source>
        <translation>Left-falling-dot</translation>
    </message>
    <message>
        <source>横斜钩</source>
        <translation>Horizontal-slanted-hook</translation>
    </message>
    <message>
        <source>竖折折钩</source>
        <translation>Vertical-turn-turn-hook</translation>
    </message>
    <message>
        <source>撇折</source>
        <translation>Left-falling-turn</translation>
    </message>
    <message>
        <source>横折弯钩</source>
        <translation>Horizontal-turn-bend-hook</translation>
    </message>
    <message>
        <source>横折弯</source>
        <translation>Horizontal-turn-bend</translation>
    </message>
    <message>
        <source>横折折折</source>
        <translation>Horizontal-turn-turn-turn</translation>
    </message>
    <message>
        <source>横撇弯钩</source>
        <translation>Horizontal-left-falling-bend-hook</translation>
    </message>
    <message>
        <source>横折折撇</source>
        <translation>Horizontal-turn-turn-left-falling</translation>
    </message>
    <message>
        <source>横折折折钩</source>
        <translation>Horizontal-turn-turn-turn-hook</translation>
    </message>
    <message>
        <source>横折折弯钩</source>
        <translation>Horizontal-turn-turn-bend-hook</translation>
    </message>
    <message>
        <source>零</source>
        <translation>Zero</translation>
    </message>
    <message>
        <source>圆</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>折线(非汉字笔画)</source>
        <translation>Polyline (not a character stroke)</translation>
    </message>
    <message>
        <source>折线</source>
        <translation>Polyline</translation>
    </message>
    <message>
        <source>弧线(非汉字笔画)</source>
        <translation>Arc (not a character stroke)</translation>
    </message>
    <message>
        <source>弧线</source>
        <translation>Arc</translation>
    </message>
    <message>
        <source>竖钩：SG，关键点(4)，快捷键：G：第一点和第二点在竖线部分，第三点在钩的中轴线上</source>
        <translation>Vertical-hook: SG, key points (4), shortcut: G. The first and second points lie on the vertical part, the third on the centre line of the hook</translation>
    </message>
    <message>
        <source>点提：DT(三点水或者两点水的最后一点)，关键点(3): 注意：第二点在笔画的最下侧</source>
        <translation>Dot-rise: DT (the last dot of the three-dot or two-dot water radical), key points (3). Note: the second point is at the lowest part of the stroke</translation>
    </message>
    <message>
        <source>撇折：PZ，关键点(5)</source>
        <translation>Left-falling-turn: PZ, key points (5)</translation>
    </message>
    <message>
        <source>折线(非汉字笔画)：ZX，关键点(2~7)</source>
        <translation>Polyline (not a character stroke): ZX, key points (2-7)</translation>
    </message>
    <message>
        <source>弧线(非汉字笔画)：HX，关键点(2~7)</source>
        <translation>Arc (not a character stroke): HX, key points (2-7)</translation>
    </message>
    <message>
        <source>%1：%2，关键点(%3)</source>
        <translation>%1: %2, key points (%3)</translation>
    </message>
    <message>
        <source>，快捷键：%1</source>
        <translation>, shortcut: %1</translation>
    </message>
    <message>
        <source>cannot start the HTTP client</source>
        <translation>cannot start the HTTP client</translation>
    </message>
    <message>
        <source>reply larger than %1 bytes</source>
        <translation>reply larger than %1 bytes</translation>
    </message>
    <message>
        <source>request cancelled</source>
        <translation>request cancelled</translation>
    </message>
    <message>
        <source>HTTP status %1</source>
        <translation>HTTP status %1</translation>
    </message>
    <message>
        <source>无法加载网络模块：%1</source>
        <translation>cannot load the network module: %1</translation>
    </message>
</context>
<context>
    <name>ZelkPdg</name>
    <message>
        <source>%1 是输入文件之一，未写入</source>
        <translation>%1 is one of the inputs; not written</translation>
    </message>
    <message>
        <source>%1 已存放 %2 的结果，未写入</source>
        <translation>%1 already holds the result of %2; not written</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>无法编码图像</source>
        <translation>the picture could not be encoded</translation>
    </message>
    <message>
        <source>内置解码器拒绝此页</source>
        <translation>refused by the built-in decoder</translation>
    </message>
    <message>
        <source>页面中没有图像</source>
        <translation>no picture in the page</translation>
    </message>
    <message>
        <source>空文件</source>
        <translation>empty file</translation>
    </message>
    <message>
        <source>GIF页面：raw 和 pbm 只用于PDG页面</source>
        <translation>GIF page: raw and pbm are for PDG pages</translation>
    </message>
    <message>
        <source>JPG页面：raw 和 pbm 只用于PDG页面</source>
        <translation>JPG page: raw and pbm are for PDG pages</translation>
    </message>
    <message>
        <source>未知选项 %1</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>空页面不能写成PNG</source>
        <translation>an empty page cannot be written as PNG</translation>
    </message>
    <message>
        <source>info 需要至少一个页面</source>
        <translation>info needs at least one page</translation>
    </message>
    <message>
        <source>输出格式多于一种</source>
        <translation>more than one output format</translation>
    </message>
    <message>
        <source>--format 需要 raw、pbm 或 png</source>
        <translation>--format needs raw, pbm or png</translation>
    </message>
    <message>
        <source>未知格式 %1</source>
        <translation>unknown format %1</translation>
    </message>
    <message>
        <source>-o 需要一个文件</source>
        <translation>-o needs a file</translation>
    </message>
    <message>
        <source>-d 需要一个文件夹</source>
        <translation>-d needs a folder</translation>
    </message>
    <message>
        <source>decode 需要输出格式</source>
        <translation>decode needs an output format</translation>
    </message>
    <message>
        <source>decode 需要 -o OUT 或 -d DIR 之一</source>
        <translation>decode needs either -o OUT or -d DIR</translation>
    </message>
    <message>
        <source>decode 需要一个页面</source>
        <translation>decode needs a page</translation>
    </message>
    <message>
        <source>-o 只接受一个页面</source>
        <translation>-o takes exactly one page</translation>
    </message>
    <message>
        <source>无法创建文件夹</source>
        <translation>cannot create the folder</translation>
    </message>
    <message>
        <source>空页面不能绘制</source>
        <translation>an empty page cannot be rendered</translation>
    </message>
    <message>
        <source>无法以 %1 x %2 绘制</source>
        <translation>cannot render at %1 x %2</translation>
    </message>
    <message>
        <source>%1 需要 1 到 %2 之间的像素数</source>
        <translation>%1 needs a number of pixels from 1 to %2</translation>
    </message>
    <message>
        <source>--format 需要 png 或 ppm</source>
        <translation>--format needs png or ppm</translation>
    </message>
    <message>
        <source>%1 需要一个值</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>render 需要 --width W</source>
        <translation>render needs --width W</translation>
    </message>
    <message>
        <source>render 需要 -o OUT 或 -d DIR 之一</source>
        <translation>render needs either -o OUT or -d DIR</translation>
    </message>
    <message>
        <source>render 需要一个页面</source>
        <translation>render needs a page</translation>
    </message>
    <message>
        <source>--type 需要一个十六进制字节</source>
        <translation>--type needs a hexadecimal byte</translation>
    </message>
    <message>
        <source>错误的类型码 %1</source>
        <translation>bad type code %1</translation>
    </message>
    <message>
        <source>--figure 需要一个值</source>
        <translation>--figure needs a value</translation>
    </message>
    <message>
        <source>错误的插图 %1</source>
        <translation>bad figure %1</translation>
    </message>
    <message>
        <source>encode 只接受一个图像</source>
        <translation>encode takes one image</translation>
    </message>
    <message>
        <source>encode 需要 IMAGE 和 -o PAGE.pdg</source>
        <translation>encode needs IMAGE and -o PAGE.pdg</translation>
    </message>
    <message>
        <source>最多十个插图</source>
        <translation>at most ten figures</translation>
    </message>
    <message>
        <source>无法打开：%1</source>
        <translation>cannot open: %1</translation>
    </message>
    <message>
        <source>无法读取图像：%1</source>
        <translation>cannot read the image: %1</translation>
    </message>
    <message>
        <source>无法做成PDG页面（大于65535像素，或某一行颜色变化太多）</source>
        <translation>cannot be made a PDG page (larger than 65535 pixels, or a row with too many colour changes)</translation>
    </message>
    <message>
        <source>list 只接受一本书</source>
        <translation>list takes one book</translation>
    </message>
    <message>
        <source>list 需要一本书</source>
        <translation>list needs a book</translation>
    </message>
    <message>
        <source>没有这样的图书文件夹或ZIP文件</source>
        <translation>no such book folder or ZIP file</translation>
    </message>
    <message>
        <source>--dpi 需要 %1 到 %2 之间的整数</source>
        <translation>--dpi takes a whole number from %1 to %2</translation>
    </message>
    <message>
        <source>pdf 只接受一本书</source>
        <translation>pdf takes one book</translation>
    </message>
    <message>
        <source>pdf 需要一本书</source>
        <translation>pdf needs a book</translation>
    </message>
    <message>
        <source>pdf 需要 -o OUT.pdf</source>
        <translation>pdf needs -o OUT.pdf</translation>
    </message>
    <message>
        <source>-s 需要 1 到 %1 之间的大小</source>
        <translation>-s needs a size from 1 to %1</translation>
    </message>
    <message>
        <source>thumbnail 需要 -s SIZE</source>
        <translation>thumbnail needs -s SIZE</translation>
    </message>
    <message>
        <source>thumbnail 需要 PAGE 和 OUT.png</source>
        <translation>thumbnail needs PAGE and OUT.png</translation>
    </message>
    <message>
        <source>没有命令</source>
        <translation>no command</translation>
    </message>
    <message>
        <source>未知命令 %1</source>
        <translation>unknown command %1</translation>
    </message>
    <message>
        <source>空页面没有缩略图</source>
        <translation>an empty page has no thumbnail</translation>
    </message>
    <message>
        <source>用法: zelk-pdg info [--json] PAGE...
      zelk-pdg decode --raw|--pbm|--png PAGE -o OUT
      zelk-pdg decode --format raw|pbm|png -d DIR PAGE...
      zelk-pdg render --width W [--height H] [--format png|ppm] [--trim] (-o OUT | -d DIR) PAGE...
      zelk-pdg encode IMAGE -o PAGE.pdg [--type HEX] [--figure LEFT,TOP,RIGHT,BOTTOM,JPEG]...
      zelk-pdg list [--json] BOOK
      zelk-pdg pdf BOOK -o OUT.pdf [--dpi N] [--text [--lang L] [-j N] [--store FILE] [--verbose]]
                                          (--dpi 为 %1 到 %2，默认 %3)
      zelk-pdg thumbnail -s SIZE PAGE OUT.png
      zelk-pdg ocr [--lang L] [--json] [-j N] [--store FILE] [--verbose] [-o OUT] BOOK|PAGE...
      zelk-pdg --version
OUT 为 - 时写到标准输出。--lang zh|en 选择消息的语言。
</source>
        <translation>usage: zelk-pdg info [--json] PAGE...
       zelk-pdg decode --raw|--pbm|--png PAGE -o OUT
       zelk-pdg decode --format raw|pbm|png -d DIR PAGE...
       zelk-pdg render --width W [--height H] [--format png|ppm] [--trim] (-o OUT | -d DIR) PAGE...
       zelk-pdg encode IMAGE -o PAGE.pdg [--type HEX] [--figure LEFT,TOP,RIGHT,BOTTOM,JPEG]...
       zelk-pdg list [--json] BOOK
       zelk-pdg pdf BOOK -o OUT.pdf [--dpi N] [--text [--lang L] [-j N] [--store FILE] [--verbose]]
                                          (--dpi from %1 to %2, default %3)
       zelk-pdg thumbnail -s SIZE PAGE OUT.png
       zelk-pdg ocr [--lang L] [--json] [-j N] [--store FILE] [--verbose] [-o OUT] BOOK|PAGE...
       zelk-pdg --version
OUT may be - for standard output. --lang zh|en chooses the language of the messages.
</translation>
    </message>
    <message>
        <source>用法: zelk-thumbnailer -s SIZE PAGE OUT.png
</source>
        <translation>usage: zelk-thumbnailer -s SIZE PAGE OUT.png
</translation>
    </message>
    <message>
        <source>图像页面：raw 和 pbm 只用于PDG页面</source>
        <translation>Image page: raw and pbm are for PDG pages</translation>
    </message>
    <message>
        <source>TIFF页面的数据已损坏</source>
        <translation>the TIFF page&apos;s data is damaged</translation>
    </message>
    <message>
        <source>TIFF文件中没有此页</source>
        <translation>no such page in the TIFF file</translation>
    </message>
</context>
<context>
    <name>zelk::FindBar</name>
    <message>
        <source>查找本书中的文字</source>
        <translation>Find text in this book</translation>
    </message>
    <message>
        <source>上一处 (Shift+F3)</source>
        <translation>Previous (Shift+F3)</translation>
    </message>
    <message>
        <source>下一处 (F3)</source>
        <translation>Next (F3)</translation>
    </message>
    <message>
        <source>关闭 (Esc)</source>
        <translation>Close (Esc)</translation>
    </message>
    <message>
        <source>已识别全部 %1 页</source>
        <translation>All %1 pages recognised</translation>
    </message>
    <message>
        <source>识别 %1/%2 页</source>
        <translation>Recognised %1 of %2 pages</translation>
    </message>
    <message numerus="yes">
        <source>%1 (%n处)
%2</source>
        <translation>
            <numerusform>%1 (%n match)
%2</numerusform>
            <numerusform>%1 (%n matches)
%2</numerusform>
        </translation>
    </message>
    <message>
        <source>%1中共%2</source>
        <translation>%2 on %1</translation>
    </message>
    <message numerus="yes">
        <source>%n页</source>
        <translation>
            <numerusform>%n page</numerusform>
            <numerusform>%n pages</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n处</source>
        <translation>
            <numerusform>%n match</numerusform>
            <numerusform>%n matches</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>zelk::FindCommands</name>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>文字库无法打开：%1</source>
        <translation>Cannot open the text store: %1</translation>
    </message>
    <message>
        <source>未安装文字识别语言：%1</source>
        <translation>Text recognition language not installed: %1</translation>
    </message>
    <message>
        <source>本页没有文字</source>
        <translation>No text on this page</translation>
    </message>
    <message>
        <source>已复制本页文字</source>
        <translation>Page text copied</translation>
    </message>
    <message>
        <source>正在识别本页文字，识别后即复制</source>
        <translation>Recognising this page&apos;s text; it is copied when done</translation>
    </message>
    <message>
        <source>本页文字正在识别，请稍后再选</source>
        <translation>This page&apos;s text is being recognised; select again shortly</translation>
    </message>
    <message>
        <source>文字识别模块无法加载：%1</source>
        <translation>The text recognition module cannot be loaded: %1</translation>
    </message>
</context>
<context>
    <name>zelk::TAboutme</name>
    <message>
        <source>关于作者</source>
        <translation>Authors</translation>
    </message>
    <message>
        <source>版权声明</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>修订历史</source>
        <translation>History</translation>
    </message>
    <message>
        <source>致谢</source>
        <translation>Thanks</translation>
    </message>
    <message>
        <source>图标</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>作者</source>
        <translation>Authors</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>关于...</source>
        <translation>About...</translation>
    </message>
</context>
<context>
    <name>zelk::TZelkView</name>
    <message>
        <source>无法保存书签</source>
        <translation>The bookmarks could not be saved.</translation>
    </message>
    <message>
        <source>页面</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>最近阅读的图书</source>
        <translation>Recent Books</translation>
    </message>
    <message>
        <source>放缩</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>放缩设置</source>
        <translation>Drag to set the zoom</translation>
    </message>
    <message>
        <source>浏览控制</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>图像控制</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>(无)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>转到页</source>
        <translation>Go to Page</translation>
    </message>
    <message>
        <source>页码 (1-%1):</source>
        <translation>Page number (1-%1):</translation>
    </message>
    <message>
        <source>无效的页码，请输入1到%1之间的数字。</source>
        <translation>Invalid page number. Enter a number from 1 to %1.</translation>
    </message>
    <message>
        <source>PDG文件(*.pdg) (*.pdg)</source>
        <translation>PDG files (*.pdg)</translation>
    </message>
    <message>
        <source>Image files(*.jpg,*.gif) (*.jpg *.gif)</source>
        <translation>Image files(*.jpg,*.gif) (*.jpg *.gif)</translation>
    </message>
    <message>
        <source>Zipped book(*.zip) (*.zip)</source>
        <translation>Zipped book(*.zip) (*.zip)</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>压缩图书(*.zip) (*.zip)</source>
        <translation>Zipped books (*.zip)</translation>
    </message>
    <message>
        <source>PDG文件 (*.pdg)</source>
        <translation>PDG files (*.pdg)</translation>
    </message>
    <message>
        <source>图像文件(*.jpg,*.gif) (*.jpg *.gif)</source>
        <translation>Image files (*.jpg *.gif)</translation>
    </message>
    <message>
        <source>Please select book folder</source>
        <translation>Please select book folder</translation>
    </message>
    <message>
        <source>无效数字!</source>
        <translation>Invalid number.</translation>
    </message>
    <message>
        <source>Input the name for the shortcut</source>
        <translation>Input the name for the shortcut</translation>
    </message>
    <message>
        <source>设置文件无法完整读取，本次运行不会改写它：%1</source>
        <translation>The settings file could not be read in full; this run will not write to it: %1</translation>
    </message>
    <message>
        <source>此页的文件名或文件夹名含有换行符，无法加入书签。</source>
        <translation>This page&apos;s file or folder name contains a line break, so it cannot be bookmarked.</translation>
    </message>
    <message>
        <source>书签名称不能含有换行符，书签未添加。</source>
        <translation>A bookmark name cannot contain a line break; no bookmark was added.</translation>
    </message>
    <message>
        <source>图像页面 (%1)</source>
        <translation>Image pages (%1)</translation>
    </message>
    <message>
        <source>漫画书 (*.cbz)</source>
        <translation>Comic book archives (*.cbz)</translation>
    </message>
    <message>
        <source>TIFF文件 (*.tif *.tiff)</source>
        <translation>TIFF files (*.tif *.tiff)</translation>
    </message>
</context>
<context>
    <name>zelk::TfmCmp</name>
    <message>
        <source>正在压缩图书，请等压缩结束后再打开ZIP图书。</source>
        <translation>A book is being zipped. Open the zipped book when zipping has finished.</translation>
    </message>
    <message>
        <source>压缩图书</source>
        <translation>Zip Book</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>压缩:</source>
        <translation>Zipping:</translation>
    </message>
    <message>
        <source>压缩比例:</source>
        <translation>Ratio:</translation>
    </message>
    <message>
        <source>进度:</source>
        <translation>Progress:</translation>
    </message>
    <message>
        <source>当前图书为压缩格式!</source>
        <translation>The current book is already zipped.</translation>
    </message>
    <message>
        <source>压缩为ZIP文件</source>
        <translation>Zip as</translation>
    </message>
    <message>
        <source>Zip(*.zip)</source>
        <translation>Zip(*.zip)</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Overwrite</translation>
    </message>
    <message>
        <source>覆盖原来的ZIP文件吗?</source>
        <translation>Replace the existing ZIP file?</translation>
    </message>
    <message>
        <source>无法创建ZIP文件 %1: %2</source>
        <translation>Cannot create the ZIP file %1: %2</translation>
    </message>
    <message>
        <source>无法写入ZIP文件 %1: %2</source>
        <translation>Cannot write the ZIP file %1: %2</translation>
    </message>
    <message>
        <source>以下页面无法读取，未放入ZIP文件:
</source>
        <translation>These pages could not be read and were left out of the ZIP file:
</translation>
    </message>
</context>
<context>
    <name>zelk::TfmDecoder</name>
    <message>
        <source>解码器DLL (pdg*.%1)</source>
        <translation>Decoder libraries (pdg*.%1)</translation>
    </message>
    <message>
        <source>设置解码器</source>
        <translation>Decoders</translation>
    </message>
    <message>
        <source>定义新的解码器</source>
        <translation>Define a new decoder</translation>
    </message>
    <message>
        <source>解码器名称</source>
        <translation>Decoder name</translation>
    </message>
    <message>
        <source>解码器路径</source>
        <translation>Decoder path</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除选中项</source>
        <translation>Delete Selected</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>设置选中项为Windows默认解码器</source>
        <translation>Make the Selected One the Default Decoder</translation>
    </message>
    <message>
        <source>管理外部解码器</source>
        <translation>External Decoders</translation>
    </message>
    <message>
        <source>无效的解码器名称或者路径</source>
        <translation>Invalid decoder name or path.</translation>
    </message>
    <message>
        <source>解码器名称或者路径不匹配!</source>
        <translation>The decoder names and paths do not match.</translation>
    </message>
    <message>
        <source>解码器名称或者路径不匹配</source>
        <translation>The decoder names and paths do not match</translation>
    </message>
</context>
<context>
    <name>zelk::TfmExt</name>
    <message>
        <source>放缩比例</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>外部解码器浏览窗口</source>
        <translation>External Decoder View</translation>
    </message>
</context>
<context>
    <name>zelk::TfmPdf</name>
    <message>
        <source>导出为PDF文件</source>
        <translation>Export as PDF</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>页面:</source>
        <translation>Page:</translation>
    </message>
    <message>
        <source>页数:</source>
        <translation>Pages:</translation>
    </message>
    <message>
        <source>进度:</source>
        <translation>Progress:</translation>
    </message>
    <message numerus="yes">
        <source>
以下%n页无法读取，未放入PDF文件:
</source>
        <translation>
            <numerusform>
This page could not be read and was left out of the PDF file:
</numerusform>
            <numerusform>
These %n pages could not be read and were left out of the PDF file:
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已把%n页写入PDF文件 %1。</source>
        <translation>
            <numerusform>Wrote %n page to the PDF file %1.</numerusform>
            <numerusform>Wrote %n pages to the PDF file %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>导出已取消，没有写入PDF文件。</source>
        <translation>Export cancelled; no PDF file was written.</translation>
    </message>
    <message>
        <source>无法导出PDF文件 %1: %2</source>
        <translation>Cannot export the PDF file %1: %2</translation>
    </message>
    <message>
        <source>包含可搜索的文字</source>
        <translation>With searchable text</translation>
    </message>
    <message>
        <source>无法识别文字：没有安装语言数据 %1。</source>
        <translation>Cannot recognise the text: the language data %1 is not installed.</translation>
    </message>
    <message>
        <source>无法识别文字：文字识别模块无法加载。
%1</source>
        <translation>Cannot recognise the text: the text recognition module cannot be loaded.
%1</translation>
    </message>
</context>
<context>
    <name>zelk::TmfStrokeSplit</name>
    <message>
        <source>提示</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>确定要删除选中行？</source>
        <translation>Delete the selected rows?</translation>
    </message>
    <message>
        <source>确定要清除所有笔画？</source>
        <translation>Clear all strokes?</translation>
    </message>
    <message>
        <source>汉字笔画信息文件 (*.csi)</source>
        <translation>Character stroke files (*.csi)</translation>
    </message>
    <message>
        <source>请对当前汉字进行说明(少于100个汉字)</source>
        <translation>Comment on the current character (fewer than 100 characters)</translation>
    </message>
    <message>
        <source>简单的帮助信息

第一步：点击“在线获得下一个汉字图像”，从服务器取得下一个需要分析的汉字点阵。
第二步：按照笔顺，在点阵图像上依次点击每一笔画的关键点，然后在右侧的标准笔画列表中选择该笔画的名称。笔画的形状由它的关键点确定，关键点的位置见笔画按钮上的红色十字。每选择一次笔画，当前关键点就组成一个笔画，加入左侧的汉字笔画列表。
第三步（可选）：用“笔画动态演示”检查笔顺和形状。
第四步：点击“发送结果”。

常见笔顺规则：先横后竖，先撇后捺，从上到下，从左到右，先外后内，先中间后两边，先进门后关门。

快捷键：H 横，S 竖，P 撇，N 捺，D 点，T 提，G 钩，Z 横折。

汉字点阵来自开放的点阵字体，约五万个 CNS 11643 和 GB 2312 字形，其中 GB 2312 部分为简体字。标准笔画列表依照现行的汉字笔画规范。汉语拼音和推荐笔画数来自 Unihan 数据库。

Lanfu 计划的目标是用大家的笔画分析，制作自由的矢量中文字体。</source>
        <translation>Quick help

Step 1: click &quot;Get Next Character Online&quot; to fetch the bitmap of the next character to analyse from the server.
Step 2: in stroke order, click the key points of each stroke on the bitmap, then choose the name of the stroke from the standard stroke list on the right. The shape of a stroke is set by its key points; the red crosses on the stroke buttons show where they lie. Each time a stroke is chosen, the current key points make up one stroke, which is added to the stroke list on the left.
Step 3 (optional): check the stroke order and shapes with &quot;Animate Strokes&quot;.
Step 4: click &quot;Send Result&quot;.

Common stroke order rules: horizontal before vertical, left-falling before right-falling, top to bottom, left to right, outside before inside, middle before the sides, enter the door before closing it.

Shortcuts: H horizontal, S vertical, P left-falling, N right-falling, D dot, T rise, G hook, Z horizontal-turn.

The bitmaps come from open bitmap fonts, about fifty thousand CNS 11643 and GB 2312 glyphs, the GB 2312 part being simplified characters. The standard stroke list follows the current stroke standard for Chinese characters. Pinyin and suggested stroke counts come from the Unihan database.

The Lanfu project aims to make free vector Chinese fonts from everyone&apos;s stroke analysis.</translation>
    </message>
    <message>
        <source>Lanfu·矢量中文 -- 汉字笔画分析器
版本 1.0
发布日期：2004年6月

本工具仅用于 Lanfu 矢量中文字体的制作。</source>
        <translation>Lanfu Vector Chinese — Stroke Analyser
Version 1.0
Released: June 2004

This tool serves only the making of the Lanfu vector Chinese fonts.</translation>
    </message>
    <message>
        <source>软件说明

感谢您参与 Lanfu 矢量中文字体的制作！

本工具通过汉字的基本笔画和每个笔画的关键点，收集汉字的几何结构。关键点是笔画的几何特征点（起点、终点和中间点），都位于笔画的中轴线上；起点和终点是中轴线与笔画轮廓的交点。每个笔画需要 2 至 7 个关键点，笔画工具栏的图片用红色十字标出了它们的位置。

工作顺序：获得汉字点阵，按笔顺分析笔画，检查，发送，然后回到第一步。</source>
        <translation>About this tool

Thank you for helping to make the Lanfu vector Chinese fonts!

This tool collects the geometry of Chinese characters through their basic strokes and the key points of each stroke. Key points are the geometric feature points of a stroke (start, end and middle points), all on the centre line of the stroke; the start and end points are where the centre line meets the stroke outline. Each stroke needs 2 to 7 key points; red crosses on the pictures of the stroke toolbar mark where they lie.

Work order: get the character bitmap, analyse the strokes in stroke order, check, send, then go back to the first step.</translation>
    </message>
    <message>
        <source>推荐笔画数来自 Unihan 数据库，大多依照繁体字和台湾的笔画计数方法；简体字目前没有开放的笔画数数据。

发送时，本工具只对来自 CNS 11643 字体的字形检查笔画数，笔画数不符时拒绝发送；简体字不做检查。</source>
        <translation>Suggested stroke counts come from the Unihan database and mostly follow the counting of traditional characters used in Taiwan; there is no open stroke count data for simplified characters yet.

When sending, this tool checks the stroke count only for glyphs from the CNS 11643 fonts and refuses to send when it does not match; simplified characters are not checked.</translation>
    </message>
    <message>
        <source>Lanfu·矢量中文 -- 汉字笔画分析器</source>
        <translation>Lanfu Vector Chinese — Stroke Analyser</translation>
    </message>
    <message>
        <source>笔画：0</source>
        <translation>Strokes: 0</translation>
    </message>
    <message>
        <source>第一步：</source>
        <translation>Step 1:</translation>
    </message>
    <message>
        <source>在线获得下一个汉字图像</source>
        <translation>Get Next Character Online</translation>
    </message>
    <message>
        <source>在下面的点阵图像上按笔画顺序顺次选中笔画关键点并选择相应的笔画名称</source>
        <translation>On the bitmap below, pick the key points of each stroke in stroke order and choose the name of the stroke</translation>
    </message>
    <message>
        <source>笔画动态演示</source>
        <translation>Animate Strokes</translation>
    </message>
    <message>
        <source>发送结果</source>
        <translation>Send Result</translation>
    </message>
    <message>
        <source>第二步：</source>
        <translation>Step 2:</translation>
    </message>
    <message>
        <source>第三步：</source>
        <translation>Step 3:</translation>
    </message>
    <message>
        <source>(可选项)</source>
        <translation>(optional)</translation>
    </message>
    <message>
        <source>第四步：</source>
        <translation>Step 4:</translation>
    </message>
    <message>
        <source>推荐笔画数</source>
        <translation>Stroke count</translation>
    </message>
    <message>
        <source>最新的服务器地址请到 Lanfu 计划的主页上查询</source>
        <translation>The current server address is on the home page of the Lanfu project</translation>
    </message>
    <message>
        <source>汉语拼音</source>
        <translation>Pinyin</translation>
    </message>
    <message>
        <source>服务器地址</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>当前笔画关键点</source>
        <translation>Key points</translation>
    </message>
    <message>
        <source>删除选中项</source>
        <translation>Delete selected</translation>
    </message>
    <message>
        <source>取消最后一个关键点(或使用鼠标右键)</source>
        <translation>Remove the last key point (or right-click)</translation>
    </message>
    <message>
        <source>汉字笔画列表</source>
        <translation>Strokes</translation>
    </message>
    <message>
        <source>向前移</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>向后移</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>清除笔画列表</source>
        <translation>Clear the stroke list</translation>
    </message>
    <message>
        <source>载入汉字笔画信息</source>
        <translation>Load strokes from a file</translation>
    </message>
    <message>
        <source>保存汉字笔画信息</source>
        <translation>Save strokes to a file</translation>
    </message>
    <message>
        <source>对当前汉字添加注释</source>
        <translation>Comment on this character</translation>
    </message>
    <message>
        <source>标记选中的笔画为台湾字型</source>
        <translation>Mark as Taiwan Form</translation>
    </message>
    <message>
        <source>设定用户名</source>
        <translation>Your name</translation>
    </message>
    <message>
        <source>使用代理服务器</source>
        <translation>Use a proxy server</translation>
    </message>
    <message>
        <source>代理服务器</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>登录用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>口令</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>输出信息：</source>
        <translation>Messages:</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>在线获得下一个汉字点阵图像</source>
        <translation>Get Next Character Online</translation>
    </message>
    <message>
        <source>发送结果（不进行笔画数校验）</source>
        <translation>Send Result (No Stroke Count Check)</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>标准笔画列表</source>
        <translation>&amp;Strokes</translation>
    </message>
    <message>
        <source>笔画编辑</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>删除选中关键点</source>
        <translation>Delete Selected Key Points</translation>
    </message>
    <message>
        <source>取消上一个关键点(鼠标右键)</source>
        <translation>Remove Last Key Point (Right-Click)</translation>
    </message>
    <message>
        <source>删除选中笔画</source>
        <translation>Delete Selected Strokes</translation>
    </message>
    <message>
        <source>删除所有笔画</source>
        <translation>Delete All Strokes</translation>
    </message>
    <message>
        <source>将选中笔画前移一位</source>
        <translation>Move Selected Stroke Up</translation>
    </message>
    <message>
        <source>将选中笔画后移一位</source>
        <translation>Move Selected Stroke Down</translation>
    </message>
    <message>
        <source>对当前汉字添加注释...</source>
        <translation>Comment on This Character...</translation>
    </message>
    <message>
        <source>标记选中笔画为台湾字型</source>
        <translation>Mark Selected Strokes as Taiwan Form</translation>
    </message>
    <message>
        <source>保存笔画信息到文件...</source>
        <translation>Save Strokes to File...</translation>
    </message>
    <message>
        <source>载入笔画信息...</source>
        <translation>Load Strokes...</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>帮助信息...</source>
        <translation>Help...</translation>
    </message>
    <message>
        <source>制作重点说明...</source>
        <translation>Key Points of the Work...</translation>
    </message>
    <message>
        <source>Lanfu主页...</source>
        <translation>Lanfu Home Page...</translation>
    </message>
    <message>
        <source>矢量汉字开发页面...</source>
        <translation>Vector Characters Page...</translation>
    </message>
    <message>
        <source>查看已经完成的汉字总数...</source>
        <translation>Characters Finished So Far...</translation>
    </message>
    <message>
        <source>关于...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>汉字笔画列表(%1画)</source>
        <translation>Strokes (%1)</translation>
    </message>
    <message>
        <source>笔画：%1</source>
        <translation>Strokes: %1</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>请仅修改笔画名称</source>
        <translation>Change the stroke name only</translation>
    </message>
    <message>
        <source>&gt;&gt;正在通过代理%1获取汉字点阵...</source>
        <translation>&gt;&gt;Fetching the character bitmap through the proxy %1...</translation>
    </message>
    <message>
        <source>&gt;&gt;正在获取在汉字点阵...(如果此时计算机防火墙提示有外向的连接，请允许本次连接)</source>
        <translation>&gt;&gt;Fetching the character bitmap... (if your firewall asks about an outgoing connection, allow it)</translation>
    </message>
    <message>
        <source>&gt;&gt;获取成功：U_%1</source>
        <translation>&gt;&gt;Fetched: U_%1</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; is not a valid whole number</translation>
    </message>
    <message>
        <source>保存笔画信息</source>
        <translation>Save Strokes</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Cannot create the file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>载入笔画信息</source>
        <translation>Load Strokes</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Cannot open the file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is too large for a stroke file.</source>
        <translation>&quot;%1&quot; is too large for a stroke file.</translation>
    </message>
    <message>
        <source>&gt;&gt;正在发送汉字笔画信息...(如果此时计算机防火墙提示有外向的连接，请允许本次连接)</source>
        <translation>&gt;&gt;Sending the strokes... (if your firewall asks about an outgoing connection, allow it)</translation>
    </message>
    <message>
        <source>&gt;&gt;发送U%1成功！感谢您的贡献，请回到第一步获取下一个汉字。</source>
        <translation>&gt;&gt;U%1 sent. Thank you for your contribution! Go back to step 1 for the next character.</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>&gt;&gt;无法连接服务器！请查看网络连接或者设置代理服务器！</source>
        <translation>&gt;&gt;Cannot connect to the server. Check the network connection or set up a proxy.</translation>
    </message>
    <message>
        <source>&gt;&gt;文件中的用户名超过%1个字符，已截为“%2”。</source>
        <translation>&gt;&gt;The contributor name in the file is longer than %1 characters; it was cut to &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>笔画信息尚未发送，也没有保存到文件。
关闭窗口将丢失这些笔画，确定要关闭吗？</source>
        <translation>The strokes have been neither sent nor saved to a file.
Closing the window loses them. Close it anyway?</translation>
    </message>
</context>
<context>
    <name>zelk::stroke::TfmHelp</name>
    <message>
        <source>操作重点说明</source>
        <translation>Key Points of the Work</translation>
    </message>
    <message>
        <source>程序启动时显示</source>
        <translation>Show at start</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>笔画中轴线</source>
        <translation>Centre line</translation>
    </message>
    <message>
        <source>起点</source>
        <translation>Start point</translation>
    </message>
    <message>
        <source>中间点</source>
        <translation>Middle point</translation>
    </message>
    <message>
        <source>终点</source>
        <translation>End point</translation>
    </message>
    <message>
        <source>您的任务：按照书写顺序，分析当前汉字每一个笔画的几何关键点和笔画类型。

规则：
1. 关键点都在笔画的中轴线上。
2. 起点和终点是中轴线与笔画轮廓的交点。
3. 有明显转折的笔画，中间关键点在中轴线的转折处。
4. 弯曲的笔画，中间关键点处的切线大致平行于相邻两个关键点的连线。
5. 关键点的顺序与书写方向一致。
6. 允许有小的偏差，但请尽量减小偏差。
7. 台湾字型特有的笔画，请标记为台湾字型。
8. 简体字的推荐笔画数可能不准确。

操作：鼠标左键选取关键点，右键取消上一个关键点。选好关键点后，常用笔画可用快捷键输入：H 横，S 竖，P 撇，N 捺，D 点，T 提，G 钩，Z 横折。

感谢您的参与和贡献！</source>
        <translation>Your task: in writing order, find the geometric key points and the type of every stroke of the current character.

Rules:
1. Key points lie on the centre line of the stroke.
2. The start and end points are where the centre line meets the stroke outline.
3. In a stroke with a sharp turn, a middle key point lies at the turn of the centre line.
4. In a curved stroke, the tangent at a middle key point is roughly parallel to the line joining its two neighbouring key points.
5. Key points follow the writing direction.
6. Small deviations are allowed, but keep them as small as you can.
7. Mark strokes found only in Taiwan glyph forms as Taiwan forms.
8. The suggested stroke count of simplified characters may be wrong.

Use: left-click to pick a key point, right-click to remove the last one. With the key points picked, enter common strokes by key: H horizontal, S vertical, P left-falling, N right-falling, D dot, T rise, G hook, Z horizontal-turn.

Thank you for taking part!</translation>
    </message>
</context>
</TS>
