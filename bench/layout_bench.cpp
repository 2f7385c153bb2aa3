// The page layouts in the real window, on a book of A4 pages at 300 dpi:
//
//   - continuous layout at fit width, 40 Page Down presses at 12 a second:
//     the time from each key to the painted frame, and how many of the
//     frames painted a page in view as blank paper (not yet decoded);
//   - a page turn in the spread layout against one in the single layout;
//   - the peak resident memory of each layout's run;
//   - opening a 1,000-page book in the continuous layout against opening it
//     in the single layout, to the first painted frame.
//
//   layout_bench [--presses N] [--turns N]
//
// Every measurement runs in a process of its own (this program again, with
// --run), so each peak memory is that layout's alone; the first process
// writes the books and prints the figures side by side. Offscreen by
// default; under xvfb-run with QT_QPA_PLATFORM=xcb for an X server.

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMap>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/page_view.h"
#include "app/zelk_view.h"
#include "bench_stats.h"
#include "codecs/pdg_encode.h"
#include "dense_text_page.h"

namespace {

using zelk::bench::PeakResidentKb;
using zelk::bench::Percentile;

QString PageName(int page) {
  return QStringLiteral("%1.pdg").arg(page, 6, 10, QLatin1Char('0'));
}

// One dense text page with two figures, linked under every page name.
bool WriteBook(const QString& folder, int pages) {
  zelk::PdgEncodeOptions options;
  zelk::bench::AddFootFigures(options, QColor(30, 90, 200), QColor(30, 90, 200));
  const std::vector<uint8_t> record = zelk::PdgEncode(zelk::bench::RenderDenseTextPage(), options);
  if (!QDir().mkpath(folder)) return false;
  const QString first = folder + QLatin1Char('/') + PageName(1);
  QFile file(first);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(reinterpret_cast<const char*>(record.data()), static_cast<qint64>(record.size()));
  file.close();
  for (int i = 2; i <= pages; ++i) {
    const QString name = folder + QLatin1Char('/') + PageName(i);
    if (::link(QFile::encodeName(first).constData(), QFile::encodeName(name).constData()) != 0)
      return false;
  }
  return true;
}

void Result(const char* name, double value) {
  std::printf("result %s %.3f\n", name, value);
  std::fflush(stdout);
}

double Ms(const QElapsedTimer& clock) {
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// The window, with `layout` chosen and the book's first page shown.
struct Window {
  zelk::TZelkView view{
      {QStringLiteral("zelk-viewer"), QStringLiteral("--layout"), QStringLiteral("single")}};
  zelk::PageView* pane = nullptr;
  double openMs = 0;
  int openDecodes = 0;  // on the window's thread and the worker, until the first frame

  bool open(const QString& book, const QString& layout) {
    view.resize(1024, 768);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) return false;
    pane = view.control<zelk::PageView>(QStringLiteral("scBookPanel"));
    if (layout == QLatin1String("continuous"))
      view.command(QStringLiteral("Continuous1"))->trigger();
    if (layout == QLatin1String("spread")) view.command(QStringLiteral("Spread1"))->trigger();
    view.command(QStringLiteral("btFitWidth"))->trigger();
    QElapsedTimer clock;
    clock.start();
    const int decodes = view.reading().session().decodeCount();
    view.OpenPageFile(book + QLatin1Char('/') + PageName(1));
    openDecodes = view.reading().session().decodeCount() - decodes;
    pane->viewport()->repaint();
    pane->imPDGImage->repaint();
    openMs = Ms(clock);
    return view.reading().pageInfo().fileName == PageName(1);
  }
};

// Page Down in the continuous layout, as a reader presses it.
int Scroll(const QString& book, int presses) {
  Window w;
  if (!w.open(book, QStringLiteral("continuous"))) return 1;
  QWidget* focus = w.pane->viewport();
  focus->setFocus();
  QTest::qWait(300);
  std::vector<double> keys;
  int blank = 0;
  for (int i = 0; i < presses; ++i) {
    QTest::qWait(1000 / 12);
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w.view,
                    Qt::Key_PageDown);
    w.pane->viewport()->repaint();
    keys.push_back(Ms(clock));
    for (int index : w.pane->pagesInView())
      if (!w.pane->holdsPage(index)) ++blank;
  }
  std::printf("continuous layout, fit width: %d Page Down at 12 a second, reached page %d\n",
              presses, w.view.reading().shownIndex() + 1);
  Result("scroll_median_ms", Percentile(keys, 0.5));
  Result("scroll_p95_ms", Percentile(keys, 0.95));
  Result("scroll_max_ms", Percentile(keys, 1.0));
  Result("scroll_blank_pages", blank);
  Result("peak_mb_continuous", static_cast<double>(PeakResidentKb()) / 1024);
  return 0;
}

// Paced turns by the next-page command in the single or spread layout.
int Turns(const QString& book, const QString& layout, int turns) {
  Window w;
  if (!w.open(book, layout)) return 1;
  QAction* next = w.view.command(QStringLiteral("btNext"));
  std::vector<double> times;
  for (int i = 0; i < turns; ++i) {
    QTest::qWait(100);
    QElapsedTimer clock;
    clock.start();
    next->trigger();
    w.pane->viewport()->repaint();
    w.pane->imPDGImage->repaint();
    times.push_back(Ms(clock));
  }
  std::printf("%s layout, fit width: %d paced turns, reached page %d\n", qPrintable(layout), turns,
              w.view.reading().shownIndex() + 1);
  Result(qPrintable(QStringLiteral("turn_median_ms_%1").arg(layout)), Percentile(times, 0.5));
  Result(qPrintable(QStringLiteral("peak_mb_%1").arg(layout)),
         static_cast<double>(PeakResidentKb()) / 1024);
  return 0;
}

int Open(const QString& book, const QString& layout) {
  Window w;
  if (!w.open(book, layout)) return 1;
  Result(qPrintable(QStringLiteral("open_ms_%1").arg(layout)), w.openMs);
  Result(qPrintable(QStringLiteral("open_decodes_%1").arg(layout)), w.openDecodes);
  return 0;
}

// Runs this program for one measurement and keeps its results.
bool Run(const QStringList& args, QMap<QString, double>& results) {
  QProcess child;
  child.setProcessChannelMode(QProcess::SeparateChannels);
  child.start(QCoreApplication::applicationFilePath(), args);
  if (!child.waitForFinished(-1) || child.exitCode() != 0) {
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(args.join(u' ')),
                 child.readAllStandardError().constData());
    return false;
  }
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    if (line.startsWith("result ")) {
      const QList<QByteArray> parts = line.split(' ');
      results[QString::fromLatin1(parts.value(1))] = parts.value(2).toDouble();
    } else if (!line.isEmpty()) {
      std::printf("  %s\n", line.constData());
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The viewer's settings go to a throwaway place, not the user's.
  QStandardPaths::setTestModeEnabled(true);
  int presses = 40;
  int turns = 30;
  QString run, book, layout;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--presses")) presses = std::max(1, args[i + 1].toInt());
    if (args[i] == QLatin1String("--turns")) turns = std::max(1, args[i + 1].toInt());
    if (args[i] == QLatin1String("--run")) run = args[i + 1];
    if (args[i] == QLatin1String("--book")) book = args[i + 1];
    if (args[i] == QLatin1String("--layout")) layout = args[i + 1];
  }
  if (run == QLatin1String("scroll")) return Scroll(book, presses);
  if (run == QLatin1String("turns")) return Turns(book, layout, turns);
  if (run == QLatin1String("open")) return Open(book, layout);
  if (run == QLatin1String("write")) return WriteBook(book, 1000) ? 0 : 1;

  QTemporaryDir dir;
  const QString book300 = dir.filePath(QStringLiteral("book300"));
  const QString book1000 = dir.filePath(QStringLiteral("book1000"));
  if (!dir.isValid() || !WriteBook(book300, 300) || !WriteBook(book1000, 1000)) {
    std::fprintf(stderr, "cannot write the books\n");
    return 1;
  }
  std::printf("layouts: A4 pages at 300 dpi, window 1024x768, %s\n",
              qPrintable(app.platformName()));
  QMap<QString, double> r;
  const QString n = QString::number(presses);
  const QString t = QString::number(turns);
  bool ok = Run({"--run", "scroll", "--book", book300, "--presses", n}, r);
  for (const char* l : {"single", "spread"})
    ok = ok && Run({"--run", "turns", "--book", book300, "--layout", l, "--turns", t}, r);
  // Opening is short and the machine is shared: five opens each, alternating,
  // and the median of each.
  QMap<QString, std::vector<double>> opens;
  for (int round = 0; round < 5 && ok; ++round) {
    for (const char* l : {"single", "continuous"}) {
      ok = ok && Run({"--run", "open", "--book", book1000, "--layout", l}, r);
      opens[QString::fromLatin1(l)].push_back(r[QStringLiteral("open_ms_%1").arg(l)]);
    }
  }
  if (!ok) return 1;
  r["open_ms_single"] = Percentile(opens["single"], 0.5);
  r["open_ms_continuous"] = Percentile(opens["continuous"], 0.5);
  std::printf(
      "continuous scrolling, %d Page Down: key to painted frame median %.2f ms "
      "(target at most 8), p95 %.2f ms, max %.2f ms; %d blank pages painted (target 0)\n",
      presses, r["scroll_median_ms"], r["scroll_p95_ms"], r["scroll_max_ms"],
      static_cast<int>(r["scroll_blank_pages"]));
  std::printf(
      "turns: single %.2f ms, spread %.2f ms median; spread / single %.2f (target at "
      "most 2)\n",
      r["turn_median_ms_single"], r["turn_median_ms_spread"],
      r["turn_median_ms_spread"] / std::max(0.001, r["turn_median_ms_single"]));
  std::printf(
      "peak resident memory: single %.0f MB, continuous %.0f MB, spread %.0f MB (target "
      "at most 160 each)\n",
      r["peak_mb_single"], r["peak_mb_continuous"], r["peak_mb_spread"]);
  std::printf(
      "opening 1,000 pages to the first frame (median of 5): single %.1f ms (%d decoded), "
      "continuous "
      "%.1f ms (%d decoded); continuous / single %.2f (target at most 1.2)\n",
      r["open_ms_single"], static_cast<int>(r["open_decodes_single"]), r["open_ms_continuous"],
      static_cast<int>(r["open_decodes_continuous"]),
      r["open_ms_continuous"] / std::max(0.001, r["open_ms_single"]));
  return 0;
}
