// Books exported to PDF, checked with renderers that share no code with ours:
// MuPDF's mutool and poppler's pdfimages and pdfinfo.

#include "export/pdf_export.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <set>
#include <utility>

#include "books/zip_writer.h"
#include "codecs/pdg_decode.h"
#include "codecs/pdg_record.h"
#include "export/jpeg_header.h"
#include "export_fixtures.h"
#include "pages/page_limits.h"
#include "pages/page_loader.h"
#include "platform/errors.h"
#include "platform/own_module.h"
#include "testkit/allocation_peak.h"
#include "testkit/raw_zips.h"
#include "testkit/zelk_pdg_run.h"

namespace zelk {
namespace {

using test::BookPage;
using test::ReadAll;

// Result of one external tool run: its exit code and both output streams, kept as raw bytes.
struct ProcessRun {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

ProcessRun RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // The one-minute limit only fails the expectation; whatever output was read is still returned.
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
  ProcessRun r;
  // A crashed process has no meaningful exit code, so -1 covers both a crash and a run that never
  // finished, and neither reads as success.
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

// A binary PGM (P5) or PPM (P6) with 8-bit samples; a PBM (P4) is read as
// grey, 0 black and 255 white.
struct Raster {
  // Samples are packed row by row with no padding between rows.
  int width = 0, height = 0, channels = 0;
  QByteArray samples;
  // Returns the first of the channels bytes for (x, y); for example, width 200 with 3 channels
  // puts (60, 60) at (60 × 200 + 60) × 3 = 36180.
  const uchar* pixel(int x, int y) const {
    return reinterpret_cast<const uchar*>(samples.constData()) +
           (static_cast<qsizetype>(y) * width + x) * channels;
  }
};

// Reads magic, width and height as tokens, then the raster. Any mismatch returns an empty Raster
// of width 0, which the callers' size assertions then catch.
Raster ParsePnm(const QByteArray& data) {
  Raster r;
  qsizetype pos = 0;
  // Skips white space and whole # comment lines before each token; the loop repeats because a
  // comment can be followed by more white space or another comment.
  auto token = [&]() {
    for (;;) {
      while (pos < data.size() && QChar::isSpace(data[pos])) ++pos;
      if (pos < data.size() && data[pos] == '#') {
        while (pos < data.size() && data[pos] != '\n') ++pos;
        continue;
      }
      break;
    }
    const qsizetype start = pos;
    while (pos < data.size() && !QChar::isSpace(data[pos])) ++pos;
    return data.mid(start, pos - start);
  };
  const QByteArray magic = token();
  // P4 and P5 both give one channel. An unknown magic leaves 0 channels, which is rejected below.
  r.channels = magic == "P5" || magic == "P4" ? 1 : magic == "P6" ? 3 : 0;
  r.width = token().toInt();
  r.height = token().toInt();
  // A PBM has no maxval token, so it must branch off before the 255 check.
  if (magic == "P4") {
    const qsizetype rowBytes = (r.width + 7) / 8;
    // pos stands on the single white-space byte after the header, so the raster starts one byte
    // past it.
    const QByteArray bits = data.mid(pos + 1);
    // Each row is padded to whole bytes; a width of 333 gives (333 + 7) / 8 = 42 bytes per row.
    if (bits.size() != rowBytes * r.height) return {};
    r.samples.resize(static_cast<qsizetype>(r.width) * r.height);
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x)
        r.samples[y * r.width + x] = (bits[y * rowBytes + x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
    return r;
  }
  // Only 8-bit samples (maxval 255) in P5 or P6 are accepted.
  if (token() != "255" || r.channels == 0) return {};
  r.samples = data.mid(pos + 1);
  // The sample count must match exactly, so a truncated or over-long file yields an empty Raster
  // rather than a shifted one.
  if (r.samples.size() != static_cast<qsizetype>(r.width) * r.height * r.channels) return {};
  return r;
}

// Page `page` (from 1) drawn by mutool at `dpi` without anti-aliasing, grey or RGB.
Raster Draw(const QString& pdf, int page, int dpi, bool colour, const QString& scratch) {
  const QString base = QDir(scratch).filePath(QStringLiteral("page%1").arg(page));
  const QString file = base + (colour ? QStringLiteral(".ppm") : QStringLiteral(".pgm"));
  // The old file is removed first, so a failed draw cannot leave an earlier picture behind to be
  // parsed.
  QFile::remove(file);
  // -A 0 turns off anti-aliasing so edges are not blended; -c chooses grey or RGB output, and the
  // page number comes last.
  const ProcessRun r = RunTool(QStringLiteral("mutool"),
                               {QStringLiteral("draw"), QStringLiteral("-r"), QString::number(dpi),
                                QStringLiteral("-A"), QStringLiteral("0"), QStringLiteral("-c"),
                                colour ? QStringLiteral("rgb") : QStringLiteral("gray"),
                                QStringLiteral("-o"), file, pdf, QString::number(page)});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  return ParsePnm(ReadAll(file));
}

// The page image of page `page` as poppler decodes it, before any drawing
// (pdftoppm resamples images even at their own size, so it is not compared).
Raster PopplerPageImage(const QString& pdf, int page, const QString& scratch) {
  const QString base = QDir(scratch).filePath(QStringLiteral("image%1").arg(page));
  // -f and -l limit extraction to one page; pdfimages names that page's first image base-000 and
  // picks the extension by image kind.
  const ProcessRun r = RunTool(QStringLiteral("pdfimages"),
                               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                QString::number(page), pdf, base});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  // Only the first image is read. It is the page image, since a figure drawn over the page is a
  // later image.
  return ParsePnm(ReadAll(base + QStringLiteral("-000.pbm")));
}

// pdfinfo's size of every page, in points, rounded.
std::vector<std::pair<int, int>> PageSizes(const QString& pdf, int pages) {
  const ProcessRun r =
      RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QString::number(pages), pdf});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  std::vector<std::pair<int, int>> sizes;
  // Multiline mode lets ^ match at each line of pdfinfo's per-page listing.
  static const QRegularExpression kSize(
      QStringLiteral("^Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"),
      QRegularExpression::MultilineOption);
  for (auto it = kSize.globalMatch(QString::fromUtf8(r.out)); it.hasNext();) {
    const auto m = it.next();
    // Sizes are rounded because pdfinfo prints fractions of a point.
    sizes.emplace_back(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()));
  }
  return sizes;
}

// One line of pdfinfo's summary, such as "Title" or "Pages"; empty when missing.
QString InfoField(const QString& pdf, const QString& key) {
  const ProcessRun r = RunTool(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  // key goes into the pattern unescaped, so callers pass plain words such as Title.
  const QRegularExpression line(QStringLiteral("^") + key + QStringLiteral(":\\s*(.*)$"),
                                QRegularExpression::MultilineOption);
  // A missing line gives no match and therefore an empty capture.
  return line.match(QString::fromUtf8(r.out)).captured(1).trimmed();
}

// The object number of every image pdfimages finds drawn on page `page`, one
// per use, in the order drawn.
std::vector<int> DrawnImageObjects(const QString& pdf, int page) {
  const ProcessRun r =
      RunTool(QStringLiteral("pdfimages"),
              {QStringLiteral("-list"), QStringLiteral("-f"), QString::number(page),
               QStringLiteral("-l"), QString::number(page), pdf});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  std::vector<int> objects;
  for (const QString& line : QString::fromUtf8(r.out).split(u'\n')) {
    // simplified collapses the column padding, so splitting on single spaces gives the columns; in
    // pdfimages -list output, column 0 is the page and column 10 the object number.
    const QStringList fields = line.simplified().split(u' ');
    bool number = false;
    // The header and rule lines fail the number check on column 0; more than ten fields guarantees
    // that fields[10] exists.
    if (fields.size() > 10 && fields[0].toInt(&number) == page && number)
      objects.push_back(fields[10].toInt());
  }
  return objects;
}

// At 72 dpi a pixel is a point, so a page's pixel size is its expected size in points.
std::vector<std::pair<int, int>> ExpectedSizes(const std::vector<BookPage>& pages) {
  std::vector<std::pair<int, int>> sizes;
  for (const BookPage& p : pages) sizes.emplace_back(p.width, p.height);
  return sizes;
}

QStringList Names(const std::vector<BookPage>& pages) {
  QStringList names;
  for (const BookPage& p : pages) names << p.name;
  return names;
}

class PdfExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    book_ = dir_.filePath(QStringLiteral("Book"));
    test::WriteFixtureBook(book_, pages_);
  }

  // The fixture book as a ZIP file whose entries are stored in reverse order.
  QString writeZipBook() {
    const QString zip = dir_.filePath(QStringLiteral("Book.zip"));
    ZipBookWriter writer(zip);
    EXPECT_TRUE(writer.begin());
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it)
      EXPECT_TRUE(writer.addFile(book_ + QLatin1Char('/') + it->name, it->name));
    EXPECT_TRUE(
        writer.addFile(book_ + QStringLiteral("/bookinfo.dat"), QStringLiteral("bookinfo.dat")));
    EXPECT_TRUE(writer.finish());
    return zip;
  }

  // Lists the book and exports it at 72 dpi. It checks that every fixture page, or `pages` when
  // that is given, was written with none failed, and still returns the PDF path after a failed
  // expectation.
  QString exportAt72(const QString& bookPath, int pages = -1) {
    const std::shared_ptr<Book> book = ListBookAt(bookPath);
    EXPECT_TRUE(book);
    if (!book) return {};
    const QString pdf = dir_.filePath(QStringLiteral("out.pdf"));
    // {72} sets the export to 72 dpi.
    const PdfExportResult result = ExportBookToPdf(*book, pdf, {72});
    EXPECT_EQ(result.status, PdfExportResult::Status::Written) << result.error.toStdString();
    EXPECT_EQ(result.pagesWritten, pages < 0 ? static_cast<int>(pages_.size()) : pages);
    EXPECT_TRUE(result.failed.isEmpty()) << result.failed.join(u'\n').toStdString();
    return pdf;
  }

  QTemporaryDir dir_;
  QString book_;
  const std::vector<BookPage> pages_ = test::FixturePages();
};

TEST_F(PdfExportTest, FolderAndZipBooksGiveOnePagePerPageInListOrderWithTheirInformation) {
  for (const bool zip : {false, true}) {
    SCOPED_TRACE(zip ? "ZIP book" : "book folder");
    const QString path = zip ? writeZipBook() : book_;
    const std::shared_ptr<Book> book = ListBookAt(path);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->kind(), zip ? BookKind::Zip : BookKind::Folder);
    EXPECT_EQ(book->pageNames(), Names(pages_));
    const QString pdf = exportAt72(path);
    // Every page has its own size, so the sizes show the order.
    EXPECT_EQ(PageSizes(pdf, static_cast<int>(pages_.size())), ExpectedSizes(pages_));
    EXPECT_EQ(InfoField(pdf, QStringLiteral("Pages")), QString::number(pages_.size()));
    // The title and author come from a GBK-encoded bookinfo.dat, so these checks also cover its
    // decoding, in the folder and in the ZIP alike.
    EXPECT_EQ(InfoField(pdf, QStringLiteral("Title")), QStringLiteral("测试图书"));
    EXPECT_EQ(InfoField(pdf, QStringLiteral("Author")), QStringLiteral("某人"));
  }
}

TEST_F(PdfExportTest, BiLevelPagesRenderBackToTheDecodersPixels) {
  const QString pdf = exportAt72(book_);
  // Each page is checked twice: through MuPDF's full drawing of the page, and through poppler's
  // extraction of the page image alone.
  for (const bool mupdf : {true, false}) {
    for (size_t i = 0; i < pages_.size(); ++i) {
      const BookPage& page = pages_[i];
      // Only the names starting with 0 are bi-level PDG pages; the cover and foreword are JPEG and
      // GIF.
      if (!page.name.startsWith(u'0')) continue;
      SCOPED_TRACE((mupdf ? "mutool draw " : "pdfimages ") + page.name.toStdString());
      PdgDecode decoder;
      // The test's own decoding of the same bytes gives the reference pixels.
      ASSERT_EQ(decoder.Decode(reinterpret_cast<const uint8_t*>(page.bytes.constData()),
                               static_cast<uint32_t>(page.bytes.size())),
                0);
      const int number = static_cast<int>(i + 1);
      const Raster drawn = mupdf ? Draw(pdf, number, 72, false, dir_.path())
                                 : PopplerPageImage(pdf, number, dir_.path());
      ASSERT_EQ(drawn.width, decoder.GetWidth());
      ASSERT_EQ(drawn.height, decoder.GetHeight());
      // Poppler extracts the page image without the figure on top, so the figure's rectangle is
      // skipped only for MuPDF's drawing, where the figure covers it.
      const bool hasFigure = mupdf && page.name == QStringLiteral("000003.pdg");
      int differing = 0;
      for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
          if (hasFigure && x >= test::kFigureRect.left && x < test::kFigureRect.right &&
              y >= test::kFigureRect.top && y < test::kFigureRect.bottom)
            continue;
          // The decoder's rows are GetStride() bytes long, most significant bit first, and a set
          // bit is white.
          const bool white =
              (decoder.GetBits()[y * decoder.GetStride() + x / 8] >> (7 - x % 8)) & 1;
          // A drawn grey level of 128 or more counts as white.
          if ((*drawn.pixel(x, y) >= 128) != white) ++differing;
        }
      }
      EXPECT_EQ(differing, 0);
    }
  }
}

TEST_F(PdfExportTest, JpegStreamsAreCopiedFiguresPlacedAndGifPagesKeepTheirPixels) {
  const QString pdf = exportAt72(book_);
  const QByteArray file = ReadAll(pdf);
  // Finding the JPEG page's exact bytes in the file shows its stream was copied, not re-encoded.
  EXPECT_TRUE(file.contains(pages_[0].bytes)) << "the JPEG page's stream was changed";
  // The figure picture is encoded again so its bytes can be searched for in the PDF.
  const QByteArray figure = samples::WriteJpeg(test::Solid(40, 30, test::kFigureColour), 95);
  EXPECT_TRUE(file.contains(figure)) << "the figure's stream was changed";

  // The figure covers its rectangle, y counted from the top as on the page.
  const Raster figurePage = Draw(pdf, 5, 72, true, dir_.path());
  // Page 5 is 000003.pdg, the 200 × 150 page that carries the figure.
  ASSERT_EQ(figurePage.width, 200);
  // The three points lie just inside the corners (20, 30) and (100, 90) and in the middle. A
  // tolerance of 12 levels allows for JPEG loss in the solid colour.
  for (const auto& [x, y] : {std::pair{21, 31}, std::pair{60, 60}, std::pair{98, 88}}) {
    const uchar* p = figurePage.pixel(x, y);
    EXPECT_NEAR(p[0], qRed(test::kFigureColour), 12) << x << "," << y;
    EXPECT_NEAR(p[1], qGreen(test::kFigureColour), 12) << x << "," << y;
    EXPECT_NEAR(p[2], qBlue(test::kFigureColour), 12) << x << "," << y;
  }

  // Qt's decoding of the GIF is the reference. Two levels per channel allow for rounding in the
  // colour conversion.
  const QImage gif = QImage::fromData(pages_[1].bytes).convertToFormat(QImage::Format_RGB32);
  const Raster drawn = Draw(pdf, 2, 72, true, dir_.path());
  ASSERT_EQ(drawn.width, gif.width());
  ASSERT_EQ(drawn.height, gif.height());
  int differing = 0;
  for (int y = 0; y < gif.height(); ++y)
    for (int x = 0; x < gif.width(); ++x) {
      const QRgb want = gif.pixel(x, y);
      const uchar* got = drawn.pixel(x, y);
      if (std::abs(got[0] - qRed(want)) > 2 || std::abs(got[1] - qGreen(want)) > 2 ||
          std::abs(got[2] - qBlue(want)) > 2)
        ++differing;
    }
  EXPECT_EQ(differing, 0);
}

TEST_F(PdfExportTest, CancelWritesNothingAndKeepsAnExistingFile) {
  const std::shared_ptr<Book> book = ListBookAt(book_);
  ASSERT_TRUE(book);
  const QString pdf = dir_.filePath(QStringLiteral("out.pdf"));
  test::WriteFile(pdf, "an older export");
  // Listing the folder before and after, hidden files included, catches any temporary file left
  // behind.
  const QStringList before = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden);
  std::vector<std::pair<int, QString>> seen;
  // The callback lets the export go on while index is below 2. The call for index 2, the third
  // page, returns false, and no further call follows.
  const PdfExportResult result = ExportBookToPdf(*book, pdf, {}, [&](int index, const QString& n) {
    seen.emplace_back(index, n);
    return index < 2;
  });
  EXPECT_EQ(result.status, PdfExportResult::Status::Cancelled);
  const std::vector<std::pair<int, QString>> expected = {
      {0, pages_[0].name}, {1, pages_[1].name}, {2, pages_[2].name}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(ReadAll(pdf), QByteArray("an older export"));
  // An unchanged listing shows the cancelled export left no file of its own in the folder.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
}

TEST_F(PdfExportTest, TitleAndProposedFileNameFallBackToTheBooksName) {
  struct Case {
    const char* title;
    const char* location;
    bool zip;
    const char* expectedTitle;
    const char* expectedFile;
  };
  // Unknown, 未知 and an empty title all fall back to the book's name. In the last case the title
  // keeps / : and ?, while the file name turns each of them into _.
  const Case cases[] = {
      {"论语", "/books/Lunyu", false, "论语", "/books/论语.pdf"},
      // No bookinfo.dat, or one without the key: the folder's or the file's name.
      {"Unknown", "/books/Lunyu", false, "Lunyu", "/books/Lunyu.pdf"},
      {"未知", "/books/Lunyu.zip", true, "Lunyu", "/books/Lunyu.pdf"},
      {"", "/books/Lunyu.zip", true, "Lunyu", "/books/Lunyu.pdf"},
      // Characters a file name cannot hold.
      {"A/B: C?", "/books/x", false, "A/B: C?", "/books/A_B_ C_.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TBookInfo info;
    info.title = QString::fromUtf8(c.title);
    const std::shared_ptr<Book> book = MakeListedBook(c.zip ? BookKind::Zip : BookKind::Folder,
                                                      QString::fromUtf8(c.location), info, {});
    EXPECT_EQ(ExportTitle(*book), QString::fromUtf8(c.expectedTitle));
    // The proposed file goes into the folder that holds the book, whether that is a folder or a
    // ZIP file.
    EXPECT_EQ(ProposedPdfPath(*book), QString::fromUtf8(c.expectedFile));
  }
}

TEST_F(PdfExportTest, ToolExportsTheRestNamesUnreadablePagesAndExitsOne) {
  // An empty file and one of ten text bytes give two unreadable pages; the six good pages still go
  // into the PDF.
  test::WriteFile(book_ + QStringLiteral("/000005.pdg"), QByteArray());
  test::WriteFile(book_ + QStringLiteral("/000006.pdg"), QByteArray("not a page"));
  const QString pdf = dir_.filePath(QStringLiteral("out.pdf"));
  const test::ToolRun run =
      test::ZelkPdg({QStringLiteral("pdf"), book_, QStringLiteral("-o"), pdf});
  // Exit code 1 comes here with a written PDF. The refusal test shows 1 also for books that cannot
  // be exported at all, and 2 for bad arguments.
  EXPECT_EQ(run.exitCode, 1);
  const QStringList lines = QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts);
  // Each failed page gets one line, starting with its name, in list order.
  ASSERT_EQ(lines.size(), 2) << run.err.toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("000005.pdg: ")));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("000006.pdg: ")));
  EXPECT_EQ(InfoField(pdf, QStringLiteral("Pages")), QString::number(pages_.size()));
  // No --dpi: 300 dots per inch, so 333 × 217 pixels are 79.92 × 52.08 points.
  const ProcessRun info = RunTool(
      QStringLiteral("pdfinfo"),
      {QStringLiteral("-f"), QStringLiteral("3"), QStringLiteral("-l"), QStringLiteral("3"), pdf});
  EXPECT_TRUE(info.out.contains("79.92 x 52.08 pts")) << info.out.toStdString();
}

TEST_F(PdfExportTest, ToolRefusalsWriteNothing) {
  const QString pdf = dir_.filePath(QStringLiteral("out.pdf"));
  const QString empty = dir_.filePath(QStringLiteral("Empty"));
  ASSERT_TRUE(QDir().mkpath(empty));
  const QString broken = dir_.filePath(QStringLiteral("Broken"));
  ASSERT_TRUE(QDir().mkpath(broken));
  test::WriteFile(broken + QStringLiteral("/000001.pdg"), QByteArray("short"));
  struct Case {
    QStringList args;
    int exitCode;
    const char* err;
  };
  // Every case repeats -o followed by the same out.pdf.
  const QString o = QStringLiteral("-o");
  const Case cases[] = {
      {{book_}, 2, "pdf needs -o OUT.pdf"},
      {{book_, o, pdf, QStringLiteral("--dpi"), QStringLiteral("0")}, 2, "--dpi takes"},
      {{book_, o, pdf, QStringLiteral("--dpi")}, 2, "--dpi needs a value"},
      {{dir_.filePath(QStringLiteral("none")), o, pdf}, 1, "no such book folder or ZIP file"},
      {{empty, o, pdf}, 1, "the book has no pages"},
      {{broken, o, pdf}, 1, "no page could be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const test::ToolRun run = test::ZelkPdg(QStringList{QStringLiteral("pdf")} + c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
    // No case may leave even an empty out.pdf behind.
    EXPECT_FALSE(QFile::exists(pdf));
  }
}

// The writer is a module loaded at the first export. Without it the export
// fails at once with the module's problem, reads no page and writes nothing;
// a zelk-pdg without it beside it says so and exits 2, while its commands
// that write no PDF work as before.
TEST_F(PdfExportTest, WithoutTheWritersModuleNothingIsReadOrWrittenAndTheToolSaysSo) {
  // Saved so the module folder can be put back later in this test.
  const QString built = OwnModuleFolders().value(0);
  const QString pdf = dir_.filePath(QStringLiteral("out.pdf"));
  const std::shared_ptr<Book> book = ListBookAt(book_);
  ASSERT_TRUE(book);
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  SetOwnModuleFolder(empty.path());
  const QString reason = QStringLiteral("pdf-writer.so: not found in ") + empty.path();
  QString error;
  // PdfWriterLoads reports false and fills error with the reason when the module is not found.
  EXPECT_FALSE(PdfWriterLoads(&error));
  EXPECT_EQ(error, reason);
  int progressCalls = 0;
  const PdfExportResult refused = ExportBookToPdf(*book, pdf, {}, [&](int, const QString&) {
    ++progressCalls;
    return true;
  });
  SetOwnModuleFolder(built);
  EXPECT_EQ(refused.status, PdfExportResult::Status::Failed);
  EXPECT_EQ(refused.error, QStringLiteral("the PDF writer module cannot be loaded: ") + reason);
  EXPECT_EQ(refused.pagesWritten, 0);
  // No progress call shows the module was checked before any page was read.
  EXPECT_EQ(progressCalls, 0);
  EXPECT_FALSE(QFile::exists(pdf));
  // The same process writes once the module is where it is looked for.
  EXPECT_TRUE(PdfWriterLoads(&error)) << error.toStdString();
  EXPECT_EQ(ExportBookToPdf(*book, pdf, {72}).status, PdfExportResult::Status::Written);
  ASSERT_TRUE(QFile::remove(pdf));

  // A copy of zelk-pdg with nothing beside it.
  const QString alone = dir_.filePath(QStringLiteral("bin/zelk-pdg"));
  ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("bin"))));
  // The copy sits in dir_/bin, away from the built module.
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZELK_PDG_PATH), alone));
  const test::ToolRun run =
      test::RunTool(alone, {QStringLiteral("pdf"), book_, QStringLiteral("-o"), pdf});
  EXPECT_EQ(run.exitCode, 2);
  // The lone tool searches its own folder and then lib/zelk-viewer beside its parent folder, and
  // its error names both folders.
  EXPECT_EQ(QString::fromUtf8(run.err),
            QStringLiteral("zelk-pdg: the PDF writer module cannot be loaded: pdf-writer.so: "
                           "not found in ") +
                dir_.filePath(QStringLiteral("bin")) + QStringLiteral(", ") +
                dir_.filePath(QStringLiteral("lib/zelk-viewer")) + QLatin1Char('\n'));
  EXPECT_FALSE(QFile::exists(pdf));
  const QString page = book_ + QLatin1Char('/') + pages_[0].name;
  // info writes no PDF, so the lone copy still answers, with output the same as the built tool's.
  const test::ToolRun info = test::RunTool(alone, {QStringLiteral("info"), page});
  EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
  EXPECT_EQ(info.out, test::ZelkPdg({QStringLiteral("info"), page}).out);

  // With the module in the installed layout beside it, the copy writes.
  ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("lib/zelk-viewer"))));
  // Placing the module in lib/zelk-viewer, the second folder searched, is enough for the copy to
  // load it.
  ASSERT_TRUE(QFile::copy(QDir(built).filePath(QStringLiteral("pdf-writer.so")),
                          dir_.filePath(QStringLiteral("lib/zelk-viewer/pdf-writer.so"))));
  const test::ToolRun written =
      test::RunTool(alone, {QStringLiteral("pdf"), book_, QStringLiteral("-o"), pdf});
  EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
  EXPECT_EQ(InfoField(pdf, QStringLiteral("Pages")), QString::number(pages_.size()));
}

// Ten figure entries that all point at one JPEG stream, whose length runs
// `padding` bytes past the JPEG's end marker.
QByteArray TenFigureEntriesOnOnePaddedJpeg(const QByteArray& jpeg, int padding) {
  PdgEncodeOptions options;
  PdgFigureSource figure;
  figure.left = test::kFigureRect.left;
  figure.top = test::kFigureRect.top;
  figure.right = test::kFigureRect.right;
  figure.bottom = test::kFigureRect.bottom;
  figure.jpeg.assign(jpeg.begin(), jpeg.end());
  // 'Z' filler after the end marker, so a stream copied whole would carry 512 KiB of padding.
  figure.jpeg.resize(figure.jpeg.size() + static_cast<size_t>(padding), 'Z');
  options.figures.push_back(figure);
  QByteArray record = test::PdgPage(test::BiLevel(200, 150, test::Pattern), options);
  const qsizetype first = pdg::kFigureTableOffset;
  // Entry 0 is copied over every later entry, so all of them point at the same JPEG bytes. The
  // test below expects eleven drawn images, one page image and ten figures.
  for (int i = 1; i < pdg::kMaxFigures; ++i)
    record.replace(first + i * pdg::kFigureEntrySize, pdg::kFigureEntrySize,
                   record.mid(first, pdg::kFigureEntrySize));
  return record;
}

// A progressive JPEG page of a few hundred bytes whose frame claims 60000 ×
// 60000 pixels: a reader that believes it needs gigabytes.
QByteArray ProgressiveJpegClaiming60000Square() {
  return test::ProgressiveStream(60000, 60000, 3, 2, /*jfif=*/true);
}

TEST_F(PdfExportTest, AFigureSharedByTenEntriesIsStoredOnceAndEndsAtItsEndMarker) {
  const QByteArray jpeg = samples::WriteJpeg(test::Solid(40, 30, test::kFigureColour), 95);
  // The JPEG must end with its end marker, or checking where the stored stream stops would mean
  // nothing.
  ASSERT_TRUE(jpeg.endsWith("\xFF\xD9"));
  const int padding = 512 * 1024;
  const QString book = dir_.filePath(QStringLiteral("Shared"));
  ASSERT_TRUE(QDir().mkpath(book));
  test::WriteFile(book + QStringLiteral("/000001.pdg"),
                  TenFigureEntriesOnOnePaddedJpeg(jpeg, padding));
  const QString pdf = exportAt72(book, 1);

  // The page image and then the one figure, drawn ten times.
  const std::vector<int> drawn = DrawnImageObjects(pdf, 1);
  // One page image plus ten figure uses, in the order drawn.
  ASSERT_EQ(drawn.size(), 11u);
  // All ten figure uses share one object number, and it differs from the page image's.
  EXPECT_EQ(std::set<int>(drawn.begin() + 1, drawn.end()).size(), 1u);
  EXPECT_NE(drawn[0], drawn[1]);
  // The stream is the JPEG up to and including FF D9, and nothing after it.
  const QByteArray file = ReadAll(pdf);
  const qsizetype at = file.indexOf(jpeg);
  ASSERT_GE(at, 0) << "the figure's stream was changed";
  EXPECT_EQ(file.indexOf(jpeg, at + 1), -1) << "the figure is stored twice";
  // Only white space may come between the JPEG's last byte and endstream, so the padding was cut
  // off.
  EXPECT_TRUE(file.mid(at + jpeg.size(), 16).trimmed().startsWith("endstream"));
  // The whole PDF is smaller than the padding alone, so no copy of the padding got in.
  EXPECT_LT(file.size(), padding);
  const Raster page = Draw(pdf, 1, 72, true, dir_.path());
  ASSERT_EQ(page.width, 200);
  EXPECT_NEAR(page.pixel(60, 60)[0], qRed(test::kFigureColour), 12);
}

// The writer asks for each page's data when it writes it, so the export holds
// a few pages of the book at most, however long the book.
TEST_F(PdfExportTest, ExportHoldsAboutOnePageOfTheBookAtATime) {
  // Builds that cannot count allocations skip the test rather than pass it untested.
  if (!test::kCountsAllocations) GTEST_SKIP() << "this build cannot count allocations";
  // Noise at quality 98 compresses poorly, so each page is large and page data dominates the
  // allocation peak.
  QImage noise(700, 700, QImage::Format_RGB32);
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x)
      noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * y + 13) % 253, (x ^ y) & 255));
  const QByteArray jpeg = samples::WriteJpeg(noise, 98);
  const int pages = 24;
  const QString book = dir_.filePath(QStringLiteral("Large"));
  ASSERT_TRUE(QDir().mkpath(book));
  for (int i = 0; i < pages; ++i)
    test::WriteFile(book + QStringLiteral("/%1.pdg").arg(i + 1, 6, 10, QLatin1Char('0')), jpeg);
  // 24 copies of the same JPEG, one per page, make up the book.
  const long long bookBytes = static_cast<long long>(jpeg.size()) * pages;
  const long long peak = test::AllocationPeak([&] { exportAt72(book, pages); });
  EXPECT_EQ(InfoField(dir_.filePath(QStringLiteral("out.pdf")), QStringLiteral("Pages")),
            QString::number(pages));
  // The bound is a third of the book's bytes, which for 24 pages is eight pages' worth.
  EXPECT_LT(peak, bookBytes / 3) << "book " << bookBytes << " bytes, peak " << peak;
}

// The viewer refuses a page past the page image cap; the export does too, and
// names it as a page that could not be read.
TEST_F(PdfExportTest, APageTheViewerRefusesAsTooLargeIsAFailedPage) {
  const QByteArray huge = ProgressiveJpegClaiming60000Square();
  // The page is under a KiB on disk, so only its claimed frame size makes it too large.
  ASSERT_LT(huge.size(), 1024);
  // DecodePage is the viewer's own page decoder, and it must refuse this page.
  const DecodedPage decoded = DecodePage(huge);
  EXPECT_TRUE(decoded.Failed()) << "the viewer took the page";
  EXPECT_EQ(decoded.error, PageTooLargeText(60000, 60000));
  test::WriteFile(book_ + QStringLiteral("/000005.pdg"), huge);
  const std::shared_ptr<Book> book = ListBookAt(book_);
  ASSERT_TRUE(book);
  const QString pdf = dir_.filePath(QStringLiteral("out.pdf"));
  const PdfExportResult result = ExportBookToPdf(*book, pdf, {72});
  EXPECT_EQ(result.status, PdfExportResult::Status::Written) << result.error.toStdString();
  // pagesWritten counts the six fixture pages; the refused page appears only in failed.
  EXPECT_EQ(result.pagesWritten, static_cast<int>(pages_.size()));
  EXPECT_EQ(result.failed,
            QStringList{QStringLiteral("000005.pdg: ") + PageTooLargeText(60000, 60000)});
  // The sizes match the fixture exactly, so no page took the refused page's place.
  EXPECT_EQ(PageSizes(pdf, static_cast<int>(pages_.size())), ExpectedSizes(pages_));

  QFile::remove(pdf);
  const test::ToolRun run =
      test::ZelkPdg({QStringLiteral("pdf"), book_, QStringLiteral("-o"), pdf});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.startsWith("000005.pdg: ")) << run.err.toStdString();
  EXPECT_EQ(InfoField(pdf, QStringLiteral("Pages")), QString::number(pages_.size()));
}

// Every listed page is exported from its own entry, in list order, whether
// the export runs in the program or in zelk-pdg.
TEST_F(PdfExportTest, PagesListedUnderOneNameOrAPatternEachExportTheirOwnEntry) {
  const std::vector<test::RawZipEntry> entries = test::PagesUnderRepeatedAndPatternNames();
  const QString zip = dir_.filePath(QStringLiteral("Repeated.zip"));
  test::WriteRawZip(zip, entries);
  const std::shared_ptr<Book> book = ListBookAt(zip);
  ASSERT_TRUE(book);
  ASSERT_EQ(book->pageCount(), static_cast<qsizetype>(entries.size()));
  // Pages of one name list in directory order.
  std::vector<std::pair<int, int>> expected;
  // Counts how many pages of each name have been matched so far, so the n-th listed page of a name
  // maps to the n-th entry of that name in the archive.
  std::map<QString, size_t> taken;
  for (const QString& name : book->pageNames()) {
    size_t skip = taken[name]++;
    for (size_t i = 0; i < entries.size(); ++i) {
      // section(-1) drops any folder path so only file names are compared; skip counts down past
      // the entries already used for earlier pages of that name.
      if (QString::fromLatin1(entries[i].name).section(u'/', -1) != name || skip-- > 0) continue;
      // Each entry's page has a width of its own and a height of 7, so the sizes show which entry
      // each PDF page came from.
      expected.emplace_back(test::RepeatedNamePageWidth(i), 7);
      break;
    }
  }
  ASSERT_EQ(expected.size(), entries.size());
  const QString pdf = dir_.filePath(QStringLiteral("out.pdf"));
  const PdfExportResult result = ExportBookToPdf(*book, pdf, {72});
  ASSERT_EQ(result.status, PdfExportResult::Status::Written) << result.error.toStdString();
  EXPECT_EQ(PageSizes(pdf, static_cast<int>(entries.size())), expected);

  const QString toolPdf = dir_.filePath(QStringLiteral("tool.pdf"));
  // The tool run with --dpi 72 must produce the same sizes in the same order.
  const test::ToolRun run = test::ZelkPdg({QStringLiteral("pdf"), zip, QStringLiteral("-o"),
                                           toolPdf, QStringLiteral("--dpi"), QStringLiteral("72")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(PageSizes(toolPdf, static_cast<int>(entries.size())), expected);
}

// Where a JPEG stream ends: after its EOI marker, found by its segments and
// scans, never by an FF D9 inside a segment or stuffed in coded data.
// A picture of `width` × `height` whose every pixel differs from its
// neighbours, so any loss or shift shows.
QImage Noise(int width, int height, int seed) {
  QImage image(width, height, QImage::Format_RGB32);
  // The channels mix x, y and seed in different ways, so neighbouring pixels differ and so do the
  // three pages.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y,
                     qRgb((x * 37 + y * 11 + seed) & 255, (x * 5 + y * 53 + seed * 3) & 255,
                          (x * y + seed * 7) & 255));
  return image;
}

QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The expectation fails if Qt cannot write the format, and the bytes are then empty.
  EXPECT_TRUE(image.save(&buffer, format));
  return bytes;
}

// An image book: a comic-book archive of PNG pages (in natural order, with
// no bookinfo.dat) exports every page's pixels exactly, and a JPEG page
// without a JFIF segment, which a page name ending in .pdg would not make a
// JPEG, keeps its own stream.
TEST_F(PdfExportTest, ACbzOfPngPagesExportsTheirPixelsExactly) {
  const QImage pages[] = {Noise(31, 17, 1), Noise(23, 29, 2), Noise(40, 12, 3)};
  QByteArray jpeg = samples::WriteJpeg(test::Solid(30, 20, qRgb(10, 120, 200)), 90);
  // Qt's JPEG begins with a JFIF APP0 segment right after SOI.
  ASSERT_EQ(jpeg.mid(2, 2), QByteArray("\xFF\xE0", 2));
  // The length is big-endian and counts its own two bytes, so the segment occupies offsets 2 to 3
  // + app0 and mid(4 + app0) resumes just after it; a 16-byte APP0 resumes at offset 20.
  const int app0 = (static_cast<uchar>(jpeg[4]) << 8) | static_cast<uchar>(jpeg[5]);
  jpeg = jpeg.left(2) + jpeg.mid(4 + app0);
  // Without JFIF, content detection no longer sees a JPEG, so only its .jpg name can make it a
  // JPEG page.
  ASSERT_EQ(DetectPageFormat(jpeg), PageFormat::Pdg);
  const QString cbz = dir_.filePath(QStringLiteral("Comic.cbz"));
  // The archive order differs from p1, p2, p10, so the listing must order numbers by value and put
  // q.jpg last.
  test::WriteRawZip(cbz, {{"p10.png", Encoded(pages[2], "PNG")},
                          {"p2.png", Encoded(pages[1], "PNG")},
                          {"q.jpg", jpeg},
                          {"p1.png", Encoded(pages[0], "PNG")}});
  const std::shared_ptr<Book> book = ListBookAt(cbz);
  ASSERT_TRUE(book);
  EXPECT_EQ(book->pageNames(), (QStringList{"p1.png", "p2.png", "p10.png", "q.jpg"}));
  const QString pdf = dir_.filePath(QStringLiteral("comic.pdf"));
  const PdfExportResult result = ExportBookToPdf(*book, pdf, {72});
  ASSERT_EQ(result.status, PdfExportResult::Status::Written) << result.error.toStdString();
  EXPECT_EQ(result.failed, QStringList());
  // With no bookinfo.dat, the title is the archive's base name.
  EXPECT_EQ(InfoField(pdf, QStringLiteral("Title")), QStringLiteral("Comic"));
  EXPECT_EQ(PageSizes(pdf, 4),
            (std::vector<std::pair<int, int>>{{31, 17}, {23, 29}, {40, 12}, {30, 20}}));
  EXPECT_TRUE(ReadAll(pdf).contains(jpeg)) << "the JPEG page's stream was changed";
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const QString base = dir_.filePath(QStringLiteral("png%1").arg(i));
    const ProcessRun r = RunTool(QStringLiteral("pdfimages"),
                                 {QStringLiteral("-f"), QString::number(i + 1),
                                  QStringLiteral("-l"), QString::number(i + 1), pdf, base});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Colour images come out of pdfimages as .ppm. The pixels must match exactly, so the PNG pages
    // must be stored without loss.
    const Raster stored = ParsePnm(ReadAll(base + QStringLiteral("-000.ppm")));
    ASSERT_EQ(stored.width, pages[i].width());
    ASSERT_EQ(stored.height, pages[i].height());
    int differing = 0;
    for (int y = 0; y < stored.height; ++y)
      for (int x = 0; x < stored.width; ++x) {
        const QRgb want = pages[i].pixel(x, y);
        const uchar* got = stored.pixel(x, y);
        if (got[0] != qRed(want) || got[1] != qGreen(want) || got[2] != qBlue(want)) ++differing;
      }
    EXPECT_EQ(differing, 0);
  }
}

TEST(JpegStreamLength, EndsAfterTheEndMarkerOfTheStreamItself) {
  const QByteArray baseline = samples::WriteJpeg(test::Solid(16, 8, qRgb(1, 2, 3)), 90);
  QByteArray app1 = baseline;
  // An APP1 segment of length 6 whose four data bytes are two FF D9 pairs; a plain byte search
  // would stop inside it.
  app1.insert(2, QByteArray("\xFF\xE1\x00\x06\xFF\xD9\xFF\xD9", 8));  // FF D9 as segment data
  QByteArray coded;
  // A bare SOI followed by an SOS header for one component, so coded data follows at once.
  test::Append(coded, {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});
  // The coded data holds a stuffed FF 00 followed by D9, an RST0 marker, and an FF fill byte
  // before the real end marker; only the last FF D9 ends the stream.
  test::Append(coded, {0x12, 0xFF, 0x00, 0xD9, 0xFF, 0xD0, 0x56, 0xFF, 0xFF, 0xD9});
  const QByteArray progressive = test::ProgressiveStream(8, 8, 3, 4, true);
  const struct {
    const char* what;
    QByteArray stream;
    qsizetype length;  // of the stream itself, before the padding
  } cases[] = {
      {"baseline", baseline, baseline.size()},
      {"FF D9 in an APP1 segment", app1, app1.size()},
      {"stuffed FF 00, RST0 and fill bytes in coded data", coded, coded.size()},
      {"progressive, several scans", progressive, progressive.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // 100 filler bytes and a second FF D9 follow the stream. The length must stop at the stream's
    // own end marker, not the later one.
    const QByteArray padded = c.stream + QByteArray(100, 'Z') + QByteArray("\xFF\xD9", 2);
    EXPECT_EQ(JpegStreamLength(reinterpret_cast<const uint8_t*>(padded.constData()),
                               static_cast<size_t>(padded.size())),
              static_cast<size_t>(c.length));
  }
  // No end marker, or no stream: all of it is kept.
  for (const QByteArray& whole : {baseline.chopped(2) + "ZZ", QByteArray("Z") + baseline}) {
    EXPECT_EQ(JpegStreamLength(reinterpret_cast<const uint8_t*>(whole.constData()),
                               static_cast<size_t>(whole.size())),
              static_cast<size_t>(whole.size()));
  }
}

}  // namespace
}  // namespace zelk
