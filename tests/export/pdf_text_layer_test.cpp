// The invisible text layer of an exported PDF: read back by poppler's
// pdftotext (its text and its word boxes) and by qpdf (the page images).

#include "export/pdf_text_layer.h"

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <string>

#include "export/pdf_export.h"
#include "export_fixtures.h"

namespace zelk {
namespace {

// Word boxes below are in page pixels; the export runs at 300 dpi.
constexpr double kScale = 72.0 / 300.0;

TextWord Word(const char* text, QRect box, bool lineStart = false) {
  TextWord word;
  word.text = QString::fromUtf8(text);
  word.box = box;
  word.lineStart = lineStart;
  return word;
}

// Text for the fixture book's 333 × 217 page: two Latin words, CJK words
// that copy as one string (one outside the basic plane), and a word that
// runs off the page's right edge.
PageText FixtureText() {
  PageText text;
  text.words = {Word("Hello", {20, 30, 60, 20}, true), Word("world", {90, 32, 70, 18}),
                Word("扫描", {20, 80, 36, 20}, true),  Word("图书", {62, 80, 36, 20}),
                Word("𠀀", {104, 80, 16, 20}),         Word("edge", {300, 150, 100, 30}, true)};
  return text;
}

// A page whose box is off the page, and one with no height: nothing drawn.
PageText NothingOnThePage() {
  PageText text;
  text.words = {Word("gone", {500, 500, 40, 20}, true), Word("flat", {10, 10, 40, 0}, true),
                Word("", {10, 10, 40, 20}, true)};
  return text;
}

struct ProcessRun {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

ProcessRun RunProgram(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

// pdftotext's words of one page (from 1) with their boxes, in points.
struct BoxedWord {
  QString text;
  double xMin, yMin, xMax, yMax;
};
std::vector<BoxedWord> PopplerWords(const QString& pdf, int page) {
  const ProcessRun r =
      RunProgram(QStringLiteral("pdftotext"),
                 {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                  QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  static const QRegularExpression kWord(QStringLiteral(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  std::vector<BoxedWord> words;
  for (const auto& m : kWord.globalMatch(QString::fromUtf8(r.out))) {
    words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                     m.captured(3).toDouble(), m.captured(4).toDouble()});
  }
  return words;
}

// Per page: each image's dictionary and its stream as stored.
using PageImages = std::map<std::string, std::pair<std::string, std::string>>;
struct PdfPages {
  std::vector<PageImages> images;
  std::vector<bool> hasFont;
};
PdfPages ReadPages(const QString& path) {
  QPDF pdf;
  pdf.processFile(path.toLocal8Bit().constData());
  PdfPages pages;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    PageImages images;
    for (auto& [name, image] : page.getImages()) {
      QPDFObjectHandle dict = image.getDict();
      const std::shared_ptr<Buffer> data = image.getRawStreamData();
      images[name] = {dict.unparse(), std::string(reinterpret_cast<const char*>(data->getBuffer()),
                                                  data->getSize())};
    }
    pages.images.push_back(std::move(images));
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    pages.hasFont.push_back(resources.isDictionary() && resources.hasKey("/Font"));
  }
  return pages;
}

class PdfTextLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    book_ = dir_.filePath(QStringLiteral("Book"));
    test::WriteFixtureBook(book_, test::FixturePages());
  }

  // The fixture book exported, with `text` giving each page's text or none.
  QString exportBook(const QString& name,
                     const std::function<std::optional<PageText>(int)>& text = {}) {
    const std::shared_ptr<Book> book = ListBookAt(book_);
    EXPECT_TRUE(book);
    const QString pdf = dir_.filePath(name);
    PdfExportOptions options;
    options.pageText = text;
    const PdfExportResult result = ExportBookToPdf(*book, pdf, options);
    EXPECT_EQ(result.status, PdfExportResult::Status::Written) << result.error.toStdString();
    EXPECT_TRUE(result.failed.isEmpty()) << result.failed.join(u'\n').toStdString();
    return pdf;
  }

  QTemporaryDir dir_;
  QString book_;
};

// Page 3 of the fixture book is the 333 × 217 bi-level page.
constexpr int kTextPage = 3;

TEST_F(PdfTextLayerTest, TextCopiesAsWrittenOverTheWordsBoxesAndTheImagesStayTheSame) {
  std::vector<int> asked;
  const QString withText = exportBook(QStringLiteral("text.pdf"), [&](int index) {
    asked.push_back(index);
    if (index == kTextPage - 1) return std::optional<PageText>(FixtureText());
    if (index == kTextPage) return std::optional<PageText>(NothingOnThePage());
    return std::optional<PageText>(PageText{});
  });
  const QString plain = exportBook(QStringLiteral("plain.pdf"));
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4, 5}));

  // The images are the same objects, byte for byte; only the page with words
  // names the font.
  const PdfPages textPages = ReadPages(withText);
  const PdfPages plainPages = ReadPages(plain);
  ASSERT_EQ(textPages.images.size(), 6u);
  EXPECT_EQ(textPages.images, plainPages.images);
  EXPECT_EQ(textPages.hasFont, (std::vector<bool>{false, false, true, false, false, false}));
  EXPECT_EQ(plainPages.hasFont, std::vector<bool>(6, false));

  const ProcessRun text =
      RunProgram(QStringLiteral("pdftotext"),
                 {QStringLiteral("-f"), QString::number(kTextPage), QStringLiteral("-l"),
                  QString::number(kTextPage), withText, QStringLiteral("-")});
  ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
  EXPECT_EQ(QString::fromUtf8(text.out).split(u'\n', Qt::SkipEmptyParts),
            QString::fromUtf8("Hello world\n扫描图书𠀀\nedge\n\f").split(u'\n'));

  // Each word starts where its box does; a line spans its words' band, and
  // its last word ends where its box ends (clipped to the page).
  const struct {
    const char* text;
    double xMin, yMin, yMax;
    double xMax;  // < 0: not checked (the word is stretched to the next one)
  } expected[] = {
      {"Hello", 20, 30, 50, -1},
      {"world", 90, 30, 50, 160},
      {"扫描图书𠀀", 20, 80, 100, 120},
      {"edge", 300, 150, 180, 333},
  };
  const std::vector<BoxedWord> words = PopplerWords(withText, kTextPage);
  ASSERT_EQ(words.size(), std::size(expected));
  for (size_t i = 0; i < words.size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(words[i].text, QString::fromUtf8(expected[i].text));
    EXPECT_NEAR(words[i].xMin, expected[i].xMin * kScale, 0.05);
    EXPECT_NEAR(words[i].yMin, expected[i].yMin * kScale, 0.05);
    EXPECT_NEAR(words[i].yMax, expected[i].yMax * kScale, 0.05);
    if (expected[i].xMax >= 0) {
      EXPECT_NEAR(words[i].xMax, expected[i].xMax * kScale, 0.05);
    }
  }
}

TEST_F(PdfTextLayerTest, NoTextForAPageStopsTheExportAndWritesNothing) {
  const std::shared_ptr<Book> book = ListBookAt(book_);
  ASSERT_TRUE(book);
  const QString pdf = dir_.filePath(QStringLiteral("stopped.pdf"));
  test::WriteFile(pdf, "an older export");
  PdfExportOptions options;
  options.pageText = [](int index) {
    return index < 2 ? std::optional<PageText>(PageText{}) : std::nullopt;
  };
  const PdfExportResult result = ExportBookToPdf(*book, pdf, options);
  EXPECT_EQ(result.status, PdfExportResult::Status::Cancelled);
  EXPECT_EQ(test::ReadAll(pdf), QByteArray("an older export"));
}

// Characters past the 65535 codes a two-byte string has all copy as U+FFFD;
// the ones before keep their own.
TEST(PdfTextLayerCodes, CharactersPastTheLastCodeShareTheReplacementCharacter) {
  QPDF pdf;
  pdf.emptyPDF();
  PdfTextLayer layer(pdf);
  PageText text;
  QString all;
  for (char32_t c = 0x20000; c < 0x20000 + 70000; ++c) all += QString::fromUcs4(&c, 1);
  text.words = {Word("", {0, 0, 10, 10}, true)};
  text.words[0].text = all;
  const std::string content = layer.pageContent(text, 100, 100, 1.0);
  EXPECT_EQ(layer.characterCount(), 65535u);
  // The first character has code 1; the last drawn is the replacement's.
  EXPECT_NE(content.find("<00010002"), std::string::npos);
  EXPECT_NE(content.find("FFFFFFFF> Tj"), std::string::npos);
}

}  // namespace
}  // namespace zelk
