/*
 * Picks the library file ending at compile time from Qt's platform macros, falling back to "so".
 */
#include "platform/class_registry.h"

namespace zelk {

QString LibrarySuffix() {
#if defined(Q_OS_WIN)
  return QStringLiteral("dll");
#elif defined(Q_OS_MACOS)
  return QStringLiteral("dylib");
#else
  return QStringLiteral("so");
#endif
}

}  // namespace zelk
