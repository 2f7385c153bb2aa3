/*
 * Checks the text recognizer end to end. Each test draws a page from known lines and wraps it as a
 * PDG record, TIFF, PNG or JPEG. It reads the page back through RecognizePageData, RecognizePlane
 * or RecognizePicture, then compares the words, boxes, line starts and notes with what was drawn.
 * SamplePage is drawn once and shared by most tests, so kLines is also their expected text.
 * Failure cases expect no words and a note with text, and stopping, threads and language changes
 * must leave a successful read unchanged. The language test removes the Text settings group both
 * before and after it runs.
 */
#include "text/text_recognizer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QSettings>
#include <algorithm>
#include <thread>

#include "codecs/pdg_record.h"
#include "pages/page_limits.h"
#include "pages/page_render.h"
#include "pages/pdg_page.h"
#include "platform/configure_settings.h"
#include "testkit/page_fixtures.h"
#include "testkit/text_pages.h"
#include "testkit/tiff_files.h"

namespace zelk {
namespace {

// The expected text. plainText joins these two lines with one newline, so the tests compare
// against kLines.join with a newline.
const QStringList kLines = {QStringLiteral("Zelk reads scanned books"),
                            QStringLiteral("扫描图书的文字")};

// A small page with an English line over a Chinese one, large enough to
// recognise in well under a second.
const test::TextPage& SamplePage() {
  // A function-local static, so the page is drawn on the first call only and every later test gets
  // the same object and the same word boxes.
  static const test::TextPage page = test::DrawTextPage(QSize(900, 260), kLines, 48);
  return page;
}

// Copies the image's rows into a buffer the plane owns, so the plane does not depend on the image
// staying alive. Width, height and stride are carried over unchanged, which keeps any row padding
// bytes as they are.
BiLevelPlane PlaneOf(const BiLevelImage& image) {
  BiLevelPlane plane;
  plane.width = image.width;
  plane.height = image.height;
  plane.stride = image.stride;
  plane.rows = std::make_unique<uint8_t[]>(image.rows.size());
  std::copy(image.rows.begin(), image.rows.end(), plane.rows.get());
  return plane;
}

// Returns the first word whose text equals value exactly, or nullptr. The pointer points into
// text.words, so it is valid only while text is alive and unchanged.
const TextWord* FindWord(const PageText& text, const QString& value) {
  for (const TextWord& w : text.words)
    if (w.text == value) return &w;
  return nullptr;
}

TEST(RecognizePageData, ReadsWordsBoxesAndLinesOfAPdgPage) {
  const test::TextPage& page = SamplePage();
  const PageText text = RecognizePageData(test::PdgPage(page.image), RecognizeOptions{});
  ASSERT_EQ(text.note, TextNote::None) << text.detail.toStdString();
  const QString plain = text.plainText();
  EXPECT_EQ(plain, kLines.join(QLatin1Char('\n'))) << plain.toStdString();

  // Every English word lies where it was drawn.
  for (int i = 0; i < 4; ++i) {
    // kLines[0] has four words, and they are the first four drawn, so only i == 0 should start a
    // line.
    const test::DrawnWord& drawn = page.words[i];
    const TextWord* found = FindWord(text, drawn.text);
    ASSERT_NE(found, nullptr) << drawn.text.toStdString();
    SCOPED_TRACE(drawn.text.toStdString());
    // Each edge of the recognised box may differ from the drawn edge by up to 6 pixels in either
    // direction.
    EXPECT_NEAR(found->box.left(), drawn.box.left(), 6);
    EXPECT_NEAR(found->box.top(), drawn.box.top(), 6);
    EXPECT_NEAR(found->box.right(), drawn.box.right(), 6);
    EXPECT_NEAR(found->box.bottom(), drawn.box.bottom(), 6);
    EXPECT_GT(found->confidence, 60);
    EXPECT_LE(found->confidence, 100);
    EXPECT_EQ(found->lineStart, i == 0);
  }
  // The Chinese line starts a line and lies inside the box it was drawn in.
  std::vector<qsizetype> offsets;
  // Given a vector, plainText also writes one offset per word, in word order, giving where that
  // word starts in the returned string.
  text.plainText(&offsets);
  const qsizetype second = plain.indexOf(QLatin1Char('\n')) + 1;
  // The Chinese line's first word is the one whose offset is just past the first newline. Its
  // position in offsets is also its index in text.words.
  const auto first = std::find(offsets.begin(), offsets.end(), second);
  ASSERT_NE(first, offsets.end());
  const TextWord& chinese = text.words[static_cast<size_t>(first - offsets.begin())];
  EXPECT_TRUE(chinese.lineStart);
  // page.words[4] is the box the Chinese line was drawn in. The recognised word gets the same 6
  // pixel margin on each side.
  EXPECT_TRUE(page.words[4].box.adjusted(-6, -6, 6, 6).contains(chinese.box))
      << chinese.box.x() << "," << chinese.box.y();
}

TEST(RecognizePageData, StopsWhenAskedAndKeepsNoWords) {
  const QByteArray page = test::PdgPage(SamplePage().image);
  RecognizeOptions options;
  int asked = 0;
  // This callback always asks to stop. The recognizer must call it at least once, then return
  // EngineFailed with no words and a result that keepable() rejects.
  options.stop = [&] {
    ++asked;
    return true;
  };
  const PageText stopped = RecognizePageData(page, options);
  EXPECT_GT(asked, 0);
  EXPECT_EQ(stopped.note, TextNote::EngineFailed);
  EXPECT_TRUE(stopped.words.empty());
  EXPECT_FALSE(stopped.keepable());
  // Asked and never stopping, the page reads as without the question.
  asked = 0;
  options.stop = [&] {
    ++asked;
    return false;
  };
  const PageText read = RecognizePageData(page, options);
  // The engine asks as it goes (and once more when it is done).
  EXPECT_GT(asked, 1);
  EXPECT_EQ(read.note, TextNote::None);
  EXPECT_EQ(read.plainText(), kLines.join(QLatin1Char('\n')));
}

TEST(RecognizePage, LeavesTheFiguresOutOfTheText) {
  // The figure is a picture of a word, drawn over the page's empty foot.
  QImage figure(400, 90, QImage::Format_RGB32);
  figure.fill(Qt::white);
  {
    QPainter p(&figure);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(60);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(figure.rect(), Qt::AlignCenter, QStringLiteral("Picture"));
  }
  const test::TextPage page =
      test::DrawTextPage(QSize(900, 360), {QStringLiteral("Plain text")}, 48);
  PdgEncodeOptions options;
  // The figure is placed at left 40, top 200, right 440, bottom 290. That is 400 by 90, the figure
  // image's own size, and it lies below the one drawn text line.
  options.figures.push_back({40, 200, 440, 290, test::JpegBytes(figure)});
  const QByteArray record = test::PdgPage(page.image, options);

  // Reading the record directly must give only the drawn line, without the figure's word.
  const PageText text = RecognizePageData(record, RecognizeOptions{});
  EXPECT_EQ(text.plainText(), QStringLiteral("Plain text"));
  // The same page composed with its figure does show the figure's word, so
  // the page above left it out rather than missed it.
  const PdgPageBuild build = BuildPdgPage(reinterpret_cast<const uint8_t*>(record.constData()),
                                          static_cast<size_t>(record.size()));
  // ComposePage draws the page model together with its figures into one picture, and
  // RecognizePicture reads that picture like any other image.
  const PageText composed =
      RecognizePicture(ComposePage(build.model, RenderOptions{}), RecognizeOptions{});
  EXPECT_TRUE(composed.plainText().contains(QStringLiteral("Picture")))
      << composed.plainText().toStdString();
}

TEST(RecognizePageData, ReadsAColourPageInGrey) {
  QImage picture(700, 160, QImage::Format_RGB32);
  // A pale page with dark blue text, saved as a JPEG. It must read exactly as its text, with no
  // note.
  picture.fill(qRgb(250, 240, 200));
  {
    QPainter p(&picture);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(56);
    p.setFont(font);
    p.setPen(qRgb(20, 30, 120));
    p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Colour page"));
  }
  const PageText text = RecognizePageData(samples::WriteJpeg(picture, 90), RecognizeOptions{});
  ASSERT_EQ(text.note, TextNote::None) << text.detail.toStdString();
  EXPECT_EQ(text.plainText(), QStringLiteral("Colour page"));
}

TEST(RecognizePageData, AnImageBooksPngAndTiffPagesAreKnownByTheirNames) {
  const BiLevelImage& image = SamplePage().image;
  test::TiffPageFields fields;
  fields.width = image.width;
  fields.height = image.height;
  fields.stride = image.stride;
  fields.pixels = image.rows;
  const std::vector<uint8_t> tiffBytes = test::WriteTiff({fields});
  const QByteArray tiff(reinterpret_cast<const char*>(tiffBytes.data()),
                        static_cast<qsizetype>(tiffBytes.size()));
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // ComposePage renders the plane, with no figures, to an image, and save writes that image into
    // the buffer as PNG bytes.
    ASSERT_TRUE(ComposePage(PageModel(PlaneOf(image), {}), RenderOptions{}).save(&buffer, "PNG"));
  }
  for (const auto& [name, data] :
       {std::pair{QStringLiteral("0001.tif"), tiff}, std::pair{QStringLiteral("page1.png"), png}}) {
    SCOPED_TRACE(name.toStdString());
    // The third argument is the page's file name. Here it ends in .tif or .png, and with it the
    // same bytes decode and read as the sample lines.
    const PageText text = RecognizePageData(data, RecognizeOptions{}, name);
    ASSERT_EQ(text.note, TextNote::None) << text.detail.toStdString();
    EXPECT_EQ(text.plainText(), kLines.join(u'\n'));
    // By its first bytes alone such a page is taken for a PDG record.
    EXPECT_EQ(RecognizePageData(data, RecognizeOptions{}).note, TextNote::DecodeFailed);
  }
}

TEST(RecognizePageData, GivesNoTextAndANoteForPagesWithoutText) {
  const BiLevelImage blank = test::BiLevel(37, 20, [](int, int) { return false; });
  // A record that claims 65535 x 65535 pixels over an empty data area.
  QByteArray huge = test::PdgPage(test::BiLevel(8, 1, [](int, int) { return false; }));
  // Both two-byte size fields become 0xFFFF, so the expected detail is PageTooLargeText(65535,
  // 65535).
  for (const size_t offset : {pdg::kWidthOffset, pdg::kHeightOffset})
    huge.replace(static_cast<qsizetype>(offset), 2, QByteArray(2, char(0xFF)));
  test::PutU32(huge, pdg::kDataLengthOffset, 0);
  // A solid JPEG cut to its first 40 bytes, which must give DecodeFailed.
  QByteArray brokenJpeg = samples::WriteJpeg(test::Solid(64, 64, qRgb(0, 0, 0)));
  brokenJpeg.truncate(40);
  // Asking for a language with no installed data gives NoLanguage, and the detail names only the
  // missing language. A relative path as the language also gives NoLanguage, with the whole text
  // as its detail.
  RecognizeOptions klingon;
  klingon.languages = QStringLiteral("eng+klingon");
  RecognizeOptions outside;
  outside.languages = QStringLiteral("../eng");
  const struct {
    const char* name;
    QByteArray data;
    RecognizeOptions options;
    TextNote note;
    QString detail;
  } cases[] = {
      {"empty file", QByteArray(), {}, TextNote::EmptyPage, {}},
      {"blank page", test::PdgPage(blank), {}, TextNote::NoInk, {}},
      {"not a page", QByteArray(100, 'x'), {}, TextNote::DecodeFailed, {}},
      {"past the size cap", huge, {}, TextNote::TooLarge, PageTooLargeText(65535, 65535)},
      {"broken JPEG", brokenJpeg, {}, TextNote::DecodeFailed, {}},
      {"missing language", test::PdgPage(SamplePage().image), klingon, TextNote::NoLanguage,
       QStringLiteral("klingon")},
      {"language outside the data", test::PdgPage(SamplePage().image), outside,
       TextNote::NoLanguage, QStringLiteral("../eng")},
  };
  // Every case must give no words and a note whose text is not empty. The detail is compared only
  // where a case sets one, because a null QString means the case sets none.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PageText text = RecognizePageData(c.data, c.options);
    EXPECT_EQ(text.note, c.note);
    EXPECT_TRUE(text.words.empty());
    EXPECT_FALSE(TextNoteText(text.note, text.detail).isEmpty());
    if (!c.detail.isNull()) {
      EXPECT_EQ(text.detail, c.detail);
    }
  }
  // A plane all paper whose row padding (pixels 37 to 63) is ink: the
  // padding is not the page.
  BiLevelImage padded = blank;
  for (int y = 0; y < padded.height; ++y) {
    uint8_t* row = padded.rows.data() + y * padded.stride;
    // Byte 4 holds pixels 32 to 39, with the first pixel in the high bit. 0xF8 keeps pixels 32 to
    // 36 as paper, and clearing the lower bits and every later byte makes pixels 37 to 63 ink.
    row[4] = 0xF8;
    std::fill(row + 5, row + padded.stride, 0);
  }
  EXPECT_EQ(RecognizePlane(PlaneOf(padded), RecognizeOptions{}).note, TextNote::NoInk);
  // 0xF0 also clears pixel 36, in the first row only. That gives one ink pixel inside the page, so
  // the result must no longer be NoInk.
  padded.rows[4] = 0xF0;  // pixel 36 is inside
  EXPECT_NE(RecognizePlane(PlaneOf(padded), RecognizeOptions{}).note, TextNote::NoInk);
}

TEST(RecognizePlane, GivesEachThreadItsOwnEngine) {
  const BiLevelPlane plane = PlaneOf(SamplePage().image);
  const PageText alone = RecognizePlane(plane, RecognizeOptions{});
  ASSERT_FALSE(alone.words.empty());
  PageText a, b;
  // Two threads read the same plane at the same time, and each result must equal the words of the
  // single read above.
  std::thread first([&] { a = RecognizePlane(plane, RecognizeOptions{}); });
  std::thread second([&] { b = RecognizePlane(plane, RecognizeOptions{}); });
  first.join();
  second.join();
  EXPECT_EQ(a.words, alone.words);
  EXPECT_EQ(b.words, alone.words);
  // The same thread changing its languages gets an engine for them.
  RecognizeOptions english;
  english.languages = QStringLiteral("eng");
  // English data alone still reads the first line exactly, even though the page also holds
  // Chinese.
  const PageText englishOnly = RecognizePlane(plane, english);
  EXPECT_EQ(englishOnly.note, TextNote::None);
  EXPECT_TRUE(englishOnly.plainText().startsWith(kLines[0]));
}

TEST(TextLanguages, ListsTheInstalledDataAndReadsTheSetting) {
  const QStringList installed = InstalledTextLanguages();
  EXPECT_TRUE(installed.contains(QStringLiteral("chi_sim")));
  EXPECT_TRUE(installed.contains(QStringLiteral("eng")));
  EXPECT_FALSE(installed.contains(QStringLiteral("osd")));
  EXPECT_TRUE(MissingTextLanguages(QStringLiteral("chi_sim+eng")).isEmpty());
  // MissingTextLanguages returns exactly the names that lack data, here just xx. A setting of only
  // "+" must not pass as complete.
  EXPECT_EQ(MissingTextLanguages(QStringLiteral("chi_sim+xx+eng")), QStringList{"xx"});
  EXPECT_FALSE(MissingTextLanguages(QStringLiteral("+")).isEmpty());

  // These are the application's real settings. The Text group is removed before and after the
  // test, so with it absent the default is chi_sim+eng, and a Text/Languages value replaces that
  // default.
  QSettings settings(QString::fromLatin1(RegsConfigure::kOrganization),
                     QString::fromLatin1(RegsConfigure::kApplication));
  settings.remove(QStringLiteral("Text"));
  EXPECT_EQ(TextLanguagesSetting(), QStringLiteral("chi_sim+eng"));
  settings.setValue(QStringLiteral("Text/Languages"), QStringLiteral("chi_tra+eng"));
  // sync writes the value out before TextLanguagesSetting reads the settings again.
  settings.sync();
  EXPECT_EQ(TextLanguagesSetting(), QStringLiteral("chi_tra+eng"));
  settings.remove(QStringLiteral("Text"));
}

TEST(PageText, JoinsWordsIntoLinesAndParagraphs) {
  auto word = [](const char* text, bool line = false, bool paragraph = false) {
    TextWord w;
    w.text = QString::fromUtf8(text);
    // A paragraph start is also marked as a line start.
    w.lineStart = line || paragraph;
    w.paragraphStart = paragraph;
    return w;
  };
  PageText text;
  text.words = {word("扫", true, true),
                word("描"),
                word("PDG"),
                word("pages"),
                word("图"),
                word("end", true),
                word("《书》", false, true),
                word("了"),
                word("scan-", true, true),
                word("ned", true),
                word("well-", true),
                word("Known", true)};
  std::vector<qsizetype> offsets;
  const QString plain = text.plainText(&offsets);
  // A line's words are joined with a space, except between two CJK words such as 扫 and 描. A line
  // start gives a newline, and a paragraph start after the first gives an empty line.
  EXPECT_EQ(plain,
            QStringLiteral("扫描 PDG pages 图\nend\n\n《书》了\n\nscan-\nned\nwell-\nKnown"));
  ASSERT_EQ(offsets.size(), text.words.size());
  // Each offset must point at its own word's text in plain.
  for (size_t i = 0; i < offsets.size(); ++i)
    EXPECT_EQ(plain.mid(offsets[i], text.words[i].text.size()), text.words[i].text);
  // What find looks through runs a paragraph's lines on, joined as a line's
  // words are, and keeps paragraphs apart; a word hyphenated at a line's end
  // is whole again, but not a hyphen before a capital.
  const QString search = text.searchText(&offsets);
  EXPECT_EQ(search, QStringLiteral("扫描 PDG pages 图 end\n《书》了\nscanned well- Known"));
  ASSERT_EQ(offsets.size(), text.words.size());
  for (size_t i = 0; i < offsets.size(); ++i) {
    QString kept = text.words[i].text;
    // Only scan- loses its hyphen in the search text, so its offset is checked against "scan".
    if (kept == QStringLiteral("scan-")) kept.chop(1);
    EXPECT_EQ(search.mid(offsets[i], kept.size()), kept);
  }
}

}  // namespace
}  // namespace zelk
