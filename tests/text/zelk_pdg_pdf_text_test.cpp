// zelk-pdg pdf --text, run as a process on pages of known words, read back
// with poppler's pdftotext; and the README's GNU parallel run over a list of
// books.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "testkit/file_writes.h"
#include "testkit/page_fixtures.h"
#include "testkit/text_pages.h"
#include "testkit/tiff_files.h"
#include "testkit/zelk_pdg_run.h"
#include "testkit/zip_books.h"

namespace zelk {
namespace {

constexpr double kPointsPerPixel = 72.0 / 300.0;

const QStringList kFirst = {QStringLiteral("First page"), QStringLiteral("扫描图书")};
const QStringList kSecond = {QStringLiteral("Second page"), QStringLiteral("图书的文字识别")};

test::TextPage TextPage(const QStringList& lines) {
  return test::DrawTextPage(QSize(760, 200), lines, 48);
}

struct ProcessRun {
  int exitCode = -1;
  QString out;
  QString err;
};

ProcessRun RunProgram(const QString& program, const QStringList& args,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                      const QString& folder = {}) {
  QProcess p;
  p.setProcessEnvironment(env);
  if (!folder.isEmpty()) p.setWorkingDirectory(folder);
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(240000)) << program.toStdString();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// pdftotext's text of each page: its lines, blank ones left out.
std::vector<QStringList> PdfText(const QString& pdf) {
  const ProcessRun r = RunProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  QStringList pages = r.out.split(u'\f');
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  std::vector<QStringList> text;
  for (const QString& page : pages) text.push_back(page.split(u'\n', Qt::SkipEmptyParts));
  return text;
}

class ZelkPdgPdfText : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QDir().mkpath(book_);
    test::WriteFile(book_ + QStringLiteral("/000001.pdg"), test::PdgPage(first_.image));
    test::WriteFile(book_ + QStringLiteral("/000002.pdg"), test::PdgPage(TextPage(kSecond).image));
  }
  test::ToolRun pdf(const QStringList& args) {
    return test::ZelkPdg(QStringList{QStringLiteral("pdf"), book_, QStringLiteral("-o"), pdf_} +
                         args);
  }

  QTemporaryDir dir_;
  QString book_ = dir_.filePath(QStringLiteral("book"));
  QString store_ = dir_.filePath(QStringLiteral("text.sqlite"));
  QString pdf_ = dir_.filePath(QStringLiteral("book.pdf"));
  test::TextPage first_ = TextPage(kFirst);
};

TEST_F(ZelkPdgPdfText, PdftotextReadsTheWordsBackWhereTheyWereAndASecondRunRecognisesNothing) {
  const QStringList args = {
      QStringLiteral("--text"),    QStringLiteral("--store"), store_,
      QStringLiteral("--verbose"), QStringLiteral("-j"),      QStringLiteral("2")};
  const test::ToolRun run = pdf(args);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("2 pages, 2 recognised, 0 from the text store"))
      << run.err.toStdString();
  const std::vector<QStringList> expected = {kFirst, kSecond};
  EXPECT_EQ(PdfText(pdf_), expected);

  // "First" starts where it was drawn and spans the height of its line.
  const ProcessRun boxes =
      RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"),
                                               QStringLiteral("1"), pdf_, QStringLiteral("-")});
  static const QRegularExpression kFirstWord(QStringLiteral(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">First</word>)re"));
  const QRegularExpressionMatch word = kFirstWord.match(boxes.out);
  ASSERT_TRUE(word.hasMatch()) << boxes.out.toStdString();
  const QRect drawn = first_.words[0].box;
  EXPECT_NEAR(word.captured(1).toDouble(), drawn.x() * kPointsPerPixel, 1.5);
  EXPECT_NEAR(word.captured(2).toDouble(), drawn.y() * kPointsPerPixel, 3);
  EXPECT_NEAR(word.captured(3).toDouble(), (drawn.y() + drawn.height()) * kPointsPerPixel, 3);

  // Again: every page's text comes from the store, the PDF reads the same.
  const test::ToolRun again = pdf(args);
  ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
  EXPECT_TRUE(again.err.contains("2 pages, 0 recognised, 2 from the text store"))
      << again.err.toStdString();
  EXPECT_EQ(PdfText(pdf_), expected);
}

// A fax page of standard resolution (rows twice as tall as its pixels are
// wide) is read with its rows shown twice, as the viewer shows it; its words
// land where they are on the PDF page its resolution sizes.
TEST_F(ZelkPdgPdfText, AFaxPagesWordsLandWhereTheyAreThoughItsPixelsAreNotSquare) {
  const QStringList lines = {QStringLiteral("First page"), QStringLiteral("Standard fax")};
  const test::TextPage drawn = test::DrawTextPage(QSize(760, 400), lines, 48);
  // Every other row of the square page: the same page coded at half the
  // vertical resolution.
  test::TiffPageFields fax;
  fax.width = drawn.image.width;
  fax.height = drawn.image.height / 2;
  fax.stride = drawn.image.stride;
  for (int y = 0; y < fax.height; ++y) {
    const auto row = drawn.image.rows.begin() + static_cast<qsizetype>(2 * y) * fax.stride;
    fax.pixels.insert(fax.pixels.end(), row, row + fax.stride);
  }
  fax.xResolution = 204;
  fax.yResolution = 102;
  const std::vector<uint8_t> tiff = test::WriteTiff({fax});
  ASSERT_FALSE(tiff.empty());
  const QString book = dir_.filePath(QStringLiteral("fax.tif"));
  test::WriteFile(book, QByteArray(reinterpret_cast<const char*>(tiff.data()),
                                   static_cast<qsizetype>(tiff.size())));
  const test::ToolRun run =
      test::ZelkPdg({QStringLiteral("pdf"), book, QStringLiteral("-o"), pdf_,
                     QStringLiteral("--text"), QStringLiteral("--store"), store_});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(PdfText(pdf_), (std::vector<QStringList>{lines}));
  const ProcessRun boxes =
      RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf_, QStringLiteral("-")});
  static const QRegularExpression kFirstWord(QStringLiteral(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">First</word>)re"));
  const QRegularExpressionMatch word = kFirstWord.match(boxes.out);
  ASSERT_TRUE(word.hasMatch()) << boxes.out.toStdString();
  // A square pixel of the drawn page is 1/204 inch each way; the word spans
  // its line's height, descenders included.
  constexpr double kPoints = 72.0 / 204.0;
  const QRect box = drawn.words[0].box;
  EXPECT_NEAR(word.captured(1).toDouble(), box.x() * kPoints, 6 * kPoints);
  EXPECT_NEAR(word.captured(2).toDouble(), box.y() * kPoints, 12 * kPoints);
  EXPECT_NEAR(word.captured(3).toDouble(), (box.y() + box.height()) * kPoints, 14 * kPoints);
}

TEST_F(ZelkPdgPdfText, TextOptionsNeedTextAndInstalledLanguages) {
  const struct {
    QStringList args;
    int status;
    const char* message;
  } cases[] = {
      {{"--store", "s.sqlite"}, 2, "--store goes with --text"},
      {{"-j", "2"}, 2, "-j goes with --text"},
      {{"--text", "--lang", "eng+xx"}, 2, "language not installed: xx"},
      {{"--text", "-j", "0"}, 2, "-j takes a number from 1 to 64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const test::ToolRun run = pdf(c.args);
    EXPECT_EQ(run.exitCode, c.status);
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf_));
  }
  // Without --text, --lang still names the language of the messages, and the
  // PDF has no text.
  const test::ToolRun run = pdf({QStringLiteral("--lang"), QStringLiteral("en")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(PdfText(pdf_), (std::vector<QStringList>{{}, {}}));
}

// The README's run over a list of books with GNU parallel: each book's text
// and searchable PDF beside it; run again, nothing is recognised and the
// results are the same.
TEST(ZelkPdgParallel, RunsOcrAndPdfTextOverAListOfBooks) {
  const QString parallel = QStandardPaths::findExecutable(QStringLiteral("parallel"));
  if (parallel.isEmpty()) GTEST_SKIP() << "GNU parallel is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    QString book;  // relative to the folder the list is in
    QStringList lines;
  } books[] = {
      {QStringLiteral("one"), kFirst},
      {QStringLiteral("two book"), kSecond},
      {QStringLiteral("three.zip"), {QStringLiteral("Third book")}},
  };
  QByteArray list;
  for (const auto& b : books) {
    const QByteArray page = test::PdgPage(TextPage(b.lines).image);
    if (b.book.endsWith(QStringLiteral(".zip"))) {
      test::WriteZipBook(dir.filePath(b.book), {{QStringLiteral("000001.pdg"), page}});
    } else {
      QDir().mkpath(dir.filePath(b.book));
      test::WriteFile(dir.filePath(b.book + QStringLiteral("/000001.pdg")), page);
    }
    list += b.book.toUtf8() + '\n';
  }
  test::WriteFile(dir.filePath(QStringLiteral("books.txt")), list);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(ZELK_PDG_PATH)).absolutePath() +
                                         u':' + env.value(QStringLiteral("PATH")));
  env.insert(QStringLiteral("HOME"), dir.path());  // parallel keeps its notes there
  env.insert(QStringLiteral("ZELK_TEXT_STORE"), dir.filePath(QStringLiteral("store/text.sqlite")));
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  // As the README has it, with --verbose to count what was recognised.
  const QStringList command = {QStringLiteral("--will-cite"),
                               QStringLiteral("-j"),
                               QStringLiteral("2"),
                               QStringLiteral("-a"),
                               QStringLiteral("books.txt"),
                               QStringLiteral("zelk-pdg ocr -j 1 --verbose {} -o {.}.txt && "
                                              "zelk-pdg pdf {} -o {.}.pdf --text -j 1 --verbose")};
  for (const char* pass : {"first run", "second run"}) {
    SCOPED_TRACE(pass);
    const ProcessRun run = RunProgram(parallel, command, env, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The first run's ocr recognises each book, its pdf --text reads the
    // store; the second run recognises nothing.
    const bool first = QByteArray(pass) == "first run";
    EXPECT_EQ(run.err.count(QStringLiteral("1 pages, 1 recognised, 0 from the text store")),
              first ? 3 : 0)
        << run.err.toStdString();
    EXPECT_EQ(run.err.count(QStringLiteral("1 pages, 0 recognised, 1 from the text store")),
              first ? 3 : 6)
        << run.err.toStdString();
    for (const auto& b : books) {
      SCOPED_TRACE(b.book.toStdString());
      const QString base = dir.filePath(QFileInfo(b.book).completeBaseName());
      EXPECT_EQ(ReadAll(base + QStringLiteral(".txt")), (b.lines.join(u'\n') + u'\n').toUtf8());
      EXPECT_EQ(PdfText(base + QStringLiteral(".pdf")), std::vector<QStringList>{b.lines});
    }
  }
  // Nothing half written is left beside the results.
  const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(left, (QStringList{QStringLiteral("books.txt"), QStringLiteral("one.pdf"),
                               QStringLiteral("one.txt"), QStringLiteral("three.pdf"),
                               QStringLiteral("three.txt"), QStringLiteral("three.zip"),
                               QStringLiteral("two book.pdf"), QStringLiteral("two book.txt")}));
}

}  // namespace
}  // namespace zelk
