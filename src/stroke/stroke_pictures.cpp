/*
 * Draws the stroke catalogue's small pictures and the placeholder shown before a glyph. Each
 * catalogue index has one fixed Drawing in a 40 by 40 box. strokePicture draws its shape with a
 * thick dark pen and then a red cross on every key point. pictureKeyPoints hands out those same
 * points, so the crosses and the points always agree. Curves go through curveThrough, which bends
 * through the key points themselves rather than near them.
 */
#include "stroke/stroke_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include "stroke/stroke_catalogue.h"

namespace zelk::stroke {
namespace {

// Polyline joins the points with straight segments and Curve passes smoothly through them. Circle
// draws a fixed ellipse and uses its points only to place the crosses.
enum class Shape { Polyline, Curve, Circle };

struct Drawing {
  Shape shape;
  std::vector<QPointF> points;  // the key points, in writing order
};

// Each stroke as written in a 40 by 40 box; the points are its key points.
const Drawing& drawing(int index) {
  // Built on the first call. An entry's position in the vector is its catalogue index, 0 to 41,
  // and entry 38 is the only circle.
  static const std::vector<Drawing> drawings = {
      {Shape::Polyline, {{6, 20}, {34, 20}}},                                        // 0 H
      {Shape::Polyline, {{20, 5}, {20, 35}}},                                        // 1 S
      {Shape::Polyline, {{8, 30}, {32, 14}}},                                        // 2 T
      {Shape::Curve, {{15, 9}, {23, 19}, {25, 30}}},                                 // 3 D
      {Shape::Curve, {{30, 6}, {25, 22}, {8, 34}}},                                  // 4 P
      {Shape::Curve, {{24, 5}, {27, 20}, {9, 34}}},                                  // 5 WP
      {Shape::Curve, {{22, 4}, {22, 18}, {19, 28}, {8, 35}}},                        // 6 SP
      {Shape::Curve, {{8, 6}, {21, 22}, {34, 32}}},                                  // 7 N
      {Shape::Curve, {{8, 6}, {12, 12}, {19, 20}, {27, 28}, {35, 32}}},              // 8 DN
      {Shape::Curve, {{6, 14}, {20, 23}, {35, 30}}},                                 // 9 PN
      {Shape::Polyline, {{6, 8}, {32, 8}, {32, 34}}},                                // 10 HZ
      {Shape::Polyline, {{6, 16}, {32, 16}, {23, 26}}},                              // 11 HG
      {Shape::Polyline, {{24, 4}, {24, 30}, {21, 35}, {14, 28}}},                    // 12 SG
      {Shape::Polyline, {{14, 5}, {14, 32}, {32, 22}}},                              // 13 ST
      {Shape::Polyline, {{10, 5}, {10, 32}, {34, 32}}},                              // 14 SZ
      {Shape::Curve, {{30, 5}, {24, 24}, {12, 34}, {14, 24}}},                       // 15 PG
      {Shape::Polyline, {{22, 4}, {10, 22}, {16, 24}, {26, 30}, {34, 34}}},          // 16 PD
      {Shape::Polyline, {{6, 8}, {30, 8}, {30, 31}, {26, 35}, {20, 30}}},            // 17 HZG
      {Shape::Polyline, {{6, 8}, {20, 8}, {20, 24}, {34, 24}}},                      // 18 HZZ
      {Shape::Polyline, {{6, 8}, {22, 8}, {22, 32}, {34, 24}}},                      // 19 HZT
      {Shape::Polyline, {{6, 8}, {30, 8}, {20, 22}, {8, 34}}},                       // 20 HP
      {Shape::Polyline, {{4, 8}, {16, 8}, {26, 26}, {36, 34}, {36, 24}}},            // 21 HXG
      {Shape::Polyline, {{8, 5}, {8, 20}, {30, 20}, {30, 35}}},                      // 22 SZZ
      {Shape::Polyline, {{10, 5}, {10, 28}, {16, 32}, {34, 32}}},                    // 23 SW
      {Shape::Polyline, {{8, 4}, {8, 28}, {14, 32}, {34, 32}, {34, 24}}},            // 24 SWG
      {Shape::Curve, {{6, 22}, {14, 16}, {24, 24}, {36, 30}}},                       // 25 TPN
      {Shape::Curve, {{6, 6}, {20, 20}, {34, 34}, {34, 24}}},                        // 26 XG
      {Shape::Curve, {{16, 4}, {22, 12}, {22, 26}, {18, 34}, {11, 30}}},             // 27 WG
      {Shape::Polyline, {{8, 4}, {8, 16}, {30, 16}, {12, 36}}},                      // 28 SZP
      {Shape::Curve, {{6, 26}, {14, 16}, {24, 24}, {36, 32}}},                       // 29 TN
      {Shape::Polyline, {{6, 4}, {6, 16}, {24, 16}, {24, 32}, {20, 36}, {14, 32}}},  // 30
      {Shape::Polyline, {{22, 4}, {14, 16}, {8, 26}, {20, 24}, {34, 20}}},           // 31 PT
      {Shape::Polyline, {{4, 8}, {20, 8}, {14, 24}, {18, 30}, {34, 30}, {34, 22}}},  // 32
      {Shape::Polyline, {{4, 8}, {20, 8}, {20, 26}, {24, 30}, {36, 30}}},            // 33 HZW
      {Shape::Polyline, {{4, 6}, {18, 6}, {14, 18}, {30, 18}, {24, 34}}},            // 34 HZZZ
      {Shape::Polyline, {{4, 6}, {20, 6}, {12, 16}, {24, 20}, {20, 34}, {12, 30}}},  // 35
      {Shape::Polyline, {{4, 6}, {20, 6}, {14, 18}, {30, 18}, {20, 30}, {8, 36}}},   // 36
      {Shape::Polyline,
       {{4, 6}, {16, 6}, {12, 16}, {26, 16}, {26, 29}, {22, 34}, {16, 30}}},  // 37 HZZZG
      {Shape::Circle, {{20, 5}, {6, 20}, {20, 35}, {34, 20}}},                // 38 O
      {Shape::Polyline, {{6, 32}, {34, 8}}},                                  // 39 ZX
      {Shape::Curve, {{6, 30}, {20, 10}, {34, 30}}},                          // 40 HX
      {Shape::Curve, {{11, 10}, {14, 32}, {34, 18}}},                         // 41 DT
  };
  // at() throws std::out_of_range for an index outside the 42 entries; a negative index converts
  // to a huge size_t and throws too.
  return drawings.at(static_cast<size_t>(index));
}

// A smooth path through every key point (Catmull-Rom pieces as cubics), so
// the crosses sit on the stroke.
QPainterPath curveThrough(const std::vector<QPointF>& p) {
  // The path starts at the first point, so the list must not be empty; every Curve entry has at
  // least three points.
  QPainterPath path(p.front());
  const size_t n = p.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    // At either end the missing neighbour is the end point itself, so the tangent there spans one
    // segment instead of two.
    const QPointF before = i == 0 ? p[i] : p[i - 1];
    const QPointF after = i + 2 < n ? p[i + 2] : p[i + 1];
    // Each control point lies a sixth of the neighbour span along the tangent. For stroke D, with
    // points (15,9), (23,19), (25,30), the first piece gets (15,9)+(8,10)/6 ≈ (16.33,10.67) and
    // (23,19)-(10,21)/6 ≈ (21.33,15.5), and it ends exactly on (23,19).
    path.cubicTo(p[i] + (p[i + 1] - before) / 6, p[i + 1] - (after - p[i]) / 6, p[i + 1]);
  }
  return path;
}

void drawCross(QPainter& painter, QPointF at) {
  // Two diagonals reaching three pixels each way make a 6 by 6 cross centred on the key point.
  painter.drawLine(at + QPointF(-3, -3), at + QPointF(3, 3));
  painter.drawLine(at + QPointF(-3, 3), at + QPointF(3, -3));
}

}  // namespace

std::vector<QPointF> pictureKeyPoints(int index) {
  // The vector is returned by value, so callers cannot change the table.
  return drawing(index).points;
}

QImage strokePicture(int index) {
  const Drawing& d = drawing(index);
  // The transparent ARGB image shows only the stroke and its crosses over whatever background it
  // is drawn on.
  QImage image(kStrokePictureSize, kStrokePictureSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen stroke(QColor(40, 40, 40), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(stroke);
  painter.setBrush(Qt::NoBrush);
  switch (d.shape) {
    case Shape::Polyline:
      painter.drawPolyline(d.points.data(), static_cast<int>(d.points.size()));
      break;
    case Shape::Curve:
      painter.drawPath(curveThrough(d.points));
      break;
    case Shape::Circle:
      // The ellipse ignores the points but matches them: centred on (20,20) with radii 14 and 15,
      // it passes through (6,20), (34,20), (20,5) and (20,35), so the crosses sit on it.
      painter.drawEllipse(QPointF(20, 20), 14, 15);
      break;
  }
  // The crosses come after the shape, in a thinner red pen, so they stay visible on top of it.
  painter.setPen(QPen(QColor(255, 0, 0), 1.6));
  for (const QPointF& p : d.points) drawCross(painter, p);
  return image;
}

QImage placeholderPicture() {
  // A faint field grid for writing practice, with its diagonals.
  constexpr int kSize = 200;
  // Opaque RGB32 at 200 by 200 pixels, unlike the transparent stroke pictures.
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Every pen is a pale colour with red at 240 or more, and antialiasing only blends it with
  // white, so no pixel can come out pure blue.
  painter.setPen(QPen(QColor(240, 200, 200), 2));
  // The frame is inset 4 pixels, from (4,4) to (196,196); the lines below run between the same
  // insets.
  painter.drawRect(QRectF(4, 4, kSize - 8, kSize - 8));
  QPen dashed(QColor(244, 214, 214), 1, Qt::DashLine);
  painter.setPen(dashed);
  painter.drawLine(QPointF(4, kSize / 2.0), QPointF(kSize - 4, kSize / 2.0));
  painter.drawLine(QPointF(kSize / 2.0, 4), QPointF(kSize / 2.0, kSize - 4));
  painter.drawLine(QPointF(4, 4), QPointF(kSize - 4, kSize - 4));
  painter.drawLine(QPointF(kSize - 4, 4), QPointF(4, kSize - 4));
  return image;
}

}  // namespace zelk::stroke
