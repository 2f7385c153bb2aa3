#pragma once

#include <QString>
#include <memory>

#include "decoder_kit/decoder_control.h"

class QWidget;

namespace zelk {

// Has the decoder plug-in at `path` enter itself in the class registry by
// calling its exported DllRegisterServer, and returns the file the registry
// named for the decoder's type library before the call (empty if none). A
// library that cannot be loaded, has no such export, or fails its trial run
// (ProbeDecoderPlugin) is passed over quietly.
QString RegisterDecoderDll(const QString& path);

// The file the class registry names for the decoder's type library.
QString RegisteredDecoderDll();

// Creates the decoder control from the plug-in the class registry names,
// with `parent` as its widget's parent. The plug-in stays loaded for the rest
// of the run, since the control's code lives in it. Throws zelk::Error with
// kClassNotRegisteredText and the loader's reason when no working plug-in is
// registered, or the trial run's when the registered one fails it.
std::unique_ptr<DecoderControl> CreateDecoderControl(QWidget* parent);

inline constexpr const char* kClassNotRegisteredText =
    QT_TRANSLATE_NOOP("Decoder", "没有注册的解码器控件");

}  // namespace zelk
