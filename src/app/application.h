#pragma once

#include <QApplication>

namespace zelk {

// The application object. Its notify() is the general error report: an
// exception that escapes an event handler is shown in a message box with its
// text (an empty text for something that is not an error object) and the
// program goes on.
class ZelkApplication : public QApplication {
 public:
  static constexpr const char* kTitle = "Zelk Viewer";

  ZelkApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace zelk
