// The ink box of a page (dust left out), the trimmed rectangle around it and
// a page cut to a rectangle.

#include "pages/page_trim.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <functional>
#include <vector>

#include "pages/page_pixels.h"

namespace zelk {
namespace {

using Marks = std::vector<QRect>;

// A bi-level page of `size` with ink on every rectangle of `marks`.
PageModel Plane(QSize size, const Marks& marks, std::vector<PageFigure> figures = {}) {
  BiLevelPlane plane;
  plane.width = size.width();
  plane.height = size.height();
  plane.stride = (plane.width + 7) / 8 + 1;  // a spare byte past the row
  plane.rows = std::make_unique<uint8_t[]>(static_cast<size_t>(plane.stride) * plane.height);
  std::fill_n(plane.rows.get(), static_cast<size_t>(plane.stride) * plane.height, uint8_t{0xFF});
  for (const QRect& mark : marks) {
    for (int y = mark.top(); y <= mark.bottom(); ++y)
      for (int x = mark.left(); x <= mark.right(); ++x)
        plane.rows[static_cast<size_t>(y) * plane.stride + x / 8] &=
            static_cast<uint8_t>(~(0x80 >> (x % 8)));
  }
  return PageModel(std::move(plane), std::move(figures));
}

// Lines of "text" in the page's middle: (100, 150) to (299, 449).
Marks Text() {
  Marks text;
  for (int line = 0; line < 10; ++line)
    for (int word = 0; word < 5; ++word)
      text.push_back(QRect(100 + word * 40, 150 + line * 30, 36, 20));
  return text;
}

Marks operator+(Marks a, const Marks& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Marks kSpecks = {QRect(20, 20, 2, 2), QRect(380, 580, 2, 1), QRect(10, 300, 1, 2),
                       QRect(350, 60, 2, 2)};
const Marks kLeftScannerEdge = {QRect(0, 0, 6, 600)};
const Marks kBottomScannerEdge = {QRect(0, 593, 400, 7)};
// A dark strip a little in from the right side, as a scanner leaves it.
const Marks kRightScannerLine = {QRect(392, 40, 3, 520)};

TEST(PageTrim, TheInkBoxLeavesOutSpecksAndThinScannerEdges) {
  const QSize a(400, 600);
  const QRect text(QPoint(100, 150), QPoint(295, 439));
  const struct {
    const char* name;
    Marks marks;
    QRect box;
  } cases[] = {
      {"text", Text(), text},
      {"text and specks", Text() + kSpecks, text},
      {"text and a scanner edge on the left", Text() + kLeftScannerEdge, text},
      {"text, specks and edges on two sides",
       Text() + kSpecks + kBottomScannerEdge + kLeftScannerEdge + kRightScannerLine, text},
      // A page number well below the text is ink.
      {"text and a page number", Text() + Marks{QRect(195, 560, 10, 14)},
       QRect(QPoint(100, 150), QPoint(295, 573))},
      // A wide dark band is no thin edge: it is part of the page.
      {"a wide band on the left", Text() + Marks{QRect(0, 0, 60, 600)},
       QRect(QPoint(0, 0), QPoint(295, 599))},
      {"one small mark alone", Marks{QRect(200, 300, 3, 3)}, QRect(200, 300, 3, 3)},
      {"only specks and edges", kSpecks + kLeftScannerEdge + kBottomScannerEdge, QRect()},
      {"blank", Marks{}, QRect()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PageInkBox(Plane(a, c.marks)), c.box);
  }
}

TEST(PageTrim, FiguresCountAsInkAndTheBorderIsEvenAndKeptOnThePage) {
  const QSize a(400, 600);
  std::vector<PageFigure> figure{{QRect(300, 20, 50, 40), QImage(8, 8, QImage::Format_RGB32)}};
  // The border is a fiftieth of the shorter side: 8 pixels here.
  EXPECT_EQ(PageInkBox(Plane(a, Text(), figure)), QRect(QPoint(100, 20), QPoint(349, 439)));
  EXPECT_EQ(TrimmedPageRect(Plane(a, Text(), figure)), QRect(QPoint(92, 12), QPoint(357, 447)));
  EXPECT_EQ(TrimmedPageRect(Plane(a, Text() + kSpecks)), QRect(QPoint(92, 142), QPoint(303, 447)));
  // Ink near a side: the border stops at the page's edge.
  EXPECT_EQ(TrimmedPageRect(Plane(a, {QRect(3, 100, 100, 100)})),
            QRect(QPoint(0, 92), QPoint(110, 207)));
  // Nothing to trim to: the whole page.
  EXPECT_EQ(TrimmedPageRect(Plane(a, kSpecks)), QRect(0, 0, 400, 600));
  EXPECT_EQ(TrimmedPageRect(PageModel()), QRect());
}

TEST(PageTrim, AColourPageIsTrimmedByItsDifferenceFromThePaper) {
  // Cream paper with faint grain, dark blue text, a speck and a grey
  // scanner edge along the top.
  QImage picture(400, 600, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, qRgb(240 - (x * 7 + y * 3) % 12, 230, 200 + (x + y) % 9));
  for (const QRect& mark : Text())
    for (int y = mark.top(); y <= mark.bottom(); ++y)
      for (int x = mark.left(); x <= mark.right(); ++x) picture.setPixel(x, y, qRgb(20, 30, 90));
  picture.setPixel(30, 40, qRgb(0, 0, 0));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 400; ++x) picture.setPixel(x, y, qRgb(90, 90, 90));
  // A light mark only a little off the paper is not ink.
  for (int y = 500; y < 520; ++y)
    for (int x = 100; x < 300; ++x) picture.setPixel(x, y, qRgb(225, 215, 190));
  EXPECT_EQ(PageInkBox(PageModel(picture)), QRect(QPoint(100, 150), QPoint(295, 439)));

  // On dark paper, light marks are the ink.
  QImage dark(200, 200, QImage::Format_RGB32);
  dark.fill(qRgb(30, 30, 30));
  for (int y = 50; y < 80; ++y)
    for (int x = 60; x < 150; ++x) dark.setPixel(x, y, qRgb(230, 230, 230));
  EXPECT_EQ(PageInkBox(PageModel(dark)), QRect(60, 50, 90, 30));
}

TEST(PageTrim, ACutPageKeepsItsPixelsAndFiguresInPlace) {
  const QImage blue = [] {
    QImage i(4, 4, QImage::Format_RGB32);
    i.fill(qRgb(0, 0, 255));
    return i;
  }();
  // Ink on (13..17, 5..6) and a figure, cut at an odd column.
  const PageModel page = Plane({40, 20}, {QRect(13, 5, 5, 2)}, {{QRect(20, 8, 10, 6), blue}});
  const PageModel cut = CropPage(page, QRect(11, 3, 25, 14));
  ASSERT_TRUE(cut.IsBiLevel());
  EXPECT_EQ(cut.Size(), QSize(25, 14));
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 25; ++x) {
      const bool ink = !(cut.Plane()->Row(y)[x / 8] & (0x80 >> (x % 8)));
      EXPECT_EQ(ink, x >= 2 && x <= 6 && y >= 2 && y <= 3) << x << "," << y;
    }
  }
  ASSERT_EQ(cut.Figures().size(), 1u);
  EXPECT_EQ(cut.Figures()[0].rect, QRect(9, 5, 10, 6));
  // The cut remembers where it lay, through a second cut too.
  EXPECT_EQ(page.Origin(), QPoint(0, 0));
  EXPECT_EQ(cut.Origin(), QPoint(11, 3));
  EXPECT_EQ(CropPage(cut, QRect(2, 1, 5, 5)).Origin(), QPoint(13, 4));
  // A figure outside the rectangle is left out; a rectangle off the page is
  // kept to the page.
  EXPECT_TRUE(CropPage(page, QRect(0, 0, 12, 8)).Figures().empty());
  EXPECT_EQ(CropPage(page, QRect(30, 10, 50, 50)).Size(), QSize(10, 10));
  EXPECT_TRUE(CropPage(page, QRect(50, 50, 5, 5)).IsNull());

  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(Qt::white);
  picture.setPixel(12, 7, qRgb(1, 2, 3));
  const PageModel cutPicture = CropPage(PageModel(picture), QRect(10, 5, 8, 8));
  EXPECT_EQ(cutPicture.Size(), QSize(8, 8));
  EXPECT_EQ(cutPicture.Picture().pixel(2, 2), qRgb(1, 2, 3));
  EXPECT_EQ(cutPicture.Origin(), QPoint(10, 5));
  EXPECT_FALSE(cutPicture.PictureTakesColours());
  // An outside decoder's bitmap of a bi-level page still takes the ink and
  // paper once cut.
  EXPECT_TRUE(CropPage(PageModel(picture, PageModel::Colours::Take), QRect(10, 5, 8, 8))
                  .PictureTakesColours());
}

// Cuts of a page of random pixels (its padding bits random too) at every
// column within a byte, ending inside a byte, on one and at the row's end:
// each pixel is the page's, the bits past the cut's width are paper, and
// equal cuts of one page share their number.
TEST(PageTrim, ACutCopiesEveryPixelAtAnyColumnAndEqualCutsShareTheirNumber) {
  constexpr int kWidth = 45;  // three padding bits
  constexpr int kHeight = 6;
  BiLevelPlane plane;
  plane.width = kWidth;
  plane.height = kHeight;
  plane.stride = (kWidth + 7) / 8;
  plane.rows = std::make_unique<uint8_t[]>(static_cast<size_t>(plane.stride) * kHeight);
  uint32_t seed = 12345;
  for (qsizetype i = 0; i < plane.stride * kHeight; ++i) {
    seed = seed * 1103515245u + 12345u;
    plane.rows[i] = static_cast<uint8_t>(seed >> 16);
  }
  const PageModel page(std::move(plane), {});
  const auto pixel = [](const PageModel& p, int x, int y) {
    return (p.Plane()->Row(y)[x / 8] >> (7 - x % 8)) & 1;
  };
  for (int left = 0; left < 10; ++left) {
    for (int width : {1, 7, 8, 9, 16, 23, kWidth - left}) {
      if (left + width > kWidth) continue;
      SCOPED_TRACE(testing::Message() << "left " << left << ", width " << width);
      const QRect area(left, 1, width, 4);
      const PageModel cut = CropPage(page, area);
      ASSERT_EQ(cut.Size(), area.size());
      for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < width; ++x)
          ASSERT_EQ(pixel(cut, x, y), pixel(page, left + x, 1 + y)) << x << "," << y;
        for (int x = width; x < cut.Plane()->stride * 8; ++x)
          ASSERT_EQ(pixel(cut, x, y), 1) << "padding bit " << x << " of row " << y;
      }
      EXPECT_EQ(CropPage(page, area).Id(), cut.Id());
      EXPECT_NE(cut.Id(), page.Id());
      EXPECT_NE(CropPage(page, area.adjusted(0, 0, 0, -1)).Id(), cut.Id());
    }
  }
  // A page decoded again is another page: its cuts are others too.
  const PageModel again = Plane({40, 20}, {});
  const PageModel other = Plane({40, 20}, {});
  EXPECT_NE(CropPage(again, QRect(3, 3, 9, 9)).Id(), CropPage(other, QRect(3, 3, 9, 9)).Id());
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(Qt::white);
  const PageModel colour(picture);
  EXPECT_EQ(CropPage(colour, QRect(1, 2, 8, 8)).Id(), CropPage(colour, QRect(1, 2, 8, 8)).Id());
  EXPECT_NE(CropPage(colour, QRect(1, 2, 8, 8)).Id(), CropPage(colour, QRect(2, 2, 8, 8)).Id());
}

}  // namespace
}  // namespace zelk
