/*
 * Tests the tile arithmetic for drawing a page picture: which 256-pixel tiles cover an area, the
 * part of a tile that lies on the picture, the device pixels under a widget rectangle, the upright
 * rectangle under a shown one in all eight orientations, and a tile's source rectangle in page
 * pixels. Most tests run a table of cases and name the failing case in the message. The
 * orientation test instead finds its expected values by tracing marked pixels through OrientImage.
 */
#include "pages/page_tiles.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>

namespace zelk {
namespace {

// Prints a rectangle as "x,y wxh" so that a failure message shows the rectangle compactly.
std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

TEST(PageTiles, TheTilesCoveringAnArea) {
  const struct {
    const char* name;
    QSize picture;
    QRect area;
    std::vector<QPoint> tiles;
  } cases[] = {
      {"the whole picture",
       {600, 300},
       {0, 0, 600, 300},
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
      {"inside one tile", {1000, 700}, {300, 100, 200, 50}, {{1, 0}}},
      {"on the corner of four", {1000, 700}, {255, 255, 2, 2}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {"ends on a tile's last pixel", {1000, 700}, {0, 0, 256, 256}, {{0, 0}}},
      {"the edge tiles, cut short", {1000, 700}, {900, 600, 50, 50}, {{3, 2}}},
      {"partly outside", {1000, 700}, {-50, -50, 100, 100}, {{0, 0}}},
      {"past the picture", {1000, 700}, {950, 300, 500, 10}, {{3, 1}}},
      {"outside", {1000, 700}, {1000, 0, 50, 50}, {}},
      {"an empty area", {1000, 700}, {10, 10, 0, 0}, {}},
      {"an empty picture", {0, 0}, {0, 0, 50, 50}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TilesCovering(c.picture, c.area), c.tiles) << c.name;
  }
  // A view of 1280 × 900 device pixels a third of the way down a page at
  // 2480 × 3508: six columns and five rows (the view is not on tile lines).
  const std::vector<QPoint> view = TilesCovering({2480, 3508}, {600, 1170, 1280, 900});
  // Columns run from 600/256 = 2 to (600+1279)/256 = 7, which is six. Rows run from 1170/256 = 4
  // to (1170+899)/256 = 8, which is five. That gives 30 tiles, listed row by row, so the list
  // starts at (2,4) and ends at (7,8).
  ASSERT_EQ(view.size(), 30u);
  EXPECT_EQ(view.front(), QPoint(2, 4));
  EXPECT_EQ(view.back(), QPoint(7, 8));
}

TEST(PageTiles, ATilesPixelsAreCutAtThePicturesEdges) {
  const struct {
    QSize picture;
    QPoint tile;
    QRect rect;
  } cases[] = {
      {{1000, 700}, {0, 0}, {0, 0, 256, 256}},
      {{1000, 700}, {1, 2}, {256, 512, 256, 188}},
      {{1000, 700}, {3, 2}, {768, 512, 232, 188}},
      {{1000, 700}, {4, 0}, {}},
      {{1000, 700}, {-1, 0}, {}},
      {{100, 50}, {0, 0}, {0, 0, 100, 50}},
  };
  // On a 1000 × 700 picture, tile (3,2) starts at 768,512 and keeps only 1000−768 = 232 by 700−512
  // = 188 pixels. A tile index past the edge, or a negative one, gives an empty rectangle.
  for (const auto& c : cases) {
    EXPECT_EQ(TileRect(c.picture, c.tile), c.rect) << c.tile.x() << "," << c.tile.y();
  }
  // The tiles covering a picture hold each of its pixels once.
  const QSize picture(700, 530);
  // Tile areas are summed in 64 bits, and each tile is first checked to lie inside the picture.
  long long pixels = 0;
  for (const QPoint& tile : TilesCovering(picture, QRect(QPoint(), picture))) {
    const QRect r = TileRect(picture, tile);
    EXPECT_TRUE(QRect(QPoint(), picture).contains(r));
    pixels += static_cast<long long>(r.width()) * r.height();
  }
  EXPECT_EQ(pixels, 700 * 530);
}

TEST(PageTiles, DevicePixelsUnderAWidgetRectangle) {
  const struct {
    QRectF logical;
    qreal ratio;
    QRect device;
  } cases[] = {
      {{10, 10, 100, 50}, 1, {10, 10, 100, 50}},
      {{10, 10, 100, 50}, 2, {20, 20, 200, 100}},
      // A pixel and a half each: every device pixel touched.
      {{1, 1, 3, 3}, 1.5, {1, 1, 5, 5}},
      {{0.5, 0, 1, 1}, 1, {0, 0, 2, 1}},
      {{0, 0, 0, 5}, 2, {}},
  };
  for (const auto& c : cases) {
    // The logical rectangle is scaled and then widened to whole device pixels. At 1.5, (1,1,3,3)
    // spans 1.5 to 6, which becomes x 1 and width 5. A zero-width rectangle stays empty.
    EXPECT_EQ(DeviceRect(c.logical, c.ratio), c.device) << c.ratio << " " << Text(c.device);
  }
  // A 256 margin stretches 100..149 out to −156..405, which is then clipped to the 1000 × 300
  // picture. An empty rectangle gets no margin.
  EXPECT_EQ(WithMargin({100, 100, 50, 50}, 256, {1000, 300}), QRect(0, 0, 406, 300));
  EXPECT_EQ(WithMargin({}, 256, {1000, 300}), QRect());
}

// Each pixel of the upright picture holds its own position; the shown
// picture, oriented, then tells where each upright pixel went.
QImage Positions(const QSize& size) {
  QImage image(size, QImage::Format_ARGB32);
  for (int y = 0; y < size.height(); ++y) {
    // Each pixel is opaque, with x in bits 12 and up and y in the low 12 bits, so any coordinate
    // below 4096 can be read back.
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, 0xFF000000u | (x << 12) | y);
  }
  return image;
}

TEST(PageTiles, TheUprightRectangleUnderAShownOneInEveryOrientation) {
  const QSize upright(23, 17);
  const QImage positions = Positions(upright);
  const QRect shownRects[] = {{0, 0, 5, 4}, {3, 2, 7, 9}, {10, 0, 6, 17}, {0, 12, 17, 5}};
  // Four quarter turns, each either plain or mirrored, give the eight orientations.
  for (int turns = 0; turns < 4; ++turns) {
    for (bool mirrored : {false, true}) {
      const PageOrientation o{turns, mirrored};
      const QImage shown = OrientImage(positions, o);
      for (const QRect& rect : shownRects) {
        const QRect r = rect.intersected(shown.rect());
        // The bounding box of the upright positions the shown rectangle holds.
        int left = upright.width(), top = upright.height(), right = -1, bottom = -1;
        for (int y = r.top(); y <= r.bottom(); ++y) {
          for (int x = r.left(); x <= r.right(); ++x) {
            // Masking off the alpha byte leaves the packed upright position of the pixel that was
            // shown here.
            const QRgb p = shown.pixel(x, y) & 0xFFFFFFu;
            left = std::min(left, int(p >> 12));
            right = std::max(right, int(p >> 12));
            top = std::min(top, int(p & 0xFFF));
            bottom = std::max(bottom, int(p & 0xFFF));
          }
        }
        // This is the bounding box of every upright pixel that the shown rectangle covers. The
        // area check below makes sure it holds no other pixels.
        const QRect expected(QPoint(left, top), QPoint(right, bottom));
        // The rectangle holds exactly those pixels: as many as it shows.
        ASSERT_EQ(expected.width() * expected.height(), r.width() * r.height());
        EXPECT_EQ(UprightRect(r, shown.size(), o), expected)
            << turns << " turns" << (mirrored ? ", mirrored, " : ", ") << Text(r);
      }
    }
  }
}

TEST(PageTiles, ATilesSourceRectangleInPagePixels) {
  const struct {
    const char* name;
    QSize page;
    QSize shown;
    PageOrientation orientation;
    QRect tile;
    QRect source;
  } cases[] = {
      {"half size", {2480, 3508}, {1240, 1754}, {}, {0, 0, 256, 256}, {0, 0, 512, 512}},
      {"1:1", {2480, 3508}, {2480, 3508}, {}, {256, 512, 256, 256}, {256, 512, 256, 256}},
      {"twice", {2480, 3508}, {4960, 7016}, {}, {256, 512, 256, 256}, {128, 256, 128, 128}},
      {"a third, not on whole pixels",
       {300, 420},
       {111, 155},
       {},
       {0, 0, 37, 37},
       {0, 0, 100, 101}},
      {"the cut edge tile", {300, 420}, {300, 420}, {}, {256, 256, 44, 164}, {256, 256, 44, 164}},
      {"a quarter turn clockwise",
       {300, 420},
       {420, 300},
       {1, false},
       {0, 0, 256, 256},
       {0, 164, 256, 256}},
      {"mirrored", {300, 420}, {300, 420}, {0, true}, {0, 0, 100, 50}, {200, 0, 100, 50}},
      {"a half turn at half size",
       {300, 420},
       {150, 210},
       {2, false},
       {0, 0, 50, 10},
       {200, 400, 100, 20}},
  };
  // The source rectangle is rounded outward to whole page pixels. At about a third of the size, a
  // 37-pixel tile becomes 37 × 300/111 = 100 across and 37 × 420/155 ≈ 100.3 down, so 101. Under a
  // quarter turn, the top-left shown tile lands at page y 420−256 = 164.
  for (const auto& c : cases) {
    EXPECT_EQ(TileSourceRect(c.tile, c.shown, c.page, c.orientation), c.source)
        << c.name << ": " << Text(TileSourceRect(c.tile, c.shown, c.page, c.orientation));
  }
}

}  // namespace
}  // namespace zelk
