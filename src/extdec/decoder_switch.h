#pragma once

#include <QString>
#include <functional>

class QAction;
class QComboBox;
class QWidget;

namespace zelk {

class RegsConfigure;
class TfmExt;

inline constexpr const char* kBuiltInDecoderText = QT_TRANSLATE_NOOP("Decoder", "zkv decoder");
inline constexpr const char* kDefineDecoderText =
    QT_TRANSLATE_NOOP("Decoder", "  >>定义新的解码器 ...");
inline constexpr const char* kRestartNeededText =
    QT_TRANSLATE_NOOP("Decoder", "更改外部解码器后，您需要重新启动VEVeveve");
inline constexpr const char* kDecoderMissingText =
    QT_TRANSLATE_NOOP("Decoder", "外部解码器不存在!");

// What the decoder commands of the main window work on. The drop-down's
// "tag" property holds the position of the outside decoder started in this
// run (0 until one was started).
struct DecoderUi {
  RegsConfigure& settings;
  TfmExt& fmExt;
  QComboBox& cbDecoder;
  QAction* btSSWin = nullptr;        // enabled exactly while a control exists
  QWidget* parent = nullptr;         // of message boxes and the manager
  std::function<void()> reloadPage;  // the reload command of the page loader
};

// Fills the drop-down from DecoderPath and selects position 0 without
// running the change handler.
void FillDecoderList(QComboBox& cbDecoder, const QString& decoderPath);

// The drop-down's change handler: switches the outside decoder, creating
// the one control from the chosen plug-in. A second outside decoder in one
// run needs a restart. A plug-in that fails its trial run is refused with a
// message and not loaded. Errors of control creation propagate.
void cbDecoderChange(DecoderUi& ui);

// Opens the manager modally; refills the drop-down when the list changed and
// selects the built-in decoder.
void Definedecoder1Click(DecoderUi& ui);

// Shows the outside decoder window while a control exists.
void btSSWinClick(TfmExt& fmExt);

}  // namespace zelk
