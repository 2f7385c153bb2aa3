#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "pages/thumbnail_renderer.h"

namespace zelk::tools {

// The page in `data` (named `path` for the loader's messages) as the viewer
// shows it with smoothing and its default colours, scaled so that its longer
// side is exactly `longerSide` pixels. Null, with the reason in `error`, when
// the page cannot be read.
QImage PageThumbnail(const QString& path, const QByteArray& data, int longerSide, QString* error);

// The size rule is the page list's: see pages/thumbnail_renderer.h.
using zelk::ThumbnailSize;

}  // namespace zelk::tools
