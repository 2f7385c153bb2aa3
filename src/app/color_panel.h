#pragma once

#include <QColor>
#include <QFrame>

namespace zelk {

// Colours as the settings keep them: 00BBGGRR.
QColor colorFromRef(qint32 ref);
qint32 refFromColor(const QColor& color);

// A small lowered panel that shows a colour and reports clicks; the ink and
// paper colour panels `foreColor` and `bkColor` of the second toolbar.
class ColorPanel : public QFrame {
  Q_OBJECT
 public:
  explicit ColorPanel(QWidget* parent = nullptr);

  qint32 colorRef() const { return ref_; }
  void setColorRef(qint32 ref);
  QColor color() const { return colorFromRef(ref_); }
  void setColor(const QColor& color) { setColorRef(refFromColor(color)); }

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  qint32 ref_ = 0;
  bool pressed_ = false;
};

}  // namespace zelk
