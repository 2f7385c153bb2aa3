// The main window showing a book, driven offscreen.

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/color_panel.h"
#include "app/page_list.h"
#include "app/page_view.h"
#include "app/zelk_view.h"
#include "pages/page_image.h"
#include "platform/code_page.h"
#include "platform/errors.h"
#include "testkit/allocation_peak.h"
#include "testkit/page_fixtures.h"
#include "testkit/raw_zips.h"
#include "testkit/scripted_dialogs.h"
#include "testkit/tiff_files.h"

namespace zelk {
namespace {

using test::BiLevel;
using test::PdgPage;

// A book folder: text pages without figures, one page with two figures, a
// JPEG page, an empty file and a bookinfo.dat.
class BookWindowTest : public ::testing::Test {
 protected:
  // Writes six files into Book/: page 1 with ink in its top-left quarter, page 2 with every
  // seventh column inked and type 0x1A, page 3 blank with two JPEG figures, cov001 as an 800 x 600
  // JPEG, an empty 000004, and a GBK bookinfo.dat. The window opens with no page, at 900 x 700.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    book = dir.filePath(QStringLiteral("Book"));
    ASSERT_TRUE(QDir().mkpath(book));
    // The predicate marks the ink pixels. On page 2, x = 7 is later checked black and x = 8 white.
    write(QStringLiteral("000001.pdg"),
          PdgPage(BiLevel(400, 600, [](int x, int y) { return x < 200 && y < 300; })));
    write(QStringLiteral("000002.pdg"),
          PdgPage(BiLevel(400, 600, [](int x, int) { return x % 7 == 0; }), TypeCode(0x1A)));
    PdgEncodeOptions figures;
    // The first figure is blue and covers the point (50, 50), which the double-click test expects
    // to be blue. The second figure is red.
    figures.figures.push_back(
        {0, 0, 100, 100, test::JpegBytes(test::Solid(50, 50, qRgb(0, 0, 255)))});
    figures.figures.push_back(
        {200, 0, 300, 100, test::JpegBytes(test::Solid(50, 50, qRgb(255, 0, 0)))});
    write(QStringLiteral("000003.pdg"),
          PdgPage(BiLevel(400, 600, [](int, int) { return false; }), figures));
    write(QStringLiteral("cov001.pdg"), samples::WriteJpeg(test::Solid(800, 600, qRgb(9, 9, 9))));
    write(QStringLiteral("000004.pdg"), QByteArray());
    // Title, author and page count come back as the window caption and status panels 1 and 2. The
    // count of 4 is shown as it stands, even though five page files are listed.
    write(QStringLiteral("bookinfo.dat"),
          CodePage::toGbk(QStringLiteral("[General Information]\r\n书名=测试之书\r\n"
                                         "作者=某人\r\n页数=4\r\n")));
    // Only the program name is passed, so nothing is loaded until a test opens a page.
    view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")});
    view->resize(900, 700);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }

  static PdgEncodeOptions TypeCode(uint8_t type) {
    PdgEncodeOptions o;
    o.typeCode = type;
    return o;
  }
  void write(const QString& name, const QByteArray& bytes) {
    QFile file(QDir(book).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QString page(const QString& name) const { return QDir(book).filePath(name); }
  // Returns the first row whose caption matches exactly, or null when there is none.
  QTreeWidgetItem* row(const QString& caption) const {
    const auto found =
        view->control<QTreeWidget>("lsFileList")->findItems(caption, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
  }
  // Selects a row and double-clicks it as the user would.
  void doubleClick(const QString& caption) {
    QTreeWidgetItem* item = row(caption);
    ASSERT_NE(item, nullptr) << caption.toStdString();
    // Only the target row is selected before the double-click, which is aimed at the row's centre
    // in viewport coordinates.
    view->control<QTreeWidget>("lsFileList")->clearSelection();
    item->setSelected(true);
    const QRect r = view->control<QTreeWidget>("lsFileList")->visualItemRect(item);
    QTest::mouseDClick(view->control<QTreeWidget>("lsFileList")->viewport(), Qt::LeftButton, {},
                       r.center());
  }
  // Text of status panel i: 0 is the file, 1 the page count, 2 the author, 3 the size, 4 the
  // depth, 5 the format, 6 the type, and 7 the figure count.
  QString panel(int i) const { return view->sbInfoPanel(i)->text(); }
  QImage image() const { return view->control<PageView>("scBookPanel")->pageImage(); }
  // Which decoded page is shown: a new decode makes a new plane.
  const BiLevelPlane* shownPlane() const {
    // Because a new decode makes a new plane, comparing these pointers tells a fresh decode from a
    // page kept as it was.
    return view->control<PageView>("scBookPanel")->page().Plane();
  }

  test::ScopedScriptedDialogs dialogs;
  QTemporaryDir dir;
  QString book;
  std::unique_ptr<TZelkView> view;
};

TEST_F(BookWindowTest, BeforeTheFirstPageNothingIsShownAndZoomIsDisabled) {
  EXPECT_EQ(view->windowTitle(), QStringLiteral("Zelk Viewer (Pemmic)"));
  // Before any page, all eight info panels are empty.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(panel(i).isEmpty()) << i;
  EXPECT_FALSE(view->command("btFitWidth")->isEnabled());
  EXPECT_FALSE(view->command("Zoom1")->isEnabled());
  EXPECT_TRUE(view->control<PageView>("scBookPanel")->plBase->isHidden());
  // Layout commands do nothing without a page.
  view->btFullSizeClick(view->command("btZoom"));
  EXPECT_TRUE(view->command("btFitWidth")->isChecked());
}

TEST_F(BookWindowTest, AMultiPageTiffOpensAsTheBookOfItsPagesAndAOnePageTiffAsAnImage) {
  const QString fax = dir.filePath(QStringLiteral("Fax"));
  ASSERT_TRUE(QDir().mkpath(fax));
  std::vector<test::TiffPageFields> pagesFields;
  // Three pages of widths 300, 410 and 520, so each page can be told apart by its plane's width.
  for (const int width : {300, 410, 520}) {
    const BiLevelImage image = BiLevel(width, 200, [](int x, int y) { return (x + y) % 9 == 0; });
    test::TiffPageFields fields;
    fields.width = image.width;
    fields.height = image.height;
    fields.stride = image.stride;
    fields.pixels = image.rows;
    pagesFields.push_back(fields);
  }
  const auto writeTiff = [](const QString& path, const std::vector<test::TiffPageFields>& pages) {
    const std::vector<uint8_t> bytes = test::WriteTiff(pages);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  };
  writeTiff(QDir(fax).filePath("fax.tif"), pagesFields);
  writeTiff(QDir(fax).filePath("single.tif"), {pagesFields[1]});

  // The queued text answers the open dialog with the file's path.
  dialogs->queueText(QDir(fax).filePath("fax.tif"));
  view->btLoadPDGClick(view->command("btLoadPDG"));
  QStringList captions;
  for (int i = 0; i < view->control<QTreeWidget>("lsFileList")->topLevelItemCount(); ++i)
    captions << view->control<QTreeWidget>("lsFileList")->topLevelItem(i)->text(0);
  // The pages of a multi-page TIFF are listed under numbered names, one row per page.
  EXPECT_EQ(captions, (QStringList{"0001.tif", "0002.tif", "0003.tif"}));
  ASSERT_NE(shownPlane(), nullptr);
  EXPECT_EQ(shownPlane()->width, 300);
  EXPECT_EQ(panel(0), QStringLiteral("File:0001.tif"));
  doubleClick(QStringLiteral("0003.tif"));
  ASSERT_NE(shownPlane(), nullptr);
  EXPECT_EQ(shownPlane()->width, 520);

  // A TIFF file of one page is an image of its folder's image book.
  dialogs->queueText(QDir(fax).filePath("single.tif"));
  view->btLoadPDGClick(view->command("btLoadPDG"));
  captions.clear();
  for (int i = 0; i < view->control<QTreeWidget>("lsFileList")->topLevelItemCount(); ++i)
    captions << view->control<QTreeWidget>("lsFileList")->topLevelItem(i)->text(0);
  EXPECT_EQ(captions, (QStringList{"fax.tif", "single.tif"}));
  ASSERT_NE(shownPlane(), nullptr);
  // single.tif holds only the second page, which is 410 wide.
  EXPECT_EQ(shownPlane()->width, 410);
  EXPECT_EQ(panel(0), QStringLiteral("File:single.tif"));
}

TEST_F(BookWindowTest, OpenDialogListsTheBookShowsThePageAndSelectsItsRow) {
  dialogs->queueText(page(QStringLiteral("000002.pdg")));
  view->btLoadPDGClick(view->command("btLoadPDG"));
  ASSERT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("打开"));
  // Six filters: PDG, images, zipped books, image books, comic archives and TIFF files.
  ASSERT_EQ(dialogs->shown()[0].filters.size(), 6);
  EXPECT_TRUE(dialogs->shown()[0].filters[0].endsWith(QStringLiteral("(*.pdg)")));
  EXPECT_EQ(dialogs->shown()[0].filters[1],
            QStringLiteral("Image files(*.jpg,*.gif) (*.jpg *.gif)"));
  EXPECT_EQ(dialogs->shown()[0].filters[2], QStringLiteral("Zipped book(*.zip) (*.zip)"));
  // Then image books, comic-book archives and TIFF files.
  EXPECT_TRUE(dialogs->shown()[0].filters[3].startsWith(QStringLiteral("图像页面 (*.jpg *.jpeg")));
  for (const char* pattern : {"*.png", "*.gif", "*.bmp", "*.tif", "*.tiff"})
    EXPECT_TRUE(dialogs->shown()[0].filters[3].contains(QLatin1String(pattern))) << pattern;
  EXPECT_EQ(dialogs->shown()[0].filters[4], QStringLiteral("漫画书 (*.cbz)"));
  EXPECT_EQ(dialogs->shown()[0].filters[5], QStringLiteral("TIFF文件 (*.tif *.tiff)"));

  QStringList captions;
  for (int i = 0; i < view->control<QTreeWidget>("lsFileList")->topLevelItemCount(); ++i) {
    captions << view->control<QTreeWidget>("lsFileList")->topLevelItem(i)->text(0);
  }
  // cov001 is listed before the numbered pages, the empty 000004 is listed too, and bookinfo.dat
  // is not listed.
  EXPECT_EQ(captions,
            (QStringList{"cov001.pdg", "000001.pdg", "000002.pdg", "000003.pdg", "000004.pdg"}));
  EXPECT_EQ(SelectedRow(view->control<QTreeWidget>("lsFileList")),
            row(QStringLiteral("000002.pdg")));
  // The shown page's row is marked although it is selected only after the load.
  EXPECT_EQ(RowStateOf(row(QStringLiteral("000002.pdg"))), kRowShown);
  EXPECT_EQ(RowStateOf(row(QStringLiteral("000001.pdg"))), kRowListed);
  EXPECT_EQ(view->windowTitle(), QStringLiteral("Zelk Viewer [测试之书]"));
  EXPECT_EQ(panel(0), QStringLiteral("File:000002.pdg"));
  EXPECT_EQ(panel(1), QStringLiteral("Total Page:4"));
  EXPECT_EQ(panel(2), QStringLiteral("Author:某人"));
  // 400X600 at 1 bit is the fax page's own size. Type 1AH comes from TypeCode(0x1A), and the page
  // has no figures.
  EXPECT_EQ(panel(3), QStringLiteral("400X600"));
  EXPECT_EQ(panel(4), QStringLiteral("1bit"));
  EXPECT_EQ(panel(5), QStringLiteral("Format:PDG"));
  EXPECT_EQ(panel(6), QStringLiteral("Type:1AH"));
  EXPECT_EQ(panel(7), QStringLiteral("Figures:0"));
  EXPECT_TRUE(view->control<PageView>("scBookPanel")->plBase->isVisible());
  EXPECT_TRUE(view->command("btFitWidth")->isEnabled());
  EXPECT_TRUE(view->control<QFrame>("brZoomAll")->isEnabled());
  EXPECT_TRUE(dialogs->messages().isEmpty());

  // Opening another page by name while a row is selected marks the page
  // opened, not the row that was selected.
  dialogs->queueText(page(QStringLiteral("000003.pdg")));
  view->btLoadPDGClick(view->command("btLoadPDG"));
  // Page 3 carries figures, so its row gets the with-figures mark. Page 2 keeps its plain shown
  // mark.
  EXPECT_EQ(RowStateOf(row(QStringLiteral("000003.pdg"))), kRowShownWithFigures);
  EXPECT_EQ(RowStateOf(row(QStringLiteral("000002.pdg"))), kRowShown);
  EXPECT_EQ(SelectedRow(view->control<QTreeWidget>("lsFileList")),
            row(QStringLiteral("000003.pdg")));
}

// A command-line page that cannot be read leaves no book behind: the next
// page of the same folder, opened by hand, lists the whole book.
TEST_F(BookWindowTest, AFailedCommandLinePageLeavesABookThatListsAgain) {
  // A.pdg starts like a GIF but holds no picture. The queued Ok answers the error box that its
  // failed load raises.
  write(QStringLiteral("a.pdg"), QByteArray("GIF89a not a picture at all"));
  dialogs->queueAnswer(Dialogs::Answer::Ok);
  TZelkView started({QStringLiteral("zelk-viewer"), page(QStringLiteral("a.pdg"))});
  ASSERT_EQ(dialogs->messages().size(), 1);
  EXPECT_EQ(started.control<QTreeWidget>("lsFileList")->topLevelItemCount(), 0);
  EXPECT_TRUE(started.reading().location().isEmpty());

  dialogs->queueText(page(QStringLiteral("000002.pdg")));
  started.btLoadPDGClick(started.command("btLoadPDG"));
  // Six rows: a.pdg is now listed with the five fixture files.
  EXPECT_EQ(started.control<QTreeWidget>("lsFileList")->topLevelItemCount(), 6);
  EXPECT_EQ(started.windowTitle(), QStringLiteral("Zelk Viewer [测试之书]"));
  EXPECT_EQ(started.reading().pageInfo().fileName, QStringLiteral("000002.pdg"));
  started.command("btNext")->trigger();
  // btNext follows list order, so page 2 is followed by page 3.
  EXPECT_EQ(started.reading().pageInfo().fileName, QStringLiteral("000003.pdg"));
  // The broken page itself is read again, not skipped as the page shown.
  EXPECT_THROW(started.OpenPageFile(page(QStringLiteral("a.pdg"))), Error);
}

// A relative path from the shell names the page in the shell's folder.
TEST_F(BookWindowTest, ARelativeCommandLinePathListsItsBook) {
  const QString before = QDir::currentPath();
  // The current folder is the book only while the window is built, because the constructor reads
  // the relative path. It is restored before any check can fail.
  ASSERT_TRUE(QDir::setCurrent(book));
  TZelkView started({QStringLiteral("zelk-viewer"), QStringLiteral("000002.pdg")});
  QDir::setCurrent(before);
  // Five rows, because this test writes no a.pdg.
  EXPECT_EQ(started.control<QTreeWidget>("lsFileList")->topLevelItemCount(), 5);
  // The location is the cleaned absolute folder, not the relative argument.
  EXPECT_EQ(started.reading().location(), QDir::cleanPath(book));
  EXPECT_EQ(started.windowTitle(), QStringLiteral("Zelk Viewer [测试之书]"));
  EXPECT_EQ(started.sbInfoPanel(1)->text(), QStringLiteral("Total Page:4"));
  ASSERT_NE(SelectedRow(started.control<QTreeWidget>("lsFileList")), nullptr);
  EXPECT_EQ(SelectedRow(started.control<QTreeWidget>("lsFileList"))->text(0),
            QStringLiteral("000002.pdg"));
}

// The caption belongs to the main window alone: other windows' titles must
// not get it appended by the platform.
TEST_F(BookWindowTest, ShowingAPageLeavesTheApplicationsDisplayNameAlone) {
  const QString name = QGuiApplication::applicationDisplayName();
  view->OpenPageFile(page(QStringLiteral("000001.pdg")));
  EXPECT_EQ(view->windowTitle(), QStringLiteral("Zelk Viewer [测试之书]"));
  // The display name is read before and after, so any change to it while showing the page fails
  // the test.
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), name);
  EXPECT_FALSE(QGuiApplication::applicationDisplayName().contains(QStringLiteral("测试之书")));
}

TEST_F(BookWindowTest, DoubleClickSkipsTheShownPageAndReloadDecodesAgain) {
  view->OpenPageFile(page(QStringLiteral("000001.pdg")));
  const BiLevelPlane* first = shownPlane();
  ASSERT_NE(first, nullptr);
  // Double-clicking the page already shown keeps the very same plane, while the reload button
  // (ToolButton18) decodes it again.
  doubleClick(QStringLiteral("000001.pdg"));
  EXPECT_EQ(shownPlane(), first);
  view->ToolButton18Click(view->command("ToolButton18"));
  EXPECT_NE(shownPlane(), first);

  doubleClick(QStringLiteral("000003.pdg"));
  EXPECT_EQ(panel(7), QStringLiteral("Figures:2"));
  EXPECT_EQ(RowStateOf(row(QStringLiteral("000003.pdg"))), kRowShownWithFigures);
  // (50, 50) lies inside the first figure, so the shown pixel is mostly blue.
  EXPECT_GT(qBlue(image().pixel(50, 50)), 200);

  doubleClick(QStringLiteral("cov001.pdg"));
  EXPECT_EQ(panel(3), QStringLiteral("800X600"));
  EXPECT_EQ(panel(4), QStringLiteral("24bit"));
  EXPECT_EQ(panel(5), QStringLiteral("Format:JPG"));
  // A JPEG page is reported as 24-bit, format JPG, with one figure.
  EXPECT_EQ(panel(7), QStringLiteral("Figures:1"));

  // An empty file: the record takes its name; view and status stay.
  const qint64 cover = image().cacheKey();
  doubleClick(QStringLiteral("000004.pdg"));
  EXPECT_EQ(view->reading().pageInfo().fileName, QStringLiteral("000004.pdg"));
  EXPECT_EQ(image().cacheKey(), cover);
  EXPECT_EQ(panel(0), QStringLiteral("File:cov001.pdg"));
  EXPECT_EQ(RowStateOf(row(QStringLiteral("000004.pdg"))), kRowListed);
  EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(BookWindowTest, PagePastTheSizeCapIsReportedAndNothingChanges) {
  // 65535 x 2100 pixels: 17 MB at one bit, but more pixels than the decoder
  // takes on (550 MB at 32 bits).
  BiLevelImage huge;
  huge.width = 65535;
  huge.height = 2100;
  // Stride is the width rounded up to whole 32-bit words, in bytes: (65535 + 31) / 32 * 4 = 8192.
  // With 2100 rows that makes 17,203,200 bytes.
  huge.stride = (huge.width + 31) / 32 * 4;
  huge.rows.assign(static_cast<size_t>(huge.stride) * huge.height, 0xFF);
  write(QStringLiteral("000009.pdg"), PdgPage(huge));
  // The folder is listed again so the new page 000009 gets a row.
  view->ListBookFolder(book);
  doubleClick(QStringLiteral("000001.pdg"));
  const TPageInfo before = view->reading().pageInfo();
  const BiLevelPlane* shown = shownPlane();
  // The queued Ok answers the size message box.
  dialogs->queueAnswer(Dialogs::Answer::Ok);
  doubleClick(QStringLiteral("000009.pdg"));
  ASSERT_EQ(dialogs->messages().size(), 1);
  EXPECT_TRUE(dialogs->messages()[0].contains(QStringLiteral("65535 X 2100")))
      << dialogs->messages()[0].toStdString();
  // The page record, the decoded plane and the status bar all stay on page 1.
  EXPECT_EQ(view->reading().pageInfo(), before);
  EXPECT_EQ(shownPlane(), shown);
  EXPECT_EQ(panel(0), QStringLiteral("File:000001.pdg"));
}

// A page the built-in decoder cannot take stays empty and shows no message
// box, but its sheet carries a quiet note with the reason, so the reader
// knows the page is damaged, not blank. The next good page takes it away.
TEST_F(BookWindowTest, APageThatCannotBeDecodedSaysSoOnItsSheet) {
  // A full page whose first 360 bytes are kept for the second case.
  const QByteArray text = PdgPage(BiLevel(400, 600, [](int x, int y) { return (x * y) % 5 == 0; }));
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"000007.pdg", QByteArray("no page record at all, only words")},
      {"000008.pdg", text.left(360)},  // cut in its fax data
  };
  for (const auto& c : cases) write(QString::fromLatin1(c.name), c.bytes);
  view->ListBookFolder(book);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case first shows page 1, so any note from the case before is gone. The assert checks
    // this.
    doubleClick(QStringLiteral("000001.pdg"));
    ASSERT_TRUE(view->control<PageView>("scBookPanel")->note().isEmpty());
    doubleClick(QString::fromLatin1(c.name));
    // No dialog of any kind is shown for an undecodable page.
    EXPECT_TRUE(dialogs->shown().empty());
    EXPECT_EQ(view->reading().pageInfo().fileName, QString::fromLatin1(c.name));
    // The record names the refused page and marks it damaged, while the view holds no page.
    EXPECT_EQ(view->reading().pageInfo().damage, PageDamage::Refused);
    EXPECT_FALSE(view->control<PageView>("scBookPanel")->hasPage());
    EXPECT_EQ(view->control<PageView>("scBookPanel")->note(),
              QStringLiteral("此页无法解码\n页面文件不是可以识别的PDG页面记录。"));
    // The sheet is there and the note is drawn on it.
    PageImageView* image = view->control<PageView>("scBookPanel")->imPDGImage;
    ASSERT_TRUE(view->control<PageView>("scBookPanel")->plBase->isVisible());
    ASSERT_GT(image->width(), 100);
    // The sheet is grabbed with and without the note, and the note is then put back. Differing
    // images prove the note is drawn.
    const QString note = image->note();
    const QImage withNote = image->grab().toImage();
    image->setNote(QString());
    const QImage without = image->grab().toImage();
    image->setNote(note);
    EXPECT_NE(withNote, without);
  }
  // A page that decodes again has no note.
  doubleClick(QStringLiteral("000002.pdg"));
  EXPECT_TRUE(view->control<PageView>("scBookPanel")->note().isEmpty());
  EXPECT_EQ(view->reading().pageInfo().damage, PageDamage::None);
}

// An A4 page at 300 dpi is shown from its one-bit rows: the window never
// makes its 35 MB 32-bit image, only the tiles in view at the size shown.
TEST_F(BookWindowTest, AnA4PageIsShownWithoutAFullSizeImage) {
  // An A4 page at 300 dpi is 2480 x 3508 pixels. At 4 bytes a pixel that is 34,798,240 bytes.
  write(QStringLiteral("000009.pdg"),
        PdgPage(BiLevel(2480, 3508, [](int x, int y) { return (x / 3 + y / 5) % 7 == 0; })));
  view->ListBookFolder(book);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  PageImageView* shown = view->control<PageView>("scBookPanel")->imPDGImage;
  // AllocationPeak records the largest heap use while the page is loaded and painted.
  const long long peak = test::AllocationPeak([&] {
    doubleClick(QStringLiteral("000009.pdg"));
    shown->repaint();
  });
  ASSERT_EQ(view->reading().pageInfo().width, 2480);
  const QImage& rendered = shown->wholeImage();
  // The rendered image matches the widget's size in device pixels and is narrower than the page.
  EXPECT_EQ(rendered.size(), shown->size() * shown->devicePixelRatioF());
  EXPECT_LT(rendered.width(), 2480);
  // The limit applies only in builds that can count allocations. There it is about 11.6 MB, a
  // third of the full image.
  if (test::kCountsAllocations) {
    const long long fullSize = 2480ll * 3508 * 4;
    // The plane (1.1 MB), the file, and the shown copy.
    EXPECT_LT(peak, fullSize / 3) << peak;
  }
}

// The neighbours of the shown page are decoded ahead: turning to one only
// renders it, with the status bar and the row marks of a fresh load; reload
// decodes again; closing the book stops the worker and drops the pages.
TEST_F(BookWindowTest, TurningToAPrefetchedPageDecodesNothing) {
  view->ListBookFolder(book);
  doubleClick(QStringLiteral("000001.pdg"));
  // The wait lets the neighbours finish decoding before the count is taken, so any later rise
  // would come from turning the page.
  view->reading().session().waitForPrefetch();
  const int decoded = view->reading().session().decodeCount();
  ASSERT_TRUE(view->reading().session().isCached(page(QStringLiteral("000002.pdg"))));
  ASSERT_TRUE(view->reading().session().isCached(page(QStringLiteral("000003.pdg"))));

  doubleClick(QStringLiteral("000002.pdg"));
  EXPECT_EQ(view->reading().session().decodeCount(), decoded);
  EXPECT_EQ(panel(0), QStringLiteral("File:000002.pdg"));
  EXPECT_EQ(panel(6), QStringLiteral("Type:1AH"));
  // Page 2 inks every seventh column, so x = 7 is black and x = 8 is white.
  EXPECT_EQ(image().pixel(7, 10), kPageBlack);
  EXPECT_EQ(image().pixel(8, 10), kPageWhite);
  doubleClick(QStringLiteral("000003.pdg"));
  EXPECT_EQ(view->reading().session().decodeCount(), decoded);
  EXPECT_EQ(panel(7), QStringLiteral("Figures:2"));
  EXPECT_EQ(RowStateOf(row(QStringLiteral("000003.pdg"))), kRowShownWithFigures);

  view->reading().session().waitForPrefetch();
  const int beforeReload = view->reading().session().decodeCount();
  view->ToolButton18Click(view->command("ToolButton18"));
  // A reload decodes exactly once more, even though the page is cached.
  EXPECT_EQ(view->reading().session().decodeCount(), beforeReload + 1);

  // Forgetting the book clears both the book and its cached pages.
  view->forgetBook();
  EXPECT_EQ(view->reading().session().book(), nullptr);
  EXPECT_FALSE(view->reading().session().isCached(page(QStringLiteral("000002.pdg"))));
}

TEST_F(BookWindowTest, UpperCaseZipExtensionOpensAsAPage) {
  // The file holds a PDG page despite its ZIP extension. It opens as a page, and the location
  // stays the book folder.
  write(QStringLiteral("pack.ZIP"), PdgPage(BiLevel(40, 60, [](int, int) { return true; })));
  view->OpenPageFile(page(QStringLiteral("pack.ZIP")));
  EXPECT_EQ(view->reading().pageInfo().fileName, QStringLiteral("pack.ZIP"));
  EXPECT_EQ(view->reading().pageInfo().formatName, QStringLiteral("PDG"));
  EXPECT_EQ(image().size(), QSize(40, 60));
  EXPECT_EQ(view->reading().location(), book);
}

TEST_F(BookWindowTest, ListingTheSameBookAgainKeepsTheListAndAnotherSpellingListsAgain) {
  view->OpenPageFile(page(QStringLiteral("000001.pdg")));
  view->ToolButton18Click(view->command("ToolButton18"));
  ASSERT_EQ(RowStateOf(row(QStringLiteral("000001.pdg"))), kRowShown);
  // The same folder with a trailing slash counts as the same book, so the marks stay.
  view->ListBookFolder(book + QLatin1Char('/'));
  EXPECT_EQ(RowStateOf(row(QStringLiteral("000001.pdg"))), kRowShown);

  // The folder chooser on the same folder changes nothing either.
  dialogs->queueText(book);
  view->btLoadBookClick(view->command("btLoadBook"));
  EXPECT_EQ(dialogs->shown().back().title, QStringLiteral("Please select book folder"));
  EXPECT_EQ(dialogs->shown().back().initial, book);
  EXPECT_EQ(RowStateOf(row(QStringLiteral("000001.pdg"))), kRowShown);

  // Another letter case is another book location: listed again, marks reset.
  const QString lower = dir.filePath(QStringLiteral("book"));
  // A symbolic link whose name differs only in letter case.
  ASSERT_TRUE(QFile::link(book, lower));
  view->ListBookFolder(lower);
  EXPECT_EQ(view->reading().location(), lower);
  EXPECT_EQ(RowStateOf(row(QStringLiteral("000001.pdg"))), kRowListed);
  EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(BookWindowTest, MissingFolderIsReportedAndChangesNothing) {
  view->OpenPageFile(page(QStringLiteral("000001.pdg")));
  const QString gone = dir.filePath(QStringLiteral("gone"));
  dialogs->queueAnswer(Dialogs::Answer::Ok);
  // A missing folder, written with a slash, raises one message of the path plus a fixed suffix.
  // The book's location and title stay as they were.
  view->ListBookFolder(gone + QLatin1Char('/'));
  EXPECT_EQ(dialogs->messages(), QStringList{gone + QStringLiteral("无法访问!")});
  EXPECT_EQ(view->reading().location(), book);
  EXPECT_EQ(view->reading().bookInfo().title, QStringLiteral("测试之书"));
}

TEST_F(BookWindowTest, FolderChooserStartsAtTheProgramsDriveAndCancelChangesNothing) {
  view->command("RememberPlace1")->trigger();  // off: choosing a book only lists it
  dialogs->queueText(std::nullopt);
  view->btLoadBookClick(view->command("btLoadBook"));
  ASSERT_EQ(dialogs->shown().size(), 1u);
  // The chooser starts at "/", and cancelling it lists nothing.
  EXPECT_EQ(dialogs->shown()[0].initial, QStringLiteral("/"));
  EXPECT_EQ(view->control<QTreeWidget>("lsFileList")->topLevelItemCount(), 0);
  dialogs->queueText(book);
  view->btLoadBookClick(view->command("btLoadBook"));
  EXPECT_EQ(view->control<QTreeWidget>("lsFileList")->topLevelItemCount(), 5);
  // Listing by the chooser selects no row.
  EXPECT_EQ(SelectedRow(view->control<QTreeWidget>("lsFileList")), nullptr);
}

TEST_F(BookWindowTest, TypeScanFillsTheTypeColumn) {
  view->ListBookFolder(book);
  view->ToolButton10Click(view->command("ToolButton10"));
  // The type scan writes each page's type into column 1. Page 1, written without a type code,
  // reads 00H, and the empty file is left blank.
  EXPECT_EQ(row(QStringLiteral("000002.pdg"))->text(1), QStringLiteral("1AH"));
  EXPECT_EQ(row(QStringLiteral("000001.pdg"))->text(1), QStringLiteral("00H"));
  EXPECT_EQ(row(QStringLiteral("000004.pdg"))->text(1), QString());  // empty file
}

TEST_F(BookWindowTest, ZoomModesMoveTheButtonsAndTheZoomBar) {
  view->OpenPageFile(page(QStringLiteral("000001.pdg")));
  PageView* pane = view->control<PageView>("scBookPanel");
  // In fit width, the sheet is 25 pixels narrower than the pane.
  EXPECT_EQ(pane->plBase->width(), pane->width() - 25);
  view->btFullSizeClick(view->command("btFullSize"));
  EXPECT_TRUE(view->command("btFullSize")->isChecked());
  EXPECT_FALSE(view->command("btFitWidth")->isChecked());
  EXPECT_EQ(pane->plBase->size(), QSize(400, 600));
  EXPECT_EQ(view->control<QLabel>("txZoom")->text(), QStringLiteral("125%"));
  view->btFullSizeClick(view->command("FitHeight1"));
  EXPECT_TRUE(view->command("btFitHeight")->isChecked());
  // In fit height, the sheet is 5 pixels shorter than the pane.
  EXPECT_EQ(pane->plBase->height(), pane->height() - 5);
  view->btFullSizeClick(view->command("btZoom"));
  EXPECT_TRUE(view->command("btZoom")->isChecked());
  // The zoom bar carries the last mode's scale: fit height's.
  EXPECT_EQ(pane->zoomBarBlueWidth(), static_cast<int>(185 * pane->scale()));
  // A sender with another tag changes no button.
  QAction other;
  other.setProperty("tag", 7);
  // Tag 7 matches no zoom button, so the checked button stays btZoom.
  view->btFullSizeClick(&other);
  EXPECT_TRUE(view->command("btZoom")->isChecked());
}

TEST_F(BookWindowTest, DraggingTheZoomBarZoomsAndResizingLaysOutAgain) {
  view->OpenPageFile(page(QStringLiteral("000001.pdg")));
  PageView* pane = view->control<PageView>("scBookPanel");
  // The blue part and the rest, with the handle, add up to 185. Splitter2Moved is called directly,
  // because setSizes raises no moved signal.
  view->control<QSplitter>("Splitter2")
      ->setSizes({37, 185 - 37 - view->control<QSplitter>("Splitter2")->handleWidth()});
  view->Splitter2Moved(view->control<QSplitter>("Splitter2"));
  EXPECT_TRUE(view->command("btZoom")->isChecked());
  EXPECT_FALSE(view->command("btFitWidth")->isChecked());
  const int blue = view->control<QSplitter>("Splitter2")->sizes().first();
  // The scale is rounded to float precision before the expected size is derived. For example, with
  // 37 of 185, s is 0.2 and the sheet is 80 x 120.
  const double s =
      static_cast<float>(static_cast<double>(blue) / view->control<QFrame>("brZoomAll")->width());
  EXPECT_EQ(pane->plBase->size(), QSize(static_cast<int>(400 * s), static_cast<int>(600 * s)));

  view->btFullSizeClick(view->command("btFitWidth"));
  // The new layout follows the resize events, so the test waits for it.
  view->resize(700, 600);
  EXPECT_TRUE(QTest::qWaitFor([&] { return pane->plBase->width() == pane->width() - 25; }, 5000))
      << pane->plBase->width() << " in " << pane->width();
}

TEST_F(BookWindowTest, RotationAndMirroringSwitchSmoothingOff) {
  view->OpenPageFile(page(QStringLiteral("000001.pdg")));
  ASSERT_TRUE(view->command("btSmooth")->isChecked());
  const QImage shown = image();
  view->btRot90Click(view->command("btRot90"));
  EXPECT_FALSE(view->command("btSmooth")->isChecked());
  EXPECT_FALSE(view->command("AntiAliasSmooth1")->isChecked());
  EXPECT_FALSE(view->control<PageView>("scBookPanel")->smoothing());
  // A quarter turn swaps 400 x 600 to 600 x 400.
  EXPECT_EQ(image().size(), QSize(600, 400));
  view->btRot90Click(view->command("btRot90"));
  view->btRot90Click(view->command("btRot270"));
  // 90 + 90 + 270 + 270 is 720 degrees, two whole turns, so the first image comes back.
  view->btRot90Click(view->command("btRot270"));
  EXPECT_EQ(image(), shown);
  // A null sender changes nothing.
  view->btRot90Click(nullptr);
  EXPECT_EQ(image(), shown);
  view->btSmoothClick(view->command("btSmooth"));
  EXPECT_TRUE(view->command("btSmooth")->isChecked());
  EXPECT_TRUE(view->command("AntiAliasSmooth1")->isChecked());
  // The horizontal-flip handler given the vertical-flip command flips the page top to bottom. The
  // inked top-left quarter moves to the bottom, so (0, 599) turns black.
  view->btFlipHClick(view->command("btFlipV"));
  EXPECT_FALSE(view->command("btSmooth")->isChecked());
  EXPECT_EQ(image().pixel(0, 599), kPageBlack);
}

TEST_F(BookWindowTest, InkColourAppliesAtOnceAndToTheNextLoads) {
  view->OpenPageFile(page(QStringLiteral("000001.pdg")));
  dialogs->queueColour(QColor(255, 0, 0));
  view->SetForegroundColor1Click(nullptr);
  // The panel stores red in the low byte: red 255 gives 0x0000FF, and later (0, 0, 128) gives
  // 0x800000.
  EXPECT_EQ(view->control<ColorPanel>("foreColor")->colorRef(), 0x0000FF);
  EXPECT_EQ(image().pixel(10, 10), qRgb(255, 0, 0));
  view->ToolButton18Click(view->command("ToolButton18"));
  EXPECT_EQ(image().pixel(10, 10), qRgb(255, 0, 0));
  // (300, 10) lies outside the inked quarter, so it shows the white paper.
  EXPECT_EQ(image().pixel(300, 10), kPageWhite);
  // JPEG pages are never recoloured.
  doubleClick(QStringLiteral("cov001.pdg"));
  // Cov001 was filled with (9, 9, 9), and it keeps that dark red instead of taking the ink.
  EXPECT_LT(qRed(image().pixel(10, 10)), 30);

  // Fast mode: smoothing off, black on white, fit width; fine mode keeps colours.
  view->btFullSizeClick(view->command("btZoom"));
  view->FastMode1Click(nullptr);
  EXPECT_FALSE(view->command("btSmooth")->isChecked());
  EXPECT_EQ(view->control<ColorPanel>("foreColor")->colorRef(), 0);
  EXPECT_EQ(view->control<ColorPanel>("bkColor")->colorRef(), 0xFFFFFF);
  EXPECT_TRUE(view->command("btFitWidth")->isChecked());
  dialogs->queueColour(QColor(0, 0, 128));
  view->foreColorClick(view->control<ColorPanel>("foreColor"));
  view->FineMode1Click(nullptr);
  EXPECT_TRUE(view->command("btSmooth")->isChecked());
  EXPECT_EQ(view->control<ColorPanel>("foreColor")->colorRef(), 0x800000);
}

TEST_F(BookWindowTest, ListKeysAreDiscardedAndTheClockShowsTheTime) {
  view->OpenPageFile(page(QStringLiteral("000001.pdg")));
  // A list key with no event is still reported as handled.
  EXPECT_TRUE(view->lsFileListKeyDown(nullptr));
  // One clock tick fills panel 8 with the time.
  view->Timer1Timer(nullptr);
  EXPECT_FALSE(panel(8).isEmpty());
  QImage shot(200, 20, QImage::Format_ARGB32);
  shot.fill(Qt::white);
  QPainter painter(&shot);
  view->sbInfoDrawPanel(painter, 8, shot.rect());
  painter.end();
  // The time is drawn in blue after the clock picture.
  bool blue = false;
  for (int x = 27; x < 200 && !blue; ++x) {
    for (int y = 0; y < 20 && !blue; ++y) {
      const QRgb p = shot.pixel(x, y);
      blue = qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 100;
    }
  }
  EXPECT_TRUE(blue);
}

TEST(CommandLineWindow, OpensTheNamedPageBeforeTheWindowShows) {
  test::ScopedScriptedDialogs dialogs;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("000001.pdg"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(PdgPage(BiLevel(64, 32, [](int x, int) { return x < 3; })));
  file.close();
  // The window is built but never shown, so the page is loaded by the constructor.
  TZelkView view(QStringList{QStringLiteral("zelk-viewer"), path});
  EXPECT_EQ(view.reading().pageInfo().fileName, QStringLiteral("000001.pdg"));
  EXPECT_EQ(view.control<PageView>("scBookPanel")->pageImage().size(), QSize(64, 32));
  ASSERT_NE(SelectedRow(view.control<QTreeWidget>("lsFileList")), nullptr);
  EXPECT_EQ(SelectedRow(view.control<QTreeWidget>("lsFileList"))->text(0),
            QStringLiteral("000001.pdg"));
}

// An image named on the command line lists its folder as an image book and
// shows the image; a comic-book archive opened as a file is a ZIP book.
TEST(CommandLineWindow, AnImageListsItsFolderAsAnImageBookAndACbzOpensAsAZipBook) {
  test::ScopedScriptedDialogs dialogs;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath(QStringLiteral("Scans"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // Writes a solid green PNG of the given size into memory.
  const auto png = [](int width, int height) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(test::Solid(width, height, qRgb(0, 90, 0)).save(&buffer, "PNG"));
    return bytes;
  };
  // Page10 is 48 wide and page2 is 24 wide, so the shown image's width names the page. The list
  // puts page2 first, so names are ordered by number, not character by character.
  for (const auto& [name, width] : {std::pair{"page10.png", 48}, std::pair{"page2.png", 24}}) {
    QFile file(folder + QLatin1Char('/') + QString::fromLatin1(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png(width, 16));
  }
  TZelkView view(
      QStringList{QStringLiteral("zelk-viewer"), folder + QStringLiteral("/page10.png")});
  EXPECT_EQ(view.reading().pageInfo().fileName, QStringLiteral("page10.png"));
  EXPECT_EQ(view.reading().pageInfo().formatName, QStringLiteral("PNG"));
  EXPECT_EQ(view.control<PageView>("scBookPanel")->pageImage().size(), QSize(48, 16));
  auto* list = view.control<QTreeWidget>("lsFileList");
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("page2.png"));
  ASSERT_NE(SelectedRow(list), nullptr);
  EXPECT_EQ(SelectedRow(list)->text(0), QStringLiteral("page10.png"));
  // With no bookinfo.dat, the book takes the folder's name as its title.
  EXPECT_EQ(view.reading().bookInfo().title, QStringLiteral("Scans"));

  const QString cbz = dir.filePath(QStringLiteral("Comic.CBZ"));
  // The upper-case .CBZ extension still opens as a ZIP book, titled by the file's base name.
  test::WriteRawZip(cbz, {{"p1.png", png(8, 8)}});
  view.OpenPageFile(cbz);
  EXPECT_EQ(view.reading().location(), cbz);
  EXPECT_EQ(view.reading().kind(), BookKind::Zip);
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("p1.png"));
  EXPECT_EQ(view.reading().bookInfo().title, QStringLiteral("Comic"));
  EXPECT_TRUE(dialogs->shown().empty());
}

}  // namespace
}  // namespace zelk
