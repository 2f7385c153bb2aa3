/*
 * Shows a glyph picture stretched over the whole widget and draws a list of overlay lines on top
 * of it. The overlay lines are screen drawing only and are never written into the picture. Setting
 * a picture, resizing, or calling clearOverlay empties the overlay. Mouse presses and moves are
 * passed on as signals, in widget coordinates.
 */
#include "stroke/glyph_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace zelk::stroke {

GlyphView::GlyphView(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::CrossCursor);
  setMouseTracking(true);
  // The opaque-paint hint holds because paintEvent fills the whole rectangle with white before
  // drawing anything else.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void GlyphView::setPicture(const QImage& picture) {
  picture_ = picture;
  overlay_.clear();
  update();
}

void GlyphView::addOverlayLine(const QLine& line, const QColor& colour, int width) {
  overlay_.push_back({line, colour, width});
  update();
}

void GlyphView::addMarker(const QPoint& at) {
  // The marker is a cross reaching 10 pixels out on each side of `at`. Each marker therefore adds
  // two entries to overlayLineCount.
  addOverlayLine(QLine(at.x() - 10, at.y(), at.x() + 10, at.y()), Qt::black, 1);
  addOverlayLine(QLine(at.x(), at.y() - 10, at.x(), at.y() + 10), Qt::black, 1);
}

void GlyphView::clearOverlay() {
  overlay_.clear();
  update();
}

void GlyphView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // Nearest-neighbour stretching keeps the glyph's pixels sharp, so the
  // contributor sees exactly which pixels are stroke pixels.
  if (!picture_.isNull()) painter.drawImage(rect(), picture_);
  for (const OverlayLine& l : overlay_) {
    painter.setPen(QPen(l.colour, l.width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(l.line);
  }
}

void GlyphView::mousePressEvent(QMouseEvent* event) {
  emit mousePressed(event->button(), event->modifiers(), event->position().toPoint());
}

void GlyphView::mouseMoveEvent(QMouseEvent* event) {
  emit mouseMoved(event->position().toPoint());
}

void GlyphView::resizeEvent(QResizeEvent* event) {
  // Screen drawing does not survive a new size.
  overlay_.clear();
  QWidget::resizeEvent(event);
}

}  // namespace zelk::stroke
