// Reading comfort in the real window, offscreen: picking up where the reader
// stopped, books from the command line, the page counter, going to a page,
// zoom steps and the window's layout across runs.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <memory>

#include "app/page_list.h"
#include "app/page_thumbnails.h"
#include "app/page_view.h"
#include "app/zelk_view.h"
#include "books/zip_writer.h"
#include "shaded_book.h"

namespace zelk {
namespace {

// The window on a book of shaded pages and, on demand, the same pages
// packed into a ZIP book.
class ReadingComfort : public test::ShadedBookTest {
 protected:
  // Packs pages 1 to `pages` of the shaded book into a ZIP at dir_/name, each under its page name,
  // so the ZIP book lists the same names as the folder book. A writer step that fails is recorded
  // as a test failure, but the path is still returned.
  QString zipBook(int pages, const QString& name = QStringLiteral("packed.zip")) {
    const QString zip = dir_.filePath(name);
    ZipBookWriter writer(zip);
    EXPECT_TRUE(writer.begin());
    for (int i = 1; i <= pages; ++i) EXPECT_TRUE(writer.addFile(pagePath(i), pageName(i)));
    EXPECT_TRUE(writer.finish());
    return zip;
  }
  // Puts a program name first, ahead of the given arguments, as a command line has it, then shows
  // the window and waits until it is exposed. When the returned pointer goes out of scope the
  // window ends, and a later start reads the settings it left.
  static std::unique_ptr<TZelkView> start(const QStringList& arguments = {}) {
    auto view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")} + arguments);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    return view;
  }
  // The file name of the page the reading session shows, which the tests compare with pageName.
  static QString shown(const TZelkView& view) { return view.reading().pageInfo().fileName; }
  // The status bar panel text, for example 第 3/4 页 for page three of four.
  static QString counter(const TZelkView& view) {
    return view.sbInfoPanel(TZelkView::kPageCounterPanel)->text();
  }
};

TEST_F(ReadingComfort, AFolderBookAndAZipBookReopenAtTheirLastPageAfterARestart) {
  writeBook(4);
  const QString zip = zipBook(4);
  {
    // Started on page 1 of the folder book, two Next steps land on page 3; closing the window
    // stores that place.
    auto view = start({pagePath(1)});
    view->command("btNext")->trigger();
    view->command("btNext")->trigger();
    ASSERT_EQ(shown(*view), pageName(3));
    EXPECT_EQ(counter(*view), QStringLiteral("第 3/4 页"));
    view->close();
  }
  {
    // With no arguments the window reopens the last book at its last page and selects that row in
    // the list; the book's folder carries a trailing slash.
    auto view = start();
    EXPECT_EQ(view->reading().location(), book_);
    EXPECT_EQ(shown(*view), pageName(3));
    EXPECT_EQ(view->reading().pageInfo().folder, book_ + QLatin1Char('/'));
    ASSERT_NE(SelectedRow(view->control<QTreeWidget>("lsFileList")), nullptr);
    EXPECT_EQ(SelectedRow(view->control<QTreeWidget>("lsFileList"))->text(0), pageName(3));
    EXPECT_EQ(counter(*view), QStringLiteral("第 3/4 页"));

    // A ZIP book opened by hand starts at its first page, then is read on.
    view->OpenPageFile(zip);
    // A book opened by hand starts at page 1 here, not at a remembered place.
    EXPECT_EQ(view->reading().kind(), BookKind::Zip);
    EXPECT_EQ(shown(*view), pageName(1));
    view->command("btLast")->trigger();
    ASSERT_EQ(shown(*view), pageName(4));
    view->close();
  }
  {
    // The ZIP was read last, so this start resumes it at page 4; its folder is the ZIP path plus a
    // slash.
    auto view = start();
    EXPECT_EQ(view->reading().location(), zip);
    EXPECT_EQ(view->reading().pageInfo().folder, zip + QLatin1Char('/'));
    EXPECT_EQ(shown(*view), pageName(4));
    // Going back to the folder book shows where it was left.
    dialogs_->queueText(book_);
    // The queued text answers the prompt for the book's location.
    view->command("btLoadBook")->trigger();
    EXPECT_EQ(shown(*view), pageName(3));
    EXPECT_EQ(view->reading().pageInfo().folder, book_ + QLatin1Char('/'));
  }
  // No message box was shown anywhere in the three runs.
  EXPECT_TRUE(dialogs_->messages().isEmpty());
}

TEST_F(ReadingComfort, AMissingPageOrBookFallsBackQuietly) {
  writeBook(4);
  {
    auto view = start({pagePath(4)});
    view->close();
  }
  // Page 4 was the remembered page. With it gone, the next start falls back to page 1, and the
  // counter drops to three pages.
  ASSERT_TRUE(QFile::remove(pagePath(4)));
  {
    auto view = start();
    EXPECT_EQ(shown(*view), pageName(1));
    EXPECT_EQ(counter(*view), QStringLiteral("第 1/3 页"));
    view->close();
  }
  // With the whole book gone, the start shows an empty list and no page, and says nothing.
  ASSERT_TRUE(QDir(book_).removeRecursively());
  auto view = start();
  EXPECT_EQ(view->control<QTreeWidget>("lsFileList")->topLevelItemCount(), 0);
  EXPECT_FALSE(view->control<PageView>("scBookPanel")->hasPage());
  EXPECT_TRUE(dialogs_->messages().isEmpty());
}

// Switched off, start and book opening are as they always were, and the
// switch itself is remembered.
TEST_F(ReadingComfort, TheOffSwitchRestoresListingOnlyAndAnEmptyStart) {
  writeBook(3);
  {
    auto view = start({pagePath(2)});
    // Remembering is on by default, and triggering the action toggles it.
    ASSERT_TRUE(view->command("RememberPlace1")->isChecked());
    view->command("RememberPlace1")->trigger();
    EXPECT_FALSE(view->command("RememberPlace1")->isChecked());
    view->close();
  }
  auto view = start();
  EXPECT_FALSE(view->command("RememberPlace1")->isChecked());
  // With remembering off, a start without arguments lists nothing.
  EXPECT_EQ(view->control<QTreeWidget>("lsFileList")->topLevelItemCount(), 0);
  dialogs_->queueText(book_);
  view->command("btLoadBook")->trigger();
  EXPECT_EQ(view->control<QTreeWidget>("lsFileList")->topLevelItemCount(), 3);
  // Loading a book with remembering off lists its pages but selects and shows none.
  EXPECT_EQ(SelectedRow(view->control<QTreeWidget>("lsFileList")), nullptr);
  EXPECT_FALSE(view->control<PageView>("scBookPanel")->hasPage());
  view->control<QMenu>("RecentBooks1")->popup(QPoint(0, 0));  // fills it
  // With remembering off, the filled menu holds a single item, and that item is disabled.
  ASSERT_EQ(view->control<QMenu>("RecentBooks1")->actions().size(), 1);
  EXPECT_FALSE(view->control<QMenu>("RecentBooks1")->actions().first()->isEnabled());
  view->control<QMenu>("RecentBooks1")->hide();
}

TEST_F(ReadingComfort, RecentBooksListTheLastBooksReadByTitleAndOpenThem) {
  writeBook(2);
  const QString zip = zipBook(2, QStringLiteral("another.zip"));
  // A bookinfo.dat in the book folder carries a title entry, which the recent-books menu then uses
  // as the label.
  QFile info(book_ + QStringLiteral("/bookinfo.dat"));
  ASSERT_TRUE(info.open(QIODevice::WriteOnly));
  info.write("[General Information]\r\n\xca\xe9\xc3\xfb=A&B\r\n");  // 书名 in code page 936
  info.close();
  auto view = start({pagePath(2)});
  view->OpenPageFile(zip);
  view->control<QMenu>("RecentBooks1")->popup(QPoint(0, 0));
  const QList<QAction*> items = view->control<QMenu>("RecentBooks1")->actions();
  view->control<QMenu>("RecentBooks1")->hide();
  // The ZIP opened last is listed first, so items[1] is the folder book.
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), QStringLiteral("another.zip"));  // no title: the file's name
  // Qt reads a single & in action text as a mnemonic marker, so the title's ampersand is doubled
  // to show as itself.
  EXPECT_EQ(items[1]->text(), QStringLiteral("A&&B"));
  EXPECT_EQ(items[1]->toolTip(), book_);
  items[1]->trigger();
  EXPECT_EQ(view->reading().location(), book_);
  EXPECT_EQ(shown(*view), pageName(2));
}

TEST_F(ReadingComfort, ABookFolderOrAZipBookOnTheCommandLineOpensAsABook) {
  writeBook(3);
  const QString zip = zipBook(3, QStringLiteral("packed book.dat"));  // a ZIP by its content
  const struct {
    QString argument;
    QString location;
    BookKind kind;
  } cases[] = {
      {book_, book_, BookKind::Folder},
      {book_ + QLatin1Char('/'), book_, BookKind::Folder},
      {QLatin1Char('"') + zip + QLatin1Char('"'), zip, BookKind::Zip},
  };
  // Settings are cleared before each case so that no remembered place overrides the argument;
  // every case is expected to open at page 1. The cases check that a trailing slash is dropped and
  // surrounding quotes are stripped from the location.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument.toStdString());
    clearSettings();
    auto view = start({c.argument});
    EXPECT_EQ(view->reading().location(), c.location);
    EXPECT_EQ(view->reading().kind(), c.kind);
    EXPECT_EQ(view->control<QTreeWidget>("lsFileList")->topLevelItemCount(), 3);
    EXPECT_EQ(shown(*view), pageName(1));
  }
  EXPECT_TRUE(dialogs_->messages().isEmpty());
}

TEST_F(ReadingComfort, GoToPageTakesANumberInRangeAndExplainsAnythingElse) {
  writeBook(5);
  auto view = start({pagePath(2)});
  QAction* goTo = view->findChild<QAction*>(QStringLiteral("GotoPage1"));
  ASSERT_NE(goTo, nullptr);
  EXPECT_EQ(goTo->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));

  // Surrounding spaces are accepted: " 4 " goes to page 4.
  dialogs_->queueText(QStringLiteral(" 4 "));
  goTo->trigger();
  ASSERT_EQ(dialogs_->shown().size(), 1u);
  EXPECT_EQ(dialogs_->shown()[0].title, QStringLiteral("转到页"));
  EXPECT_EQ(dialogs_->shown()[0].text, QStringLiteral("页码 (1-5):"));
  // The prompt is prefilled with the current page number, 2, and the range in its label comes from
  // the book's 5 pages.
  EXPECT_EQ(dialogs_->shown()[0].initial, QStringLiteral("2"));
  EXPECT_EQ(shown(*view), pageName(4));
  EXPECT_EQ(counter(*view), QStringLiteral("第 4/5 页"));

  // Zero, one past the end, letters, empty text and a fraction each raise the one message and
  // leave page 4 shown; the queued answer dismisses that message.
  for (const char* bad : {"0", "6", "abc", "", "2.5"}) {
    dialogs_->clear();
    dialogs_->queueText(QString::fromLatin1(bad));
    dialogs_->queueAnswer(Dialogs::Answer::Ok);
    goTo->trigger();
    EXPECT_EQ(dialogs_->messages(),
              QStringList{QStringLiteral("无效的页码，请输入1到5之间的数字。")})
        << bad;
    EXPECT_EQ(shown(*view), pageName(4));
  }
  dialogs_->clear();
  // An empty optional answers the prompt without text, as a cancel would: the page stays, and no
  // message follows.
  dialogs_->queueText(std::nullopt);
  goTo->trigger();
  EXPECT_EQ(shown(*view), pageName(4));
  EXPECT_TRUE(dialogs_->messages().isEmpty());
}

TEST_F(ReadingComfort, ZoomKeysAndCtrlWheelStepTheZoomBarAndPlainWheelScrolls) {
  // Pages 3000 wide are wider than the view, so fit width starts below full size and zooming in
  // has room to grow.
  writeBook(2, {3000, 4000});  // wider than the view: fitting the width shrinks it
  auto view = start({pagePath(1)});
  const int before = view->control<PageView>("scBookPanel")->zoomBarBlueWidth();
  QAction* zoomIn = view->findChild<QAction*>(QStringLiteral("ZoomIn1"));
  QAction* zoomOut = view->findChild<QAction*>(QStringLiteral("ZoomOut1"));
  ASSERT_TRUE(zoomIn && zoomOut);
  EXPECT_EQ(zoomIn->shortcut(), QKeySequence(QStringLiteral("Ctrl+=")));
  EXPECT_EQ(zoomOut->shortcut(), QKeySequence(QStringLiteral("Ctrl+-")));

  // A zoom step leaves fit width for the zoom mode, as the checked buttons show.
  zoomIn->trigger();
  const int larger = view->control<PageView>("scBookPanel")->zoomBarBlueWidth();
  EXPECT_GT(larger, before);
  EXPECT_TRUE(view->command("btZoom")->isChecked());
  EXPECT_FALSE(view->command("btFitWidth")->isChecked());
  zoomOut->trigger();
  EXPECT_LT(view->control<PageView>("scBookPanel")->zoomBarBlueWidth(), larger);

  // Ctrl+wheel over the page zooms; the plain wheel there scrolls.
  QWidget* page = view->control<PageView>("scBookPanel")->viewport();
  const QPoint at = page->rect().center();
  // The event goes to whatever widget lies under the page's centre, not to the viewport itself, so
  // a child on top of it receives it first.
  const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(at, page->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(QApplication::widgetAt(page->mapToGlobal(at)), &event);
  };
  const int atZoom = view->control<PageView>("scBookPanel")->zoomBarBlueWidth();
  // One notch up zooms in; two notches down end below where the first notch started.
  wheel(120, Qt::ControlModifier);
  EXPECT_GT(view->control<PageView>("scBookPanel")->zoomBarBlueWidth(), atZoom);
  wheel(-120, Qt::ControlModifier);
  wheel(-120, Qt::ControlModifier);
  EXPECT_LT(view->control<PageView>("scBookPanel")->zoomBarBlueWidth(), atZoom);
  const int zoomNow = view->control<PageView>("scBookPanel")->zoomBarBlueWidth();
  const int scrolled = view->control<PageView>("scBookPanel")->verticalScrollBar()->value();
  view->setProperty("tag", 1);  // the pointer is over the page image
  // Without Ctrl, the wheel leaves the zoom as it is and moves the vertical scroll position down.
  wheel(-120, Qt::NoModifier);
  EXPECT_EQ(view->control<PageView>("scBookPanel")->zoomBarBlueWidth(), zoomNow);
  EXPECT_GT(view->control<PageView>("scBookPanel")->verticalScrollBar()->value(), scrolled);
}

TEST_F(ReadingComfort, TheWindowsLayoutComesBackFromTheSecondStartOnAndStaysOnAScreen) {
  {
    auto view = start();
    // The first start: the design's size, widened for the bars as far as the
    // screen allows.
    EXPECT_GE(view->width(), 732);
    // The first width depends on the screen, so only bounds are checked; the height is fixed at
    // 542.
    EXPECT_LE(view->width(), view->screen()->availableGeometry().width());
    EXPECT_EQ(view->height(), 542);
    view->resize(900, 650);
    view->control<QSplitter>("Splitter1")->setSizes({200, 700});
    view->close();
  }
  {
    auto view = start();
    EXPECT_EQ(view->size(), QSize(900, 650));
    EXPECT_EQ(view->control<QSplitter>("Splitter1")->sizes().value(0), 200);
    // Closed on a screen that is gone now.
    view->move(-20000, -20000);
    view->close();
  }
  auto view = start();
  bool onAScreen = false;
  // The window counts as on a screen when its frame touches the available area of any screen.
  for (const QScreen* screen : QGuiApplication::screens())
    onAScreen = onAScreen || screen->availableGeometry().intersects(view->frameGeometry());
  EXPECT_TRUE(onAScreen) << view->frameGeometry().x() << "," << view->frameGeometry().y();
}

// The window's own settings as the file stores them: the page cache's size
// (written out when missing, so that it can be found; a value that is not a
// number counts as the default) and the page list's mode, kept across runs.
TEST_F(ReadingComfort, TheCacheSizeAndThePageListModeAreStoredUnderTheirKeys) {
  writeBook(3);
  const struct {
    const char* name;
    QVariant stored;  // invalid: no value in the file
    bool neighbourCached;
    const char* storedAfter;
  } cases[] = {
      {"no value", QVariant(), true, "64"},
      {"not a number", QStringLiteral("lots"), true, "lots"},
      {"none kept", 0, false, "0"},
  };
  // The stored value is written only when the case has one. An unset key is written back as 64.
  // Text that is not a number stays in the file but acts as the default, so the neighbour is still
  // cached. Zero keeps nothing, so page 2 is not cached.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearSettings();
    if (c.stored.isValid())
      QSettings(RegsConfigure::kOrganization, RegsConfigure::kApplication)
          .setValue(QStringLiteral("Pages/CacheMB"), c.stored);
    auto view = start({pagePath(1)});
    // Waiting for the prefetch first keeps the isCached check from running before the neighbouring
    // page has been read.
    view->reading().session().waitForPrefetch();
    EXPECT_EQ(view->reading().session().isCached(pagePath(2)), c.neighbourCached);
    EXPECT_EQ(QSettings(RegsConfigure::kOrganization, RegsConfigure::kApplication)
                  .value(QStringLiteral("Pages/CacheMB"))
                  .toString(),
              QString::fromLatin1(c.storedAfter));
  }

  // The thumbnail mode starts off on a clean start; once toggled, it is stored under
  // PageList/Thumbnails and comes back checked and on at the next start.
  clearSettings();
  {
    auto view = start();
    EXPECT_FALSE(view->command("Thumbnails1")->isChecked());
    view->command("Thumbnails1")->trigger();
    view->close();
  }
  EXPECT_EQ(QSettings(RegsConfigure::kOrganization, RegsConfigure::kApplication)
                .value(QStringLiteral("PageList/Thumbnails"))
                .toBool(),
            true);
  auto view = start();
  EXPECT_TRUE(view->command("Thumbnails1")->isChecked());
  EXPECT_TRUE(view->pageThumbnails()->isOn());
}

}  // namespace
}  // namespace zelk
