#include "extdec/decoder_switch.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSignalBlocker>

#include "extdec/decoder_list.h"
#include "extdec/decoder_manager.h"
#include "extdec/decoder_registry.h"
#include "extdec/outside_decoder_window.h"
#include "extdec/plugin_probe.h"
#include "platform/configure_settings.h"
#include "platform/dialogs.h"

namespace zelk {
namespace {

constexpr const char* kTag = "tag";

void selectQuietly(QComboBox& cb, int position) {
  const QSignalBlocker quiet(cb);
  cb.setCurrentIndex(position);
}

void enableSSWin(DecoderUi& ui, bool enabled) {
  if (ui.btSSWin != nullptr) ui.btSSWin->setEnabled(enabled);
}

bool fileExists(const QString& path) {
  return !path.isEmpty() && QFileInfo(path).isFile();
}

}  // namespace

void FillDecoderList(QComboBox& cbDecoder, const QString& decoderPath) {
  const QSignalBlocker quiet(cbDecoder);
  cbDecoder.clear();
  cbDecoder.addItem(QCoreApplication::translate("Decoder", kBuiltInDecoderText));
  for (const DecoderEntry& e : DecoderEntries(decoderPath)) cbDecoder.addItem(e.name);
  cbDecoder.addItem(QCoreApplication::translate("Decoder", kDefineDecoderText));
  cbDecoder.setCurrentIndex(0);
}

void cbDecoderChange(DecoderUi& ui) {
  const int p = ui.cbDecoder.currentIndex();
  const int n = ui.cbDecoder.count() - 2;
  if (p < 0) return;
  const bool outside = p >= 1 && p <= n;

  if (ui.fmExt.control() != nullptr) {
    ui.fmExt.destroyControl();
    enableSSWin(ui, false);
  }
  // Once an outside decoder was started in this run, whether its control is
  // still alive or went with a switch to the built-in decoder, the next one
  // is taken only by a fresh start: the plug-in that served it stays loaded.
  const int started = ui.cbDecoder.property(kTag).toInt();
  if (outside && started != 0) {
    dialogs().inform(ui.parent, QCoreApplication::translate("Decoder", kRestartNeededText));
    selectQuietly(ui.cbDecoder, started);
    return;
  }

  if (outside) {
    const QStringList lines = DecoderListLines(ui.settings.DecoderPath);
    if (p > lines.size()) return;
    const auto entry = SplitDecoderLine(lines.at(p - 1));
    if (!entry) return;
    if (!fileExists(entry->path)) {
      dialogs().inform(ui.parent, QCoreApplication::translate("Decoder", kDecoderMissingText));
      return;
    }
    // A plug-in that crashes or hangs would take the viewer with it: it is
    // tried in a process of its own first.
    if (const PluginProbeResult probe = ProbeDecoderPlugin(entry->path); !probe.passed) {
      dialogs().inform(ui.parent, PluginRefusedMessage(entry->path, probe));
      return;
    }
    const QString before = RegisterDecoderDll(entry->path);
    ui.fmExt.setControl(CreateDecoderControl(&ui.fmExt));
    ui.fmExt.show();
    enableSSWin(ui, true);
    if (!before.isEmpty() && fileExists(before)) RegisterDecoderDll(before);
    ui.cbDecoder.setProperty(kTag, p);
    if (ui.reloadPage) ui.reloadPage();
    return;
  }

  if (p == n + 1) Definedecoder1Click(ui);
}

void Definedecoder1Click(DecoderUi& ui) {
  const QString before = ui.settings.DecoderPath;
  {
    TfmDecoder manager(ui.settings, ui.parent);
    manager.exec();
  }
  if (ui.settings.DecoderPath != before) FillDecoderList(ui.cbDecoder, ui.settings.DecoderPath);
  selectQuietly(ui.cbDecoder, 0);
}

void btSSWinClick(TfmExt& fmExt) {
  if (fmExt.control() != nullptr) fmExt.show();
}

}  // namespace zelk
