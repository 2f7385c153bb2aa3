<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CommandLine</name>
    <message>
        <source>
文件不存在!</source>
        <translation>
The file does not exist.</translation>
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
</context>
<context>
    <name>PageStatus</name>
    <message>
        <source>File:%1</source>
        <translation>File: %1</translation>
    </message>
    <message>
        <source>Total Page:%1</source>
        <translation>Pages: %1</translation>
    </message>
    <message>
        <source>Author:%1</source>
        <translation>Author: %1</translation>
    </message>
    <message>
        <source>%1X%2</source>
        <translation>%1 × %2</translation>
    </message>
    <message>
        <source>%1bit</source>
        <translation>%1-bit</translation>
    </message>
    <message>
        <source>Format:%1</source>
        <translation>Format: %1</translation>
    </message>
    <message>
        <source>Type:%1</source>
        <translation>Type: %1</translation>
    </message>
    <message>
        <source>Figures:%1</source>
        <translation>Figures: %1</translation>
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
        <translation>Image files (*.jpg *.gif)</translation>
    </message>
    <message>
        <source>Zipped book(*.zip) (*.zip)</source>
        <translation>Zipped books (*.zip)</translation>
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
        <translation>Select the book folder</translation>
    </message>
    <message>
        <source>第 %1/%2 页</source>
        <translation>Page %1/%2</translation>
    </message>
    <message>
        <source>无效数字!</source>
        <translation>Invalid number.</translation>
    </message>
    <message>
        <source>Input the name for the shortcut</source>
        <translation>Name of the bookmark</translation>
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
        <translation>ZIP files (*.zip)</translation>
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
</context>
</TS>
