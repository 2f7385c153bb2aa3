#include "app/application.h"

#include "app/drawn_icons.h"
#include "platform/handler_guard.h"

namespace zelk {

ZelkApplication::ZelkApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The title is the application's name; as the display name it would be
  // appended to the start caption by X11 window managers ("... — Zelk Viewer").
  // applicationDisplayName() falls back to it, so message boxes still carry it.
  setApplicationName(QString::fromLatin1(kTitle));
  setOrganizationName(QStringLiteral("Zelk"));
  UseDrawnIconsStyle();
}

bool ZelkApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    reportCurrentException();
    return false;
  }
}

}  // namespace zelk
