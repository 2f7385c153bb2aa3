#include "pages/page_render.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "pages/page_image.h"
#include "pages/page_loader.h"
#include "pages/page_tiles.h"
#include "pages/pdg_page.h"
#include "testkit/page_fixtures.h"
#include "testkit/reference_composition.h"

namespace zelk {
namespace {

using test::MirrorPageImage;
using test::PageTurn;
using test::RotatePageImage;
using test::ScalePageImage;

constexpr int kPageWidth = 300;
constexpr int kPageHeight = 420;
const QRect kFigureRect(60, 240, 120, 80);

// Text-like strokes one to three pixels wide, single dots, a checkerboard
// (the hardest case for averaging) and a diagonal line, on white.
bool Ink(int x, int y) {
  if (y >= 20 && y < 200) {
    const int cx = x % 23;
    const int cy = y % 29;
    if (cy == 3 || (cy == 14 && cx < 15) || (cy >= 20 && cy < 23 && cx > 4)) return true;
    if (cx == 2 || (cx >= 9 && cx < 11 && cy < 18)) return true;
  }
  if (y >= 210 && y < 230 && x >= 20 && x < 280) return (x + y) % 2 == 0;
  if (y >= 340 && y < 400) return std::abs(x - (y - 340) * 4) <= 1 || (x % 37 == 0 && y % 7 == 0);
  return false;
}

QImage Gradient(int w, int h) {
  QImage picture(w, h, QImage::Format_RGB32);
  QPainter p(&picture);
  QLinearGradient g(0, 0, w, h);
  g.setColorAt(0, QColor(30, 90, 200));
  g.setColorAt(1, QColor(200, 160, 60));
  p.fillRect(picture.rect(), g);
  return picture;
}

QByteArray FixtureRecord() {
  PdgEncodeOptions options;
  options.figures.push_back({uint16_t(kFigureRect.left()), uint16_t(kFigureRect.top()),
                             uint16_t(kFigureRect.right() + 1), uint16_t(kFigureRect.bottom() + 1),
                             test::JpegBytes(Gradient(kFigureRect.width(), kFigureRect.height()))});
  return test::PdgPage(test::BiLevel(kPageWidth, kPageHeight, Ink), options);
}

PageModel FixtureModel(const QByteArray& record, size_t figures = 1) {
  PdgPageBuild build = BuildPdgPage(reinterpret_cast<const uint8_t*>(record.constData()),
                                    static_cast<size_t>(record.size()));
  EXPECT_EQ(build.model.Figures().size(), figures);
  return build.model;
}

PageOrientation OrientationOf(const std::vector<PageTurn>& turns) {
  PageOrientation o;
  for (PageTurn turn : turns) {
    switch (turn) {
      case PageTurn::Clockwise:
        o = o.Rotated(true);
        break;
      case PageTurn::CounterClockwise:
        o = o.Rotated(false);
        break;
      case PageTurn::MirrorAcross:
        o = o.Mirrored(true);
        break;
      case PageTurn::MirrorDown:
        o = o.Mirrored(false);
        break;
    }
  }
  return o;
}

int ChannelDifference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b))});
}

struct Comparison {
  int maxDifference = 0;
  QPoint worst;
  int compared = 0;
  int skipped = 0;
};

// Pixel by pixel, leaving out those marked in `skip` (non-zero).
Comparison Compare(const QImage& expected, const QImage& actual, const QImage& skip) {
  Comparison c;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      if (!skip.isNull() && qRed(skip.pixel(x, y)) != 0) {
        ++c.skipped;
        continue;
      }
      ++c.compared;
      const int difference = ChannelDifference(expected.pixel(x, y), actual.pixel(x, y));
      if (difference > c.maxDifference) {
        c.maxDifference = difference;
        c.worst = QPoint(x, y);
      }
    }
  }
  return c;
}

// Target pixels that straddle the figure's edge: there the old path averaged
// figure and plane by area, while the new one places the edge on a whole
// pixel. Marked non-zero.
QImage FigureEdgePixels(const std::vector<PageTurn>& turns, const QSize& size) {
  QImage mask(kPageWidth, kPageHeight, QImage::Format_ARGB32);
  mask.fill(kPageBlack);
  {
    QPainter p(&mask);
    p.fillRect(kFigureRect, Qt::white);
  }
  for (PageTurn turn : turns) {
    if (turn == PageTurn::Clockwise || turn == PageTurn::CounterClockwise) {
      mask = RotatePageImage(mask, turn == PageTurn::Clockwise);
    } else {
      mask = MirrorPageImage(mask, turn == PageTurn::MirrorAcross);
    }
  }
  QImage edges = ScalePageImage(mask, size, true).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < edges.height(); ++y) {
    for (int x = 0; x < edges.width(); ++x) {
      const int v = qRed(edges.pixel(x, y));
      edges.setPixel(x, y, v != 0 && v != 255 ? kPageWhite : kPageBlack);
    }
  }
  return edges;
}

struct Colours {
  const char* name;
  QRgb ink, paper;
};

TEST(RenderPage, MatchesTheFullSizeCompositionScaledAtEveryZoomTurnAndColour) {
  const QByteArray record = FixtureRecord();
  const PageModel model = FixtureModel(record);
  // Target sizes in the page's own orientation: a third, 0.37, 1:1 and twice.
  const struct {
    const char* name;
    QSize size;
  } zooms[] = {{"1/3", {100, 140}}, {"0.37", {111, 155}}, {"1:1", {300, 420}}, {"2x", {600, 840}}};
  const std::vector<std::vector<PageTurn>> turnings = {
      {},
      {PageTurn::Clockwise},
      {PageTurn::CounterClockwise},
      {PageTurn::Clockwise, PageTurn::Clockwise},
      {PageTurn::MirrorAcross},
      {PageTurn::MirrorDown, PageTurn::Clockwise},
      {PageTurn::CounterClockwise, PageTurn::MirrorAcross},
  };
  const Colours colours[] = {{"black on white", kPageBlack, kPageWhite},
                             {"sepia", qRgb(70, 40, 20), qRgb(250, 238, 200)},
                             {"white on black", kPageWhite, kPageBlack}};
  int caseNumber = 0;
  for (const auto& zoom : zooms) {
    for (const auto& turns : turnings) {
      for (bool smooth : {true, false}) {
        const Colours& colour = colours[caseNumber++ % 3];
        const RenderOptions options{colour.ink, colour.paper, smooth, OrientationOf(turns)};
        const QSize size = options.orientation.Apply(zoom.size);
        const std::string what = std::string(zoom.name) + ", " + std::to_string(turns.size()) +
                                 " turns (case " + std::to_string(caseNumber) + "), " +
                                 (smooth ? "smooth, " : "nearest, ") + colour.name;
        const QImage expected = ScalePageImage(
            test::OldComposition(record, colour.ink, colour.paper, turns), size, smooth);
        const QImage actual = RenderPage(model, size, options);
        ASSERT_EQ(actual.size(), size) << what;
        EXPECT_EQ(actual.format(), QImage::Format_RGB32) << what;
        const Comparison c = Compare(expected, actual, FigureEdgePixels(turns, size));
        // Smoothing: rounding only, both average the same areas in fixed
        // point of different precision. Nearest: the same page pixels.
        EXPECT_LE(c.maxDifference, smooth ? 3 : 0) << what;
        // The edge band is a thin frame, never most of the page.
        EXPECT_LT(c.skipped, c.compared / 20) << what;
      }
    }
  }
}

TEST(RenderPage, LargeTargetsDrawnInTwoHalvesMatchAsWell) {
  // Past the size at which the lower half goes to a second thread, on each
  // of the three ways of drawing: shrinking, enlarging, nearest.
  const QByteArray record =
      test::PdgPage(test::BiLevel(1200, 900, [](int x, int y) { return Ink(x % 300, y % 420); }));
  const PageModel model = FixtureModel(record, 0);
  const QImage full = test::OldComposition(record, kPageBlack, kPageWhite, {});
  // Qt's enlarging steps through the source in 16.16 fixed point, so its
  // sample positions drift by up to 1/65536 of a pixel per target pixel:
  // far from the origin its result is off by up to 255 (w + h) / 65536.
  const struct {
    QSize size;
    bool smooth;
    int tolerance;
  } cases[] = {{{720, 540}, true, 3},
               {{1500, 1125}, true, 3 + 255 * (1500 + 1125) / 65536},
               {{720, 540}, false, 0}};
  for (const auto& c : cases) {
    const QImage actual = RenderPage(model, c.size, {kPageBlack, kPageWhite, c.smooth, {}});
    const QImage expected = ScalePageImage(full, c.size, c.smooth);
    // Every pixel, so a half left undrawn would show.
    const Comparison d = Compare(expected, actual, {});
    EXPECT_LE(d.maxDifference, c.tolerance)
        << c.size.width() << " at " << d.worst.x() << ", " << d.worst.y();
  }
}

// The picture cut into parts, each drawn on its own, is the whole picture
// pixel for pixel: at every way of drawing (shrinking by up to three with
// four taps, by more, 1:1, enlarging, nearest), in every orientation, with
// figures and in colours. Parts of an odd size land on every bit offset.
TEST(PagePartRenderer, PartsEqualTheWholePictureCutUp) {
  const PageModel model = FixtureModel(FixtureRecord());
  const PageModel picture(Gradient(90, 130).convertToFormat(QImage::Format_ARGB32));
  const QSize zooms[] = {{100, 140}, {60, 84}, {111, 155}, {300, 420}, {600, 840}};
  const std::vector<std::vector<PageTurn>> turnings = {
      {},
      {PageTurn::Clockwise},
      {PageTurn::Clockwise, PageTurn::Clockwise},
      {PageTurn::CounterClockwise},
      {PageTurn::MirrorAcross},
      {PageTurn::MirrorDown},
      {PageTurn::MirrorAcross, PageTurn::Clockwise},
      {PageTurn::CounterClockwise, PageTurn::MirrorAcross},
  };
  int caseNumber = 0;
  for (const QSize& zoom : zooms) {
    for (const auto& turns : turnings) {
      for (bool smooth : {true, false}) {
        for (const PageModel* page : {&model, &picture}) {
          ++caseNumber;
          const RenderOptions options{caseNumber % 2 ? qRgb(70, 40, 20) : kPageBlack,
                                      caseNumber % 2 ? qRgb(250, 238, 200) : kPageWhite, smooth,
                                      OrientationOf(turns)};
          const QSize size = options.orientation.Apply(zoom);
          const QImage whole = RenderPage(*page, size, options);
          ASSERT_EQ(whole.size(), size);
          const PagePartRenderer parts(*page, size, options);
          const int step = 37 + caseNumber % 5;
          for (int y = 0; y < size.height(); y += step) {
            for (int x = 0; x < size.width(); x += step) {
              const QRect part = QRect(x, y, step, step).intersected(QRect(QPoint(), size));
              const QImage drawn = parts.render(part);
              ASSERT_EQ(drawn.format(), QImage::Format_RGB32);
              ASSERT_TRUE(drawn == whole.copy(part))
                  << "case " << caseNumber << ", " << size.width() << "x" << size.height() << ", "
                  << turns.size() << " turns, " << (smooth ? "smooth" : "nearest")
                  << (page == &picture ? ", colour picture" : "") << ", part at " << x << "," << y;
            }
          }
        }
      }
    }
  }
}

TEST(PagePartRenderer, LargePartsDrawnOnTwoThreadsAndWideStripsMatchToo) {
  const QByteArray record =
      test::PdgPage(test::BiLevel(1200, 900, [](int x, int y) { return Ink(x % 300, y % 420); }));
  const PageModel model = FixtureModel(record, 0);
  for (const QSize size : {QSize(720, 540), QSize(1500, 1125)}) {
    for (bool smooth : {true, false}) {
      const RenderOptions options{kPageBlack, kPageWhite, smooth, {}};
      const QImage whole = RenderPage(model, size, options);
      const PagePartRenderer parts(model, size, options);
      // A band past the size drawn on two threads, and a narrow column.
      for (const QRect part : {QRect(0, 3, size.width(), 400), QRect(333, 0, 9, size.height())}) {
        EXPECT_TRUE(parts.render(part) == whole.copy(part))
            << size.width() << (smooth ? " smooth " : " nearest ") << part.width();
      }
    }
  }
}

// A colour page with what smoothing shows most: a gradient, pixel noise,
// one-pixel coloured lines, and black strokes on white (which take the
// ink and paper when the picture does).
QImage ColourPage() {
  QImage picture = Gradient(1100, 800).convertToFormat(QImage::Format_ARGB32);
  uint32_t seed = 12345;
  for (int y = 0; y < picture.height(); ++y) {
    auto* px = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      if (x >= 100 && x < 400 && y >= 100 && y < 300) {
        seed = seed * 1103515245u + 12345u;
        px[x] = 0xFF000000u | (seed >> 8);
      } else if (x >= 500 && x < 1000 && y >= 50 && y < 350 && (x % 7 == 0 || y % 5 == 0)) {
        px[x] = qRgb(x % 256, 255 - y % 256, (x + y) % 256);
      } else if (y >= 450) {
        px[x] = Ink(x % kPageWidth, y % kPageHeight) ? kPageBlack : kPageWhite;
      }
    }
  }
  return picture;
}

// The largest difference of any channel of any pixel, and where.
Comparison CompareAll(const QImage& expected, const QImage& actual) {
  Comparison c;
  for (int y = 0; y < expected.height(); ++y) {
    const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
    const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
    for (int x = 0; x < expected.width(); ++x, ++c.compared) {
      const int difference = ChannelDifference(e[x], a[x]);
      if (difference > c.maxDifference) {
        c.maxDifference = difference;
        c.worst = QPoint(x, y);
      }
    }
  }
  return c;
}

// Colour pages are drawn tile by tile from the picture at its own size, and
// look as the picture scaled whole by Qt did: smoothing within rounding
// (and Qt's drift when enlarging), nearest pixel for pixel, at every tile
// edge too. Shrinking by less and more than two, 1:1, enlarging, and
// shrinking across while enlarging down; turned and mirrored; in the
// page's colours and in the reader's.
TEST(PagePartRenderer, ColourPagesInTilesLookAsThePictureScaledWhole) {
  const QImage picture = ColourPage();
  const QSize zooms[] = {{495, 360}, {250, 182}, {1100, 800}, {1870, 1360}, {900, 1000}};
  const std::vector<std::vector<PageTurn>> turnings = {
      {}, {PageTurn::Clockwise}, {PageTurn::MirrorAcross, PageTurn::CounterClockwise}};
  int caseNumber = 0;
  for (const QSize& zoom : zooms) {
    for (const auto& turns : turnings) {
      for (bool smooth : {true, false}) {
        ++caseNumber;
        const bool recoloured = caseNumber % 4 >= 2;
        const PageModel page(picture,
                             recoloured ? PageModel::Colours::Take : PageModel::Colours::Keep);
        const RenderOptions options{qRgb(70, 40, 20), qRgb(250, 238, 200), smooth,
                                    OrientationOf(turns)};
        QImage coloured = picture;
        if (recoloured) ApplyPageColours(coloured, options.ink, options.paper);
        const QSize size = options.orientation.Apply(zoom);
        const QImage expected =
            smooth ? OrientImage(ScalePageImage(coloured, zoom, true), options.orientation)
                   : ScalePageImage(OrientImage(coloured, options.orientation), size, false);
        ASSERT_EQ(expected.size(), size);

        const PagePartRenderer parts(page, size, options);
        QImage tiled(size, QImage::Format_RGB32);
        tiled.fill(Qt::transparent);
        {
          QPainter painter(&tiled);
          painter.setCompositionMode(QPainter::CompositionMode_Source);
          for (const QPoint& tile : TilesCovering(size, QRect(QPoint(), size))) {
            const QRect rect = TileRect(size, tile);
            const QImage drawn = parts.render(rect);
            ASSERT_EQ(drawn.size(), rect.size()) << caseNumber;
            painter.drawImage(rect.topLeft(), drawn);
          }
        }
        const std::string what =
            "case " + std::to_string(caseNumber) + ", " + std::to_string(size.width()) + "x" +
            std::to_string(size.height()) + ", " + std::to_string(turns.size()) + " turns, " +
            (smooth ? "smooth" : "nearest") + (recoloured ? ", recoloured" : "");
        // Qt's enlarging drifts by up to 1/65536 of a pixel per pixel.
        const int tolerance = !smooth ? 0
                              : zoom.width() > 1100 || zoom.height() > 800
                                  ? 3 + 255 * (size.width() + size.height()) / 65536
                                  : 3;
        const Comparison c = CompareAll(expected, tiled);
        EXPECT_LE(c.maxDifference, tolerance)
            << what << ", worst at " << c.worst.x() << "," << c.worst.y();
        EXPECT_TRUE(tiled == RenderPage(page, size, options)) << what;
      }
    }
  }
}

TEST(PagePartRenderer, PartsOutsideThePictureAndNullPagesGiveNothing) {
  const PageModel model = FixtureModel(FixtureRecord());
  const PagePartRenderer parts(model, {100, 140}, {});
  EXPECT_TRUE(parts.render(QRect(90, 0, 20, 10)).isNull());
  EXPECT_TRUE(parts.render(QRect(-1, 0, 5, 5)).isNull());
  EXPECT_TRUE(parts.render(QRect()).isNull());
  EXPECT_FALSE(parts.render(QRect(99, 139, 1, 1)).isNull());
  EXPECT_TRUE(PagePartRenderer(PageModel(), {10, 10}, {}).render(QRect(0, 0, 5, 5)).isNull());
  EXPECT_TRUE(PagePartRenderer().render(QRect(0, 0, 5, 5)).isNull());
}

TEST(RenderPage, ShrunkStrokesTurnGreyInsteadOfDroppingOut) {
  // A one-pixel line in every third row, shown at a third: each target row
  // covers one line, so the whole page is a third ink.
  BiLevelPlane plane;
  plane.width = 90;
  plane.height = 90;
  plane.stride = 12;
  plane.rows.reset(new uint8_t[12 * 90]);
  for (int y = 0; y < 90; ++y) std::fill_n(plane.rows.get() + 12 * y, 12, y % 3 == 1 ? 0 : 0xFF);
  const PageModel model(std::move(plane), {});
  const QImage smooth = RenderPage(model, {30, 30}, {});
  const QImage nearest = RenderPage(model, {30, 30}, {kPageBlack, kPageWhite, false, {}});
  for (int y = 0; y < 30; ++y) {
    EXPECT_EQ(qRed(smooth.pixel(7, y)), 170) << y;    // 2/3 of 255
    EXPECT_EQ(nearest.pixel(7, y), kPageBlack) << y;  // the centre row is the line
  }
}

TEST(RenderPage, FiguresKeepTheirColoursWhenInkAndPaperChange) {
  const PageModel model = FixtureModel(FixtureRecord());
  const QSize size(100, 140);
  const QImage plain = RenderPage(model, size, {});
  const QRgb ink = qRgb(0, 0, 160);
  const QRgb paper = qRgb(255, 250, 205);
  const QImage coloured = RenderPage(model, size, {ink, paper, true, {}});
  const QPoint inFigure(40, 93);  // the figure's centre at a third
  EXPECT_EQ(coloured.pixel(inFigure), plain.pixel(inFigure));
  EXPECT_GT(ChannelDifference(plain.pixel(inFigure), kPageWhite), 40);
  const QPoint blank(95, 5);
  EXPECT_EQ(plain.pixel(blank), kPageWhite);
  EXPECT_EQ(coloured.pixel(blank), paper);
}

TEST(RenderPage, ColourPicturesScaleAndTurnAsBeforeAndIgnoreInkAndPaper) {
  const QImage picture = Gradient(90, 60).convertToFormat(QImage::Format_ARGB32);
  const PageModel model(picture);
  const std::vector<PageTurn> turns = {PageTurn::Clockwise, PageTurn::MirrorAcross};
  QImage old = RotatePageImage(picture, true);
  old = MirrorPageImage(old, true);
  const QImage expected = ScalePageImage(old, {20, 30}, true);
  const QImage actual =
      RenderPage(model, {20, 30}, {qRgb(255, 0, 0), qRgb(0, 255, 0), true, OrientationOf(turns)});
  ASSERT_EQ(actual.size(), QSize(20, 30));
  EXPECT_LE(Compare(expected, actual, {}).maxDifference, 3);
}

// The outside decoder's bitmap stands for a bi-level page: its pure black
// and pure white take the ink and paper at render time, at full size before
// it is scaled (so shrunk strokes blend ink into paper), exactly as the old
// composition recoloured it first; a GIF or JPEG picture keeps its own.
TEST(RenderPage, AnOutsideDecodersBitmapTakesInkAndPaperBeforeItIsScaled) {
  QImage bitmap(80, 40, QImage::Format_ARGB32);
  bitmap.fill(kPageWhite);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 80; x += 4) bitmap.setPixel(x, y, kPageBlack);  // strokes
  }
  bitmap.setPixel(1, 1, qRgb(0, 128, 0));  // not black nor white: stays
  const QRgb ink = qRgb(200, 0, 0);
  const QRgb paper = qRgb(0, 0, 220);
  const RenderOptions colours{ink, paper, true, {}};
  QImage recoloured = bitmap;
  ApplyPageColours(recoloured, ink, paper);

  const PageModel outside = OutsideDecoderPage(bitmap).page;
  const PageModel gif(bitmap);
  const struct { QSize size; } cases[] = {{{80, 40}}, {{20, 10}}, {{160, 80}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size.width());
    const QImage expected = ScalePageImage(recoloured, c.size, true);
    EXPECT_LE(Compare(expected, RenderPage(outside, c.size, colours), {}).maxDifference, 1);
    EXPECT_LE(Compare(ScalePageImage(bitmap, c.size, true), RenderPage(gif, c.size, colours), {})
                  .maxDifference,
              1);
  }
  const QImage full = ComposePage(outside, colours);
  EXPECT_EQ(full.pixel(0, 0), ink);
  EXPECT_EQ(full.pixel(2, 0), paper);
  EXPECT_EQ(full.pixel(1, 1), qRgb(0, 128, 0));
  // The bitmap itself is not touched: the page keeps its pixels for other colours.
  EXPECT_EQ(outside.Picture().pixel(0, 0), kPageBlack);
  EXPECT_EQ(RenderPage(outside, {80, 40}, {}).pixel(2, 0), kPageWhite);
}

TEST(RenderPage, NullPagesAndEmptySizesGiveNullImages) {
  const PageModel model = FixtureModel(FixtureRecord());
  EXPECT_TRUE(RenderPage(PageModel(), {10, 10}, {}).isNull());
  EXPECT_TRUE(RenderPage(model, {0, 10}, {}).isNull());
  EXPECT_TRUE(ComposePage(PageModel(), {}).isNull());
}

TEST(ComposePage, EqualsTheOldFullSizeCompositionExactly) {
  const QByteArray record = FixtureRecord();
  const PageModel model = FixtureModel(record);
  const struct {
    Colours colours;
    std::vector<PageTurn> turns;
  } cases[] = {
      {{"black on white", kPageBlack, kPageWhite}, {}},
      {{"sepia", qRgb(70, 40, 20), qRgb(250, 238, 200)}, {}},
      {{"white on black", kPageWhite, kPageBlack}, {PageTurn::CounterClockwise}},
      {{"sepia", qRgb(70, 40, 20), qRgb(250, 238, 200)},
       {PageTurn::MirrorDown, PageTurn::Clockwise, PageTurn::MirrorAcross}},
  };
  for (const auto& c : cases) {
    const QImage expected = test::OldComposition(record, c.colours.ink, c.colours.paper, c.turns);
    const QImage actual =
        ComposePage(model, {c.colours.ink, c.colours.paper, true, OrientationOf(c.turns)});
    ASSERT_EQ(actual.format(), QImage::Format_ARGB32) << c.colours.name;
    EXPECT_TRUE(actual == expected.convertToFormat(QImage::Format_ARGB32))
        << c.colours.name << ", " << c.turns.size() << " turns";
  }
}

TEST(PageOrientation, AnyRunOfTurnsAndMirroringsIsOneOrientation) {
  const QImage picture = Gradient(5, 3).convertToFormat(QImage::Format_ARGB32);
  const std::vector<std::vector<PageTurn>> runs = {
      {PageTurn::Clockwise, PageTurn::Clockwise, PageTurn::Clockwise, PageTurn::Clockwise},
      {PageTurn::MirrorAcross, PageTurn::MirrorAcross},
      {PageTurn::MirrorDown},
      {PageTurn::Clockwise, PageTurn::MirrorDown},
      {PageTurn::MirrorAcross, PageTurn::CounterClockwise, PageTurn::MirrorDown},
      {PageTurn::CounterClockwise, PageTurn::MirrorAcross, PageTurn::Clockwise,
       PageTurn::Clockwise},
  };
  for (size_t i = 0; i < runs.size(); ++i) {
    QImage old = picture;
    for (PageTurn turn : runs[i]) {
      if (turn == PageTurn::Clockwise || turn == PageTurn::CounterClockwise) {
        old = RotatePageImage(old, turn == PageTurn::Clockwise);
      } else {
        old = MirrorPageImage(old, turn == PageTurn::MirrorAcross);
      }
    }
    EXPECT_TRUE(OrientImage(picture, OrientationOf(runs[i])) == old) << "run " << i;
  }
  EXPECT_TRUE(OrientationOf(runs[0]).IsIdentity());
  EXPECT_TRUE(OrientationOf(runs[1]).IsIdentity());
}

}  // namespace
}  // namespace zelk
