/*
 * Tests PageListView, which keeps a QTreeWidget in step with a ReadingModel. The fixture opens
 * folder books built from the given page names in a temporary directory, and writes page files
 * only where the type scan needs them. The tests check that rows follow the opened book and the
 * loaded page's state, that selection passes both ways between the list and the model's current
 * index, and that the type column keeps showing the first scan.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/page_list.h"
#include "reading/reading_model.h"

namespace zelk {
namespace {

// The page list as a view of a reading model.
class PageListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.setColumnCount(2);
    // Extended selection lets a test select several rows at once, as the selection test does.
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    ASSERT_TRUE(dir.isValid());
  }
  void open(const QStringList& pages) {
    std::vector<ListedPage> listed;
    // Only names are listed, so a page need not exist on disk to get a row.
    for (const QString& name : pages) listed.push_back({name});
    model.openBook(MakeListedBook(BookKind::Folder, dir.path(), UnknownBookInfo(dir.path()),
                                  std::move(listed)));
  }
  void write(const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QStringList rowTexts(int column) const {
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i) texts << list.topLevelItem(i)->text(column);
    return texts;
  }
  int selectedCount() const { return static_cast<int>(list.selectedItems().size()); }

  QTemporaryDir dir;
  QTreeWidget list;
  ReadingModel model;
  // Declared after list and model, so the view is built after them and destroyed before them.
  PageListView view{&list, &model};
};

TEST_F(PageListTest, RowsFollowTheBookInOrderWithTheirStates) {
  open({"a.pdg", "b.pdg"});
  EXPECT_EQ(rowTexts(0), (QStringList{"a.pdg", "b.pdg"}));
  EXPECT_EQ(RowStateOf(list.topLevelItem(0)), kRowListed);
  EXPECT_FALSE(list.topLevelItem(0)->icon(0).isNull());
  EXPECT_EQ(SelectedRow(&list), nullptr);

  // The folder with its trailing slash and the file name pick row 1; one figure gives the
  // shown-with-figures state.
  model.pageInfo().folder = dir.path() + QLatin1Char('/');
  model.pageInfo().fileName = QStringLiteral("b.pdg");
  model.pageInfo().figureCount = 1;
  model.pageLoaded();
  EXPECT_EQ(RowStateOf(list.topLevelItem(1)), kRowShownWithFigures);
  EXPECT_EQ(list.topLevelItem(1)->icon(0).cacheKey(),
            RowStateImage(kRowShownWithFigures).cacheKey());
  EXPECT_EQ(RowStateOf(list.topLevelItem(0)), kRowListed);

  // Another book: its rows, every one listed.
  open({"c.pdg", "b.pdg", "d.pdg"});
  EXPECT_EQ(rowTexts(0), (QStringList{"c.pdg", "b.pdg", "d.pdg"}));
  EXPECT_EQ(RowStateOf(list.topLevelItem(1)), kRowListed);
  model.closeBook();
  EXPECT_EQ(list.topLevelItemCount(), 0);
}

TEST_F(PageListTest, TheModelsSelectionIsTheOneSelectedRowAndTheReadersPickGoesBack) {
  open({"a.pdg", "B.pdg", "b.pdg", "c.pdg"});
  // The reader selects two rows: the model takes the first from the top.
  list.topLevelItem(3)->setSelected(true);
  EXPECT_EQ(model.current(), 3);
  list.topLevelItem(0)->setSelected(true);
  EXPECT_EQ(model.current(), 0);

  // Selecting by name leaves that row alone selected, and current.
  model.selectByName(dir.filePath(QStringLiteral("b.pdg")));
  EXPECT_EQ(SelectedRow(&list), list.topLevelItem(2));
  EXPECT_EQ(selectedCount(), 1);
  EXPECT_EQ(list.currentItem(), list.topLevelItem(2));
  model.selectByName(QStringLiteral("/elsewhere/x.pdg"));
  EXPECT_EQ(SelectedRow(&list), nullptr);

  // A turn selects its row alone; past the end, none.
  list.topLevelItem(1)->setSelected(true);
  list.topLevelItem(3)->setSelected(true);
  ASSERT_EQ(model.current(), 1);
  // The model's current is row 1 although rows 1 and 3 are selected; turning to the last page
  // leaves row 3 selected alone.
  model.turn(kTurnLast);
  EXPECT_EQ(SelectedRow(&list), list.topLevelItem(3));
  EXPECT_EQ(selectedCount(), 1);
  model.turn(kTurnNext);
  EXPECT_EQ(selectedCount(), 0);
  EXPECT_EQ(model.current(), -1);

  list.topLevelItem(2)->setSelected(true);
  list.clearSelection();
  EXPECT_EQ(model.current(), -1);
}

TEST_F(PageListTest, TheTypeColumnShowsTheFirstScan) {
  // Byte 15 holds the type code: 0x1a shows as "1AH", while the 15-byte file is too short to hold
  // it and the missing file gives empty text too.
  QByteArray page(20, '\0');
  page[15] = '\x1a';
  write(QStringLiteral("a.pdg"), page);
  write(QStringLiteral("short.pdg"), QByteArray(15, 'x'));
  open({"a.pdg", "short.pdg", "missing.pdg"});
  model.scanTypeCodes();
  EXPECT_EQ(rowTexts(1), (QStringList{"1AH", "", ""}));
  page[15] = '\x02';
  write(QStringLiteral("a.pdg"), page);
  model.scanTypeCodes();
  // The column keeps showing the first scan.
  EXPECT_EQ(rowTexts(1), (QStringList{"1AH", "", ""}));
  // The model keeps every scan's text in order, first scan first.
  EXPECT_EQ(model.typeTexts(0), (QStringList{"1AH", "02H"}));
}

}  // namespace
}  // namespace zelk
