// The window's own settings and the page list's width, without a window.

#include <gtest/gtest.h>

#include <QSettings>

#include "app/window_settings.h"
#include "platform/configure_settings.h"

namespace zelk {
namespace {

// Uses the application's own settings store, cleared before and after each test so that no run
// sees another's values.
class WindowSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { settings_.clear(); }
  void TearDown() override { settings_.clear(); }
  QSettings settings_{RegsConfigure::kOrganization, RegsConfigure::kApplication};
};

TEST_F(WindowSettingsTest, AnEmptyFileGivesTheDefaultsAndTheCacheSizeIsWrittenOut) {
  // Reading with false leaves the store untouched, while reading with true writes the cache size
  // of 64 into it.
  EXPECT_EQ(ReadViewSettings(settings_, false), ViewSettings{});
  EXPECT_FALSE(settings_.contains(QStringLiteral("Pages/CacheMB")));
  const ViewSettings view = ReadViewSettings(settings_, true);
  EXPECT_EQ(view.cacheMB, 64);
  EXPECT_TRUE(view.coverAlone);
  EXPECT_EQ(view.layout, PageLayoutKind::Single);
  EXPECT_EQ(settings_.value(QStringLiteral("Pages/CacheMB")).toInt(), 64);
}

TEST_F(WindowSettingsTest, StoredValuesComeBackAndOddOnesCountAsTheDefault) {
  ViewSettings view;
  view.thumbnails = true;
  view.night = true;
  view.layout = PageLayoutKind::Spread;
  view.rightToLeft = true;
  view.coverAlone = false;
  view.trimMargins = true;
  view.cacheMB = 7;  // not written: only a hand edit changes it
  WriteViewSettings(settings_, view);
  EXPECT_EQ(settings_.value(QStringLiteral("View/Layout")).toString(), QStringLiteral("spread"));
  EXPECT_FALSE(settings_.contains(QStringLiteral("Pages/CacheMB")));
  settings_.setValue(QStringLiteral("Pages/CacheMB"), 7);
  // After the hand-set cache size, every written field reads back equal to view.
  EXPECT_EQ(ReadViewSettings(settings_, true), view);

  // "lots" is no number and "sideways" is no layout, so the two are read as the defaults 64 and
  // Single.
  settings_.setValue(QStringLiteral("Pages/CacheMB"), QStringLiteral("lots"));
  settings_.setValue(QStringLiteral("View/Layout"), QStringLiteral("sideways"));
  const ViewSettings odd = ReadViewSettings(settings_, true);
  EXPECT_EQ(odd.cacheMB, 64);
  EXPECT_EQ(odd.layout, PageLayoutKind::Single);
  // A value that is there is never written over.
  EXPECT_EQ(settings_.value(QStringLiteral("Pages/CacheMB")).toString(), QStringLiteral("lots"));
}

TEST(PageListWidth, AVisibleListDraggedToNothingKeepsTenPixels) {
  const struct {
    QList<int> sizes;
    bool visible;
    QList<int> after;
  } cases[] = {
      {{0, 700}, true, {10, 690}}, {{0, 5}, true, {10, 0}},
      {{0, 700}, false, {}},  // hidden: stays at nothing
      {{144, 556}, true, {}},      {{}, true, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PageListSizesAfterMove(c.sizes, c.visible), c.after) << c.sizes.value(0);
}

TEST(PageListWidth, TheWidthKeptAndGivenBack) {
  // The first size is kept unless the flag is set or the size is 0. An empty list keeps 0.
  EXPECT_EQ(PageListWidthToKeep({200, 500}, false), 200);
  EXPECT_EQ(PageListWidthToKeep({200, 500}, true), 0);
  EXPECT_EQ(PageListWidthToKeep({0, 700}, false), 0);
  EXPECT_EQ(PageListWidthToKeep({}, false), 0);

  // The third argument is taken from the total along with the kept width: 900 - 200 - 4 = 696. A
  // width of 0, or one as wide as the window, gives no sizes.
  EXPECT_EQ(RestoredPageListSizes(200, 900, 4), (QList<int>{200, 696}));
  EXPECT_EQ(RestoredPageListSizes(0, 900, 4), QList<int>{});
  EXPECT_EQ(RestoredPageListSizes(900, 900, 4), QList<int>{});  // wider than the window
}

}  // namespace
}  // namespace zelk
