// zelk-plugin-probe VERDICT-FD PLUGIN: the trial run of a decoder plug-in.
// Does what the viewer does with one, in the same order and on a small page
// of its own, and only when every call has returned writes its verdict, the
// nonce read from standard input, to the descriptor VERDICT-FD. A plug-in
// that crashes, hangs or ends the process here is never loaded into the
// viewer. plugin_probe.cpp says why the verdict goes this way.
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFile>
#include <QLibrary>
#include <QMimeData>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

#include "codecs/pdg_encode.h"
#include "decoder_kit/decoder_control.h"
#include "extdec/plugin_probe.h"
#include "platform/child_process.h"

namespace {

constexpr qsizetype kMaxNonceBytes = 256;
// The width is only read, so it may be read often; a copy is asked again on
// every look, and as seldom as the viewer asks, since a control may start
// its copy over on each request.
constexpr int kLoadPollMs = 20;
constexpr int kCopyPollMs = 200;

// A white page with a black bar, 64 × 32.
bool WriteTrialPage(const QString& path) {
  zelk::BiLevelImage image;
  image.width = 64;
  image.height = 32;
  image.stride = 8;
  image.rows.assign(static_cast<size_t>(image.stride) * image.height, 0xFF);
  for (int y = 12; y < 20; ++y) {
    for (int x = 1; x < 7; ++x) image.rows[static_cast<size_t>(y * image.stride + x)] = 0x00;
  }
  const std::vector<uint8_t> record = zelk::PdgEncode(image);
  QFile file(path);
  return !record.empty() && file.open(QIODevice::WriteOnly) &&
         file.write(reinterpret_cast<const char*>(record.data()),
                    static_cast<qint64>(record.size())) == static_cast<qint64>(record.size());
}

// Runs the event loop until `done` holds or `ms` have passed, asking every
// `pollMs`.
void WaitFor(const std::function<bool()>& done, int ms, int pollMs) {
  if (done()) return;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  poll.start(pollMs);
  loop.exec();
}

bool ClipboardHoldsImage() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasImage();
}

// The page size over the zoom, as the viewer asks for the copy.
quint32 CopyExtent(qint32 pageExtent, float zoom) {
  if (pageExtent <= 0 || !(zoom > 0.0f)) return 0;
  const double extent = std::trunc(static_cast<double>(pageExtent) / static_cast<double>(zoom));
  if (!(extent < static_cast<double>(std::numeric_limits<quint32>::max())))
    return std::numeric_limits<quint32>::max();
  return static_cast<quint32>(extent);
}

// The calls the viewer makes for a page, in its order and at its pace, with
// shorter waits: load, wait for the width, copy to the clipboard (this
// process's own) until an image is there.
void TryPage(zelk::DecoderControl& control, const QString& page) {
  constexpr float kZoom = 1.0f;
  control.setZoom(kZoom);
  control.loadPage(page, 0, 0, kZoom);
  WaitFor([&] { return control.pageWidth() != 0; }, zelk::kPluginProbePageWaitMs, kLoadPollMs);
  if (control.pageWidth() == 0) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  const auto askForCopy = [&] {
    const float zoom = control.zoom();
    control.copyToClipBoard(0, 0, CopyExtent(control.pageWidth(), zoom),
                            CopyExtent(control.pageHeight(), zoom));
  };
  askForCopy();
  WaitFor(
      [&] {
        if (ClipboardHoldsImage()) return true;
        askForCopy();
        return false;
      },
      zelk::kPluginProbePageWaitMs, kCopyPollMs);
  control.refresh();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  bool numeric = false;
  const int verdictFd = args.size() == 3 ? args[1].toInt(&numeric) : -1;
  // Kept from whatever the plug-in starts.
  if (!numeric || !zelk::KeepFromPrograms(verdictFd)) {
    std::fputs("usage: zelk-plugin-probe VERDICT-FD PLUGIN < NONCE\n", stderr);
    return 2;
  }
  // Read before any of the plug-in's code runs; it finds nothing left there.
  const QByteArray nonce = zelk::ReadStandardInput(kMaxNonceBytes).trimmed();
  if (nonce.isEmpty()) {
    std::fputs("zelk-plugin-probe: no nonce on standard input\n", stderr);
    return 2;
  }
  const QString path = args[2];
  QTemporaryDir scratch;
  const QString page = scratch.filePath(QStringLiteral("000001.pdg"));
  if (!scratch.isValid() || !WriteTrialPage(page)) {
    std::fputs("zelk-plugin-probe: cannot write the trial page\n", stderr);
    return 3;
  }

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
    if (std::unique_ptr<zelk::DecoderControl> control = factory->createControl(&parent)) {
      TryPage(*control, page);
    }
  }
  scratch.remove();
  if (!zelk::WriteAll(verdictFd, zelk::kPluginProbeVerdict + nonce + '\n')) return 4;
  // What the plug-in leaves behind at exit is not part of the trial: the
  // viewer keeps a plug-in loaded until it ends.
  std::_Exit(0);
}
