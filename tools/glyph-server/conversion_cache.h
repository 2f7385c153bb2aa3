#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace zelk::glyphserver {

// One program of a pipeline, run without a shell.
struct PipeStep {
  QString program;
  QStringList arguments;
};

// What the pipeline writes when `source` is its standard input; nullopt with
// `error` set when a program is missing or fails.
std::optional<QByteArray> runPipeline(const QString& source, const std::vector<PipeStep>& steps,
                                      QString* error);

// The text `make` produces from `source`, kept under `name` (tagged with the
// source's path) in `cache` and made again only when the source is newer than
// the kept copy. A cache that cannot be written only costs the conversion at
// every start. Empty on failure.
QByteArray cachedConversion(const QString& source, const QDir& cache, const QString& name,
                            const std::function<std::optional<QByteArray>(QString*)>& make,
                            QString* error);

}  // namespace zelk::glyphserver
