#pragma once

#include <QString>

namespace zelk {

// How long a trial run of a decoder plug-in may take before it counts as hung.
inline constexpr int kPluginProbeTimeoutMs = 10000;
// How long the trial waits for its page to load, and then for the copy on
// the clipboard: together well inside kPluginProbeTimeoutMs, so a plug-in
// that never delivers is not taken for a hung one.
inline constexpr int kPluginProbePageWaitMs = 2500;
// The start of the trial program's verdict line; the nonce it was given and a
// line end follow.
inline constexpr const char* kPluginProbeVerdict = "zelk-plugin-probe: done ";

inline constexpr const char* kPluginRefusedText =
    QT_TRANSLATE_NOOP("Decoder", "外部解码器没有通过试运行, 未载入:");

// What a trial run of a decoder plug-in found.
struct PluginProbeResult {
  bool passed = false;
  QString reason;  // for the user, when not passed
};

// Runs the plug-in at `path` in a short-lived child process (zelk-plugin-probe)
// before the viewer loads it into itself: the child loads the library, calls
// its DllRegisterServer against a scratch class registry, creates its
// control, loads a small page of its own with it and has it copied to the
// (child's own) clipboard, and destroys the control. A plug-in that crashes
// there, ends the process, or is not done within the timeout does not pass;
// one that merely cannot be loaded passes, since loading it in the viewer
// fails quietly too, and so does one that never delivers the page or the
// copy, which the viewer's own waits handle.
//
// The child runs in a session of its own and its whole process group is
// killed when the trial ends, so nothing the plug-in forks outlives it. Its
// standard output and error go nowhere. The verdict comes on a pipe of its
// own and counts only with the nonce the viewer gave the child on its
// standard input (read before any plug-in code runs), with a normal exit of
// status 0 after it; see plugin_probe.cpp for what that does and does not
// guard against.
//
// The verdict is kept for the run, per file, size and modification time. The
// wait keeps the event loop running, with user input held back.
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
