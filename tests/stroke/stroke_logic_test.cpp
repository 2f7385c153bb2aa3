/*
 * Tests the stroke editor logic that needs no window: the catalogue of stroke kinds with its
 * toolbar order, key point counts, hints and enabling rules; the generated stroke pictures; key
 * point and stroke entry text and the left-click rules; glyph text parsing into pictures; stroke
 * file writing and reading; submission bodies and send rules; and animation of stroke entries.
 * Most tests call one free function on fixed input and compare exact strings, bytes or pixels. The
 * glyph failures form a parameterised table. Stroke entries built by the key point functions are
 * the rows that stroke files, submissions and the animation consume.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <set>

#include "platform/code_page.h"
#include "platform/errors.h"
#include "stroke/glyph_text.h"
#include "stroke/key_points.h"
#include "stroke/send_rules.h"
#include "stroke/stroke_animation.h"
#include "stroke/stroke_catalogue.h"
#include "stroke/stroke_file.h"
#include "stroke/stroke_pictures.h"

namespace zelk::stroke {
namespace {

// ---- catalogue ----

TEST(StrokeCatalogue, CodeTableInIndexOrder) {
  // The position in this list is the catalogue index used everywhere else, so index 10 is "HZ", 39
  // is "ZX" and 41 is "DT".
  const char* expected[] = {"H",    "S",     "T",  "D",    "P",   "WP",   "SP",  "N",    "DN",
                            "PN",   "HZ",    "HG", "SG",   "ST",  "SZ",   "PG",  "PD",   "HZG",
                            "HZZ",  "HZT",   "HP", "HXG",  "SZZ", "SW",   "SWG", "TPN",  "XG",
                            "WG",   "SZP",   "TN", "SZZG", "PT",  "HZWG", "HZW", "HZZZ", "HPWG",
                            "HZZP", "HZZZG", "O",  "ZX",   "HX",  "DT"};
  ASSERT_EQ(std::size(expected), StrokeCodeTable.size());
  for (size_t i = 0; i < StrokeCodeTable.size(); ++i)
    EXPECT_STREQ(expected[i], StrokeCodeTable[i]) << i;
}

TEST(StrokeCatalogue, ToolbarOrderCountsAndRows) {
  const auto& entries = strokeCatalogue();
  ASSERT_EQ(42u, entries.size());
  // order gives the catalogue index at each toolbar position, so DT (41) sits sixth, right after P
  // (4). points gives the key point count at each position, and the last two, indices 39 and 40,
  // have -1.
  const int order[] = {0,  1,  2,  3,  4,  41, 5,  6,  7,  9,  10, 11, 12, 13,
                       14, 15, 18, 19, 20, 22, 23, 17, 8,  25, 26, 24, 27, 28,
                       29, 16, 21, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
  const int points[] = {2, 2, 2, 3, 3, 3, 3, 4, 3, 3, 3, 3, 4, 3, 3, 4, 4, 4, 4, 4,  4,
                        5, 5, 4, 4, 5, 5, 4, 4, 5, 5, 6, 5, 6, 5, 5, 6, 6, 7, 4, -1, -1};
  std::set<int> seen;
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(order[i], entries[i].index) << i;
    EXPECT_EQ(points[i], entries[i].keyPoints) << entries[i].name;
    seen.insert(entries[i].index);
  }
  // With 42 entries and 42 distinct indices, each index appears exactly once in the toolbar.
  EXPECT_EQ(42u, seen.size());
  // A row ends after 撇, 平捺, 竖折, 竖折折, 斜钩, 撇点, 横折弯 and 零.
  std::vector<int> breaks;
  for (const auto& e : entries)
    if (e.rowBreakAfter) breaks.push_back(e.index);
  // Breaks are listed in toolbar order, not index order, which is why 16 comes after 26.
  EXPECT_EQ((std::vector<int>{4, 9, 14, 22, 26, 16, 33, 38}), breaks);
  // The names that differ between toolbar and menu.
  EXPECT_STREQ("弯撇", catalogueEntry(5).name);
  EXPECT_STREQ("斜撇", catalogueEntry(5).menuCaption);
  EXPECT_STREQ("横折折弯钩", catalogueEntry(37).menuCaption);
  EXPECT_STREQ("圆", catalogueEntry(38).menuCaption);
  EXPECT_STREQ("Alt+H", catalogueEntry(17).shortcut);
}

TEST(StrokeCatalogue, Hints) {
  // A hint is the name, a full-width colon, the code, the key point count in parentheses and, for
  // some entries, the shortcut letter.
  EXPECT_EQ(QStringLiteral("横：H，关键点(2)，快捷键：H"), strokeHint(catalogueEntry(0)));
  EXPECT_EQ(QStringLiteral("横折：HZ，关键点(3)，快捷键：Z"), strokeHint(catalogueEntry(10)));
  // Letters other than the six first strokes stay out of the hint.
  EXPECT_EQ(QStringLiteral("捺：N，关键点(3)"), strokeHint(catalogueEntry(7)));
  EXPECT_EQ(QStringLiteral("横折折折钩：HZZZG，关键点(7)"), strokeHint(catalogueEntry(37)));
  // The hint for index 31 shows PZ while StrokeCodeTable holds PT at that index, so the hint text
  // does not come from the code table.
  EXPECT_EQ(QStringLiteral("撇折：PZ，关键点(5)"), strokeHint(catalogueEntry(31)));
  EXPECT_EQ(QStringLiteral("折线(非汉字笔画)：ZX，关键点(2~7)"), strokeHint(catalogueEntry(39)));
  EXPECT_EQ(
      QStringLiteral("点提：DT(三点水或者两点水的最后一点)，关键点(3): 注意：第二点在笔画的最下侧"),
      strokeHint(catalogueEntry(41)));
  EXPECT_TRUE(strokeHint(catalogueEntry(12))
                  .startsWith(QStringLiteral("竖钩：SG，关键点(4)，快捷键：G：")));
}

// A fixed-count tool button is enabled only when the drawn count matches it. An any-count button
// needs at least 2 points. An any-count menu item is enabled even with 0 points, while a fixed
// count of 2 is not.
TEST(StrokeCatalogue, EnablingRule) {
  EXPECT_TRUE(toolButtonEnabled(3, 3));
  EXPECT_FALSE(toolButtonEnabled(3, 2));
  EXPECT_FALSE(toolButtonEnabled(kAnyPoints, 1));
  EXPECT_TRUE(toolButtonEnabled(kAnyPoints, 2));
  EXPECT_TRUE(toolButtonEnabled(kAnyPoints, 7));
  EXPECT_TRUE(menuItemEnabled(kAnyPoints, 0));
  EXPECT_FALSE(menuItemEnabled(2, 0));
}

TEST(StrokePictures, OneRedCrossPerKeyPoint) {
  for (const auto& e : strokeCatalogue()) {
    const QImage picture = strokePicture(e.index);
    EXPECT_EQ(QSize(40, 40), picture.size());
    const auto points = pictureKeyPoints(e.index);
    // Entries with a fixed count show that many crosses. Of the two without one, index 39 shows 2
    // and index 40 shows 3.
    const size_t expected = e.keyPoints > 0 ? size_t(e.keyPoints) : (e.index == 39 ? 2u : 3u);
    EXPECT_EQ(expected, points.size()) << e.name;
    for (const QPointF& p : points) {
      // A cross pixel must be clearly red: red above 150 and green below 80.
      const QColor c = picture.pixelColor(p.toPoint());
      EXPECT_GT(c.red(), 150) << e.name;
      EXPECT_LT(c.green(), 80) << e.name;
    }
  }
  // The placeholder has no stroke pixel anywhere.
  const QImage placeholder = placeholderPicture();
  // ASSERT stops at the first stroke pixel instead of reporting all 1600.
  for (int y = 0; y < placeholder.height(); ++y)
    for (int x = 0; x < placeholder.width(); ++x) ASSERT_FALSE(isStrokePixel(placeholder, x, y));
}

// ---- key points ----

TEST(KeyPoints, EntryFormat) {
  // Four decimals with rounding: 0.123456 gives "0.1235" and 0 gives "0.0000".
  EXPECT_EQ(QStringLiteral("0.5000;0.5000"), keyPointEntry(0.5, 0.5));
  EXPECT_EQ(QStringLiteral("0.1235;0.0000"), keyPointEntry(0.123456, 0));
  EXPECT_EQ(QStringLiteral("H,0.1000;0.2000,0.8000;0.2000"),
            *strokeEntry(QStringLiteral("H"),
                         {QStringLiteral("0.1000;0.2000"), QStringLiteral("0.8000;0.2000")}));
  // strokeEntry returns an empty optional when either the code or the points are missing.
  EXPECT_FALSE(strokeEntry(QStringLiteral("H"), {}));
  EXPECT_FALSE(strokeEntry(QString(), {QStringLiteral("0.1000;0.2000")}));
}

TEST(KeyPoints, LeftClickRules) {
  // A 4 by 4 glyph whose lower right quarter is stroke.
  QImage glyph(4, 4, QImage::Format_RGB32);
  glyph.fill(Qt::white);
  for (int y = 2; y < 4; ++y)
    for (int x = 2; x < 4; ++x) glyph.setPixel(x, y, qRgb(0, 0, 255));
  const QSize control(400, 400);

  LeftClick white = leftClick(glyph, control, {100, 100}, false, 0);
  EXPECT_TRUE(white.refused);
  EXPECT_FALSE(white.entry);

  // With the control flag a white pixel is taken. The entry is the click position divided by the
  // control size, 100 / 400 = 0.25, whatever the pixel underneath.
  LeftClick ctrl = leftClick(glyph, control, {100, 100}, true, 0);
  EXPECT_FALSE(ctrl.refused);
  EXPECT_EQ(QStringLiteral("0.2500;0.2500"), *ctrl.entry);

  // The middle is the first pixel of the blue quarter: column trunc(4 * 200 / 400) = 2.
  LeftClick middle = leftClick(glyph, control, {200, 200}, false, 0);
  EXPECT_EQ(QStringLiteral("0.5000;0.5000"), *middle.entry);
  EXPECT_FALSE(middle.tooMany);
  // Just left of the middle is white.
  EXPECT_TRUE(leftClick(glyph, control, {199, 200}, false, 0).refused);

  // The last argument counts the points already drawn. With 6 the seventh point is still made but
  // flagged tooMany. With 7 there is no entry, and refused stays false because refusal is only
  // about white pixels.
  LeftClick seventh = leftClick(glyph, control, {300, 300}, false, 6);
  EXPECT_TRUE(seventh.entry);
  EXPECT_TRUE(seventh.tooMany);
  LeftClick eighth = leftClick(glyph, control, {300, 300}, false, 7);
  EXPECT_FALSE(eighth.entry);
  EXPECT_TRUE(eighth.tooMany);
  EXPECT_FALSE(eighth.refused);
}

TEST(KeyPoints, TaiwanMarkOnce) {
  EXPECT_EQ(QStringLiteral("TW:H,0.1;0.2"), markedTaiwan(QStringLiteral("H,0.1;0.2")));
  EXPECT_EQ(QStringLiteral("TW:H,0.1;0.2"),
            markedTaiwan(markedTaiwan(QStringLiteral("H,0.1;0.2"))));
}

// ---- glyph text ----

QStringList glyphLines(const QString& text) {
  return SplitLines(text);
}

TEST(GlyphText, SplitLines) {
  // "\r\n", a lone "\r" and "\n" each end a line, so "\r\r" yields an empty line. A final line
  // break adds no empty line, and empty text gives no lines.
  EXPECT_EQ((QStringList{"a", "b", "", "c"}), SplitLines(QStringLiteral("a\r\nb\r\rc\n")));
  EXPECT_EQ((QStringList{"a", "b"}), SplitLines(QStringLiteral("a\nb")));
  EXPECT_TRUE(SplitLines(QString()).isEmpty());
}

TEST(GlyphText, HexByte) {
  // Reads two hex digits starting at the given offset, in either case; offset 1 skips the "x". A
  // non-hex digit, fewer than two characters left or a leading blank throws GlyphError.
  EXPECT_EQ(0xA5, HexByte(QStringLiteral("a5"), 0));
  EXPECT_EQ(0xA5, HexByte(QStringLiteral("xA5"), 1));
  EXPECT_THROW(HexByte(QStringLiteral("G0"), 0), GlyphError);
  EXPECT_THROW(HexByte(QStringLiteral("0"), 0), GlyphError);  // runs off the row
  EXPECT_THROW(HexByte(QStringLiteral(" 00"), 0), GlyphError);
}

TEST(GlyphText, RowWithBothEndBitsSet) {
  std::vector<std::uint8_t> grid(16 * 16, 0);
  // Hex 8001 sets only the first and last of its 16 bits, so only columns 0 and 15 of the row are
  // lit.
  PlotRasterRows({QStringLiteral("8001")}, grid, 1, 16, 0, 0, 16);
  // h 1, y 0: the row lands on the cell's last row.
  for (int c = 0; c < 16; ++c) EXPECT_EQ(c == 0 || c == 15 ? 1 : 0, grid[15 * 16 + c]) << c;
}

TEST(GlyphText, BoxPlacementWithNegativeOffsetRaised) {
  QString text = QStringLiteral("UNICODE 4E00\nDWIDTH 40 0\nBBX 38 36 1 -2\nBITMAP\n");
  // The ten digits hold 40 bits. 0x80 lights bit 0, and the final 0x04 is 00000100, which lights
  // bit 37 of the 38-bit box row.
  for (int i = 0; i < 36; ++i) text += QStringLiteral("8000000004\n");  // columns 0 and 37
  text += QStringLiteral("ENDCHAR\n");
  const GlyphReply g = ParseGlyph(glyphLines(text));
  ASSERT_TRUE(g.error.isEmpty()) << g.error.toStdString();
  ASSERT_EQ(QSize(40, 40), g.picture.size());
  // Rows 4..39, columns 1 and 38; y raised to 0 puts the last row on row 39.
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 40; ++c) {
      // The box x offset of 1 shifts box columns 0 and 37 to picture columns 1 and 38. The 36 rows
      // end on row 39, so they start on row 4.
      const bool expected = r >= 4 && (c == 1 || c == 38);
      EXPECT_EQ(expected, isStrokePixel(g.picture, c, r)) << c << "," << r;
    }
  // Unlit pixels are white.
  EXPECT_EQ(qRgb(255, 255, 255), g.picture.pixel(0, 0));
}

TEST(GlyphText, CaseOfDigitsDoesNotMatter) {
  const QString lower = QStringLiteral("DWIDTH 8 0\nBBX 8 2 0 0\nBITMAP\nab\n0f\nENDCHAR\n");
  QString upper = lower;
  upper.replace(QStringLiteral("ab"), QStringLiteral("AB"))
      .replace(QStringLiteral("0f"), QStringLiteral("0F"));
  const GlyphReply a = ParseGlyph(glyphLines(lower));
  const GlyphReply b = ParseGlyph(glyphLines(upper));
  ASSERT_TRUE(a.error.isEmpty());
  EXPECT_EQ(a.picture, b.picture);
}

// One malformed glyph text, the message it must produce and the UNICODE value expected in the
// reply.
struct FailureCase {
  const char* name;
  const char* text;
  const char* error;
  const char* unicode;  // the header field read before the failure
};

class GlyphFailures : public ::testing::TestWithParam<FailureCase> {};

// Every failure leaves a null picture, and the unicode field shows how far the header was read.
// FewerThanFourLines fails with an empty unicode even though its text has a UNICODE line.
TEST_P(GlyphFailures, ReportsItsMessageAndKeepsNoPicture) {
  const FailureCase& c = GetParam();
  const GlyphReply g = ParseGlyph(glyphLines(QString::fromUtf8(c.text)));
  EXPECT_EQ(QString::fromUtf8(c.error), g.error);
  EXPECT_TRUE(g.picture.isNull());
  EXPECT_EQ(QString::fromUtf8(c.unicode), g.unicode);
}

// A blank row does not count toward the box height. DWIDTH must be present, non-negative and not
// above 300, and it is ignored once it comes after BBX. Each raster row must be hex, start without
// a blank and have enough digits for the box width: 16 bits need four, so FF fails. The case name
// is used as the test name.
INSTANTIATE_TEST_SUITE_P(
    Table, GlyphFailures,
    ::testing::Values(
        FailureCase{"FewerThanFourLines", "UNICODE 4E00\nDWIDTH 8 0\nBBX 8 1 0 0\n",
                    kTooFewLinesText, ""},
        FailureCase{"RowCountBelowHeight",
                    "UNICODE 4E00\nDWIDTH 8 0\nBBX 8 2 0 0\nBITMAP\nFF\nENDCHAR\n", kRowCountText,
                    "4E00"},
        FailureCase{"BlankRowsDoNotCount",
                    "UNICODE 4E00\nDWIDTH 8 0\nBBX 8 2 0 0\nBITMAP\nFF\n   \nENDCHAR\n",
                    kRowCountText, "4E00"},
        FailureCase{"CellTooLarge",
                    "UNICODE 4E00\nDWIDTH 301 0\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\n", kCellSizeText,
                    "4E00"},
        FailureCase{"CellMissing", "UNICODE 4E00\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\n",
                    kCellSizeText, "4E00"},
        FailureCase{"CellNegative", "UNICODE 4E00\nDWIDTH -5 0\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\n",
                    kCellSizeText, "4E00"},
        FailureCase{"DwidthAfterBoxIgnored",
                    "UNICODE 4E00\nBBX 8 1 0 0\nDWIDTH 8 0\nBITMAP\nFF\nENDCHAR\n", kCellSizeText,
                    "4E00"},
        FailureCase{"NotHex", "UNICODE 4E00\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\nFG\nENDCHAR\n",
                    kIllegalRasterText, "4E00"},
        FailureCase{"RowStartsWithBlank",
                    "UNICODE 4E00\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\n FF\nENDCHAR\n",
                    kIllegalRasterText, "4E00"},
        FailureCase{"RowTooShortForWidth",
                    "UNICODE 4E00\nDWIDTH 16 0\nBBX 16 1 0 0\nBITMAP\nFF\nENDCHAR\n",
                    kIllegalRasterText, "4E00"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(GlyphText, HeaderFieldsAndLinesAfterTheBox) {
  // The UNICODE value is trimmed of spaces. PINYIN and the second UNICODE come after BBX and do
  // not override anything.
  const GlyphReply g = ParseGlyph(glyphLines(QStringLiteral(
      "UNICODE  6C38 \nSTROKENUM 5\nDWIDTH 8 0\nBBX 8 1 0 0\nPINYIN yong\nUNICODE 0000\n"
      "BITMAP\nFFEE\nENDCHAR\n")));
  ASSERT_TRUE(g.error.isEmpty());
  EXPECT_EQ(QStringLiteral("6C38"), g.unicode);
  EXPECT_EQ(QStringLiteral("5"), g.strokeNum);
  EXPECT_TRUE(g.pinyin.isEmpty());  // after BBX: not looked at
  // Characters past what the width needs are not read.
  for (int c = 0; c < 8; ++c) EXPECT_TRUE(isStrokePixel(g.picture, c, 7));
}

TEST(GlyphText, HugeBoxValuesStayInsideTheGrid) {
  // Offsets at and beyond the int range neither fail the parse nor write outside the grid: the
  // picture stays empty.
  const GlyphReply g = ParseGlyph(glyphLines(
      QStringLiteral("DWIDTH 8 0\nBBX 8 1 2147483647 99999999999\nBITMAP\nFF\nENDCHAR\n")));
  ASSERT_TRUE(g.error.isEmpty());
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) EXPECT_FALSE(isStrokePixel(g.picture, c, r));
}

TEST(GlyphText, Token) {
  // The token is the product of the two numbers as eight lowercase hex digits: 3 * 4 = 0xc, and
  // 32767 * 32767 = 2^30 - 2^16 + 1 = 0x3fff0001.
  EXPECT_EQ(QStringLiteral("00000000"), RequestToken(0, 32767));
  EXPECT_EQ(QStringLiteral("3fff0001"), RequestToken(32767, 32767));
  EXPECT_EQ(QStringLiteral("0000000c"), RequestToken(3, 4));
}

TEST(GlyphText, CodeCharacter) {
  // Leading zeros are accepted, as in 016C38. "4E00A" gives applies false rather than an error,
  // while a non-hex digit throws Error.
  EXPECT_EQ(QStringLiteral("一"), CharacterForCode(QStringLiteral("4E00")).text);
  EXPECT_EQ(QStringLiteral("永"), CharacterForCode(QStringLiteral("016C38")).text);
  EXPECT_FALSE(CharacterForCode(QStringLiteral("4E00A")).applies);
  EXPECT_THROW(CharacterForCode(QStringLiteral("4X00")), Error);
}

// ---- stroke files and submission ----

TEST(StrokeFile, LinesAndBytes) {
  // Header lines take the form "%KEY: value"; the creator line is written only when a contributor
  // name is given, and the strokes follow in order. encodeLines ends every line with CRLF, and the
  // creator name is not written as UTF-8.
  const QStringList lines = strokeFileLines(
      QStringLiteral("6C38"), QStringLiteral("张三"), QStringLiteral("2026/12/12 21:00:00"),
      {QStringLiteral("D,0.1;0.1,0.2;0.2,0.3;0.3"), QStringLiteral("TW:H,0.1;0.5,0.9;0.5")});
  const QByteArray bytes = encodeLines(lines);
  const QByteArray expected =
      "%UNICODE: 6C38\r\n%VERSION: 1.11bc\r\n%DATE: 2026/12/12 21:00:00\r\n"
      "%CREATOR: \xd5\xc5\xc8\xfd\r\nD,0.1;0.1,0.2;0.2,0.3;0.3\r\n"
      "TW:H,0.1;0.5,0.9;0.5\r\n";
  EXPECT_EQ(expected, bytes);
  // No contributor: no creator line.
  EXPECT_FALSE(strokeFileLines(QStringLiteral("6C38"), QString(), QStringLiteral("d"), {})
                   .join(QLatin1Char('\n'))
                   .contains(QStringLiteral("%CREATOR")));
}

TEST(StrokeFile, RoundTripKeepsCodeAndStrokesNotTheCreator) {
  // The empty stroke line survives the round trip. The creator written after UNICODE, VERSION and
  // DATE is not returned as the contributor.
  const QStringList strokes = {QStringLiteral("H,0.1000;0.2000,0.8000;0.2000"), QString(),
                               QStringLiteral("TW:S,0.5000;0.1000,0.5000;0.9000")};
  const LoadedStrokes loaded = parseStrokeFile(encodeLines(strokeFileLines(
      QStringLiteral("4E00"), QStringLiteral("李四"), QStringLiteral("d t"), strokes)));
  EXPECT_EQ(QStringLiteral("4E00"), *loaded.unicode);
  EXPECT_FALSE(loaded.contributor);
  EXPECT_EQ(strokes, loaded.strokes);

  const LoadedStrokes creatorFirst =
      parseStrokeFile(CodePage::toGbk(QStringLiteral("%CREATOR:  王五 \r\nH,1;1\r\n")));
  EXPECT_FALSE(creatorFirst.unicode);
  EXPECT_EQ(QStringLiteral("王五"), *creatorFirst.contributor);
  EXPECT_EQ(QStringList{QStringLiteral("H,1;1")}, creatorFirst.strokes);
}

TEST(Submission, BodyBytes) {
  const QStringList lines =
      strokeFileLines(QStringLiteral("4E00"), QString(), QStringLiteral("D T"),
                      {QStringLiteral("H,0.1;0.5,0.9;0.5")});
  // The body is "LNFCSI=" followed by the file lines, each ending in CRLF. A non-empty comment
  // adds a blank line, "%COMMENT:", the comment with each "\n" turned into CRLF, and
  // "%ENDCOMMENT". The prefix appears once even with a comment.
  EXPECT_EQ(QByteArray("LNFCSI=%UNICODE: 4E00\r\n%VERSION: 1.11bc\r\n%DATE: D T\r\n"
                       "H,0.1;0.5,0.9;0.5\r\n"),
            submissionBody(lines, QString()));
  EXPECT_EQ(
      QByteArray("LNFCSI=%UNICODE: 4E00\r\n%VERSION: 1.11bc\r\n%DATE: D T\r\n"
                 "H,0.1;0.5,0.9;0.5\r\n\r\n%COMMENT:\r\n\xd2\xbb\r\nsecond\r\n%ENDCOMMENT\r\n"),
      submissionBody(lines, QStringLiteral("一\nsecond")));
  EXPECT_EQ(1, submissionBody(lines, QStringLiteral("x")).count("LNFCSI="));
}

TEST(Submission, CommentCut) {
  // Comments are cut to 100 UTF-16 units; shorter text is unchanged.
  EXPECT_EQ(100, cutComment(QString(120, QChar(0x4E00))).size());
  EXPECT_EQ(QStringLiteral("abc"), cutComment(QStringLiteral("abc")));
}

TEST(StrokeFile, ContributorNameCutToTheLimit) {
  // Names are cut to 20 UTF-16 units without splitting a surrogate pair. With 19 letters plus an
  // emoji (21 units) the emoji is dropped. With 18 letters the emoji ends on unit 20 and stays,
  // and the "b" goes.
  const QString twenty(20, QChar(0x5F20));
  const QString emoji = QString::fromUcs4(U"\U0001F600");
  const struct {
    QString name;
    QString kept;
  } cases[] = {
      {QString(), QString()},
      {twenty, twenty},
      {twenty + QStringLiteral("x"), twenty},
      {QString(30, QLatin1Char('a')), QString(20, QLatin1Char('a'))},
      // The 20th unit opens a surrogate pair: the pair goes whole.
      {QString(19, QLatin1Char('a')) + emoji, QString(19, QLatin1Char('a'))},
      {QString(18, QLatin1Char('a')) + emoji + QStringLiteral("b"),
       QString(18, QLatin1Char('a')) + emoji},
  };
  for (const auto& c : cases) EXPECT_EQ(c.kept, cutContributorName(c.name)) << c.name.size();
}

TEST(SendRules, ChecksInOrder) {
  const QString u = QStringLiteral("4E00");
  // Refusals in order: no strokes; too few strokes when the last argument is true (3 strokes); no
  // unicode (4 strokes, flag false). A stroke count of 11 against "12" is refused only with 40 and
  // false: true, 24, a matching 12 or an empty count text all pass.
  EXPECT_EQ(QString::fromUtf8(kNoStrokesText),
            *sendRefusal(0, QString(), QStringLiteral("9"), 40, false));
  EXPECT_EQ(QString::fromUtf8(kTooFewStrokesText),
            *sendRefusal(3, QString(), QStringLiteral("9"), 40, true));
  EXPECT_EQ(QString::fromUtf8(kNoUnicodeText),
            *sendRefusal(4, QString(), QStringLiteral("9"), 40, false));
  EXPECT_EQ(QString::fromUtf8(kStrokeCountText),
            *sendRefusal(11, u, QStringLiteral("12"), 40, false));
  EXPECT_FALSE(sendRefusal(11, u, QStringLiteral("12"), 40, true));
  EXPECT_FALSE(sendRefusal(11, u, QStringLiteral("12"), 24, false));
  EXPECT_FALSE(sendRefusal(12, u, QStringLiteral("12"), 40, false));
  EXPECT_FALSE(sendRefusal(11, u, QString(), 40, false));
}

TEST(SendRules, UncheckedSendRule) {
  // The boundaries shown: against "20", 12 strokes throw and 13 pass; with no count text, 2 throw
  // and 3 pass; a non-numeric count text throws.
  EXPECT_THROW(checkUncheckedSend(12, QStringLiteral("20")), Error);
  EXPECT_NO_THROW(checkUncheckedSend(13, QStringLiteral("20")));
  EXPECT_THROW(checkUncheckedSend(2, QString()), Error);
  EXPECT_NO_THROW(checkUncheckedSend(3, QString()));
  try {
    checkUncheckedSend(12, QStringLiteral("20"));
  } catch (const Error& e) {
    EXPECT_EQ(QStringLiteral("stroke number is incorrect!"), e.message());
  }
  EXPECT_THROW(checkUncheckedSend(12, QStringLiteral("x")), Error);
}

// ---- animation ----

TEST(Animation, CommaTextAndPairs) {
  // Items split on commas with spaces after a comma dropped. A quoted item keeps its inner space,
  // and an unquoted space also ends an item, so "b c" and d come out separately.
  EXPECT_EQ((QStringList{"H", "0.1;0.2", "0.3;0.4"}),
            commaTextItems(QStringLiteral("H,0.1;0.2, 0.3;0.4")));
  EXPECT_EQ((QStringList{"a", "b c", "d"}), commaTextItems(QStringLiteral("a,\"b c\" d")));
  // A pair needs two numbers joined by ";"; a single number or a non-number gives an empty
  // optional.
  EXPECT_EQ(std::make_pair(0.25, 0.5), *readPointPair(QStringLiteral("0.25;0.5")));
  EXPECT_FALSE(readPointPair(QStringLiteral("0.25")));
  EXPECT_FALSE(readPointPair(QStringLiteral("x;0.5")));
}

TEST(Animation, StepsAndColours) {
  int colours = 0;
  // Counts the colour requests; the high byte is set so the 24-bit cut is visible.
  auto next = [&colours] { return QRgb(0xFF000000u | ++colours); };
  // One point draws nothing but takes a colour; "%" lines and bad items are skipped.
  const auto steps = animationSteps(
      {QStringLiteral("D,0.5;0.5"), QStringLiteral("%X"), QStringLiteral("H,0.0;0.5,bad,1.0;0.5")},
      100, next);
  EXPECT_EQ(3, colours);
  // D gives Colour and MoveTo. The "%" line gives only a Colour step. H gives Colour, MoveTo, ten
  // LineTo steps and a Pause, which is why three colours were drawn.
  ASSERT_EQ(size_t(2 + 1 + 2 + 10 + 1), steps.size());
  EXPECT_EQ(AnimationStep::Kind::Colour, steps[0].kind);
  EXPECT_EQ(0x000001u, steps[0].colour);                  // 24 bits only
  EXPECT_EQ(AnimationStep::Kind::MoveTo, steps[1].kind);  // the lone point only moves the pen
  EXPECT_EQ(AnimationStep::Kind::Colour, steps[2].kind);
  EXPECT_EQ(AnimationStep::Kind::Colour, steps[3].kind);
  EXPECT_EQ(AnimationStep::Kind::MoveTo, steps[4].kind);
  // At size 100, 0.0;0.5 becomes (0,50). The bad item is skipped and 1.0;0.5 becomes (100,50),
  // reached in ten 10-pixel LineTo steps.
  EXPECT_EQ(QPoint(0, 50), steps[4].point);
  EXPECT_EQ(AnimationStep::Kind::LineTo, steps[5].kind);
  EXPECT_EQ(QPoint(10, 50), steps[5].point);
  EXPECT_EQ(QPoint(100, 50), steps[14].point);
  EXPECT_EQ(kAnimationStepMs, steps[14].waitMs);
  EXPECT_EQ(AnimationStep::Kind::Pause, steps[15].kind);
  EXPECT_EQ(kAnimationPauseMs, steps[15].waitMs);
}

TEST(Animation, PlayerDrawsUpToEachWaitWithTheLatestPen) {
  using Kind = AnimationStep::Kind;
  const std::vector<AnimationStep> steps = {
      {Kind::LineTo, 0, {4, 4}, 0},  // before any colour or move: black, from the origin
      {Kind::Colour, 0xFF0000, {}, 0}, {Kind::MoveTo, 0, {10, 10}, 0},
      {Kind::LineTo, 0, {20, 10}, 20}, {Kind::LineTo, 0, {20, 30}, 20},
      {Kind::Pause, 0, {}, 200},       {Kind::Colour, 0x0000FF, {}, 0},
      {Kind::LineTo, 0, {0, 30}, 0},
  };
  struct Drawn {
    QLine line;
    QColor pen;
    bool operator==(const Drawn&) const = default;
  };
  std::vector<Drawn> drawn;
  const AnimationPlayer::Draw draw = [&drawn](QLine line, const QColor& pen) {
    drawn.push_back({line, pen});
  };
  AnimationPlayer player;
  player.start(steps);
  // advance carries out steps until one with a nonzero wait and returns that wait. The first call
  // draws the black line from the origin, switches to red, moves, and draws to (20,10). The second
  // call draws to (20,30). The third reaches the Pause, returning 200 without drawing.
  EXPECT_EQ(std::optional<int>(20), player.advance(draw));
  EXPECT_EQ((std::vector<Drawn>{{QLine(0, 0, 4, 4), Qt::black},
                                {QLine(10, 10, 20, 10), QColor(Qt::red)}}),
            drawn);
  EXPECT_EQ(std::optional<int>(20), player.advance(draw));
  EXPECT_EQ(200, player.advance(draw));
  EXPECT_EQ(3u, drawn.size());
  // The last steps wait for nothing: drawn, and the play is over.
  EXPECT_EQ(std::nullopt, player.advance(draw));
  ASSERT_EQ(4u, drawn.size());
  EXPECT_EQ((Drawn{QLine(20, 30, 0, 30), QColor(Qt::blue)}), drawn.back());
  EXPECT_EQ(std::nullopt, player.advance(draw));

  // A new start plays from the beginning, black again; a stop ends it.
  drawn.clear();
  // start resets the pen to black and the position to the origin; after stop, advance draws
  // nothing more.
  player.start(steps);
  EXPECT_EQ(std::optional<int>(20), player.advance(draw));
  EXPECT_EQ(QColor(Qt::black), drawn.front().pen);
  player.stop();
  EXPECT_EQ(std::nullopt, player.advance(draw));
  EXPECT_EQ(2u, drawn.size());
}

}  // namespace
}  // namespace zelk::stroke
