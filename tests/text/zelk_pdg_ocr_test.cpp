/*
 * These tests run the zelk-pdg ocr command as a process on PDG pages drawn with known lines of
 * text. They check its plain and JSON output, the verbose count of pages recognised against pages
 * taken from the text store, the notes it gives for pages without text, its usage errors, and how
 * it behaves when the text engine module is missing. Before each test, the fixture writes a
 * two-page book into a temporary folder. Each test passes its own store file, so a later run in
 * the same test finds what an earlier run recognised.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "platform/own_module.h"
#include "testkit/file_writes.h"
#include "testkit/page_fixtures.h"
#include "testkit/text_pages.h"
#include "testkit/zelk_pdg_run.h"
#include "testkit/zip_books.h"

namespace zelk {
namespace {

using test::TextRun;

// Ocr puts the "ocr" command first, so callers pass only that command's own options. ZelkPdgText
// returns the exit status, stdout and stderr as text.
TextRun Ocr(const QStringList& args) {
  return test::ZelkPdgText(QStringList{QStringLiteral("ocr")} + args);
}

// The fixture and every test draw their pages through this one call with the same size and the
// same 48. Recognised text can then be compared with the lines that were drawn.
test::TextPage TextPage(const QStringList& lines) {
  return test::DrawTextPage(QSize(760, 200), lines, 48);
}

const QStringList kFirst = {QStringLiteral("First page"), QStringLiteral("扫描图书")};
const QStringList kSecond = {QStringLiteral("Second page"), QStringLiteral("图书的文字识别")};
const QStringList kChanged = {QStringLiteral("Changed page")};

// Plain gives the plain output expected for one page: each line ends with a newline. For example,
// {"Changed page"} gives "Changed page\n". Pages are joined with a form feed, as the expectations
// below show.
QString Plain(const QStringList& lines) {
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

class ZelkPdgOcr : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QDir().mkpath(book_);
    // Written out of list order: "000001" comes first in the book.
    test::WriteFile(book_ + QStringLiteral("/000002.pdg"), test::PdgPage(TextPage(kSecond).image));
    // The first page's image comes from first_, whose word boxes the tests use to check where
    // recognised words lie.
    test::WriteFile(book_ + QStringLiteral("/000001.pdg"), test::PdgPage(first_.image));
  }

  QTemporaryDir dir_;
  // These initialisers rely on dir_ being declared first, because members are initialised in
  // declaration order.
  QString book_ = dir_.filePath(QStringLiteral("book"));
  QString store_ = dir_.filePath(QStringLiteral("text.sqlite"));
  test::TextPage first_ = TextPage(kFirst);
};

TEST_F(ZelkPdgOcr, PrintsABooksTextInListOrderAndReadsEachPageOnce) {
  const TextRun run = Ocr({QStringLiteral("--store"), store_, QStringLiteral("--verbose"),
                           QStringLiteral("-j"), QStringLiteral("2"), book_});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // The two pages come out in name order, separated by one form feed, even though recognition ran
  // on two workers.
  EXPECT_EQ(run.out, Plain(kFirst) + QLatin1Char('\f') + Plain(kSecond));
  EXPECT_TRUE(run.err.contains(QStringLiteral("2 pages, 2 recognised, 0 from the text store")))
      << run.err.toStdString();

  // Again: nothing is recognised, the text is the same.
  const TextRun again =
      Ocr({QStringLiteral("--store"), store_, QStringLiteral("--verbose"), book_});
  // The second run passes no -j, so the default is used. Only the store supplies the text.
  EXPECT_EQ(again.out, run.out);
  EXPECT_TRUE(again.err.contains(QStringLiteral("2 pages, 0 recognised, 2 from the text store")))
      << again.err.toStdString();

  // A changed page is read again, the other one is not.
  test::WriteFile(book_ + QStringLiteral("/000002.pdg"), test::PdgPage(TextPage(kChanged).image));
  // Only 000002 is rewritten and touched. The counts below show that the store still serves 000001
  // and recognises the changed page again.
  test::Touch(book_ + QStringLiteral("/000002.pdg"), 5);
  const TextRun changed =
      Ocr({QStringLiteral("--store"), store_, QStringLiteral("--verbose"), book_});
  EXPECT_EQ(changed.out, Plain(kFirst) + QLatin1Char('\f') + Plain(kChanged));
  EXPECT_TRUE(changed.err.contains(QStringLiteral("2 pages, 1 recognised, 1 from the text store")))
      << changed.err.toStdString();
}

// After the command, --lang names the recognition languages, not the
// language of the messages (which only a --lang before the command names).
TEST_F(ZelkPdgOcr, LangAfterTheCommandNamesTheRecognitionLanguages) {
  // ZelkPdg is called directly because a --lang must come before the command here. Its out is
  // bytes, which is why it is decoded with fromUtf8.
  const test::ToolRun r = test::ZelkPdg(
      {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("ocr"),
       QStringLiteral("--lang"), QStringLiteral("eng"), QStringLiteral("--store"), store_,
       QStringLiteral("-j"), QStringLiteral("1"), book_ + QStringLiteral("/000001.pdg")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // A single page path is accepted as well as a book folder.
  EXPECT_TRUE(QString::fromUtf8(r.out).startsWith(QStringLiteral("First page\n")))
      << r.out.toStdString();
}

// The zip entries are written out of order. The JSON lists the zip's pages sorted by name first,
// then the loose page, in argument order.
TEST_F(ZelkPdgOcr, WritesJsonWithWordsForAZipBookAndLoosePages) {
  const QString zip = dir_.filePath(QStringLiteral("book.zip"));
  test::WriteZipBook(zip, {{QStringLiteral("000002.pdg"), test::PdgPage(TextPage(kSecond).image)},
                           {QStringLiteral("000001.pdg"), test::PdgPage(first_.image)}});
  const QString loose = book_ + QStringLiteral("/000001.pdg");
  const TextRun run = Ocr({QStringLiteral("--json"), QStringLiteral("--store"), store_,
                           QStringLiteral("-j"), QStringLiteral("1"), zip, loose});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
  const QJsonArray pages = document.array();
  // Three entries: two pages from the zip and one loose page.
  ASSERT_EQ(pages.size(), 3);
  const struct {
    QString page;
    QStringList lines;
  } expected[] = {{QStringLiteral("000001.pdg"), kFirst},
                  {QStringLiteral("000002.pdg"), kSecond},
                  {loose, kFirst}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const QJsonObject page = pages[i].toObject();
    // A page inside the zip is named by its entry name. The loose page is named by its path
    // exactly as given.
    EXPECT_EQ(page[QStringLiteral("page")].toString(), expected[i].page);
    EXPECT_EQ(page[QStringLiteral("text")].toString(), expected[i].lines.join(QLatin1Char('\n')));
    // A page whose text was read carries no note field.
    EXPECT_FALSE(page.contains(QStringLiteral("note")));
    const QJsonArray words = page[QStringLiteral("words")].toArray();
    ASSERT_GE(words.size(), 3);
    for (const QJsonValue& word : words) {
      const QJsonArray w = word.toArray();
      // Each word is an array of six values: x, y, width and height in pixels, a confidence from 0
      // to 100, and the word's text. The checks below and at the end of the test bear this out.
      ASSERT_EQ(w.size(), 6);
      EXPECT_GT(w[2].toInt(), 0);
      EXPECT_GT(w[3].toInt(), 0);
      EXPECT_GE(w[4].toDouble(), 0);
      EXPECT_LE(w[4].toDouble(), 100);
      EXPECT_FALSE(w[5].toString().isEmpty());
    }
  }
  // "First" lies where it was drawn.
  const QJsonArray word = pages[0].toObject()[QStringLiteral("words")].toArray()[0].toArray();
  EXPECT_EQ(word[5].toString(), QStringLiteral("First"));
  const QRect drawn = first_.words[0].box;
  // The position may be off by up to 6 pixels and the size by up to 8 from the box drawn by
  // DrawTextPage.
  EXPECT_NEAR(word[0].toInt(), drawn.x(), 6);
  EXPECT_NEAR(word[1].toInt(), drawn.y(), 6);
  EXPECT_NEAR(word[2].toInt(), drawn.width(), 8);
  EXPECT_NEAR(word[3].toInt(), drawn.height(), 8);
}

TEST_F(ZelkPdgOcr, GivesNoTextAndANoteForPagesWithoutText) {
  // Three pages with no text: an empty file, 300 bytes that are not a page, and a blank bi-level
  // image with no ink.
  test::WriteFile(book_ + QStringLiteral("/000003.pdg"), QByteArray());
  test::WriteFile(book_ + QStringLiteral("/000004.pdg"), QByteArray(300, 'x'));
  test::WriteFile(book_ + QStringLiteral("/000005.pdg"),
                  test::PdgPage(test::BiLevel(300, 100, [](int, int) { return false; })));
  const TextRun run = Ocr({QStringLiteral("--json"), QStringLiteral("--store"), store_, book_});
  // The run still writes JSON for every page. Only the undecodable page makes the status 1.
  EXPECT_EQ(run.status, 1);  // a page could not be decoded
  const QJsonArray pages = QJsonDocument::fromJson(run.out.toUtf8()).array();
  // The fixture's two pages come at indexes 0 and 1, followed by 000003 to 000005.
  ASSERT_EQ(pages.size(), 5);
  const struct {
    int index;
    const char* note;
  } notes[] = {{2, "000003.pdg: empty page: no text"},
               {3, "000004.pdg: cannot decode the page: refused by the built-in decoder"},
               {4, "000005.pdg: no ink on the page: no text"}};
  for (const auto& n : notes) {
    SCOPED_TRACE(n.note);
    const QJsonObject page = pages[n.index].toObject();
    EXPECT_TRUE(page[QStringLiteral("text")].toString().isEmpty());
    EXPECT_TRUE(page[QStringLiteral("words")].toArray().isEmpty());
    // The JSON note is the tail of the stderr line, which starts with the page's file name.
    EXPECT_TRUE(QString::fromUtf8(n.note).endsWith(page[QStringLiteral("note")].toString()));
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(n.note) + QLatin1Char('\n')))
        << run.err.toStdString();
  }
  // A failed page does not stop the pages before it from being read.
  EXPECT_EQ(pages[1].toObject()[QStringLiteral("text")].toString(), kSecond.join(u'\n'));

  // Plain output keeps a place for every page.
  const TextRun plain = Ocr({QStringLiteral("--store"), store_, book_});
  // Pages without text add nothing but their form feed. Five pages give four separators, three of
  // them after the second page's text.
  EXPECT_EQ(plain.out,
            Plain(kFirst) + QLatin1Char('\f') + Plain(kSecond) + QStringLiteral("\f\f\f"));
}

// zelk-pdg without the text engine's module beside it (the PDF writer's is
// there): ocr and pdf --text say so and end, the commands that need no
// engine work as before.
TEST_F(ZelkPdgOcr, WithoutTheEngineModuleSaysSoAndTheOtherCommandsWork) {
  // The binary is copied to bin/ with lib/zelk-viewer beside it, and that folder holds only the
  // PDF writer's module. These are the two folders the error message names.
  const QString alone = dir_.filePath(QStringLiteral("bin/zelk-pdg"));
  ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("bin"))));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZELK_PDG_PATH), alone));
  ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("lib/zelk-viewer"))));
  ASSERT_TRUE(
      QFile::copy(QDir(OwnModuleFolders().value(0)).filePath(QStringLiteral("pdf-writer.so")),
                  dir_.filePath(QStringLiteral("lib/zelk-viewer/pdf-writer.so"))));
  const QString page = book_ + QStringLiteral("/000001.pdg");
  // Both folders are listed, bin first, separated by a comma and a blank.
  const QString expected =
      QStringLiteral("the text engine cannot be loaded: text-engine.so: not found in ") +
      dir_.filePath(QStringLiteral("bin")) + QStringLiteral(", ") +
      dir_.filePath(QStringLiteral("lib/zelk-viewer"));
  struct Case {
    const char* name;
    QStringList args;
  };
  const Case refused[] = {
      {"ocr", {QStringLiteral("ocr"), QStringLiteral("--store"), store_, page}},
      {"pdf --text",
       {QStringLiteral("pdf"), book_, QStringLiteral("-o"), dir_.filePath(QStringLiteral("b.pdf")),
        QStringLiteral("--text"), QStringLiteral("--store"), store_}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    const test::ToolRun run = test::RunTool(alone, c.args);
    // Exit status 2 with nothing on stdout, the same as the usage errors.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(expected)) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
  }
  // pdf --text is refused before any PDF is written.
  EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("b.pdf"))));

  const test::ToolRun info = test::RunTool(alone, {QStringLiteral("info"), page});
  EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
  // info from the copied binary prints exactly what the normal binary prints.
  EXPECT_EQ(info.out, test::ZelkPdg({QStringLiteral("info"), page}).out);
  const test::ToolRun pdf = test::RunTool(
      alone,
      {QStringLiteral("pdf"), book_, QStringLiteral("-o"), dir_.filePath(QStringLiteral("b.pdf"))});
  EXPECT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
  EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("b.pdf"))));
}

// No fixture is used here: a.pdg does not exist. Each status-2 error is still reported instead of
// the missing file, which only the last case reaches, with status 1.
TEST(ZelkPdgOcrUsage, RefusesWhatItCannotDo) {
  const struct {
    QStringList args;
    int status;
    const char* message;
  } cases[] = {
      {{}, 2, "ocr needs a book or a page"},
      {{"--lang", "eng+xx", "a.pdg"}, 2, "language not installed: xx"},
      {{"-j", "0", "a.pdg"}, 2, "-j takes a number from 1 to 64"},
      {{"--bogus", "a.pdg"}, 2, "unknown option --bogus"},
      {{"/no/such/book"}, 1, "/no/such/book: no such book or page"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const TextRun run = Ocr(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
  }
}

}  // namespace
}  // namespace zelk
