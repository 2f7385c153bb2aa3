// The window with the English translation installed, as main() installs it
// for a non-Chinese locale: menus, hints, status panels and messages read in
// English, and nothing the window shows is left in Chinese.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QTranslator>
#include <QTreeWidget>
#include <memory>

#include "app/find_bar.h"
#include "app/zelk_view.h"
#include "books/zip_book.h"
#include "platform/code_page.h"
#include "platform/language.h"
#include "shaded_book.h"

namespace zelk {
namespace {

bool hasHan(const QString& text) {
  for (QChar c : text)
    if (c.script() == QChar::Script_Han) return true;
  return false;
}

class EnglishWindow : public test::ShadedBookTest {
 protected:
  void SetUp() override {
    ShadedBookTest::SetUp();
    ASSERT_TRUE(installTranslators(*qApp, Language::English));
  }
  // The other tests of this program expect the source texts.
  void TearDown() override {
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
    ShadedBookTest::TearDown();
  }
  static std::unique_ptr<TZelkView> start(const QStringList& arguments) {
    auto view = std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer")} + arguments);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    return view;
  }
};

TEST_F(EnglishWindow, MenusHintsAndStatusPanelsReadInEnglish) {
  writeBook(5);
  auto view = start({pagePath(2)});
  const QList<QAction*> top = view->menuBar()->actions();
  ASSERT_FALSE(top.isEmpty());
  EXPECT_EQ(top.first()->text(), QStringLiteral("&File"));
  EXPECT_EQ(view->command(QStringLiteral("GotoPage1"))->text(), QStringLiteral("Go to Page..."));
  EXPECT_EQ(view->command("btLoadPDG")->toolTip(), QStringLiteral("Open PDG file"));
  EXPECT_EQ(view->control<QTreeWidget>("lsFileList")->headerItem()->text(0),
            QStringLiteral("Page"));
  EXPECT_EQ(view->sbInfoPanel(0)->text(), QStringLiteral("File:000002.pdg"));
  EXPECT_EQ(view->sbInfoPanel(TZelkView::kPageCounterPanel)->text(), QStringLiteral("Page 2/5"));
}

// A key missing from bookinfo.dat is marked by the viewer's own word, which
// follows the language; the book's own texts are shown as they are.
TEST_F(EnglishWindow, TheMarkOfAMissingBookInfoKeyIsTranslated) {
  writeBook(2);
  QFile info(book_ + QStringLiteral("/bookinfo.dat"));
  ASSERT_TRUE(info.open(QIODevice::WriteOnly));
  info.write(CodePage::toGbk(QStringLiteral("[General Information]\r\n书名=论语\r\n")));
  info.close();
  auto view = start({pagePath(1)});
  EXPECT_EQ(view->windowTitle(), QStringLiteral("Zelk Viewer [论语]"));
  EXPECT_EQ(view->sbInfoPanel(2)->text(), QStringLiteral("Author:Unknown"));
}

TEST_F(EnglishWindow, MessagesThroughTheDialogsReadInEnglish) {
  writeBook(5);
  auto view = start({pagePath(2)});
  dialogs_->queueText(QStringLiteral("9"));
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  view->command(QStringLiteral("GotoPage1"))->trigger();
  ASSERT_EQ(dialogs_->shown().size(), 2u);
  EXPECT_EQ(dialogs_->shown()[0].title, QStringLiteral("Go to Page"));
  EXPECT_EQ(dialogs_->shown()[0].text, QStringLiteral("Page number (1-5):"));
  EXPECT_EQ(dialogs_->messages(),
            QStringList{QStringLiteral("Invalid page number. Enter a number from 1 to 5.")});

  // A start with a page that is not there.
  dialogs_->clear();
  const QString missing = dir_.filePath(QStringLiteral("gone.pdg"));
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  auto second = start({missing});
  EXPECT_EQ(dialogs_->messages(),
            QStringList{missing + QStringLiteral("\nThe file does not exist.")});
}

// Where the design itself gives a text in English, the English interface
// shows exactly that text, not a rewording of it.
TEST_F(EnglishWindow, TextsTheDesignGivesInEnglishAreShownAsGiven) {
  const struct {
    const char* context;
    const char* text;
  } texts[] = {
      {"zelk::TZelkView", "Please select book folder"},
      {"zelk::TZelkView", "Input the name for the shortcut"},
      {"zelk::TZelkView", "Image files(*.jpg,*.gif) (*.jpg *.gif)"},
      {"zelk::TZelkView", "Zipped book(*.zip) (*.zip)"},
      {"zelk::TfmCmp", "Zip(*.zip)"},
      {"zelk::TfmCmp", "Overwrite"},
      {"Books", kZipPageMissingText},
      {"Decoder", "zkv decoder"},
      {"Decoder", "unsupported file! (try the green button)"},
      {"PageStatus", "File:%1"},
      {"PageStatus", "Total Page:%1"},
      {"PageStatus", "Author:%1"},
      {"PageStatus", "%1X%2"},
      {"PageStatus", "%1bit"},
      {"PageStatus", "Format:%1"},
      {"PageStatus", "Type:%1"},
      {"PageStatus", "Figures:%1"},
      {"Strokes", "stroke number is incorrect!"},
  };
  for (const auto& t : texts) {
    EXPECT_EQ(QCoreApplication::translate(t.context, t.text), QString::fromUtf8(t.text))
        << t.context;
  }

  // And in the window: the status panels, the bookmark's input box, the
  // folder chooser.
  writeBook(5, {300, 400});
  auto view = start({pagePath(2)});
  EXPECT_EQ(view->sbInfoPanel(1)->text(), QStringLiteral("Total Page:-1"));
  EXPECT_EQ(view->sbInfoPanel(3)->text(), QStringLiteral("300X400"));
  EXPECT_EQ(view->sbInfoPanel(4)->text(), QStringLiteral("24bit"));
  dialogs_->queueText(std::nullopt);
  view->command("btBookmark")->trigger();
  dialogs_->queueText(QString());
  view->command("btLoadBook")->trigger();
  ASSERT_EQ(dialogs_->shown().size(), 2u);
  EXPECT_EQ(dialogs_->shown()[0].title, QStringLiteral("Input the name for the shortcut"));
  EXPECT_EQ(dialogs_->shown()[1].title, QStringLiteral("Please select book folder"));
}

// Every caption, hint and label the window shows has its translation: a text
// left out of the translation system would show up here in Chinese.
TEST_F(EnglishWindow, NothingTheWindowShowsIsLeftInChinese) {
  writeBook(2);
  auto view = start({pagePath(1)});
  QStringList chinese;
  for (QAction* a : view->findChildren<QAction*>()) {
    if (a->menu()) a->menu()->aboutToShow();  // fills the recent books
    for (const QString& t : {a->text(), a->toolTip(), a->statusTip()})
      if (hasHan(t)) chinese << a->objectName() + QStringLiteral(": ") + t;
  }
  for (QMenu* m : view->findChildren<QMenu*>())
    if (hasHan(m->title())) chinese << m->objectName() + QStringLiteral(": ") + m->title();
  for (QWidget* w : view->findChildren<QWidget*>()) {
    if (hasHan(w->toolTip())) chinese << w->objectName() + QStringLiteral(": ") + w->toolTip();
    if (hasHan(w->windowTitle()))
      chinese << w->objectName() + QStringLiteral(": ") + w->windowTitle();
  }
  for (QLabel* l : view->findChildren<QLabel*>())
    if (hasHan(l->text())) chinese << l->objectName() + QStringLiteral(": ") + l->text();
  for (int i = 0; i < view->control<QTreeWidget>("lsFileList")->columnCount(); ++i)
    if (hasHan(view->control<QTreeWidget>("lsFileList")->headerItem()->text(i)))
      chinese << view->control<QTreeWidget>("lsFileList")->headerItem()->text(i);
  EXPECT_TRUE(chinese.isEmpty()) << chinese.join(QLatin1Char('\n')).toStdString();
}

// The find bar counts its hits in English as a reader would say them, one
// match or page alone and more of them; a page name is shown as it stands.
TEST_F(EnglishWindow, TheFindBarCountsMatchesAndPagesInEnglish) {
  FindBar bar;
  bar.findChild<QLineEdit*>(QStringLiteral("edFind"))->setText(QStringLiteral("book"));
  auto* count = bar.findChild<QLabel*>(QStringLiteral("lbFindCount"));
  auto* hits = bar.findChild<QListWidget*>(QStringLiteral("lsFindHits"));
  ASSERT_TRUE(count && hits);
  const struct {
    QList<FindBar::Row> rows;
    QString count;
    QStringList hits;
  } cases[] = {
      {{{"000001.pdg", "a book", 1}},
       "1 match on 1 page",
       {QStringLiteral("000001.pdg (1 match)\na book")}},
      {{{"%2.pdg", "the book", 1}, {"000003.pdg", "books %1", 3}},
       "4 matches on 2 pages",
       {QStringLiteral("%2.pdg (1 match)\nthe book"),
        QStringLiteral("000003.pdg (3 matches)\nbooks %1")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count.toStdString());
    bar.setHits(c.rows);
    EXPECT_EQ(count->text(), c.count);
    QStringList shown;
    for (int i = 0; i < hits->count(); ++i) shown << hits->item(i)->text();
    EXPECT_EQ(shown, c.hits);
  }
}

}  // namespace
}  // namespace zelk
