#pragma once

#include <functional>

namespace zelk {

// Shows the general error report for the exception being handled: its text
// in an error box (an empty text for something that is not an error object).
void reportCurrentException();

// Runs a handler and reports an exception that escapes it, so that no
// exception crosses Qt's signal code and the window goes on. Every window's
// handlers run through this.
void runGuarded(const std::function<void()>& handler);

}  // namespace zelk
