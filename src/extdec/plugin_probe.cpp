#include "extdec/plugin_probe.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <array>

#include "platform/child_process.h"

// Why the verdict takes this road: the plug-in runs inside the trial
// program, so it can do whatever that program can. It can print anything,
// end the process with any status at any moment, and find every descriptor
// the program holds. So a fixed line on standard output proves nothing, and
// neither does a line on a private descriptor, which the plug-in can find and
// write to. The verdict is a line holding a random nonce, which the trial
// program reads to its end from standard input before it loads the plug-in,
// and writes to the verdict pipe only after every call into the plug-in has
// returned; the viewer also wants a normal exit of status 0 after it, and
// nothing else on that pipe. A plug-in that ends the process, crashes, or
// writes to the pipe early therefore fails. What this does not stop is a
// plug-in that sets out to read the nonce from the trial program's memory:
// nothing inside one process can, and such a plug-in could as well behave
// in the trial and misbehave later in the viewer.

namespace zelk {
namespace {

int timeoutMs = kPluginProbeTimeoutMs;

struct Verdict {
  qint64 size = 0;
  QDateTime modified;
  PluginProbeResult result;
};

// Only ever touched on the GUI thread.
QHash<QString, Verdict>& Verdicts() {
  static QHash<QString, Verdict> verdicts;
  return verdicts;
}

QByteArray NewNonce() {
  std::array<quint32, 4> words{};
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  return QByteArray(reinterpret_cast<const char*>(words.data()), sizeof words).toHex();
}

PluginProbeResult RunProbe(const QString& path) {
  const QString program = PluginProbeProgram();
  if (program.isEmpty()) {
    return {false, QCoreApplication::translate("Decoder", "试运行程序 zelk-plugin-probe 不存在")};
  }
  // Self-registration in the trial writes to a class registry of its own,
  // and the trial's files go into the same scratch folder.
  QTemporaryDir scratch;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  if (scratch.isValid()) {
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.path());
    environment.insert(QStringLiteral("TMPDIR"), scratch.path());
  }
  ChildReportPipe verdictPipe;
  if (!verdictPipe.isValid()) {
    return {false,
            QCoreApplication::translate("Decoder", "试运行程序无法启动: ") + qt_error_string()};
  }
  const QByteArray nonce = NewNonce();
  const QByteArray expected = kPluginProbeVerdict + nonce + '\n';

  QProcess probe;
  probe.setProcessEnvironment(environment);
  // Whatever the plug-in prints is of no use here, and kept it would grow
  // without bound.
  probe.setStandardOutputFile(QProcess::nullDevice());
  probe.setStandardErrorFile(QProcess::nullDevice());
  // A session of its own: what the plug-in forks goes with the trial.
  verdictPipe.prepare(probe);

  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);  // a coarse one may end the trial early
  QObject::connect(&probe, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&probe, &QProcess::errorOccurred, &loop, [&loop, &probe] {
    if (probe.state() == QProcess::NotRunning) loop.quit();
  });
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  probe.start(program, {QString::number(verdictPipe.writeEnd()), path});
  const qint64 pid = probe.processId();
  verdictPipe.closeWriteEnd();
  if (probe.state() != QProcess::NotRunning) {
    probe.write(nonce + '\n');
    probe.closeWriteChannel();
    timer.start(timeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }

  if (probe.state() != QProcess::NotRunning) {
    KillChildSession(pid);
    probe.kill();
    probe.waitForFinished(5000);
    return {false,
            QCoreApplication::translate("Decoder", "%1 秒内没有结束").arg(timeoutMs / 1000.0)};
  }
  KillChildSession(pid);
  if (probe.error() == QProcess::FailedToStart) {
    return {false,
            QCoreApplication::translate("Decoder", "试运行程序无法启动: ") + probe.errorString()};
  }
  if (probe.exitStatus() == QProcess::CrashExit) {
    return {false, QCoreApplication::translate("Decoder", "试运行时崩溃")};
  }
  if (probe.exitCode() != 0 || verdictPipe.take(expected.size() + 1) != expected) {
    return {
        false,
        QCoreApplication::translate("Decoder", "试运行提前结束 (退出码 %1)").arg(probe.exitCode())};
  }
  return {true, QString()};
}

}  // namespace

QString PluginProbeProgram() {
  const QString fromEnvironment = qEnvironmentVariable("ZELK_PLUGIN_PROBE");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  const QString dir = QCoreApplication::applicationDirPath();
  for (const QString& candidate : {dir + QStringLiteral("/zelk-plugin-probe"),
                                   dir + QStringLiteral("/../lib/zelk-viewer/zelk-plugin-probe")}) {
    if (QFileInfo(candidate).isExecutable()) return candidate;
  }
  return QString();
}

void SetPluginProbeTimeoutMs(int ms) {
  timeoutMs = ms;
}

PluginProbeResult ProbeDecoderPlugin(const QString& path) {
  const QFileInfo file(path);
  // Nothing to run: the viewer's own load of it fails quietly.
  if (!file.isFile()) return {true, QString()};
  const QString key = file.canonicalFilePath();
  const qint64 size = file.size();
  const QDateTime modified = file.lastModified();
  const auto known = Verdicts().constFind(key);
  if (known != Verdicts().cend() && known->size == size && known->modified == modified) {
    return known->result;
  }
  const PluginProbeResult result = RunProbe(key);
  Verdicts().insert(key, {size, modified, result});
  return result;
}

QString PluginRefusedMessage(const QString& path, const PluginProbeResult& result) {
  return QCoreApplication::translate("Decoder", kPluginRefusedText) + QLatin1Char('\n') + path +
         QLatin1Char('\n') + result.reason;
}

}  // namespace zelk
