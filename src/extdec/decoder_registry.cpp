/*
 * Works with the class registry's entry for the decoder's type library. It registers a plug-in by
 * calling that plug-in's DllRegisterServer export, and it creates the decoder control from
 * whichever plug-in the entry names. Each file is trial-run with ProbeDecoderPlugin before it is
 * loaded.
 */
#include "extdec/decoder_registry.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QPluginLoader>

#include "decoder_kit/decoder_registration.h"
#include "extdec/plugin_probe.h"
#include "platform/errors.h"

namespace zelk {

QString RegisteredDecoderDll() {
  return ClassRegistry::defaultValue(QString::fromLatin1(ClassRegistry::kPdg2LibTypeLib));
}

QString RegisterDecoderDll(const QString& path) {
  const QString before = RegisteredDecoderDll();
  // The registry is read before the probe, so a refused file still returns the earlier name
  // unchanged.
  if (!ProbeDecoderPlugin(path).passed) return before;
  QLibrary library(path);
  if (library.load()) {
    if (auto entry =
            reinterpret_cast<DllRegisterServerFunction>(library.resolve(kDllRegisterServer))) {
      entry();
    }
    // Only drops this loader's hold: a control made from the same file keeps
    // it loaded.
    library.unload();
  }
  return before;
}

std::unique_ptr<DecoderControl> CreateDecoderControl(QWidget* parent) {
  const QString path = RegisteredDecoderDll();
  QString reason;
  // The reason shown is one of three things. It is the registry key when no file is named, the
  // plug-in's path when the plug-in loaded but is no factory or made no control, or the loader's
  // error when no instance came out.
  if (path.isEmpty()) {
    reason = QStringLiteral("(%1)").arg(QString::fromLatin1(ClassRegistry::kPdg2LibTypeLib));
  } else if (const PluginProbeResult probe = ProbeDecoderPlugin(path); !probe.passed) {
    reason = PluginRefusedMessage(path, probe);
  } else {
    // Never unloaded: the control's code and its worker threads live there.
    QPluginLoader loader(path);
    QObject* root = loader.instance();
    if (auto* factory = qobject_cast<DecoderControlFactory*>(root)) {
      if (auto control = factory->createControl(parent)) return control;
      reason = path;
    } else {
      reason = root ? path : loader.errorString();
    }
  }
  throw Error(QCoreApplication::translate("Decoder", kClassNotRegisteredText) + QLatin1Char('\n') +
              reason);
}

}  // namespace zelk
