#include "extdec/plugin_probe.h"

#include <fcntl.h>
#include <unistd.h>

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
#include <cerrno>
#include <csignal>
#include <cstring>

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

// The pipe the trial program writes its verdict to. Both ends are closed on
// exec; the trial's copy of the write end is made inheritable in the child
// alone.
class VerdictPipe {
 public:
  VerdictPipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    read_ = fds[0];
    write_ = fds[1];
    // The child's standard descriptors are set up over 0 to 2.
    if (write_ <= STDERR_FILENO) {
      const int moved = fcntl(write_, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
      ::close(write_);
      write_ = moved;
    }
    // Read once the trial has ended, never waited on.
    if (write_ < 0 || fcntl(read_, F_SETFL, O_NONBLOCK) != 0) close();
  }
  ~VerdictPipe() { close(); }
  VerdictPipe(const VerdictPipe&) = delete;
  VerdictPipe& operator=(const VerdictPipe&) = delete;

  bool isValid() const { return read_ >= 0 && write_ >= 0; }
  int writeEnd() const { return write_; }
  void closeWriteEnd() {
    if (write_ >= 0) ::close(write_);
    write_ = -1;
  }

  // What is in the pipe, up to `limit` bytes: a plug-in that floods the
  // pipe is not read further.
  QByteArray take(qsizetype limit) {
    QByteArray data;
    char buffer[256];
    while (read_ >= 0 && data.size() < limit) {
      const ssize_t n = ::read(read_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      data.append(buffer, n);
    }
    return data;
  }

 private:
  void close() {
    closeWriteEnd();
    if (read_ >= 0) ::close(read_);
    read_ = -1;
  }

  int read_ = -1;
  int write_ = -1;
};

// The trial program leads a session and so a process group of its own,
// whose id is its pid; this ends it with all it forked. Called once more
// after the program was reaped: as long as something it forked lives, that
// group id cannot be given to another process.
void KillTrialGroup(qint64 pid) {
  if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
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
  VerdictPipe verdictPipe;
  if (!verdictPipe.isValid()) {
    return {false, QCoreApplication::translate("Decoder", "试运行程序无法启动: ") +
                       QString::fromLocal8Bit(strerror(errno))};
  }
  const QByteArray nonce = NewNonce();
  const QByteArray expected = kPluginProbeVerdict + nonce + '\n';

  QProcess probe;
  probe.setProcessEnvironment(environment);
  // Whatever the plug-in prints is of no use here, and kept it would grow
  // without bound.
  probe.setStandardOutputFile(QProcess::nullDevice());
  probe.setStandardErrorFile(QProcess::nullDevice());
  const int verdictFd = verdictPipe.writeEnd();
  probe.setChildProcessModifier([verdictFd] {
    // Between fork and exec: only async-signal-safe calls.
    ::setsid();
    ::fcntl(verdictFd, F_SETFD, 0);
  });

  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);  // a coarse one may end the trial early
  QObject::connect(&probe, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&probe, &QProcess::errorOccurred, &loop, [&loop, &probe] {
    if (probe.state() == QProcess::NotRunning) loop.quit();
  });
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  probe.start(program, {QString::number(verdictFd), path});
  const qint64 pid = probe.processId();
  verdictPipe.closeWriteEnd();
  if (probe.state() != QProcess::NotRunning) {
    probe.write(nonce + '\n');
    probe.closeWriteChannel();
    timer.start(timeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }

  if (probe.state() != QProcess::NotRunning) {
    KillTrialGroup(pid);
    probe.kill();
    probe.waitForFinished(5000);
    return {false,
            QCoreApplication::translate("Decoder", "%1 秒内没有结束").arg(timeoutMs / 1000.0)};
  }
  KillTrialGroup(pid);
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
