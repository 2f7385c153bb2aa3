// Auto-scroll without a window: a scroll position kept within a range stands
// for the page view, and the reading model turns the pages.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "reading/auto_scroll.h"
#include "reading/reading_model.h"
#include "reading_fixtures.h"

namespace zelk {
namespace {

class AutoScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.setPageShower([this](bool) {
      // Loading a page puts the view at its top.
      model_.pageInfo().folder = model_.location() + QLatin1Char('/');
      model_.pageInfo().fileName = model_.pageNames().value(model_.current());
      position_ = 0;
      ++shows_;
    });
    model_.openBook(
        test::ListedBook(BookKind::Folder, QStringLiteral("/books/b"), test::PageNames(3)));
  }

  ReadingModel model_;
  int position_ = 0;
  int maximum_ = 5;
  int shows_ = 0;
  AutoScroll scroll_{
      model_,
      {[this] { return position_; }, [this](int p) { position_ = std::clamp(p, 0, maximum_); }}};
};

TEST_F(AutoScrollTest, ATickMovesAPixelAndAtTheBottomTurnsThroughTheBookAgainAndAgain) {
  model_.goTo(2);
  scroll_.tick();
  EXPECT_EQ(position_, 1);
  EXPECT_EQ(model_.current(), 2);
  position_ = maximum_;
  // The last page's bottom: one tick selects nothing, the page stays...
  scroll_.tick();
  EXPECT_EQ(model_.current(), -1);
  EXPECT_EQ(model_.pageInfo().fileName, test::PageNames(3)[2]);
  // ...the next shows the first page.
  scroll_.tick();
  EXPECT_EQ(model_.current(), 0);
  EXPECT_EQ(model_.pageInfo().fileName, test::PageNames(3)[0]);
  position_ = maximum_;
  scroll_.tick();
  EXPECT_EQ(model_.current(), 1);
}

TEST_F(AutoScrollTest, APageWithNothingToScrollTurnsAtOnceAndAOnePageBookNever) {
  maximum_ = 0;
  model_.goTo(0);
  scroll_.tick();
  EXPECT_EQ(model_.current(), 1);

  model_.openBook(
      test::ListedBook(BookKind::Folder, QStringLiteral("/books/one"), test::PageNames(1)));
  model_.goTo(0);
  const int shows = shows_;
  scroll_.tick();
  scroll_.tick();
  EXPECT_EQ(model_.current(), 0);
  EXPECT_EQ(shows_, shows);
}

TEST_F(AutoScrollTest, TheSwitchRunsTheTimerAtTheSpeedGivenUnlessItIsZero) {
  QSignalSpy switched(&scroll_, &AutoScroll::switched);
  EXPECT_EQ(scroll_.timer()->objectName(), QStringLiteral("tmAutoSc"));
  EXPECT_FALSE(scroll_.isOn());
  EXPECT_FALSE(scroll_.timer()->isActive());

  const struct {
    int speed;
    bool on;
    bool runs;
    int interval;
  } steps[] = {
      {50, true, true, 50},    // on
      {80, false, false, 80},  // off: the speed is still taken
      {0, true, false, 0},     // on, but idle at speed 0
      {0, false, false, 0},
  };
  for (const auto& s : steps) {
    scroll_.toggle(s.speed, [](int) { ADD_FAILURE() << "rejected"; });
    EXPECT_EQ(scroll_.isOn(), s.on) << s.speed;
    EXPECT_EQ(scroll_.timer()->isActive(), s.runs) << s.speed;
    EXPECT_EQ(scroll_.timer()->interval(), s.interval) << s.speed;
    ASSERT_FALSE(switched.isEmpty());
    EXPECT_EQ(switched.takeLast().at(0).toBool(), s.on);
  }

  scroll_.toggle(50, {});
  ASSERT_TRUE(scroll_.timer()->isActive());
  // The timer's ticks are the window's to hand over; here they scroll.
  QObject::connect(scroll_.timer(), &QTimer::timeout, &scroll_, [this] { scroll_.tick(); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return position_ > 0; }, 5000));
  // A change of speed switches it off.
  scroll_.stop();
  EXPECT_FALSE(scroll_.isOn());
  EXPECT_FALSE(scroll_.timer()->isActive());
  EXPECT_EQ(switched.takeLast().at(0).toBool(), false);
}

// A speed the timer cannot take is answered with the interval it keeps; the
// window puts that back into its speed edit, which switches auto-scroll off,
// and the switch still ends on.
TEST_F(AutoScrollTest, ASpeedOutOfRangeKeepsTheIntervalAndTheSwitchStillGoesOn) {
  for (const int speed : {kMinAutoScrollInterval - 1, kMaxAutoScrollInterval + 1}) {
    SCOPED_TRACE(speed);
    QList<int> kept;
    scroll_.toggle(speed, [&](int interval) {
      kept << interval;
      scroll_.stop();
    });
    EXPECT_EQ(kept, QList<int>{kAutoScrollIntervalAtStart});
    EXPECT_TRUE(scroll_.isOn());
    EXPECT_TRUE(scroll_.timer()->isActive());
    EXPECT_EQ(scroll_.timer()->interval(), kAutoScrollIntervalAtStart);
    scroll_.stop();
  }
  EXPECT_TRUE(AutoScrollIntervalValid(kMinAutoScrollInterval));
  EXPECT_TRUE(AutoScrollIntervalValid(kMaxAutoScrollInterval));
}

}  // namespace
}  // namespace zelk
