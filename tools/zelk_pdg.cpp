#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "tools/pdg_commands.h"

int main(int argc, char** argv) {
  // QImage, QPainter and the JPEG reader need no window system; a plain core
  // application keeps the tool usable without a display.
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  return zelk::tools::RunZelkPdg(QCoreApplication::arguments().mid(1), out, err);
}
