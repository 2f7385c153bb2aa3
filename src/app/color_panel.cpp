#include "app/color_panel.h"

#include <QMouseEvent>

namespace zelk {

QColor colorFromRef(qint32 ref) {
  const auto v = static_cast<quint32>(ref);
  return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

qint32 refFromColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return static_cast<qint32>(static_cast<quint32>(rgb.red()) |
                             (static_cast<quint32>(rgb.green()) << 8) |
                             (static_cast<quint32>(rgb.blue()) << 16));
}

ColorPanel::ColorPanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setAutoFillBackground(true);
  // Explicit, or the panel would take the toolbar's button role.
  setBackgroundRole(QPalette::Window);
  setColorRef(0);
}

void ColorPanel::setColorRef(qint32 ref) {
  ref_ = ref;
  QPalette p = palette();
  p.setColor(QPalette::Window, colorFromRef(ref));
  setPalette(p);
  update();
}

void ColorPanel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QFrame::mousePressEvent(event);
}

// A click is a press and a release of the left button over the panel.
void ColorPanel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QFrame::mouseReleaseEvent(event);
  if (click) emit clicked();
}

}  // namespace zelk
