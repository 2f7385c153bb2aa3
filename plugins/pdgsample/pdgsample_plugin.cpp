#include <QObject>
#include <QtPlugin>

#include "extdec/decoder_control.h"
#include "pdgsample/pdgsample_control.h"
#include "platform/class_registry.h"

namespace zelk::pdgsample {

class Pdg2Plugin final : public QObject, public DecoderControlFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID ZelkDecoderControlFactory_iid FILE "pdgsample.json")
  Q_INTERFACES(zelk::DecoderControlFactory)
 public:
  std::unique_ptr<DecoderControl> createControl(QWidget* parent) override {
    return std::make_unique<Pdg2Control>(parent);
  }
};

}  // namespace zelk::pdgsample

// Enters this plug-in's own file as the decoder of the type library.
extern "C" Q_DECL_EXPORT int DllRegisterServer() {
  const QString self =
      zelk::ModulePathContaining(reinterpret_cast<const void*>(&DllRegisterServer));
  if (self.isEmpty()) return -1;
  zelk::ClassRegistry::setDefaultValue(QString::fromLatin1(zelk::ClassRegistry::kPdg2LibTypeLib),
                                       self);
  return 0;
}

#include "pdgsample_plugin.moc"
