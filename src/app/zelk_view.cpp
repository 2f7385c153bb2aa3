#include "app/zelk_view.h"

namespace zelk {

TZelkView::TZelkView(const QStringList& arguments, QWidget* parent) : QMainWindow(parent) {
  Q_UNUSED(arguments);
  setWindowTitle(QStringLiteral("Zelk Viewer (Pemmic)"));
  resize(732, 542);
}

TZelkView::~TZelkView() = default;

}  // namespace zelk
