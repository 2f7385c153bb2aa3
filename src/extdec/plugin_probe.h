#pragma once

#include <QString>

namespace zelk {

// How long a trial run of a decoder plug-in may take before it counts as hung.
inline constexpr int kPluginProbeTimeoutMs = 10000;

inline constexpr const char* kPluginRefusedText =
    QT_TRANSLATE_NOOP("Decoder", "外部解码器没有通过试运行, 未载入:");

// What a trial run of a decoder plug-in found.
struct PluginProbeResult {
  bool passed = false;
  QString reason;  // for the user, when not passed
};

// Runs the plug-in at `path` in a short-lived child process (zelk-plugin-probe)
// before the viewer loads it into itself: the child loads the library, calls
// its DllRegisterServer against a scratch class registry, and creates and
// destroys its control. A plug-in that crashes there, ends the process, or is
// not done within the timeout does not pass; one that merely cannot be loaded
// passes, since loading it in the viewer fails quietly too. The verdict is
// kept for the run, per file, size and modification time. The wait keeps the
// event loop running, with user input held back.
PluginProbeResult ProbeDecoderPlugin(const QString& path);

// The message for a plug-in that did not pass: kPluginRefusedText, the file
// and the reason.
QString PluginRefusedMessage(const QString& path, const PluginProbeResult& result);

// The probe program: $ZELK_PLUGIN_PROBE, else zelk-plugin-probe beside the
// running program or in its installed place (../lib/zelk-viewer/).
QString PluginProbeProgram();

// For tests: the timeout of trial runs from now on.
void SetPluginProbeTimeoutMs(int ms);

}  // namespace zelk
