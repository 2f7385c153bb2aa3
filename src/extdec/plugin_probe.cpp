#include "extdec/plugin_probe.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace zelk {
namespace {

// What the probe prints once every step came through.
constexpr const char* kProbeDone = "zelk-plugin-probe: done";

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

PluginProbeResult RunProbe(const QString& path) {
  const QString program = PluginProbeProgram();
  if (program.isEmpty()) {
    return {false, QCoreApplication::translate("Decoder", "试运行程序 zelk-plugin-probe 不存在")};
  }
  // Self-registration in the trial writes to a class registry of its own.
  QTemporaryDir scratch;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  if (scratch.isValid()) {
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.path());
  }
  QProcess probe;
  probe.setProcessEnvironment(environment);
  probe.setProcessChannelMode(QProcess::SeparateChannels);
  probe.setStandardErrorFile(QProcess::nullDevice());

  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);  // a coarse one may end the trial early
  QObject::connect(&probe, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&probe, &QProcess::errorOccurred, &loop, [&loop, &probe] {
    if (probe.state() == QProcess::NotRunning) loop.quit();
  });
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  probe.start(program, {path});
  timer.start(timeoutMs);
  if (probe.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);

  if (probe.state() != QProcess::NotRunning) {
    probe.kill();
    probe.waitForFinished(5000);
    return {false,
            QCoreApplication::translate("Decoder", "%1 秒内没有结束").arg(timeoutMs / 1000.0)};
  }
  if (probe.error() == QProcess::FailedToStart) {
    return {false,
            QCoreApplication::translate("Decoder", "试运行程序无法启动: ") + probe.errorString()};
  }
  if (probe.exitStatus() == QProcess::CrashExit) {
    return {false, QCoreApplication::translate("Decoder", "试运行时崩溃")};
  }
  const bool done = probe.readAllStandardOutput().contains(kProbeDone);
  if (probe.exitCode() != 0 || !done) {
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
