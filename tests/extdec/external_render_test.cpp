/*
 * Tests how a page is rendered through an outside decoder control into an image, and how the
 * TfmExt window that holds the control behaves. The fixture owns one TfmExt and installs a
 * FakeControl only when a test asks for one. Each load first clears the wait flag, as the page
 * loader does, and then calls RenderOutsidePage. The tests cover the zoom taken from the track bar
 * and the copy size derived from it, the error when a page never loads, showing the window when no
 * bitmap arrives, and a newer load ending an older wait as Superseded.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include "codecs/pdg_decode.h"
#include "extdec/decoder_registry.h"
#include "extdec/external_render.h"
#include "extdec/outside_decoder_window.h"
#include "extdec_fixtures.h"
#include "pages/page_image.h"
#include "pages/page_loader.h"
#include "platform/errors.h"
#include "testkit/page_fixtures.h"

namespace zelk {
namespace {

using test::FakeControl;

// Short waits keep the tests quick; the timing rules are the same.
constexpr OutsideDecoderWaits kQuick{10, 400};

class ExternalRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clipboard is emptied so no image from an earlier test is on it when a load starts
    // waiting.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(dir_.isValid());
  }

  FakeControl& fake() {
    // The control is parented to the window and owned by it. The returned reference stays valid
    // only until destroyControl or another setControl replaces it.
    auto control = std::make_unique<FakeControl>(&fmExt_);
    FakeControl& ref = *control;
    fmExt_.setControl(std::move(control));
    return ref;
  }

  // What a page load does first, as the page loader does.
  OutsidePage load(const QString& path, const OutsideDecoderWaits& waits = kQuick) {
    // Clearing the flag marks this load as the newest one. Clearing it again while this load
    // waits, as a later load or a timer does, ends this wait as Superseded.
    fmExt_.clearWaitFlag();
    return RenderOutsidePage(fmExt_, path, waits);
  }

  // Gives the JPEG, GIF and PDG cases real paths in a directory that is removed with the fixture.
  QTemporaryDir dir_;
  TfmExt fmExt_;
};

// The cases show the extent divided by the zoom with the fraction dropped: 100 / 0.3 = 333.3 gives
// 333, and 7 / 2 gives 3. A non-positive extent or zoom gives 0, and 2147483647 / 0.01 is held at
// the quint32 maximum.
TEST(OutsideCopyExtentTest, DividesByTheZoomAndTruncates) {
  struct Case {
    qint32 extent;
    float zoom;
    quint32 expected;
  } const cases[] = {
      {300, 0.5f, 600}, {301, 1.0f, 301}, {100, 0.3f, 333},
      {7, 2.0f, 3},     {0, 0.5f, 0},     {-5, 1.0f, 0},
      {10, 0.0f, 0},    {10, -1.0f, 0},   {2147483647, 0.01f, 4294967295u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutsideCopyExtent(c.extent, c.zoom), c.expected) << c.extent << " " << c.zoom;
  }
}

TEST_F(ExternalRenderTest, WithoutAControlNothingHappens) {
  const OutsidePage page = load(QStringLiteral("/book/1.pdg"));
  // With no control installed the load returns at once, and the window stays hidden.
  EXPECT_EQ(page.result, OutsideRender::NoControl);
  EXPECT_TRUE(page.image().isNull());
  EXPECT_FALSE(fmExt_.isVisible());
}

TEST_F(ExternalRenderTest, TheTrackBarSetsTheLoadZoomAndTheCopySize) {
  FakeControl& control = fake();
  control.width = 150;
  control.height = 101;
  control.loadPolls = 3;
  // A value of 50 gives a load zoom of 0.5. The control reports 150 x 101 at that zoom, so each
  // copy asks for 150 / 0.5 = 300 by 101 / 0.5 = 202.
  fmExt_.tbZoom->setValue(50);

  const OutsidePage page = load(QStringLiteral("/book/0001.pdg"));
  ASSERT_EQ(page.result, OutsideRender::Bitmap);
  ASSERT_EQ(control.loads.size(), 1u);
  EXPECT_EQ(control.loads[0], QStringLiteral("/book/0001.pdg"));
  EXPECT_EQ(control.loadZooms[0], 0.5f);
  // The two qint32 arguments of loadPage are passed as zero.
  EXPECT_EQ(control.reserved[0], (std::pair<qint32, qint32>{0, 0}));
  ASSERT_GE(control.copyRequests.size(), 2u);  // asked again in the wait
  for (const FakeControl::Copy& copy : control.copyRequests) {
    EXPECT_EQ(copy.left, 0u);
    EXPECT_EQ(copy.top, 0u);
    EXPECT_EQ(copy.width, 300u);
    EXPECT_EQ(copy.height, 202u);
  }
  // The page takes its size from the bitmap; opaque 32-bit words.
  EXPECT_EQ(page.image().size(), QSize(300, 202));
  EXPECT_EQ(page.image().format(), QImage::Format_ARGB32);
  EXPECT_EQ(page.image().pixel(5, 5), control.colour);
  // The tag is back to 0 once the load is over; during a wait it reads 1.
  EXPECT_EQ(fmExt_.tag(), 0);
  EXPECT_FALSE(fmExt_.isVisible());
}

TEST_F(ExternalRenderTest, APageThatNeverLoadsEndsWithTheUnsupportedFileError) {
  FakeControl& control = fake();
  // The page width stays 0, so the wait runs to limitMs and ends with the error. No copy is ever
  // asked for, because no width was known.
  control.loadable = false;
  QElapsedTimer clock;
  clock.start();
  try {
    load(QStringLiteral("/book/x.pdg"));
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), QStringLiteral("unsupported file! (try the green button)"));
  }
  EXPECT_GE(clock.elapsed(), kQuick.limitMs);
  EXPECT_TRUE(control.copyRequests.empty());
}

TEST_F(ExternalRenderTest, NoBitmapInTimeShowsTheDecoderWindow) {
  FakeControl& control = fake();
  // The control never delivers a bitmap, so the result is NoBitmap and the window is shown.
  control.copies = false;
  QGuiApplication::clipboard()->setText(QStringLiteral("the user's text"));
  const OutsidePage page = load(QStringLiteral("/book/x.pdg"));
  EXPECT_EQ(page.result, OutsideRender::NoBitmap);
  EXPECT_TRUE(page.image().isNull());
  EXPECT_TRUE(fmExt_.isVisible());
  // The clipboard was cleared for the page.
  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(ExternalRenderTest, TheWaitKeepsTheEventLoopRunning) {
  FakeControl& control = fake();
  // The bitmap arrives only after several copy requests. A 1 ms timer that ticks at least three
  // times during the load shows the wait processes events instead of blocking.
  control.copyAfter = 4;
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(1);
  const OutsidePage page = load(QStringLiteral("/book/x.pdg"), {20, 2000});
  EXPECT_EQ(page.result, OutsideRender::Bitmap);
  EXPECT_GE(ticks, 3);
}

TEST_F(ExternalRenderTest, ANewerLoadEndsAnOlderWait) {
  FakeControl& control = fake();
  control.copyAfter = 1000;  // the older page never arrives by itself
  OutsidePage newer;
  int tagDuringWait = -1;
  // This fires inside the older load's wait. It records the tag while that wait is running and
  // starts the newer load, whose cleared wait flag ends the older wait long before its 2000 ms
  // limit.
  QTimer::singleShot(50, [&] {
    tagDuringWait = fmExt_.tag();
    control.copyAfter = 0;
    newer = load(QStringLiteral("/book/newer.pdg"), {10, 2000});
  });
  QElapsedTimer clock;
  clock.start();
  const OutsidePage older = load(QStringLiteral("/book/older.pdg"), {10, 2000});
  EXPECT_LT(clock.elapsed(), 1500);
  EXPECT_EQ(tagDuringWait, 1);
  EXPECT_EQ(newer.result, OutsideRender::Bitmap);
  EXPECT_EQ(older.result, OutsideRender::Superseded);
  EXPECT_TRUE(older.image().isNull());
  EXPECT_EQ(control.loads, (std::vector<QString>{QStringLiteral("/book/older.pdg"),
                                                 QStringLiteral("/book/newer.pdg")}));
}

TEST_F(ExternalRenderTest, ANewerLoadAlsoEndsAnOlderWaitForThePageWidth) {
  FakeControl& control = fake();
  // The width is never reported in time, so this shows that clearing the flag alone also ends the
  // wait for the width, before any copy is asked for.
  control.loadPolls = 1000;
  QTimer::singleShot(50, [&] { fmExt_.clearWaitFlag(); });
  const OutsidePage older = load(QStringLiteral("/book/older.pdg"), {10, 2000});
  EXPECT_EQ(older.result, OutsideRender::Superseded);
  EXPECT_TRUE(control.copyRequests.empty());
}

TEST_F(ExternalRenderTest, AControlDestroyedDuringTheWaitEndsTheLoadQuietly) {
  FakeControl& control = fake();
  control.loadPolls = 1000;
  // Destroying the control mid-wait makes the load return NoControl instead of throwing.
  QTimer::singleShot(30, [&] { fmExt_.destroyControl(); });
  const OutsidePage page = load(QStringLiteral("/book/x.pdg"));
  EXPECT_EQ(page.result, OutsideRender::NoControl);
}

// JPEG and GIF pages are decoded by the viewer whatever decoder is chosen:
// only what the loader hands over reaches the control.
TEST_F(ExternalRenderTest, JpegAndGifPagesNeverReachTheControl) {
  FakeControl& control = fake();
  const QImage picture = test::Solid(16, 8, 0xFF208040);
  struct Case {
    const char* name;
    QByteArray data;
    bool toControl;
  } const cases[] = {
      {"a.jpg", samples::WriteJpeg(picture), false},
      {"b.gif", samples::WriteGif(picture), false},
      {"c.pdg", test::PdgPage(test::BiLevel(40, 20, [](int x, int) { return x < 8; })), true},
  };
  PageLoadOptions options;
  // With the built-in decoder off, only the PDG page is decoded with status OutsideDecoder. Only
  // in that case is load called, so the count of control loads grows for that case alone.
  options.builtInDecoder = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir_.filePath(QString::fromLatin1(c.name));
    const size_t before = control.loads.size();
    if (DecodePage(c.data, options).status == DecodedPage::Status::OutsideDecoder) load(path);
    EXPECT_EQ(control.loads.size(), before + (c.toControl ? 1 : 0));
  }
}

// The outside decoder window.
TEST(TfmExtTest, StartsHiddenOnTopWithTheZoomTrackBar) {
  TfmExt fmExt;
  EXPECT_FALSE(fmExt.isVisible());
  // The expected strings are compared as they stand.
  EXPECT_EQ(fmExt.windowTitle(), QStringLiteral("外部解码器浏览窗口"));
  EXPECT_TRUE(fmExt.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(fmExt.size(), QSize(696, 480));
  EXPECT_EQ(fmExt.Label1->text(), QStringLiteral("放缩比例"));
  EXPECT_EQ(fmExt.tbZoom->minimum(), 1);
  EXPECT_EQ(fmExt.tbZoom->maximum(), 200);
  // A value of 100 in the 1 to 200 range is the zoom factor 1.0.
  EXPECT_EQ(fmExt.tbZoom->value(), 100);
  EXPECT_EQ(fmExt.tbZoom->tickPosition(), QSlider::TicksBothSides);
  EXPECT_EQ(fmExt.zoomFactor(), 1.0f);
  EXPECT_EQ(fmExt.tag(), 0);
}

TEST(TfmExtTest, ClosingOnlyHides) {
  QPointer<TfmExt> fmExt = new TfmExt;
  // Delete-on-close is set, so if close went through, the deferred deletion flushed below would
  // null the QPointer. The window staying alive, hidden and still holding its control shows that
  // the close is refused.
  fmExt->setAttribute(Qt::WA_DeleteOnClose);
  fmExt->setControl(std::make_unique<FakeControl>(fmExt));
  fmExt->show();
  EXPECT_FALSE(fmExt->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(fmExt.isNull());
  EXPECT_FALSE(fmExt->isVisible());
  EXPECT_NE(fmExt->control(), nullptr);
  delete fmExt;
}

TEST(TfmExtTest, TheTrackBarZoomsAndRefreshesTheControl) {
  TfmExt fmExt;
  // With no control yet there is nothing to tell. setControl then hands the new control the
  // current zoom 0.3 without a refresh.
  fmExt.tbZoom->setValue(30);  // no control: nothing to tell
  auto owned = std::make_unique<FakeControl>(&fmExt);
  FakeControl& control = *owned;
  fmExt.setControl(std::move(owned));
  EXPECT_EQ(control.zooms, std::vector<float>{0.3f});
  // Each later change sets the zoom to the value divided by 100 and refreshes once: 200 gives 2.0,
  // and 1 gives 0.01.
  fmExt.tbZoom->setValue(200);
  EXPECT_EQ(control.zooms.back(), 2.0f);
  EXPECT_EQ(control.refreshes, 1);
  fmExt.tbZoom->setValue(1);
  EXPECT_EQ(control.zooms.back(), 0.01f);
  EXPECT_EQ(control.refreshes, 2);
}

TEST(TfmExtTest, TheControlFillsTheClientAreaAndGoesFirst) {
  TfmExt fmExt;
  QPointer<QWidget> view;
  {
    auto control = std::make_unique<FakeControl>(&fmExt);
    // A QPointer to the control's widget shows its size after layout, and shows that
    // destroyControl deletes the widget.
    view = control->widget();
    fmExt.setControl(std::move(control));
  }
  fmExt.show();
  QCoreApplication::processEvents();
  ASSERT_FALSE(view.isNull());
  EXPECT_EQ(view->width(), fmExt.width());
  EXPECT_EQ(view->geometry().bottom(), fmExt.rect().bottom());
  fmExt.destroyControl();
  EXPECT_TRUE(view.isNull());
  EXPECT_EQ(fmExt.control(), nullptr);
}

}  // namespace
}  // namespace zelk
