// Word boxes on the shown page, words picked by a dragged rectangle, their
// text in reading order, and the words that hold a match.

#include "text/page_text_layout.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace zelk {
namespace {

TextWord Word(const QString& text, QRect box, bool line = false) {
  TextWord w;
  w.text = text;
  w.box = box;
  w.lineStart = line;
  return w;
}

// The black pixels' bounding box of `image`.
QRect InkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(PageBoxToView, LandsWhereTheViewDrawsTheBoxInEveryOrientation) {
  // A page with one black box; each of the eight orientations is drawn as
  // the page view draws it (OrientImage), and the mapped box must cover the
  // very pixels the box was drawn to.
  const QSize pageSize(100, 160);
  const QRect box(10, 20, 30, 45);
  QImage page(pageSize, QImage::Format_ARGB32);
  page.fill(Qt::white);
  {
    QPainter p(&page);
    p.fillRect(box, Qt::black);
  }
  for (const bool mirrored : {false, true}) {
    for (int turns = 0; turns < 4; ++turns) {
      const PageOrientation o{turns, mirrored};
      const QImage shown = OrientImage(page, o);
      const QRectF mapped = PageBoxToView(box, pageSize, o, QSizeF(shown.size()));
      EXPECT_EQ(mapped.toAlignedRect(), InkBox(shown))
          << "turns " << turns << " mirrored " << mirrored;
    }
  }
}

TEST(PageBoxToView, FollowsTheTurnsAndMirroringsTheCommandsMakeAndScalesToTheView) {
  const QSize pageSize(100, 200);
  const QRect box(10, 20, 30, 40);
  struct Case {
    PageOrientation orientation;
    QSizeF view;
    QRectF expected;
  };
  // Worked by hand: mirroring sends x to 100 - x, a quarter turn clockwise
  // (x, y) to (h - y, x); then the view doubles (or, last, stretches) it.
  const Case cases[] = {
      {PageOrientation(), {200, 400}, {20, 40, 60, 80}},
      {PageOrientation().Mirrored(true), {200, 400}, {120, 40, 60, 80}},
      {PageOrientation().Rotated(true), {400, 200}, {280, 20, 80, 60}},
      {PageOrientation().Rotated(true).Rotated(true), {200, 400}, {120, 280, 60, 80}},
      {PageOrientation().Rotated(false), {400, 200}, {40, 120, 80, 60}},
      // Mirrored, then turned: x in 60..90, then (200 - y, x).
      {PageOrientation().Mirrored(true).Rotated(true), {400, 200}, {280, 120, 80, 60}},
      // Top to bottom: y goes to 200 - y.
      {PageOrientation().Mirrored(false), {100, 200}, {10, 140, 30, 40}},
      {PageOrientation(), {50, 400}, {5, 40, 15, 80}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageBoxToView(box, pageSize, c.orientation, c.view), c.expected)
        << c.orientation.quarterTurns << " " << c.orientation.mirrored;
    // And back: a rectangle dragged on the view reaches the page's pixels.
    const QTransform back = PageToViewTransform(pageSize, c.orientation, c.view).inverted();
    EXPECT_EQ(back.mapRect(c.expected), QRectF(box));
  }
}

// Two lines given out of order and not quite level; Latin words then CJK
// characters.
PageText TwoLines() {
  PageText text;
  text.words = {
      Word(QStringLiteral("文"), QRect(45, 62, 30, 30)),           // 0
      Word(QStringLiteral("world"), QRect(80, 13, 60, 30)),        // 1
      Word(QStringLiteral("中"), QRect(10, 60, 30, 30), true),     // 2
      Word(QStringLiteral("Hello"), QRect(10, 10, 60, 30), true),  // 3
      Word(QStringLiteral("ok"), QRect(80, 58, 30, 30)),           // 4
  };
  return text;
}

TEST(TextInReadingOrder, TakesLinesTopToBottomAndWordsLeftToRight) {
  const PageText text = TwoLines();
  EXPECT_EQ(TextInReadingOrder(text, {0, 1, 2, 3, 4}), QStringLiteral("Hello world\n中文 ok"));
  // Only what the rectangle holds: the left half of both lines.
  const std::vector<int> left = WordsInRect(text, QRectF(QPointF(0, 0), QPointF(78, 100)));
  EXPECT_EQ(left, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(TextInReadingOrder(text, left), QStringLiteral("Hello\n中文"));
  // A rectangle dragged from its bottom right corner picks the same.
  EXPECT_EQ(WordsInRect(text, QRectF(QPointF(78, 100), QPointF(0, 0))), left);
  EXPECT_EQ(TextInReadingOrder(text, {}), QString());
  // Indexes that name no word are left out.
  EXPECT_EQ(TextInReadingOrder(text, {1, 7, -1}), QStringLiteral("world"));
}

TEST(MatchWords, FindsTheWordsOfEveryMatchWhateverTheCase) {
  PageText text;
  int x = 10;
  bool first = true;
  for (const QChar c : QStringLiteral("人民中华人民")) {
    text.words.push_back(Word(QString(c), QRect(x, 10, 30, 30), first));
    first = false;
    x += 32;
  }
  text.words.push_back(Word(QStringLiteral("Hello"), QRect(10, 60, 60, 30), true));  // 6
  text.words.push_back(Word(QStringLiteral("World"), QRect(80, 60, 60, 30)));        // 7
  EXPECT_EQ(MatchWords(text, QStringLiteral("人民")), (std::vector<int>{0, 1, 4, 5}));
  EXPECT_EQ(MatchWords(text, QStringLiteral("华")), (std::vector<int>{3}));
  EXPECT_EQ(MatchWords(text, QStringLiteral("world")), (std::vector<int>{7}));
  // Across the space between two words.
  EXPECT_EQ(MatchWords(text, QStringLiteral("lo wo")), (std::vector<int>{6, 7}));
  EXPECT_EQ(MatchWords(text, QStringLiteral("ell")), (std::vector<int>{6}));
  // Across the break between two lines.
  EXPECT_EQ(MatchWords(text, QStringLiteral("民 hel")), (std::vector<int>{5, 6}));
  EXPECT_TRUE(MatchWords(text, QStringLiteral("人民人")).empty());
  // A word hyphenated at a line's end: both halves, or only the half the
  // match touches.
  text.words.push_back(Word(QStringLiteral("scan-"), QRect(10, 110, 60, 30), true));  // 8
  text.words.push_back(Word(QStringLiteral("ned"), QRect(10, 160, 40, 30), true));    // 9
  EXPECT_EQ(MatchWords(text, QStringLiteral("scanned")), (std::vector<int>{8, 9}));
  EXPECT_EQ(MatchWords(text, QStringLiteral("ned")), (std::vector<int>{9}));
  EXPECT_EQ(MatchWords(text, QStringLiteral("world scan")), (std::vector<int>{7, 8}));
  EXPECT_TRUE(MatchWords(text, QStringLiteral("  ")).empty());
  EXPECT_TRUE(MatchWords(PageText(), QStringLiteral("x")).empty());
}

}  // namespace
}  // namespace zelk
