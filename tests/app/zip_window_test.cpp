// ZIP books in the main window, driven offscreen.

#include <gtest/gtest.h>
#include <zip.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/compress_book.h"
#include "app/page_list.h"
#include "app/page_view.h"
#include "app/zelk_view.h"
#include "platform/code_page.h"
#include "platform/errors.h"
#include "testkit/page_fixtures.h"
#include "testkit/scripted_dialogs.h"

namespace zelk {
namespace {

using test::BiLevel;
using test::PdgPage;

// Fixture that shows a real main window per test, with files in a temporary folder and dialogs
// answered from a script. Members are destroyed in reverse order, so the view goes first while the
// folder and the scripted dialogs still exist.
class ZipWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")});
    view->resize(900, 700);
    view->show();
    // Waiting for exposure makes the later mouse double clicks land on a mapped viewport; without
    // it the clicks could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }

  // A page whose width tells which entry was shown.
  static QByteArray Page(int width) {
    // Only the width is checked by the tests, so each entry gets a distinct width; the stripes
    // (every third column set) just keep the image non-empty.
    return PdgPage(BiLevel(width, 50, [](int x, int) { return x % 3 == 0; }));
  }

  // Writes an archive with raw (code page 936 unless `utf8`) entry names.
  QString writeZip(const QString& name,
                   const std::vector<std::pair<QByteArray, QByteArray>>& entries) {
    const QString path = dir.filePath(name);
    int code = 0;
    // ZIP_TRUNCATE lets a test overwrite an existing archive at the same path, as the third test
    // does with good.zip.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    EXPECT_NE(za, nullptr);
    for (const auto& [entryName, data] : entries) {
      if (entryName.endsWith('/')) {
        // A trailing slash marks a folder entry; zip_dir_add gets the name without it and stores
        // no data.
        zip_dir_add(za, entryName.chopped(1).constData(), ZIP_FL_ENC_CP437);
        continue;
      }
      zip_source_t* src =
          zip_source_buffer(za, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
      // Names go in as the given bytes; with ZIP_FL_ENC_CP437 no UTF-8 flag is set, so GBK names
      // from CodePage::toGbk stay raw.
      zip_file_add(za, entryName.constData(), src, ZIP_FL_ENC_CP437);
    }
    EXPECT_EQ(zip_close(za), 0);
    return path;
  }

  QStringList captions() const {
    QStringList c;
    for (int i = 0; i < view->control<QTreeWidget>("lsFileList")->topLevelItemCount(); ++i)
      c << view->control<QTreeWidget>("lsFileList")->topLevelItem(i)->text(0);
    return c;
  }
  // Clearing first leaves exactly one selected row; the click point is the row centre in viewport
  // coordinates, which is what visualItemRect returns.
  void doubleClickRow(int index) {
    QTreeWidgetItem* item = view->control<QTreeWidget>("lsFileList")->topLevelItem(index);
    ASSERT_NE(item, nullptr);
    view->control<QTreeWidget>("lsFileList")->clearSelection();
    item->setSelected(true);
    QTest::mouseDClick(view->control<QTreeWidget>("lsFileList")->viewport(), Qt::LeftButton, {},
                       view->control<QTreeWidget>("lsFileList")->visualItemRect(item).center());
  }

  test::ScopedScriptedDialogs dialogs;
  QTemporaryDir dir;
  std::unique_ptr<TZelkView> view;
};

// Entries: a folder named like a page, pages in two folders sharing the bare name 000002.pdg, a
// root page and a GBK-named page in a folder; only the four files become rows.
TEST_F(ZipWindowTest, PagesInFoldersListByBareNameAndRowsOfOneNameShowTheirOwnEntries) {
  const QByteArray cover = CodePage::toGbk(QStringLiteral("目录/封面.pdg"));
  const QString zip = writeZip(QStringLiteral("book.zip"), {{"dir.pdg/", {}},
                                                            {"book/000002.pdg", Page(120)},
                                                            {"000001.pdg", Page(110)},
                                                            {"other/000002.pdg", Page(130)},
                                                            {cover, Page(140)}});
  view->command("RememberPlace1")->trigger();  // off: opening a book only lists it
  // The next file dialog returns this path as if the user picked it.
  dialogs->queueText(zip);
  view->btOpenZipClick(view->command("btOpenZip"));
  ASSERT_EQ(dialogs->shown().size(), 1u);
  // The three of old first, then image pages, comic-book archives and TIFF files.
  const QStringList filters = dialogs->shown()[0].filters;
  // Six filters; the fourth one is left unchecked.
  ASSERT_EQ(filters.size(), 6);
  EXPECT_EQ(
      filters.mid(0, 3),
      (QStringList{QStringLiteral("压缩图书(*.zip) (*.zip)"), QStringLiteral("PDG文件 (*.pdg)"),
                   QStringLiteral("图像文件(*.jpg,*.gif) (*.jpg *.gif)")}));
  EXPECT_EQ(filters.mid(4), (QStringList{QStringLiteral("漫画书 (*.cbz)"),
                                         QStringLiteral("TIFF文件 (*.tif *.tiff)")}));
  // Rows show names without folders, so rows 1 and 2 both read 000002.pdg.
  EXPECT_EQ(captions(),
            (QStringList{"000001.pdg", "000002.pdg", "000002.pdg", QStringLiteral("封面.pdg")}));
  EXPECT_EQ(view->reading().kind(), BookKind::Zip);
  EXPECT_EQ(view->reading().location(), zip);
  EXPECT_EQ(SelectedRow(view->control<QTreeWidget>("lsFileList")),
            nullptr);  // listing shows no page
  EXPECT_TRUE(view->control<PageView>("scBookPanel")->pageImage().isNull());

  // The second row of a name first: it shows, and is marked, as its own page.
  const struct {
    int row;
    int width;
  } shows[] = {{0, 110}, {2, 130}, {1, 120}, {3, 140}};
  for (const auto& s : shows) {
    doubleClickRow(s.row);
    EXPECT_EQ(view->control<PageView>("scBookPanel")->pageImage().width(), s.width)
        << "row " << s.row;
    EXPECT_NE(RowStateOf(view->control<QTreeWidget>("lsFileList")->topLevelItem(s.row)), kRowListed)
        << "row " << s.row;
  }
  EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(ZipWindowTest, SameZipDoesNothingDifferentlyCasedPathListsAgainUpperCaseExtensionIsAPage) {
  const QString zip = writeZip(QStringLiteral("Book.zip"), {{"000001.pdg", Page(110)}});
  // The copy differs only in case; on a case-sensitive file system it is a second, distinct
  // archive.
  QFile::copy(zip, dir.filePath(QStringLiteral("book.zip")));
  view->command("RememberPlace1")->trigger();  // off: opening a book only lists it
  view->OpenPageFile(zip);
  doubleClickRow(0);
  EXPECT_EQ(RowStateOf(view->control<QTreeWidget>("lsFileList")->topLevelItem(0)), kRowShown);
  view->OpenPageFile(zip);  // already listed: rows keep their state
  EXPECT_EQ(RowStateOf(view->control<QTreeWidget>("lsFileList")->topLevelItem(0)), kRowShown);
  view->OpenPageFile(dir.filePath(QStringLiteral("book.zip")));
  // The differently cased path counts as a new book, so the list is rebuilt and the row is back to
  // listed.
  EXPECT_EQ(RowStateOf(view->control<QTreeWidget>("lsFileList")->topLevelItem(0)), kRowListed);
  EXPECT_EQ(view->reading().location(), dir.filePath(QStringLiteral("book.zip")));

  // Book.ZIP is no ZIP book to the open command: its folder is listed and the
  // file itself goes to the page loader, which shows an empty page.
  QFile::copy(zip, dir.filePath(QStringLiteral("Other.ZIP")));
  view->OpenPageFile(dir.filePath(QStringLiteral("Other.ZIP")));
  // The book becomes the file's folder and the ZIP file is the current page.
  EXPECT_EQ(view->reading().kind(), BookKind::Folder);
  EXPECT_EQ(view->reading().location(), dir.path());
  EXPECT_EQ(view->reading().pageInfo().fileName, QStringLiteral("Other.ZIP"));
  EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(ZipWindowTest, MissingTruncatedAndPageLessArchivesReportAndKeepTheViewerUsable) {
  const QString good = writeZip(QStringLiteral("good.zip"), {{"000001.pdg", Page(110)}});
  view->OpenPageFile(good);
  doubleClickRow(0);

  // The Ok answer closes the missing-file message box that the next call raises.
  dialogs->queueAnswer(Dialogs::Answer::Ok);
  view->OpenPageFile(dir.filePath(QStringLiteral("gone.zip")));
  EXPECT_EQ(dialogs->messages().last(),
            dir.filePath(QStringLiteral("gone.zip")) + QStringLiteral(" 不存在!"));

  const QString cut =
      writeZip(QStringLiteral("cut.zip"), {{"000001.pdg", Page(300)}, {"000002.pdg", Page(300)}});
  QFile f(cut);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // Dropping the last 40 bytes cuts off the archive's tail, where the central directory and its
  // end record lie, so opening throws Error.
  f.resize(f.size() - 40);
  f.close();
  EXPECT_THROW(view->OpenPageFile(cut), Error);
  EXPECT_EQ(view->reading().location(), good);  // the listed book stays
  EXPECT_EQ(captions(), QStringList{"000001.pdg"});

  // A row whose entry went missing gives the long message and keeps the page.
  writeZip(QStringLiteral("good.zip"), {{"other.pdg", Page(90)}});
  dialogs->queueAnswer(Dialogs::Answer::Ok);
  view->ToolButton18Click(nullptr);
  EXPECT_TRUE(dialogs->messages().last().startsWith(
      QStringLiteral("The zip file might be created by WinZip")));
  // The page shown before, width 110, is still displayed after the failure.
  EXPECT_EQ(view->control<PageView>("scBookPanel")->pageImage().width(), 110);
}

TEST_F(ZipWindowTest, CompressedBookReopensWithTheSamePagesAndZipCommandsWaitForACompression) {
  const QString folder = dir.filePath(QStringLiteral("Book"));
  ASSERT_TRUE(QDir().mkpath(folder));
  for (int i = 1; i <= 3; ++i) {
    // Pages 000001 to 000003 get widths 101, 102 and 103.
    QFile p(folder + QStringLiteral("/00000%1.pdg").arg(i));
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write(Page(100 + i));
  }
  const QString other = writeZip(QStringLiteral("other.zip"), {{"000009.pdg", Page(99)}});
  view->ListBookFolder(folder);
  const QString zip = dir.filePath(QStringLiteral("Book.zip"));
  // The save path that the compression dialog returns.
  dialogs->queueText(zip);
  dialogs->queueAnswer(Dialogs::Answer::Ok);  // the refusal below
  // The timer fires only once the event loop runs, which happens while btCompressClick is still
  // compressing; the open attempt then meets the busy state and is refused.
  QTimer::singleShot(0, [&] { view->OpenPageFile(other); });
  view->btCompressClick(view->command("btCompress"));
  EXPECT_EQ(dialogs->messages(), QStringList{QString::fromUtf8(kCompressionBusyText)});
  // The refused open leaves the folder book in place.
  EXPECT_EQ(view->reading().location(), folder);

  view->OpenPageFile(zip);
  EXPECT_EQ(captions(), (QStringList{"000001.pdg", "000002.pdg", "000003.pdg"}));
  doubleClickRow(2);
  // Row 2 of the rebuilt archive shows 000003.pdg, width 103, so the pages survived compression.
  EXPECT_EQ(view->control<PageView>("scBookPanel")->pageImage().width(), 103);

  // Compressing a ZIP book is refused.
  dialogs->queueAnswer(Dialogs::Answer::Ok);
  view->btCompressClick(view->command("btCompress"));
  EXPECT_EQ(dialogs->messages().last(), QStringLiteral("当前图书为压缩格式!"));
}

}  // namespace
}  // namespace zelk
