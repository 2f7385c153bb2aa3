// Page turns in the real window: a book of A4 pages at 300 dpi, turned
// forward one page at a time with a pause between turns, as a reader would.
// Prints the time from the command to the painted page (median, 95th
// percentile, slowest) and the process's peak resident memory.
//
//   page_turn_bench [--pages N] [--pause-ms MS] [--burst N]
//                   [--zoom fitwidth|fullsize] [--window WxH] [--sizes] [--colour]
//   page_turn_bench --write-book DIR [--pages N] [--colour]
//
// --zoom turns the pages at that zoom (fit width by default) and --window
// gives the window's size (1024x768 by default). --sizes turns them three
// times in one run, each in a process of its own, and prints the CPU per
// turn of each as a ratio to the first: at fit width in a window of 1280 ×
// 900, at full size in the same window, and at fit width on a screen of two
// device pixels to the pixel (QT_SCALE_FACTOR=2) in a window of 1600 × 1000,
// that is 3200 × 2000 device pixels.
//
// With --burst N the turns come as a burst instead: N Page Down presses
// queued at once at fit height, as a reader holding the key; it prints the
// time until page N + 1 is shown and painted, and how many pages were
// decoded for it (each page at most once is the aim).
//
// --colour turns a book of colour JPEG pages instead (the same text in
// dark ink on cream paper with a photograph, A4 at 300 dpi; paced turns
// only).
//
// The book is written first and turned through by a second run of this
// program (--book DIR), so the peak memory is the viewer's alone.
// --write-book only writes the book into DIR, for turning it under a
// profiler or with two builds in turn.
//
// Offscreen by default; run it under xvfb-run with QT_QPA_PLATFORM=xcb for a
// real X server (bench/page_turn.sh does both).

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

#include "app/page_view.h"
#include "app/zelk_view.h"
#include "bench_stats.h"
#include "codecs/pdg_encode.h"
#include "dense_text_page.h"
#include "page_writers.h"

namespace {

using zelk::bench::PeakResidentKb;
using zelk::bench::Percentile;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The dense text page in dark ink on cream paper with a photograph-like
// gradient below the text, as a colour JPEG.
QByteArray ColourPage() {
  const zelk::BiLevelImage text = zelk::bench::RenderDenseTextPage();
  QImage page(text.width, text.height, QImage::Format_RGB32);
  for (int y = 0; y < text.height; ++y) {
    const uint8_t* row = text.rows.data() + static_cast<size_t>(y) * text.stride;
    auto* px = reinterpret_cast<QRgb*>(page.scanLine(y));
    for (int x = 0; x < text.width; ++x) {
      px[x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? qRgb(245, 238, 220) : qRgb(40, 30, 20);
    }
  }
  QPainter painter(&page);
  QLinearGradient gradient(0, 0, 1600, 900);
  gradient.setColorAt(0, QColor(30, 90, 200));
  gradient.setColorAt(0.5, QColor(60, 160, 80));
  gradient.setColorAt(1, QColor(230, 190, 60));
  painter.fillRect(QRect(440, 2400, 1600, 900), gradient);
  painter.end();
  return zelk::samples::WriteJpeg(page);
}

// One dense text page with two figures (or the colour page), written under
// every page name.
bool WriteBook(const QString& folder, int pages, bool colour) {
  QByteArray bytes;
  if (colour) {
    bytes = ColourPage();
  } else {
    zelk::PdgEncodeOptions options;
    zelk::bench::AddFootFigures(options, QColor(30, 90, 200), QColor(30, 90, 200));
    const std::vector<uint8_t> record =
        zelk::PdgEncode(zelk::bench::RenderDenseTextPage(), options);
    bytes = QByteArray(reinterpret_cast<const char*>(record.data()),
                       static_cast<qsizetype>(record.size()));
  }
  if (!QDir().mkpath(folder)) return false;
  for (int i = 1; i <= pages; ++i) {
    QFile file(QStringLiteral("%1/%2.%3")
                   .arg(folder)
                   .arg(i, 6, 10, QLatin1Char('0'))
                   .arg(colour ? QStringLiteral("jpg") : QStringLiteral("pdg")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
  }
  return true;
}

QString PageName(int page) {
  return QStringLiteral("%1.pdg").arg(page, 6, 10, QLatin1Char('0'));
}

// Queues `presses` Page Down keys at once at fit height and times the way to
// the last page shown and painted.
int Burst(zelk::TZelkView& view, const QString& book, int presses) {
  view.command(QStringLiteral("btFitHeight"))->trigger();
  view.activateWindow();
  QWidget* page = view.control<zelk::PageView>(QStringLiteral("scBookPanel"))->imPDGImage;
  page->setFocus();
  QTest::qWait(200);  // the first page's neighbours are decoded meanwhile
  const zelk::ReadingSession& session = view.reading().session();
  const int decodesBefore = session.decodeCount();
  const QString last = PageName(presses + 1);
  QElapsedTimer clock;
  clock.start();
  // The window hands each key to the control that has the focus then, as it
  // does a typed key.
  QWindow* window = view.windowHandle();
  for (int i = 0; i < presses; ++i) {
    QCoreApplication::postEvent(window,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier));
    QCoreApplication::postEvent(
        window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier));
  }
  while (view.reading().pageInfo().fileName != last) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (clock.elapsed() > 60000) {
      std::fprintf(stderr, "the burst did not reach %s\n", qPrintable(last));
      return 1;
    }
  }
  page->repaint();
  const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  std::printf("burst: %d Page Down at fit height, A4 pages at 300 dpi, window %dx%d, %s (%s)\n",
              presses, view.width(), view.height(), qPrintable(qApp->platformName()),
              qPrintable(book));
  std::printf("  page %d shown after %.1f ms (target at most 200); %d pages decoded meanwhile\n",
              presses + 1, ms, session.decodeCount() - decodesBefore);
  return 0;
}

struct SizeCase {
  const char* name;
  const char* zoom;
  const char* window;
  const char* scale;  // QT_SCALE_FACTOR, or null for none
};

// Runs this program once per case on `book` and prints the CPU per turn of
// each against the first.
int CompareSizes(const QString& program, const QString& book, int pages, int pauseMs, bool colour) {
  const SizeCase cases[] = {
      {"fit width, 1280x900", "fitwidth", "1280x900", nullptr},
      {"full size, 1280x900", "fullsize", "1280x900", nullptr},
      {"fit width, 3200x2000 at scale 2", "fitwidth", "1600x1000", "2"},
  };
  std::vector<double> cpu;
  for (const SizeCase& c : cases) {
    QProcess turner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (c.scale) {
      env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(c.scale));
    } else {
      env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    }
    turner.setProcessEnvironment(env);
    turner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments = {QStringLiteral("--pages"),    QString::number(pages),
                             QStringLiteral("--pause-ms"), QString::number(pauseMs),
                             QStringLiteral("--book"),     book,
                             QStringLiteral("--zoom"),     QString::fromLatin1(c.zoom),
                             QStringLiteral("--window"),   QString::fromLatin1(c.window)};
    if (colour) arguments << QStringLiteral("--colour");
    turner.start(program, arguments);
    turner.waitForFinished(-1);
    const QByteArray out = turner.readAllStandardOutput();
    std::printf("== %s\n%s", c.name, out.constData());
    if (turner.exitStatus() != QProcess::NormalExit || turner.exitCode() != 0) return 1;
    double ms = -1;
    for (const QByteArray& line : out.split('\n')) {
      const int at = line.indexOf("CPU per turn ");
      if (at >= 0) ms = line.mid(at + 13).split(' ').value(0).toDouble();
    }
    if (ms <= 0) return 1;
    cpu.push_back(ms);
  }
  std::printf("CPU per paced turn against fit width at 1280x900 (%.1f ms):\n", cpu[0]);
  std::printf("  full size, 1280x900:              %.1f ms, %.2f x (target at most 1.5)\n", cpu[1],
              cpu[1] / cpu[0]);
  std::printf("  fit width, 3200x2000 at scale 2:  %.1f ms, %.2f x (target at most 6)\n", cpu[2],
              cpu[2] / cpu[0]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The viewer's settings go to a throwaway place, not the user's.
  QStandardPaths::setTestModeEnabled(true);
  int pages = 300;
  int pauseMs = 100;
  int burst = 0;
  bool sizes = false;
  QString zoom = QStringLiteral("fitwidth");
  QSize window(1024, 768);
  QString book;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--pages")) pages = std::max(2, args[i + 1].toInt());
    if (args[i] == QLatin1String("--pause-ms")) pauseMs = std::max(0, args[i + 1].toInt());
    if (args[i] == QLatin1String("--book")) book = args[i + 1];
    if (args[i] == QLatin1String("--burst")) burst = std::max(1, args[i + 1].toInt());
    if (args[i] == QLatin1String("--zoom")) zoom = args[i + 1];
    if (args[i] == QLatin1String("--window")) {
      const QStringList wh = args[i + 1].split(QLatin1Char('x'));
      window = QSize(wh.value(0).toInt(), wh.value(1).toInt()).expandedTo(QSize(200, 200));
    }
  }
  sizes = args.contains(QStringLiteral("--sizes"));
  // Bursts are timed on the PDG book only.
  const bool colour = burst == 0 && args.contains(QStringLiteral("--colour"));
  const QString extension = colour ? QStringLiteral("jpg") : QStringLiteral("pdg");
  if (burst > 0) pages = std::max(pages, burst + 1);
  const qsizetype writeAt = args.indexOf(QStringLiteral("--write-book"));
  if (writeAt > 0 && writeAt + 1 < args.size())
    return WriteBook(args[writeAt + 1], pages, colour) ? 0 : 1;

  if (book.isEmpty()) {
    QTemporaryDir dir;
    book = dir.filePath(QStringLiteral("book"));
    if (!dir.isValid() || !WriteBook(book, pages, colour)) {
      std::fprintf(stderr, "cannot write the book\n");
      return 1;
    }
    if (sizes) return CompareSizes(app.applicationFilePath(), book, pages, pauseMs, colour);
    QProcess turner;
    turner.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList turnerArgs = {QStringLiteral("--pages"),    QString::number(pages),
                              QStringLiteral("--pause-ms"), QString::number(pauseMs),
                              QStringLiteral("--book"),     book};
    if (burst > 0) turnerArgs << QStringLiteral("--burst") << QString::number(burst);
    if (colour) turnerArgs << QStringLiteral("--colour");
    turnerArgs << QStringLiteral("--zoom") << zoom << QStringLiteral("--window")
               << QStringLiteral("%1x%2").arg(window.width()).arg(window.height());
    turner.start(app.applicationFilePath(), turnerArgs);
    turner.waitForFinished(-1);
    return turner.exitStatus() == QProcess::NormalExit ? turner.exitCode() : 1;
  }
  const long before = PeakResidentKb();

  zelk::TZelkView view({QStringLiteral("zelk-viewer")});
  view.resize(window);
  view.show();
  if (!QTest::qWaitForWindowExposed(&view)) return 1;
  view.OpenPageFile(book + QStringLiteral("/000001.") + extension);
  if (burst == 0) {
    QAction* zoomCommand =
        view.command(zoom == QLatin1String("fullsize") ? QStringLiteral("btFullSize")
                                                       : QStringLiteral("btFitWidth"));
    if (!zoomCommand) return 1;
    zoomCommand->trigger();
  }
  QWidget* page = view.control<zelk::PageView>(QStringLiteral("scBookPanel"))->imPDGImage;
  QAction* next = view.command(QStringLiteral("btNext"));
  page->repaint();

  if (burst > 0) return Burst(view, book, burst);

  auto* list = view.findChild<QAbstractScrollArea*>(QStringLiteral("lsFileList"));
  if (!list) return 1;
  auto* listPaints = new PaintCounter(list->viewport());
  std::vector<double> turns;
  QElapsedTimer clock;
  // The whole process's CPU and fresh pages over the turns, the worker's
  // decoding of the neighbours included: what a paced turn costs.
  rusage usageBefore{};
  getrusage(RUSAGE_SELF, &usageBefore);
  for (int i = 1; i < pages; ++i) {
    QTest::qWait(pauseMs);
    clock.start();
    next->trigger();
    page->repaint();
    turns.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  if (view.reading().pageInfo().fileName !=
      QStringLiteral("%1.%2").arg(pages, 6, 10, QLatin1Char('0')).arg(extension)) {
    std::fprintf(stderr, "the turns did not reach the last page\n");
    return 1;
  }
  std::printf(
      "page turns: %zu %s A4 pages at 300 dpi, %s, window %dx%d at %.2f device pixels to the "
      "pixel, "
      "%s, %d ms between turns\n",
      turns.size(), colour ? "colour JPEG" : "PDG", qPrintable(zoom), view.width(), view.height(),
      view.devicePixelRatioF(), qPrintable(app.platformName()), pauseMs);
  std::printf("  median %7.2f ms (target at most 8)\n", Percentile(turns, 0.5));
  std::printf("  p95    %7.2f ms (target at most 16)\n", Percentile(turns, 0.95));
  std::printf("  max    %7.2f ms\n", Percentile(turns, 1.0));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto cpuMs = [](const rusage& u) {
    return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
            static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
  };
  const double turned = static_cast<double>(turns.size());
  std::printf("  CPU per turn %.1f ms (target at most 12), %.0f page faults per turn\n",
              (cpuMs(usage) - cpuMs(usageBefore)) / turned,
              static_cast<double>(usage.ru_minflt - usageBefore.ru_minflt) / turned);
  std::printf("  page list painted %.2f times per turn\n",
              static_cast<double>(listPaints->paints) / turned);
  std::printf("  peak resident memory %ld MB (%ld MB before the window; target at most 160)\n",
              PeakResidentKb() / 1024, before / 1024);
  return 0;
}
