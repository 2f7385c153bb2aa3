// zelk-plugin-probe PLUGIN: the trial run of a decoder plug-in. Does what the
// viewer does with one, in the same order, and prints a line at the end; a
// plug-in that crashes or hangs here is never loaded into the viewer.
#include <QApplication>
#include <QLibrary>
#include <QPluginLoader>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "extdec/api/decoder_control.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 2) {
    std::fputs("usage: zelk-plugin-probe PLUGIN\n", stderr);
    return 2;
  }
  const QString path = args[1];
  QLibrary library(path);
  if (library.load()) {
    if (auto entry = reinterpret_cast<zelk::DllRegisterServerFunction>(
            library.resolve(zelk::kDllRegisterServer))) {
      entry();
    }
  }
  QPluginLoader loader(path);
  if (auto* factory = qobject_cast<zelk::DecoderControlFactory*>(loader.instance())) {
    QWidget parent;
    factory->createControl(&parent).reset();
  }
  std::puts("zelk-plugin-probe: done");
  std::fflush(stdout);
  // What the plug-in leaves behind at exit is not part of the trial: the
  // viewer keeps a plug-in loaded until it ends.
  std::_Exit(0);
}
