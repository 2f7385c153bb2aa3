/*
 * Runs external conversion programs and keeps what they produce as files. runPipeline chains
 * QProcess instances, each one's standard output feeding the next one's input, with the source
 * file as the first one's input. It collects the last program's output under a single deadline,
 * then checks how each program exited. cachedConversion wraps a conversion callback: it reuses a
 * kept copy that is at least as new as the source, and otherwise runs the callback and saves the
 * result whole for later starts.
 */
#include "conversion_cache.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <algorithm>
#include <memory>

namespace zelk::glyphserver {
namespace {

// One budget for the whole pipeline, shared between reading output and waiting for exits.
constexpr int kConversionTimeoutMs = 120000;

}  // namespace

std::optional<QByteArray> runPipeline(const QString& source, const std::vector<PipeStep>& steps,
                                      QString* error) {
  std::vector<std::unique_ptr<QProcess>> processes;
  for (const PipeStep& step : steps) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(step.program);
    process->setArguments(step.arguments);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // Every pipe is wired before any process starts.
    if (processes.empty())
      process->setStandardInputFile(source);
    else
      processes.back()->setStandardOutputProcess(process.get());
    processes.push_back(std::move(process));
  }
  for (auto& process : processes) {
    process->start();
    if (!process->waitForStarted()) {
      *error = QStringLiteral("cannot run %1").arg(process->program());
      return std::nullopt;
    }
  }
  QByteArray output;
  QProcess& last = *processes.back();
  const QDeadlineTimer deadline(kConversionTimeoutMs);
  // Read as it comes, so a large output never fills the pipe.
  while (last.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    // Waits at most a second at a time, so the process state and the deadline are checked again.
    last.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
    output += last.readAllStandardOutput();
  }
  // Picks up bytes that arrived between the last read and the exit.
  output += last.readAllStandardOutput();
  for (auto& process : processes) {
    if (process->state() != QProcess::NotRunning &&
        !process->waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
      // One program over time kills the whole pipeline.
      for (auto& other : processes) other->kill();
      *error = QStringLiteral("%1 took too long on %2").arg(process->program(), source);
      return std::nullopt;
    }
    // A crash or a nonzero exit from any program fails the pipeline, and that program's standard
    // error goes into the message.
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
      *error = QStringLiteral("%1 failed on %2: %3")
                   .arg(process->program(), source,
                        QString::fromLocal8Bit(process->readAllStandardError()).trimmed());
      return std::nullopt;
    }
  }
  return output;
}

QByteArray cachedConversion(const QString& source, const QDir& cache, const QString& name,
                            const std::function<std::optional<QByteArray>(QString*)>& make,
                            QString* error) {
  const QFileInfo sourceInfo(source);
  if (!sourceInfo.isFile()) {
    *error = QStringLiteral("%1 is missing").arg(source);
    return {};
  }
  // Named after the source's path too, so fonts of another folder get copies of their own.
  const QByteArray pathHash =
      QCryptographicHash::hash(sourceInfo.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
          .toHex()
          .left(8);
  const QFileInfo nameInfo(name);
  // For example, "cc40s.bdf" is kept as "cc40s-" plus the eight digits plus ".bdf".
  const QString kept =
      cache.filePath(nameInfo.completeBaseName() + QLatin1Char('-') +
                     QString::fromLatin1(pathHash) + QLatin1Char('.') + nameInfo.suffix());
  const QFileInfo keptInfo(kept);
  // A copy as new as the source, or newer, is reused. An unreadable or empty copy counts as absent
  // and is made again.
  if (keptInfo.isFile() && keptInfo.lastModified() >= sourceInfo.lastModified()) {
    QFile file(kept);
    if (file.open(QIODevice::ReadOnly)) {
      QByteArray text = file.readAll();
      if (!text.isEmpty()) return text;
    }
  }
  std::optional<QByteArray> made = make(error);
  if (!made || made->isEmpty()) {
    // Keeps any message make set and adds a generic one otherwise.
    if (error->isEmpty()) *error = QStringLiteral("nothing converted from %1").arg(source);
    return {};
  }
  // Written whole and renamed, so a second server starting meanwhile reads
  // either the old copy or the new one.
  if (cache.mkpath(QStringLiteral("."))) {
    QSaveFile file(kept);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(*made);
      file.commit();
    }
  }
  return *made;
}

}  // namespace zelk::glyphserver
