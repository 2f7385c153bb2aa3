#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/dialogs.h"
#include "platform/own_module.h"
#include "testkit/scripted_dialogs.h"

// Every test program runs against a temporary home: settings, keyring
// fallbacks and XDG folders never touch the real user's.
int main(int argc, char** argv) {
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zelk-test-home-XXXXXX"));
  if (!home.isValid()) return 3;
  const QByteArray h = home.path().toLocal8Bit();
  setenv("HOME", h.constData(), 1);
  setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
  setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
  setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
  setenv("XDG_RUNTIME_DIR", h.constData(), 1);
  // No session bus: a keyring can only be the tests' own.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("ZELK_PLUGIN_PROBE", ZELK_PLUGIN_PROBE_PATH, 1);

  // The test programs are built away from the programs' own folders.
  zelk::SetOwnModuleFolder(QStringLiteral(ZELK_OWN_MODULE_DIR));

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zelk Viewer"));
  QApplication::setApplicationDisplayName(QStringLiteral("Zelk Viewer"));
  QApplication::setOrganizationName(QStringLiteral("Zelk"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
