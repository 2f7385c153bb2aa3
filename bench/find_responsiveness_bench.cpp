// How the window answers while the book is recognised for finding: the gaps
// in its event handling (a 5 ms timer's late ticks) while a reader turns a
// page every 400 ms and types a query now and then, first with the find bar
// never opened, then with the bar open and the book being recognised in the
// background. Same process, same book, one phase after the other.
//
//   find_responsiveness_bench [--pages N] [--seconds S]
//
// A book of A4 pages of dense text at 300 dpi; an empty text store of its
// own, so every page is recognised. Offscreen by default.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "app/zelk_view.h"
#include "bench_stats.h"
#include "codecs/pdg_encode.h"
#include "dense_text_page.h"
#include "text/text_store.h"

namespace {

using zelk::bench::Percentile;

QString PagePath(const QString& folder, int page) {
  return QStringLiteral("%1/%2.pdg").arg(folder).arg(page, 6, 10, QLatin1Char('0'));
}

bool WriteBook(const QString& folder, int pages) {
  for (int i = 1; i <= pages; ++i) {
    // A few different pages, so the engine reads text, not one page again.
    const std::vector<uint8_t> record =
        zelk::PdgEncode(zelk::bench::RenderDenseTextPage(static_cast<unsigned>(i % 5)), {});
    QFile file(PagePath(folder, i));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(reinterpret_cast<const char*>(record.data()), static_cast<qint64>(record.size()));
  }
  return true;
}

struct Phase {
  std::vector<double> gaps;  // between timer ticks, ms
  int turns = 0;
};

// Runs the window's event loop for `seconds`, turning a page every 400 ms
// (back to the first page at the end) and typing a query every 2 s.
Phase Measure(zelk::TZelkView& view, QLineEdit* query, int seconds) {
  Phase phase;
  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.nsecsElapsed();
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    phase.gaps.push_back(static_cast<double>(now - last) / 1e6);
    last = now;
  });
  QTimer turn;
  QObject::connect(&turn, &QTimer::timeout, [&] {
    zelk::ReadingModel& reading = view.reading();
    if (reading.current() + 1 >= reading.pageCount())
      reading.goTo(0);
    else
      QTest::keyClick(&view, Qt::Key_PageDown);
    ++phase.turns;
  });
  QTimer type;
  const QStringList words = {QStringLiteral("书"), QStringLiteral("图书"), QStringLiteral("the"),
                             QStringLiteral("扫描图书")};
  int typed = 0;
  QObject::connect(&type, &QTimer::timeout, [&] {
    if (query) query->setText(words[typed++ % words.size()]);
  });
  tick.start(5);
  turn.start(400);
  type.start(2000);
  QTest::qWait(seconds * 1000);
  return phase;
}

void Print(const char* name, const Phase& phase) {
  int over = 0;
  for (const double gap : phase.gaps)
    if (gap > 50) ++over;
  std::printf(
      "  %-24s ticks %5zu  turns %3d  gap median %5.1f ms  p99 %6.1f ms  max %6.1f ms"
      "  over 50 ms: %d\n",
      name, phase.gaps.size(), phase.turns, Percentile(phase.gaps, 0.5),
      Percentile(phase.gaps, 0.99), Percentile(phase.gaps, 1.0), over);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  int pages = 24;
  int seconds = 20;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--pages")) pages = std::max(2, args[i + 1].toInt());
    if (args[i] == QLatin1String("--seconds")) seconds = std::max(1, args[i + 1].toInt());
  }
  QTemporaryDir dir;
  const QString book = dir.filePath(QStringLiteral("book"));
  if (!dir.isValid() || !QDir().mkpath(book) || !WriteBook(book, pages)) {
    std::fprintf(stderr, "cannot write the book\n");
    return 1;
  }
  qputenv(zelk::TextStore::kPathVariable, dir.filePath(QStringLiteral("text.sqlite")).toUtf8());

  zelk::TZelkView view({QStringLiteral("zelk-viewer"), PagePath(book, 1)});
  view.resize(1024, 768);
  view.show();
  if (!QTest::qWaitForWindowExposed(&view)) return 1;
  QTest::qWait(500);
  std::printf("window answers: %d A4 pages at 300 dpi, %d s each phase, %s\n", pages, seconds,
              qPrintable(app.platformName()));

  const Phase idle = Measure(view, nullptr, seconds);
  view.reading().goTo(0);
  view.command(QStringLiteral("Find1"))->trigger();
  auto* query = view.control<QLineEdit>(QStringLiteral("edFind"));
  auto* progress = view.control<QLabel>(QStringLiteral("lbFindProgress"));
  const Phase busy = Measure(view, query, seconds);
  Print("turning, no recognition", idle);
  Print("turning, recognising", busy);
  std::printf("  recognition: %s\n", qPrintable(progress->text()));
  std::printf("  longest gap while recognising %.1f ms (target at most 50); against without %.2f\n",
              Percentile(busy.gaps, 1.0), Percentile(busy.gaps, 1.0) / Percentile(idle.gaps, 1.0));
  return 0;
}
