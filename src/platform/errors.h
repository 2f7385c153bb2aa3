#pragma once

#include <QString>
#include <stdexcept>

namespace zelk {

// An error whose text the user must see. It travels up to the application's
// general error report, which shows the text in a message box and goes on.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& message);
  QString message() const { return message_; }

 private:
  QString message_;
};

// The text the general error report shows for whatever was thrown; a failed
// allocation is "not enough memory" in the interface language.
QString errorText(const std::exception_ptr& error);

}  // namespace zelk
