#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/page_list.h"

namespace zelk {
namespace {

class PageListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.setColumnCount(2);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    ASSERT_TRUE(dir.isValid());
    SetListBook(&list, dir.path(), BookKind::Folder);
  }
  void write(const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QTemporaryDir dir;
  QTreeWidget list;
};

TEST_F(PageListTest, FillsRowsInOrderWithTheListedState) {
  FillPageList(&list, {"a.pdg", "b.pdg"});
  ASSERT_EQ(list.topLevelItemCount(), 2);
  EXPECT_EQ(list.topLevelItem(1)->text(0), QStringLiteral("b.pdg"));
  EXPECT_EQ(RowStateOf(list.topLevelItem(0)), kRowListed);
  EXPECT_FALSE(list.topLevelItem(0)->icon(0).isNull());
  EXPECT_EQ(SelectedRow(&list), nullptr);
  SetRowState(list.topLevelItem(0), kRowShownWithFigures);
  FillPageList(&list, {"c.pdg"});
  EXPECT_EQ(RowStateOf(list.topLevelItem(0)), kRowListed);
}

TEST_F(PageListTest, SelectPageRowTakesTheExactNameOrSelectsNothing) {
  FillPageList(&list, {"a.pdg", "B.pdg", "b.pdg", "c.pdg"});
  list.topLevelItem(0)->setSelected(true);
  list.topLevelItem(3)->setSelected(true);
  SelectPageRow(&list, dir.filePath(QStringLiteral("b.pdg")));
  EXPECT_EQ(SelectedRow(&list), list.topLevelItem(2));
  EXPECT_EQ(list.selectedItems().size(), 1);
  EXPECT_EQ(RowPath(&list, SelectedRow(&list), QStringLiteral("/")),
            dir.filePath(QStringLiteral("b.pdg")));
  SelectPageRow(&list, QStringLiteral("/elsewhere/x.pdg"));
  EXPECT_EQ(SelectedRow(&list), nullptr);

  const QString folder = dir.path() + QLatin1Char('/');
  const QString slash = QStringLiteral("/");
  EXPECT_EQ(FindPageRow(&list, folder, QStringLiteral("b.pdg"), slash), list.topLevelItem(2));
  EXPECT_EQ(FindPageRow(&list, folder, QStringLiteral("x.pdg"), slash), nullptr);
  EXPECT_EQ(FindPageRow(&list, QStringLiteral("/other/"), QStringLiteral("b.pdg"), slash), nullptr);
}

TEST_F(PageListTest, TypeScanAddsASubItemPerScanAndSkipsUnreadableRows) {
  QByteArray page(20, '\0');
  page[15] = '\x1a';
  write(QStringLiteral("a.pdg"), page);
  write(QStringLiteral("short.pdg"), QByteArray(15, 'x'));
  FillPageList(&list, {"a.pdg", "short.pdg", "missing.pdg"});
  ScanFileTypes(&list, QStringLiteral("/"));
  EXPECT_EQ(list.topLevelItem(0)->text(1), QStringLiteral("1AH"));
  EXPECT_EQ(list.topLevelItem(1)->text(1), QString());
  EXPECT_EQ(list.topLevelItem(2)->text(1), QString());
  page[15] = '\x02';
  write(QStringLiteral("a.pdg"), page);
  ScanFileTypes(&list, QStringLiteral("/"));
  // The column keeps showing the first scan.
  EXPECT_EQ(list.topLevelItem(0)->text(1), QStringLiteral("1AH"));
  EXPECT_EQ(RowTypeTexts(list.topLevelItem(0)), (QStringList{"1AH", "02H"}));
  EXPECT_TRUE(RowTypeTexts(list.topLevelItem(1)).isEmpty());
  // ZIP rows name entries inside the archive, not files: nothing to read.
  SetListBook(&list, dir.path(), BookKind::Zip);
  FillPageList(&list, {"a.pdg"});
  ScanFileTypes(&list, QStringLiteral("/"));
  EXPECT_EQ(list.topLevelItem(0)->text(1), QString());
}

}  // namespace
}  // namespace zelk
