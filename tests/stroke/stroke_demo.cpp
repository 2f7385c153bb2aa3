// Opens the stroke tool against the local glyph server, for looking at it.
// --walk fetches a glyph, marks its strokes, animates them and sends them by
// itself; --help-window shows the key-point help window first; --seconds N
// closes it after N seconds.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "platform/dialogs.h"
#include "stroke/glyph_view.h"
#include "stroke/send_rules.h"
#include "stroke/stroke_split_window.h"
#include "stroke/stroke_test_support.h"
#include "stroke/test_http_server.h"

using namespace zelk;
using namespace zelk::stroke;
using namespace zelk::stroke::test;

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zelk Viewer"));
  const QStringList args = app.arguments();
  const bool walk = args.contains(QStringLiteral("--walk"));
  const bool help = args.contains(QStringLiteral("--help-window"));
  const int secondsAt = int(args.indexOf(QStringLiteral("--seconds")));
  const int seconds = secondsAt > 0 ? args.value(secondsAt + 1).toInt() : 60;

  GlyphServer server;
  server.setGlyphs({renderedGlyphText(U'永', 40, QStringLiteral("5"), QStringLiteral("yǒng"))});
  std::map<QString, QString> keyring;
  auto settings = freshSettings(&keyring);
  settings->RootURL = server.rootUrl();
  settings->ContributorName = QStringLiteral("演示");
  settings->StartShow = help;
  // The reminder would stop the walk.
  strokeOrderConfirmed() = walk;

  TmfStrokeSplit window(*settings);
  window.setWindowState(Qt::WindowNoState);
  window.resize(1240, 860);
  window.move(20, 20);
  QTimer::singleShot(seconds * 1000, &window, &QDialog::accept);
  if (walk) {
    QTimer::singleShot(800, &window, [&] { window.btGetChar->click(); });
    QObject::connect(&window, &TmfStrokeSplit::requestFinished, &window, [&] {
      if (window.lbStrokeList->count() > 0 || server.stored().size() > 0) {
        std::printf("sent %d bytes\n",
                    server.stored().isEmpty() ? 0 : int(server.stored()[0].size()));
        return;
      }
      // Strokes of 永 by key points on its centre lines, as fractions of the glyph.
      const QStringList marks = {
          "D,0.4400;0.1200,0.5000;0.1700,0.5300;0.2300",
          "HZG,0.3300;0.2900,0.5100;0.2900,0.5100;0.8300,0.4600;0.8800,0.3900;0.8400",
          "HP,0.1800;0.4000,0.3500;0.4000,0.2500;0.6100,0.1100;0.7600",
          "P,0.7300;0.3400,0.6400;0.4300,0.5700;0.5000",
          "N,0.5600;0.4000,0.7000;0.6200,0.8900;0.8300"};
      for (const QString& m : marks) window.lbStrokeList->addItem(m);
      window.lbCoord->addItems({"0.4400;0.1200", "0.5000;0.1700"});
      window.UpdateStrokeButtons();
      window.imChar->addMarker(
          QPoint(int(0.44 * window.imChar->width()), int(0.12 * window.imChar->height())));
      QTimer::singleShot(1500, &window, [&] { window.btAni->click(); });
      QTimer::singleShot(9000, &window, [&] { window.N7Click(); });
    });
  }
  window.exec();
  return 0;
}
