/*
 * Catches anything a handler throws, turns it into text with errorText() and shows it in a
 * critical box with the application title; nothing is rethrown.
 */
#include "platform/handler_guard.h"

#include <exception>

#include "platform/dialogs.h"
#include "platform/errors.h"

namespace zelk {

void reportCurrentException() {
  const QString text = errorText(std::current_exception());
  dialogs().message(nullptr, QString(), text, Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

void runGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    reportCurrentException();
  }
}

}  // namespace zelk
