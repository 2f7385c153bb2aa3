/*
 * Tests the sample decoder plug-in as the viewer uses it. The fixture registers the sample library
 * and creates its control through the class registry into a TfmExt, and test pages are written as
 * PDG files in a temporary directory. The built-in PdgDecode output of the same file serves as the
 * reference image. The tests check that loading is asynchronous, that a clipboard copy is delayed
 * and clipped to the page, that RenderOutsidePage gives a full-size page at any zoom, and that a
 * page inside a zip book ends with the unsupported-file error after the full wait.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollArea>
#include <QSlider>
#include <QTemporaryDir>

#include "books/zip_writer.h"
#include "codecs/pdg_decode.h"
#include "extdec/decoder_registry.h"
#include "extdec/external_render.h"
#include "extdec/outside_decoder_window.h"
#include "extdec_fixtures.h"
#include "pages/page_image.h"
#include "platform/errors.h"
#include "testkit/page_fixtures.h"
#include "testkit/reference_composition.h"

namespace zelk {
namespace {

using test::RunUntil;

// The clipboard may hold no MIME data, so null counts as no image. This also serves as a RunUntil
// predicate.
bool clipboardHasImage() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasImage();
}

// The sample decoder, created through the class registry as the viewer does.
class SamplePluginTest : public test::ClassRegistryTest {
 protected:
  void SetUp() override {
    ClassRegistryTest::SetUp();
    // If the base SetUp fails fatally, the fixture stops before registering the plug-in or
    // creating a control.
    if (HasFatalFailure()) return;
    QGuiApplication::clipboard()->clear();
    RegisterDecoderDll(test::SamplePluginPath());
    fmExt_.setControl(CreateDecoderControl(&fmExt_));
    ASSERT_NE(fmExt_.control(), nullptr);
  }

  // No null check is made here; SetUp has already asserted that the control exists.
  DecoderControl& control() { return *fmExt_.control(); }

  // A page 203 x 61 with a black frame and stripes, and a solid red figure.
  QString writePage(const QString& name, PdgEncodeOptions options = {}) {
    const BiLevelImage rows = test::BiLevel(203, 61, [](int x, int y) {
      // Besides the frame, a pixel is set when (x / 7 + y / 5) % 3 == 0. For example, (0, 0) is
      // set, but (7, 0) gives 1 and is clear.
      return x == 0 || y == 0 || x == 202 || y == 60 || (x / 7 + y / 5) % 3 == 0;
    });
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(test::WriteFile(path, test::PdgPage(rows, options)));
    return path;
  }

  // The page as the built-in decoder makes it.
  static QImage builtIn(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    PdgDecode d;
    EXPECT_EQ(d.Decode(reinterpret_cast<const uint8_t*>(data.constData()),
                       static_cast<uint32_t>(data.size())),
              0);
    // A result of 0 from Decode is treated as success. The packed rows, read with their stride,
    // are expanded to a QImage for comparison pixel by pixel.
    return test::ExpandBiLevelRows(d.GetBits(), d.GetStride(), d.GetWidth(), d.GetHeight());
  }

  TfmExt fmExt_;
};

TEST_F(SamplePluginTest, ReportsThePageWidthOnlyAfterAnAsynchronousLoad) {
  const QString path = writePage(QStringLiteral("0001.pdg"));
  control().loadPage(path, 0, 0, 0.5f);
  // The load has not finished yet, so both sizes are still 0.
  EXPECT_EQ(control().pageWidth(), 0);
  EXPECT_EQ(control().pageHeight(), 0);
  ASSERT_TRUE(RunUntil([&] { return control().pageWidth() != 0; }, 5000));
  EXPECT_EQ(control().zoom(), 0.5f);
  EXPECT_EQ(control().pageWidth(), 102);  // 203 x 0.5, rounded up
  // 61 x 0.5 = 30.5, rounded up to 31.
  EXPECT_EQ(control().pageHeight(), 31);

  // Its own view shows the page at the zoom.
  auto* view = qobject_cast<QScrollArea*>(control().widget());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->widget(), nullptr);
  EXPECT_EQ(view->widget()->size(), QSize(102, 31));
  control().setZoom(2.0f);
  control().refresh();
  // After the refresh, the view and the page width follow the new zoom: 203 x 2 = 406 and 61 x 2 =
  // 122.
  EXPECT_EQ(view->widget()->size(), QSize(406, 122));
  EXPECT_EQ(control().pageWidth(), 406);

  // A new load forgets the old page at once.
  control().loadPage(dir_.filePath(QStringLiteral("missing.pdg")), 0, 0, 1.0f);
  // A file that cannot be read never finishes loading, so the width drops to 0 at once and stays
  // there.
  EXPECT_EQ(control().pageWidth(), 0);
  QTest::qWait(100);
  EXPECT_EQ(control().pageWidth(), 0);
}

TEST_F(SamplePluginTest, PutsThePageOnTheClipboardALittleAfterItIsAsked) {
  const QString path = writePage(QStringLiteral("0001.pdg"));
  control().loadPage(path, 0, 0, 1.0f);
  ASSERT_TRUE(RunUntil([&] { return control().pageWidth() != 0; }, 5000));
  // At zoom 1, a request 20 high from the top of 5 would run past the 61-row page, so the copy is
  // clipped to 61 - 5 = 56 rows.
  control().copyToClipBoard(10, 5, 20, 1000);
  EXPECT_FALSE(clipboardHasImage());
  ASSERT_TRUE(RunUntil(clipboardHasImage, 5000));
  const QImage copy = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copy.size(), QSize(20, 56));  // clipped to the page
  const QImage page = builtIn(path);
  for (int y = 0; y < copy.height(); ++y)
    for (int x = 0; x < copy.width(); ++x)
      ASSERT_EQ(copy.pixel(x, y) | 0xFF000000u, page.pixel(x + 10, y + 5)) << x << "," << y;
}

TEST_F(SamplePluginTest, RendersThePageAtFullSizeWhateverTheZoom) {
  const QImage figure = test::Solid(40, 20, 0xFFE01010);
  PdgEncodeOptions options;
  // The JPEG figure covers (100, 10) to (140, 30). Because JPEG is lossy, its pixels are checked
  // against ranges instead of exact values.
  options.figures.push_back({100, 10, 140, 30, test::JpegBytes(figure)});
  const QString path = writePage(QStringLiteral("0002.pdg"), options);
  QImage expected = builtIn(path);

  for (int zoom : {50, 150}) {
    SCOPED_TRACE(zoom);
    // At 50 the control's width is 102, so the copy asks for OutsideCopyExtent(102, 0.5) = 204.
    // That is still expected to give the 203-wide page.
    fmExt_.tbZoom->setValue(zoom);
    fmExt_.clearWaitFlag();
    const OutsidePage page = RenderOutsidePage(fmExt_, path);
    ASSERT_EQ(page.result, OutsideRender::Bitmap);
    ASSERT_EQ(page.image().size(), QSize(203, 61));
    for (int y = 0; y < 61; ++y) {
      for (int x = 0; x < 203; ++x) {
        const QRgb got = page.image().pixel(x, y);
        if (QRect(100, 10, 40, 20).contains(x, y)) {
          // The figure, drawn over the page.
          ASSERT_GT(qRed(got), 200) << x << "," << y;
          ASSERT_LT(qGreen(got), 60) << x << "," << y;
        } else {
          ASSERT_EQ(got, expected.pixel(x, y)) << x << "," << y;
        }
      }
    }
    // The control's zoom follows the track bar value divided by 100.
    EXPECT_EQ(control().zoom(), zoom / 100.0f);
  }
}

TEST_F(SamplePluginTest, APageOfAZipBookEndsWithTheUnsupportedFileErrorAfterTheWait) {
  const QString page = writePage(QStringLiteral("0001.pdg"));
  const QString zip = dir_.filePath(QStringLiteral("book.zip"));
  ZipBookWriter writer(zip);
  ASSERT_TRUE(writer.begin());
  ASSERT_TRUE(writer.addFile(page, QStringLiteral("0001.pdg")));
  ASSERT_TRUE(writer.finish());
  // This path names an entry inside the zip book, which the sample control cannot load, so its
  // page width stays 0.
  const QString rowPath = zip + QDir::separator() + QStringLiteral("0001.pdg");

  fmExt_.clearWaitFlag();
  QElapsedTimer clock;
  clock.start();
  try {
    RenderOutsidePage(fmExt_, rowPath);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), QString::fromLatin1(kUnsupportedFileText));
  }
  // The error comes only after the full wait limit has passed.
  EXPECT_GE(clock.elapsed(), OutsideDecoderWaits::kLimitMs);
  EXPECT_EQ(control().pageWidth(), 0);
}

}  // namespace
}  // namespace zelk
