#pragma once

#include <QColor>
#include <QImage>
#include <QLine>
#include <QWidget>
#include <vector>

namespace zelk::stroke {

// The glyph image `imChar`: shows its picture stretched to its own size, and
// over it the marker crosses and animation lines, which are screen drawing
// only and never part of the picture.
class GlyphView : public QWidget {
  Q_OBJECT
 public:
  explicit GlyphView(QWidget* parent = nullptr);

  void setPicture(const QImage& picture);
  const QImage& picture() const { return picture_; }

  void addOverlayLine(const QLine& line, const QColor& colour, int width);
  void addMarker(const QPoint& at);
  void clearOverlay();
  int overlayLineCount() const { return static_cast<int>(overlay_.size()); }

 signals:
  void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
  void mouseMoved(const QPoint& pos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct OverlayLine {
    QLine line;
    QColor colour;
    int width;
  };
  QImage picture_;
  std::vector<OverlayLine> overlay_;
};

}  // namespace zelk::stroke
