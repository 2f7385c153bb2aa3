#pragma once

#include <QApplication>
#include <functional>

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

// Shows the general error report for the exception being handled.
void reportCurrentException();

// Runs a handler and reports an exception that escapes it; command
// connections go through this so no exception crosses Qt's signal code.
void runGuarded(const std::function<void()>& handler);

}  // namespace zelk
