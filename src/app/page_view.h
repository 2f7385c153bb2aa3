#pragma once

#include <QScrollArea>

namespace zelk {

// The right-hand pane: a scroll box (`scBookPanel`) holding the page sheet
// with its shadow strips and the page image. The main window creates one and
// hands it the page image the loader made.
class PageView : public QScrollArea {
  Q_OBJECT
 public:
  explicit PageView(QWidget* parent = nullptr);
};

}  // namespace zelk
