#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

#include "pages/thumbnail_size.h"

namespace zelk::tools {

// The page in `data` (named `path` for the loader's messages) as the viewer
// shows it with smoothing and its default colours, scaled so that its longer
// side is exactly `longerSide` pixels. Null, with the reason in `error`, when
// the page cannot be read.
QImage PageThumbnail(const QString& path, const QByteArray& data, int longerSide, QString* error);

// The size rule is the page list's: see pages/thumbnail_size.h.
using zelk::ThumbnailSize;

inline constexpr int kMaxThumbnailSize = 4096;

// A desktop thumbnailer's command, `-s SIZE PAGE OUT.png`: the page as the
// viewer shows it, its longer side SIZE pixels, as a PNG. zelk-pdg runs it as
// `thumbnail`, and zelk-thumbnailer, which links no more than it needs, as its
// only command.
struct ThumbnailRequest {
  int size = 0;
  QString page;
  QString out;
};
struct ThumbnailArguments {
  std::optional<ThumbnailRequest> request;
  QString problem;  // when there is no request: what is wrong, for the usage line
};
ThumbnailArguments ParseThumbnailArguments(const QStringList& args);

// Writes the thumbnail asked for. Returns kExitOk, or kExitPageFailed with
// "PAGE: reason" on `err`; nothing is written then.
int WriteThumbnail(const ThumbnailRequest& request, QTextStream& err);

}  // namespace zelk::tools
