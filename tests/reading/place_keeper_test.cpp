// The reading places without a window: a reading model with a listed book,
// the page record set as a load leaves it, and the settings file of the
// tests' own home.

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "platform/configure_settings.h"
#include "reading/place_keeper.h"
#include "reading/reading_model.h"
#include "reading_fixtures.h"
#include "testkit/file_writes.h"

namespace zelk {
namespace {

QSettings Stored() {
  return QSettings(RegsConfigure::kOrganization, RegsConfigure::kApplication);
}

class PlaceKeeperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Stored().clear();
    ASSERT_TRUE(dir_.isValid());
    book_ = dir_.filePath(QStringLiteral("book"));
    ASSERT_TRUE(QDir().mkpath(book_));
    // The page shower stands for the window: the page selected is loaded.
    model_.setPageShower([this](bool) { show(model_.current()); });
  }
  void TearDown() override { Stored().clear(); }

  void open(const QString& location, BookKind kind, int pages,
            const QString& title = QStringLiteral("A Book")) {
    model_.openBook(test::ListedBook(kind, location, test::PageNames(pages), title));
  }
  // The page record as loading page `index` of the open book leaves it.
  void show(int index) {
    model_.pageInfo().folder = model_.location() + QLatin1Char('/');
    model_.pageInfo().fileName = model_.pageNames().value(index);
    model_.pageLoaded();
    keeper_.rememberShownPage();
  }
  QString storedPage(int book) const {
    return Stored().value(QStringLiteral("Reading/Books/%1/page").arg(book)).toString();
  }

  QTemporaryDir dir_;
  QString book_;
  ReadingModel model_;
  PlaceKeeper keeper_{model_};
};

TEST_F(PlaceKeeperTest, AShownPageIsItsBooksPlaceAndTheBookOpensThereAgain) {
  open(book_, BookKind::Folder, 5);
  EXPECT_EQ(keeper_.startPage(), 0);  // nothing remembered: the first page
  model_.goTo(3);
  ASSERT_NE(keeper_.places().find(book_, BookKind::Folder), nullptr);
  EXPECT_EQ(keeper_.places().find(book_, BookKind::Folder)->page, test::PageNames(5)[3]);
  EXPECT_EQ(keeper_.places().find(book_, BookKind::Folder)->title, QStringLiteral("A Book"));
  EXPECT_EQ(keeper_.startPage(), 3);

  // The book lost that page: it opens at its first.
  open(book_, BookKind::Folder, 2);
  EXPECT_EQ(keeper_.startPage(), 0);
  // The same location as another kind of book is another book.
  open(book_, BookKind::Zip, 5);
  EXPECT_EQ(keeper_.startPage(), 0);
  model_.closeBook();
  EXPECT_EQ(keeper_.startPage(), -1);
}

TEST_F(PlaceKeeperTest, OnlyAPageOfTheOpenBookIsRememberedAndOnlyWhilePlacesAreKept) {
  open(book_, BookKind::Folder, 3);
  // A page opened by name from another folder.
  model_.pageInfo().folder = dir_.path() + QStringLiteral("/elsewhere/");
  model_.pageInfo().fileName = QStringLiteral("000001.pdg");
  keeper_.rememberShownPage();
  EXPECT_TRUE(keeper_.places().all().isEmpty());
  EXPECT_FALSE(keeper_.saveTimer()->isActive());

  keeper_.setEnabled(false, false);
  EXPECT_TRUE(keeper_.saveTimer()->isActive());  // the switch is a change too
  model_.goTo(1);
  EXPECT_TRUE(keeper_.places().all().isEmpty());
  EXPECT_EQ(keeper_.startPage(), 0);
  // Switched on with a page shown: that page is remembered at once.
  keeper_.setEnabled(true, true);
  ASSERT_EQ(keeper_.places().all().size(), 1);
  EXPECT_EQ(keeper_.places().all().first().page, test::PageNames(3)[1]);
}

TEST_F(PlaceKeeperTest, ChangesAreWrittenOnceAfterTheDelayAndSaveWritesAtOnce) {
  EXPECT_EQ(keeper_.saveTimer()->interval(), PlaceKeeper::kSaveDelayMs);
  EXPECT_TRUE(keeper_.saveTimer()->isSingleShot());
  open(book_, BookKind::Folder, 4);
  keeper_.saveTimer()->setInterval(24 * 60 * 60 * 1000);
  model_.goTo(0);
  model_.goTo(1);
  model_.goTo(2);
  EXPECT_TRUE(keeper_.saveTimer()->isActive());
  EXPECT_TRUE(storedPage(1).isEmpty());
  keeper_.saveTimer()->setInterval(0);
  keeper_.scheduleSave();  // running already: not started again
  EXPECT_TRUE(QTest::qWaitFor([&] { return storedPage(1) == test::PageNames(4)[2]; }, 20000));
  EXPECT_FALSE(keeper_.saveTimer()->isActive());

  // Showing the remembered page again changes nothing and writes nothing.
  model_.goTo(2);
  EXPECT_FALSE(keeper_.saveTimer()->isActive());
  model_.goTo(3);
  EXPECT_TRUE(keeper_.saveTimer()->isActive());
  keeper_.saveNow();
  EXPECT_FALSE(keeper_.saveTimer()->isActive());
  EXPECT_EQ(storedPage(1), test::PageNames(4)[3]);
}

TEST_F(PlaceKeeperTest, PlacesComeBackFromTheSettingsWithTheirSwitch) {
  const QString zip = dir_.filePath(QStringLiteral("packed.zip"));
  open(book_, BookKind::Folder, 3);
  model_.goTo(2);
  open(zip, BookKind::Zip, 3);
  model_.goTo(1);
  keeper_.setEnabled(false, true);
  {
    QSettings settings = Stored();
    keeper_.save(settings);
  }
  EXPECT_FALSE(keeper_.saveTimer()->isActive());

  ReadingModel model;
  PlaceKeeper again(model);
  QSettings settings = Stored();
  again.load(settings);
  EXPECT_FALSE(again.enabled());
  EXPECT_EQ(again.places().all(), keeper_.places().all());
  ASSERT_EQ(again.places().all().size(), 2);
  EXPECT_EQ(again.places().last()->location, zip);
}

TEST_F(PlaceKeeperTest, TheBookToReopenIsTheLastOneReadWhileItIsThere) {
  const QString zip = dir_.filePath(QStringLiteral("packed.zip"));
  test::WriteFile(zip, QByteArray("PK"));
  open(book_, BookKind::Folder, 3);
  model_.goTo(1);
  ASSERT_TRUE(keeper_.bookToReopen());
  EXPECT_EQ(keeper_.bookToReopen()->location, book_);
  EXPECT_EQ(keeper_.bookToReopen()->kind, BookKind::Folder);
  EXPECT_EQ(keeper_.bookToReopen()->page, test::PageNames(3)[1]);

  open(zip, BookKind::Zip, 3);
  model_.goTo(0);
  EXPECT_EQ(keeper_.bookToReopen()->location, zip);
  keeper_.setEnabled(false, false);
  EXPECT_FALSE(keeper_.bookToReopen());
  keeper_.setEnabled(true, false);

  // Gone, or not of its kind any more: nothing is reopened, quietly.
  ASSERT_TRUE(QFile::remove(zip));
  EXPECT_FALSE(keeper_.bookToReopen());
  ASSERT_TRUE(QDir().mkpath(zip));
  EXPECT_FALSE(keeper_.bookToReopen());
  open(book_, BookKind::Folder, 3);
  model_.goTo(0);
  ASSERT_TRUE(QDir(book_).removeRecursively());
  EXPECT_FALSE(keeper_.bookToReopen());
}

TEST_F(PlaceKeeperTest, RecentBooksAreTheLastTenByTitleOrFileNameAsMenuTexts) {
  const QString longTitle(100, QLatin1Char('x'));
  const struct {
    const char* name;
    QString title;  // empty: the book has no information
    QString text;
  } cases[] = {
      {"a&b", QStringLiteral("A&B"), QStringLiteral("A&&B")},
      {"untitled.zip", QString(), QStringLiteral("untitled.zip")},
      {"long", longTitle, longTitle.left(80) + QChar(0x2026)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString location = dir_.filePath(QString::fromLatin1(c.name));
    open(location, BookKind::Zip, 1, c.title);
    model_.goTo(0);
    ASSERT_FALSE(keeper_.recentBooks().isEmpty());
    EXPECT_EQ(keeper_.recentBooks().first(), (RecentBook{c.text, location, BookKind::Zip}));
  }

  for (int i = 0; i < 12; ++i) {
    open(dir_.filePath(QStringLiteral("book%1").arg(i)), BookKind::Folder, 1);
    model_.goTo(0);
  }
  const QList<RecentBook> books = keeper_.recentBooks();
  ASSERT_EQ(books.size(), ReadingPlaces::kRecentBooks);
  EXPECT_EQ(books.first().location, dir_.filePath(QStringLiteral("book11")));
  EXPECT_EQ(books.last().location, dir_.filePath(QStringLiteral("book2")));
  keeper_.setEnabled(false, false);
  EXPECT_TRUE(keeper_.recentBooks().isEmpty());
}

}  // namespace
}  // namespace zelk
