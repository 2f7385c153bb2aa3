#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace zelk::tools {

// The page in `data` (named `path` for the loader's messages) as the viewer
// shows it with smoothing and its default colours, scaled so that its longer
// side is exactly `longerSide` pixels. Null, with the reason in `error`, when
// the page cannot be read.
QImage PageThumbnail(const QString& path, const QByteArray& data, int longerSide, QString* error);

// The size of a `longerSide` thumbnail of a `page`-sized page: the longer side
// exactly `longerSide`, the other in proportion and at least one pixel.
QSize ThumbnailSize(const QSize& page, int longerSide);

}  // namespace zelk::tools
