#pragma once

#include <QMainWindow>
#include <QStringList>

namespace zelk {

// The main window. Built in full by the main-window work; this is its seed.
class TZelkView : public QMainWindow {
  Q_OBJECT
 public:
  explicit TZelkView(const QStringList& arguments, QWidget* parent = nullptr);
  ~TZelkView() override;
};

}  // namespace zelk
