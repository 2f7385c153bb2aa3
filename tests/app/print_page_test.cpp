#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/print_page.h"
#include "testkit/qt_printers.h"
#include "testkit/scripted_dialogs.h"

namespace zelk {
namespace {

TEST(PrintSize, FitsInsideThePrintableAreaBothWays) {
  const struct {
    QSize page;
    QSize paper;
    QSize printed;
  } cases[] = {
      {{1700, 2200}, {4960, 7016}, {4960, 6418}},
      {{6000, 4000}, {4960, 7016}, {4960, 3306}},  // wider than the paper: shrunk
      {{2000, 4000}, {4960, 7016}, {3508, 7016}},  // taller than the paper: fits the height
      {{1000, 2000}, {5000, 5000}, {2500, 5000}},  // square paper fits the height
      {{3000, 3000}, {5000, 5000}, {5000, 5000}},  //
      {{4000, 1000}, {5000, 5000}, {5000, 1250}},  // unless the page is wider still
      {{2000, 1000}, {7016, 4960}, {7016, 3508}},  // sideways paper
      {{1000, 1000}, {7016, 4960}, {4960, 4960}},  //
      {{4960, 7016}, {4960, 7016}, {4960, 7016}},  //
      {{1700, 2201}, {4960, 7016}, {4960, 6421}},  // products before dividing, rounded down
      {{1, 30000}, {4960, 7016}, {1, 7016}},       // but never below one device pixel
      {{30000, 1}, {4960, 7016}, {4960, 1}},       //
      {{1, 1}, {1, 1}, {1, 1}},                    //
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrintedPageSize(c.page, c.paper), c.printed)
        << c.page.width() << "x" << c.page.height() << " on " << c.paper.width() << "x"
        << c.paper.height();
  }
  EXPECT_TRUE(PrintedPageSize({0, 0}, {4960, 7016}).isEmpty());
  EXPECT_TRUE(PrintedPageSize({0, 10}, {4960, 7016}).isEmpty());
  EXPECT_TRUE(PrintedPageSize({10, 10}, {0, 7016}).isEmpty());
}

// A PDF printer at a low resolution, so the test can look at its output.
void SetUpPdfPrinter(QPrinter& printer, const QString& file) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  printer.setResolution(72);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

int CountPages(const QByteArray& pdf) {
  int pages = 0;
  for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0;
       at = pdf.indexOf("/Type /Page", at + 1)) {
    if (pdf.mid(at + 11, 1) != "s") ++pages;
  }
  return pages;
}

QImage TallBlackPage() {
  QImage page(200, 400, QImage::Format_ARGB32);
  page.fill(0xFF000000);
  return page;
}

// A PDF printer writing page.pdf in a fresh folder, and scripted dialogs.
class PrintToPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    pdf = dir.filePath(QStringLiteral("page.pdf"));
    SetUpPdfPrinter(printer, pdf);
  }

  test::ScopedScriptedDialogs dialogs;
  QTemporaryDir dir;
  QString pdf;
  QPrinter printer{QPrinter::HighResolution};
};

TEST_F(PrintToPdf, OnePageOncePresetToPageOneAndTheMessage) {
  dialogs->queuePrint(true);
  dialogs->queueAnswer(Dialogs::Answer::Ok);
  EXPECT_EQ(PrintShownPage(nullptr, TallBlackPage(), printer), PrintOutcome::Printed);
  EXPECT_EQ(printer.printRange(), QPrinter::PageRange);
  EXPECT_EQ(printer.fromPage(), 1);
  EXPECT_EQ(printer.toPage(), 1);
  ASSERT_EQ(dialogs->shown().size(), 2u);
  EXPECT_EQ(dialogs->shown()[0].kind, test::ScriptedDialogs::Kind::Print);
  EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("打印成功!")});

  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(CountPages(file.readAll()), 1);
}

// The printed sheet rendered back at 72 dpi (one raster pixel a point); an
// empty image when pdftoppm is not installed.
QImage RenderedSheet(const QString& pdf, const QTemporaryDir& dir) {
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  if (pdftoppm.isEmpty()) return {};
  QProcess render;
  render.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                          QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("out"))});
  EXPECT_TRUE(render.waitForFinished(30000));
  EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
  return QImage(dir.filePath(QStringLiteral("out.png")));
}

// The rectangle of the pixels darker than `limit`.
QRect InkOf(const QImage& raster, int limit) {
  QRect ink;
  for (int y = 0; y < raster.height(); ++y) {
    for (int x = 0; x < raster.width(); ++x) {
      if (qGray(raster.pixel(x, y)) < limit) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

TEST_F(PrintToPdf, ThePrintedPageSitsTopLeftAtTheFittedSize) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
    GTEST_SKIP() << "pdftoppm is not installed";
  ASSERT_TRUE(PrintPageImage(TallBlackPage(), printer));

  // At 72 dpi one raster pixel is one point; A4 is 595 x 842 points, the
  // margins 10 mm (about 28 points): the printable area is about 539 x 785.
  const QImage raster = RenderedSheet(pdf, dir);
  ASSERT_FALSE(raster.isNull());
  const QRect ink = InkOf(raster, 128);
  // Fitted to the height of the printable area, half as wide, not cut off.
  EXPECT_NEAR(ink.left(), 28, 2);
  EXPECT_NEAR(ink.top(), 28, 2);
  EXPECT_NEAR(ink.height(), 785, 3);
  EXPECT_NEAR(ink.width(), 393, 3);
  EXPECT_LT(ink.bottom(), raster.height() - 20);
}

// A page a pixel wide and thousands tall is fitted to the height at one
// device pixel wide, not at none: something is printed, and only then is
// the print called a success.
TEST_F(PrintToPdf, AHairlinePageStillPrintsOneDevicePixelWide) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
    GTEST_SKIP() << "pdftoppm is not installed";
  QImage hairline(1, 30000, QImage::Format_ARGB32);
  hairline.fill(0xFF000000);
  dialogs->queuePrint(true);
  dialogs->queueAnswer(Dialogs::Answer::Ok);
  EXPECT_EQ(PrintShownPage(nullptr, hairline, printer), PrintOutcome::Printed);
  EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("打印成功!")});
  const QImage raster = RenderedSheet(pdf, dir);
  ASSERT_FALSE(raster.isNull());
  const QRect ink = InkOf(raster, 250);
  ASSERT_FALSE(ink.isEmpty()) << "nothing was printed";
  EXPECT_NEAR(ink.left(), 28, 2);
  EXPECT_NEAR(ink.height(), 785, 3);
  EXPECT_LE(ink.width(), 2);
}

// With nothing to print no job starts and the print has failed.
TEST_F(PrintToPdf, NothingToPrintIsAFailureAndStartsNoJob) {
  EXPECT_FALSE(PrintPageImage(QImage(), printer));
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintToPdf, CancelPrintsNothingAndSaysNothing) {
  dialogs->queuePrint(false);
  EXPECT_EQ(PrintShownPage(nullptr, TallBlackPage(), printer), PrintOutcome::Cancelled);
  EXPECT_TRUE(dialogs->messages().isEmpty());
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST(PrintPage, NoPageNoDialog) {
  test::ScopedScriptedDialogs dialogs;
  QPrinter printer;
  EXPECT_EQ(PrintShownPage(nullptr, QImage(), printer), PrintOutcome::NothingToPrint);
  EXPECT_TRUE(dialogs->shown().empty());
}

TEST_F(PrintToPdf, AFailedJobIsReportedNotCalledASuccess) {
  printer.setOutputFileName(dir.filePath(QStringLiteral("no such folder/page.pdf")));
  dialogs->queuePrint(true);
  dialogs->queueAnswer(Dialogs::Answer::Ok);
  EXPECT_EQ(PrintShownPage(nullptr, TallBlackPage(), printer), PrintOutcome::Failed);
  EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("打印失败!")});
  EXPECT_EQ(dialogs->pending(), 0u);
}

}  // namespace
}  // namespace zelk
