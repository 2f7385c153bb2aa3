#include "app/page_view.h"

namespace zelk {

PageView::PageView(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("scBookPanel"));
  setFrameShape(QFrame::NoFrame);
  setStyleSheet(QStringLiteral("QScrollArea#scBookPanel { background: rgb(204, 200, 184); }"));
  setBackgroundRole(QPalette::Window);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(204, 200, 184));
  setPalette(p);
  setAutoFillBackground(true);
}

}  // namespace zelk
