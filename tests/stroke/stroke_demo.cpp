// Opens the stroke tool against the local glyph server (zelk-glyph-server,
// handing out 永 from the 40-pixel Song font), for looking at it.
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
#include <functional>
#include <vector>

#include "platform/dialogs.h"
#include "stroke/glyph_view.h"
#include "stroke/send_rules.h"
#include "stroke/stroke_session.h"
#include "stroke/stroke_split_window.h"
#include "stroke_test_support.h"
#include "testkit/glyph_server_process.h"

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

  const QStringList serverArguments = {QStringLiteral("--font"), QStringLiteral("song40"),
                                       QStringLiteral("--codes"), QStringLiteral("6C38")};
  if (args.contains(QStringLiteral("--dump"))) {
    std::fputs(GlyphServerProcess::printGlyph(QStringLiteral("6C38"), serverArguments).constData(),
               stdout);
    return 0;
  }
  GlyphServerProcess server(serverArguments);
  if (!server.listening()) {
    std::fprintf(stderr, "the glyph server did not start: %s\n",
                 server.log().toLocal8Bit().constData());
    return 1;
  }
  std::map<QString, QString> keyring;
  auto settings = freshSettings(&keyring);
  settings->RootURL = server.rootUrl();
  settings->ContributorName = QStringLiteral("演示");
  settings->StartShow = help;
  // The reminder would stop the walk.
  StrokeSession session;
  if (walk) session.confirmOrder();

  TmfStrokeSplit window(*settings, session);
  window.setWindowState(Qt::WindowNoState);
  window.resize(1240, 860);
  window.move(20, 20);
  QTimer::singleShot(seconds * 1000, &window, &QDialog::accept);
  // The walk: fetch, then click the key points of each stroke of the font's
  // 永 on its stroke pixels and name the stroke from the catalogue menu,
  // animate, send.
  struct Stroke {
    int index;
    std::vector<QPoint> pixels;
  };
  const std::vector<Stroke> strokes = {
      {3, {{16, 1}, {19, 3}, {20, 5}}},
      {17, {{9, 9}, {20, 10}, {18, 34}, {17, 37}, {12, 36}}},
      {20, {{2, 17}, {13, 17}, {11, 21}, {2, 34}}},
      {4, {{32, 10}, {28, 14}, {24, 19}}},
      {7, {{23, 21}, {27, 27}, {36, 32}}},
  };
  std::vector<std::function<void()>> steps;
  for (const Stroke& st : strokes) {
    for (const QPoint& p : st.pixels)
      steps.push_back([&window, p] {
        const QImage& pic = window.imChar->picture();
        const QSize sz = window.imChar->size();
        QTest::mouseClick(window.imChar, Qt::LeftButton, Qt::NoModifier,
                          QPoint(int((p.x() + 0.5) * sz.width() / pic.width()),
                                 int((p.y() + 0.5) * sz.height() / pic.height())));
      });
    const int index = st.index;
    steps.push_back([&window, index] {
      for (const auto& item : window.strokeItems)
        if (item.tag == index) item.item->trigger();
    });
  }
  const int markingSteps = int(steps.size());
  steps.push_back([&window] { window.btAni->click(); });
  for (int i = 0; i < 40; ++i) steps.push_back([] {});  // let the animation run
  steps.push_back([&window] { window.N7Click(); });
  size_t next = 0;
  QTimer walker;
  walker.setInterval(250);
  QObject::connect(&walker, &QTimer::timeout, &window, [&] {
    if (next < steps.size()) steps[next++]();
  });
  if (walk) {
    QTimer::singleShot(800, &window, [&] { window.btGetChar->click(); });
    QObject::connect(&window, &TmfStrokeSplit::requestFinished, &window, [&] {
      const QList<QByteArray> stored = server.stored();
      if (!stored.isEmpty()) {
        std::printf("sent %d bytes\n", int(stored[0].size()));
        std::fputs(stored[0].constData(), stdout);
        return;
      }
      std::printf("fetched; %d marking steps\n", markingSteps);
      walker.start();
    });
  }
  window.exec();
  return 0;
}
