// The view commands on controls of their own, without the window: what the
// buttons, the items, the colour panels and the page view show after each.

#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "app/color_panel.h"
#include "app/page_view.h"
#include "app/view_commands.h"
#include "pages/page_image.h"
#include "testkit/scripted_dialogs.h"

namespace zelk {
namespace {

// Fixture that builds ViewCommands over loose controls parented to one host widget, so a test can
// see what each command does to the buttons, items, colour panels and page view without the main
// window. Each test gets a fresh set of controls from SetUp.
class ViewCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The page view is fixed at 400 x 300, so its layout does not depend on the test machine's
    // screen.
    auto* layout = new QVBoxLayout(&host_);
    c_.view = new PageView;
    c_.view->setFixedSize(400, 300);
    layout->addWidget(c_.view);
    c_.zoomBar = new QFrame(&host_);
    // The zoom bar is 185 pixels wide, and the zoom splitter inside it holds the blue part and one
    // filler frame.
    c_.zoomBar->setFixedWidth(185);
    c_.zoomBlue = new QFrame;
    c_.zoomSplitter = new QSplitter(c_.zoomBar);
    c_.zoomSplitter->addWidget(c_.zoomBlue);
    c_.zoomSplitter->addWidget(new QFrame);
    c_.zoomText = new QLabel(c_.zoomBlue);
    // Four zoom buttons and four zoom items, indexed by ZoomMode's value, which is why the tests
    // cast modes to int to find them.
    for (int i = 0; i < 4; ++i) {
      c_.zoomButtons << item();
      c_.zoomItems << item();
    }
    // Fit width starts checked, so a test that never picks a mode expects FitWidth.
    c_.zoomButtons[static_cast<int>(ZoomMode::FitWidth)]->setChecked(true);
    c_.smooth = item();
    c_.smoothItem = item();
    c_.ink = new ColorPanel(&host_);
    // Ink 0 and paper 0xFFFFFF are black on white as colour values; the night and fast-mode tests
    // expect these to come back.
    c_.ink->setColorRef(0);
    c_.paper = new ColorPanel(&host_);
    c_.paper->setColorRef(0xFFFFFF);
    c_.nightItem = item();
    // Three layout items indexed by PageLayoutKind's value, with item 0 checked at the start.
    for (int i = 0; i < 3; ++i) c_.layoutItems << item();
    c_.layoutItems[0]->setChecked(true);
    c_.coverAloneItem = item();
    c_.rightToLeftItem = item();
    c_.trimItem = item();
    // Made last because ViewCommands receives c_ only once every pointer in it is set.
    commands_ = std::make_unique<ViewCommands>(c_);
  }
  QAction* item() {
    // Every item is checkable and owned by host_, so it is deleted with the host.
    auto* action = new QAction(&host_);
    action->setCheckable(true);
    return action;
  }
  // A colour page that takes the ink and paper, taller than it is wide.
  void loadPage() {
    // 200 x 400 so that a quarter turn gives 400 x 200, which the smoothing test checks.
    QImage picture(200, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The page gets commands_->colours() so it is drawn in the current ink and paper.
    // showLoadedPage then enables the zoom commands, as the first test expects.
    c_.view->setPage(PageModel(picture, PageModel::Colours::Take), commands_->colours());
    commands_->showLoadedPage();
  }
  bool checked(const QList<QAction*>& items, int i) const { return items[i]->isChecked(); }

  // Members are destroyed in reverse order, so commands_ goes before the controls it points at,
  // and the scripted dialogs outlive them all.
  test::ScopedScriptedDialogs dialogs_;
  QWidget host_;
  ViewCommands::Controls c_;
  std::unique_ptr<ViewCommands> commands_;
};

TEST_F(ViewCommandsTest, ZoomCommandsWaitForAPageAndATagChoosesTheMode) {
  const int fitHeight = static_cast<int>(ZoomMode::FitHeight);
  commands_->updateZoomCommands();
  EXPECT_FALSE(c_.zoomButtons[0]->isEnabled());
  EXPECT_FALSE(c_.zoomItems[3]->isEnabled());
  EXPECT_FALSE(c_.zoomBar->isEnabled());
  EXPECT_FALSE(commands_->zoomBarMovable());
  // layOut takes a pointer to a tag. With no page the tag is ignored, and the mode stays at the
  // checked FitWidth.
  commands_->layOut(&fitHeight);  // no page: nothing
  EXPECT_EQ(commands_->zoomMode(), ZoomMode::FitWidth);

  loadPage();
  EXPECT_TRUE(c_.zoomButtons[0]->isEnabled());
  EXPECT_TRUE(c_.zoomItems[3]->isEnabled());
  EXPECT_TRUE(commands_->zoomBarMovable());
  EXPECT_EQ(c_.view->zoomMode(), ZoomMode::FitWidth);
  EXPECT_FALSE(c_.zoomText->text().isEmpty());
  commands_->layOut(&fitHeight);
  EXPECT_EQ(commands_->zoomMode(), ZoomMode::FitHeight);
  EXPECT_EQ(c_.view->zoomMode(), ZoomMode::FitHeight);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(checked(c_.zoomButtons, i), i == fitHeight) << i;
  // 7 is no index of the four zoom buttons, so the mode stays FitHeight.
  const int odd = 7;
  commands_->layOut(&odd);
  EXPECT_EQ(commands_->zoomMode(), ZoomMode::FitHeight);
  // Moving the zoom bar by hand switches both the commands and the view to Zoom.
  commands_->zoomBarMoved();
  EXPECT_EQ(commands_->zoomMode(), ZoomMode::Zoom);
  EXPECT_EQ(c_.view->zoomMode(), ZoomMode::Zoom);
}

// The page list beside the pane moved: only a page fitted to the width or
// zoomed is laid out again (the view takes the buttons' mode when it is).
TEST_F(ViewCommandsTest, APaneOfAnotherWidthLaysOutOnlyFitWidthAndZoom) {
  const struct {
    ZoomMode mode;
    bool page;
    bool laidOut;
  } cases[] = {
      {ZoomMode::FitWidth, true, true},   {ZoomMode::Zoom, true, true},
      {ZoomMode::FitHeight, true, false}, {ZoomMode::FullSize, true, false},
      {ZoomMode::FitWidth, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Each case starts from an empty page, then loads one only if the case asks for it, so no
    // earlier case's page is left behind.
    c_.view->setPage(PageModel(), commands_->colours());
    commands_->updateZoomCommands();
    if (c.page) loadPage();
    commands_->checkZoomMode(c.mode);
    // The view is forced to a different mode, so a new layout shows up as the view returning to
    // c.mode. For example, a FitWidth case sets FullSize, and then FitWidth is expected after the
    // pane change.
    const ZoomMode other = c.mode == ZoomMode::FullSize ? ZoomMode::FitHeight : ZoomMode::FullSize;
    c_.view->setZoomMode(other);
    commands_->paneWidthChanged();
    EXPECT_EQ(c_.view->zoomMode(), c.laidOut ? c.mode : other);
  }
}

TEST_F(ViewCommandsTest, SmoothingFollowsItsButtonAndItemAndTurningSwitchesItOff) {
  loadPage();
  commands_->setSmoothing(true);
  EXPECT_TRUE(c_.smooth->isChecked());
  EXPECT_TRUE(c_.smoothItem->isChecked());
  EXPECT_TRUE(c_.view->smoothing());
  EXPECT_EQ(c_.view->pageSize(), QSize(200, 400));
  // A quarter turn swaps 200 x 400 to 400 x 200 and switches smoothing off in the commands, the
  // item and the view alike.
  commands_->rotate(true);
  EXPECT_EQ(c_.view->pageSize(), QSize(400, 200));
  EXPECT_FALSE(commands_->smoothing());
  EXPECT_FALSE(c_.smoothItem->isChecked());
  EXPECT_FALSE(c_.view->smoothing());
  commands_->fineMode();
  EXPECT_TRUE(c_.view->smoothing());
  // Mirroring also switches smoothing off, and it leaves the turned size alone.
  commands_->mirror(true);
  EXPECT_FALSE(c_.view->smoothing());
  EXPECT_EQ(c_.view->pageSize(), QSize(400, 200));
}

TEST_F(ViewCommandsTest, NightColoursKeepTheDaysAndFastModeGoesBackToBlackOnWhite) {
  loadPage();
  // The blue ink is applied before night starts, so 0x0000FF is the day ink that night must keep
  // and give back.
  c_.ink->setColorRef(0x0000FF);
  commands_->applyColours();
  commands_->setNight(true);
  EXPECT_TRUE(commands_->night());
  EXPECT_TRUE(c_.nightItem->isChecked());
  EXPECT_EQ(c_.ink->colorRef(), kNightInk);
  EXPECT_EQ(c_.paper->colorRef(), kNightPaper);
  EXPECT_EQ(commands_->colours().paper, PixelFromColourValue(kNightPaper));
  EXPECT_EQ(c_.view->surround().rgb(), PageView::kDarkSurround);
  commands_->setNight(false);
  EXPECT_EQ(c_.ink->colorRef(), 0x0000FF);
  EXPECT_EQ(c_.paper->colorRef(), 0xFFFFFF);
  EXPECT_EQ(c_.view->surround().rgb(), PageView::kBoxColour);

  // Night, smoothing and FitHeight are all set first, so fastMode is seen to reset each of them.
  commands_->setNight(true);
  commands_->setSmoothing(true);
  commands_->checkZoomMode(ZoomMode::FitHeight);
  commands_->fastMode();
  EXPECT_FALSE(commands_->night());
  EXPECT_FALSE(commands_->smoothing());
  EXPECT_EQ(commands_->zoomMode(), ZoomMode::FitWidth);
  EXPECT_EQ(commands_->colours().ink, PixelFromColourValue(0));
  EXPECT_EQ(commands_->colours().paper, PixelFromColourValue(0xFFFFFF));
}

TEST_F(ViewCommandsTest, TheColourDialogSetsThePanelOrLeavesItWhenCancelled) {
  loadPage();
  // The queued red answers the next colour dialog. The dialog is recorded in shown(), and the
  // panel and the page's paper both take the colour.
  dialogs_->queueColour(QColor(255, 0, 0));
  commands_->chooseColour(c_.paper, &host_);
  ASSERT_EQ(dialogs_->shown().size(), 1u);
  EXPECT_EQ(dialogs_->shown()[0].kind, test::ScriptedDialogs::Kind::Colour);
  EXPECT_EQ(c_.paper->color(), QColor(255, 0, 0));
  EXPECT_EQ(commands_->colours().paper, qRgb(255, 0, 0));
  // A nullopt answer is a cancelled dialog, and the panel keeps red.
  dialogs_->queueColour(std::nullopt);
  commands_->chooseColour(c_.paper, &host_);
  EXPECT_EQ(c_.paper->color(), QColor(255, 0, 0));
  commands_->chooseColour(nullptr, &host_);  // no panel: nothing asked
  EXPECT_EQ(dialogs_->shown().size(), 2u);
}

TEST_F(ViewCommandsTest, LayoutItemsFollowTheLayoutAndItsOptions) {
  // For each layout, only the item whose index equals the enum's value is checked, and the view
  // takes the same layout.
  for (const PageLayoutKind layout :
       {PageLayoutKind::Spread, PageLayoutKind::Continuous, PageLayoutKind::Single}) {
    commands_->setLayout(layout);
    EXPECT_EQ(commands_->layout(), layout);
    EXPECT_EQ(c_.view->layout(), layout);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(checked(c_.layoutItems, i), i == static_cast<int>(layout)) << i;
  }
  commands_->setCoverAlone(true);
  commands_->setRightToLeft(true);
  commands_->setTrimMargins(true);
  EXPECT_TRUE(c_.coverAloneItem->isChecked() && commands_->coverAlone());
  EXPECT_TRUE(c_.rightToLeftItem->isChecked() && commands_->rightToLeft());
  EXPECT_TRUE(c_.trimItem->isChecked() && commands_->trimMargins());
  commands_->setRightToLeft(false);
  EXPECT_FALSE(commands_->rightToLeft());
}

}  // namespace
}  // namespace zelk
