/*
 * Keeps the process's single Dialogs object in a function static: dialogs() builds the Qt one on
 * first use; setDialogs() swaps it.
 */
#include "platform/dialogs.h"

namespace zelk {
namespace {

std::unique_ptr<Dialogs>& current() {
  static std::unique_ptr<Dialogs> instance;
  return instance;
}

}  // namespace

Dialogs& dialogs() {
  auto& d = current();
  if (!d) d = makeQtDialogs();
  return *d;
}

std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> replacement) {
  auto previous = std::move(current());
  current() = std::move(replacement);
  return previous;
}

}  // namespace zelk
