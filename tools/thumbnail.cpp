#include "tools/thumbnail.h"

#include <QCoreApplication>

#include "pages/jpeg_reader.h"
#include "pages/page_info.h"
#include "pages/page_loader.h"
#include "pages/page_render.h"
#include "pages/pdg_page.h"
#include "platform/errors.h"

namespace zelk::tools {
namespace {

const uint8_t* Bytes(const QByteArray& data) {
  return reinterpret_cast<const uint8_t*>(data.constData());
}

// A JPEG page decoded no larger than the thumbnail needs: its size from the
// header, then libjpeg's scaled decode (1/8, 1/4, 1/2) at the smallest scale
// that still covers `target`, as figures are read. A few kilobytes of stream
// may claim a picture of hundreds of megabytes.
QImage ScaledJpeg(const QByteArray& data, int longerSide, QSize* pageSize, QString* error) {
  JpegReadOptions header;
  header.sizeOnly = true;
  JpegReadResult size = ReadJpeg(Bytes(data), static_cast<size_t>(data.size()), header);
  // Too large at full size is no matter here; the scaled picture is checked
  // against the cap below.
  if (size.width <= 0 || size.height <= 0) {
    *error = size.error;
    return {};
  }
  *pageSize = QSize(size.width, size.height);
  JpegReadOptions scaled;
  scaled.fast = true;
  scaled.coverSize = ThumbnailSize(*pageSize, longerSide);
  JpegReadResult read = ReadJpeg(Bytes(data), static_cast<size_t>(data.size()), scaled);
  if (read.image.isNull()) *error = read.error;
  return read.image;
}

}  // namespace

QImage PageThumbnail(const QString& /*path*/, const QByteArray& data, int longerSide,
                     QString* error) {
  if (data.isEmpty()) {
    *error = QCoreApplication::translate("ZelkPdg", "空文件");
    return {};
  }
  PageModel page;
  QSize pageSize;
  switch (DetectPageFormat(data)) {
    case PageFormat::Pdg: {
      // Straight from the decoder's rows: no full-size colour page is made.
      PdgPageBuild built = BuildPdgPage(Bytes(data), static_cast<size_t>(data.size()));
      if (built.tooLarge) {
        *error = PageTooLargeText(built.width, built.height);
        return {};
      }
      if (built.refused || built.rowsFailed) {
        *error = QCoreApplication::translate("ZelkPdg", "内置解码器拒绝此页");
        return {};
      }
      if (built.model.IsNull()) {
        *error = QCoreApplication::translate("ZelkPdg", "空页面没有缩略图");
        return {};
      }
      page = std::move(built.model);
      pageSize = page.Size();
      break;
    }
    case PageFormat::Jpeg: {
      QImage picture = ScaledJpeg(data, longerSide, &pageSize, error);
      if (picture.isNull()) return {};
      page = PageModel(std::move(picture));
      break;
    }
    case PageFormat::Gif: {
      DecodedPage decoded = DecodePage(data);
      if (decoded.Failed()) {
        *error = decoded.error;
        return {};
      }
      page = std::move(decoded.page);
      if (page.IsNull()) {
        *error = QCoreApplication::translate("ZelkPdg", "页面中没有图像");
        return {};
      }
      pageSize = page.Size();
      break;
    }
  }
  RenderOptions options;
  options.smooth = true;
  return RenderPage(page, ThumbnailSize(pageSize, longerSide), options);
}

}  // namespace zelk::tools
