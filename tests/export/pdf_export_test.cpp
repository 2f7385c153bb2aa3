// Books exported to PDF, checked with renderers that share no code with ours:
// MuPDF's mutool and poppler's pdfimages and pdfinfo.

#include "export/pdf_export.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <utility>

#include "books/zip_book.h"
#include "codecs/pdg_decode.h"
#include "export_fixtures.h"
#include "testkit/zelk_pdg_run.h"

namespace zelk {
namespace {

using test::BookPage;
using test::ReadAll;

struct ProcessRun {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

ProcessRun RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
  ProcessRun r;
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

// A binary PGM (P5) or PPM (P6) with 8-bit samples; a PBM (P4) is read as
// grey, 0 black and 255 white.
struct Raster {
  int width = 0, height = 0, channels = 0;
  QByteArray samples;
  const uchar* pixel(int x, int y) const {
    return reinterpret_cast<const uchar*>(samples.constData()) +
           (static_cast<qsizetype>(y) * width + x) * channels;
  }
};

Raster ParsePnm(const QByteArray& data) {
  Raster r;
  qsizetype pos = 0;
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
  r.channels = magic == "P5" || magic == "P4" ? 1 : magic == "P6" ? 3 : 0;
  r.width = token().toInt();
  r.height = token().toInt();
  if (magic == "P4") {
    const qsizetype rowBytes = (r.width + 7) / 8;
    const QByteArray bits = data.mid(pos + 1);
    if (bits.size() != rowBytes * r.height) return {};
    r.samples.resize(static_cast<qsizetype>(r.width) * r.height);
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x)
        r.samples[y * r.width + x] = (bits[y * rowBytes + x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
    return r;
  }
  if (token() != "255" || r.channels == 0) return {};
  r.samples = data.mid(pos + 1);
  if (r.samples.size() != static_cast<qsizetype>(r.width) * r.height * r.channels) return {};
  return r;
}

// Page `page` (from 1) drawn by mutool at `dpi` without anti-aliasing, grey or RGB.
Raster Draw(const QString& pdf, int page, int dpi, bool colour, const QString& scratch) {
  const QString base = QDir(scratch).filePath(QStringLiteral("page%1").arg(page));
  const QString file = base + (colour ? QStringLiteral(".ppm") : QStringLiteral(".pgm"));
  QFile::remove(file);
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
  const ProcessRun r = RunTool(QStringLiteral("pdfimages"),
                               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                QString::number(page), pdf, base});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  return ParsePnm(ReadAll(base + QStringLiteral("-000.pbm")));
}

// pdfinfo's size of every page, in points, rounded.
std::vector<std::pair<int, int>> PageSizes(const QString& pdf, int pages) {
  const ProcessRun r =
      RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QString::number(pages), pdf});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  std::vector<std::pair<int, int>> sizes;
  static const QRegularExpression kSize(
      QStringLiteral("^Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"),
      QRegularExpression::MultilineOption);
  for (auto it = kSize.globalMatch(QString::fromUtf8(r.out)); it.hasNext();) {
    const auto m = it.next();
    sizes.emplace_back(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()));
  }
  return sizes;
}

// One line of pdfinfo's summary, such as "Title" or "Pages"; empty when missing.
QString InfoField(const QString& pdf, const QString& key) {
  const ProcessRun r = RunTool(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QRegularExpression line(QStringLiteral("^") + key + QStringLiteral(":\\s*(.*)$"),
                                QRegularExpression::MultilineOption);
  return line.match(QString::fromUtf8(r.out)).captured(1).trimmed();
}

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

  QString exportAt72(const QString& bookPath) {
    const std::optional<ExportBook> book = ListBookForExport(bookPath);
    EXPECT_TRUE(book.has_value());
    if (!book) return {};
    const QString pdf = dir_.filePath(QStringLiteral("out.pdf"));
    const PdfExportResult result = ExportBookToPdf(*book, pdf, {72});
    EXPECT_EQ(result.status, PdfExportResult::Status::Written) << result.error.toStdString();
    EXPECT_EQ(result.pagesWritten, static_cast<int>(pages_.size()));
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
    const std::optional<ExportBook> book = ListBookForExport(path);
    ASSERT_TRUE(book.has_value());
    EXPECT_EQ(book->zip, zip);
    EXPECT_EQ(book->pages, Names(pages_));
    const QString pdf = exportAt72(path);
    // Every page has its own size, so the sizes show the order.
    EXPECT_EQ(PageSizes(pdf, static_cast<int>(pages_.size())), ExpectedSizes(pages_));
    EXPECT_EQ(InfoField(pdf, QStringLiteral("Pages")), QString::number(pages_.size()));
    EXPECT_EQ(InfoField(pdf, QStringLiteral("Title")), QStringLiteral("测试图书"));
    EXPECT_EQ(InfoField(pdf, QStringLiteral("Author")), QStringLiteral("某人"));
  }
}

TEST_F(PdfExportTest, BiLevelPagesRenderBackToTheDecodersPixels) {
  const QString pdf = exportAt72(book_);
  for (const bool mupdf : {true, false}) {
    for (size_t i = 0; i < pages_.size(); ++i) {
      const BookPage& page = pages_[i];
      if (!page.name.startsWith(u'0')) continue;
      SCOPED_TRACE((mupdf ? "mutool draw " : "pdfimages ") + page.name.toStdString());
      PdgDecode decoder;
      ASSERT_EQ(decoder.Decode(reinterpret_cast<const uint8_t*>(page.bytes.constData()),
                               static_cast<uint32_t>(page.bytes.size())),
                0);
      const int number = static_cast<int>(i + 1);
      const Raster drawn = mupdf ? Draw(pdf, number, 72, false, dir_.path())
                                 : PopplerPageImage(pdf, number, dir_.path());
      ASSERT_EQ(drawn.width, decoder.GetWidth());
      ASSERT_EQ(drawn.height, decoder.GetHeight());
      const bool hasFigure = mupdf && page.name == QStringLiteral("000003.pdg");
      int differing = 0;
      for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
          if (hasFigure && x >= test::kFigureRect.left && x < test::kFigureRect.right &&
              y >= test::kFigureRect.top && y < test::kFigureRect.bottom)
            continue;
          const bool white =
              (decoder.GetBits()[y * decoder.GetStride() + x / 8] >> (7 - x % 8)) & 1;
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
  EXPECT_TRUE(file.contains(pages_[0].bytes)) << "the JPEG page's stream was changed";
  const QByteArray figure = samples::WriteJpeg(test::Solid(40, 30, test::kFigureColour), 95);
  EXPECT_TRUE(file.contains(figure)) << "the figure's stream was changed";

  // The figure covers its rectangle, y counted from the top as on the page.
  const Raster figurePage = Draw(pdf, 5, 72, true, dir_.path());
  ASSERT_EQ(figurePage.width, 200);
  for (const auto& [x, y] : {std::pair{21, 31}, std::pair{60, 60}, std::pair{98, 88}}) {
    const uchar* p = figurePage.pixel(x, y);
    EXPECT_NEAR(p[0], qRed(test::kFigureColour), 12) << x << "," << y;
    EXPECT_NEAR(p[1], qGreen(test::kFigureColour), 12) << x << "," << y;
    EXPECT_NEAR(p[2], qBlue(test::kFigureColour), 12) << x << "," << y;
  }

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
  const std::optional<ExportBook> book = ListBookForExport(book_);
  ASSERT_TRUE(book.has_value());
  const QString pdf = dir_.filePath(QStringLiteral("out.pdf"));
  test::WriteFile(pdf, "an older export");
  const QStringList before = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden);
  std::vector<std::pair<int, QString>> seen;
  const PdfExportResult result = ExportBookToPdf(*book, pdf, {}, [&](int index, const QString& n) {
    seen.emplace_back(index, n);
    return index < 2;
  });
  EXPECT_EQ(result.status, PdfExportResult::Status::Cancelled);
  const std::vector<std::pair<int, QString>> expected = {
      {0, pages_[0].name}, {1, pages_[1].name}, {2, pages_[2].name}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(ReadAll(pdf), QByteArray("an older export"));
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
    ExportBook book;
    book.location = QString::fromUtf8(c.location);
    book.zip = c.zip;
    book.info.title = QString::fromUtf8(c.title);
    EXPECT_EQ(ExportTitle(book), QString::fromUtf8(c.expectedTitle));
    EXPECT_EQ(ProposedPdfPath(book), QString::fromUtf8(c.expectedFile));
  }
}

TEST_F(PdfExportTest, ToolExportsTheRestNamesUnreadablePagesAndExitsOne) {
  test::WriteFile(book_ + QStringLiteral("/000005.pdg"), QByteArray());
  test::WriteFile(book_ + QStringLiteral("/000006.pdg"), QByteArray("not a page"));
  const QString pdf = dir_.filePath(QStringLiteral("out.pdf"));
  const test::ToolRun run =
      test::ZelkPdg({QStringLiteral("pdf"), book_, QStringLiteral("-o"), pdf});
  EXPECT_EQ(run.exitCode, 1);
  const QStringList lines = QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts);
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
    EXPECT_FALSE(QFile::exists(pdf));
  }
}

}  // namespace
}  // namespace zelk
