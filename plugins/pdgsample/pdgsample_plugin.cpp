/*
 * Qt plug-in whose factory makes a new Pdg2Control under the given parent on each request; hosts
 * find it by the interface id and the pdgsample.json metadata. DllRegisterServer passes its own
 * address, so the registration can tell which module file to record.
 */
#include <QObject>
#include <QtPlugin>

#include "decoder_kit/decoder_control.h"
#include "decoder_kit/decoder_registration.h"
#include "pdgsample/pdgsample_control.h"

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
  return zelk::RegisterDecoderPlugin(reinterpret_cast<const void*>(&DllRegisterServer));
}

#include "pdgsample_plugin.moc"
