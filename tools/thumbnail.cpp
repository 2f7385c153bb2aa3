/*
 * Makes a desktop thumbnail of one page file. PageThumbnail picks a decoder by the detected
 * format, turns the page into a PageModel with its full size, and renders it scaled by
 * ThumbnailSize. ParseThumbnailArguments turns `-s SIZE PAGE OUT.png` into a request.
 * WriteThumbnail checks the output path, renders the page, and writes it as PNG, reporting each
 * failure as one line and kExitPageFailed.
 */
#include "tools/thumbnail.h"

#include <QCoreApplication>

#include "pages/jpeg_reader.h"
#include "pages/page_info.h"
#include "pages/page_loader.h"
#include "pages/page_render.h"
#include "pages/pdg_page.h"
#include "platform/errors.h"
#include "tools/output_guard.h"
#include "tools/page_files.h"
#include "tools/pdg_commands.h"
#include "tools/png_encode.h"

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
  // The first pass reads only the header, so the scale is chosen before any pixels are decoded.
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
  // pageSize keeps the header's full size, so the final ThumbnailSize in PageThumbnail scales from
  // the real page, not from the reduced picture.
  JpegReadOptions scaled;
  scaled.fast = true;
  scaled.coverSize = ThumbnailSize(*pageSize, longerSide);
  JpegReadResult read = ReadJpeg(Bytes(data), static_cast<size_t>(data.size()), scaled);
  if (read.image.isNull()) *error = read.error;
  return read.image;
}

}  // namespace

QImage PageThumbnail(const QString& path, const QByteArray& data, int longerSide, QString* error) {
  if (data.isEmpty()) {
    *error = QCoreApplication::translate("ZelkPdg", "空文件");
    return {};
  }
  PageModel page;
  QSize pageSize;
  switch (DetectPageFormat(data, SplitPagePath(path).fileName)) {
    case PageFormat::Pdg: {
      // Straight from the decoder's rows: no full-size colour page is made.
      PdgPageBuild built = BuildPdgPage(Bytes(data), static_cast<size_t>(data.size()));
      // A too-large page reports its size first; a refused or half-decoded page reports the
      // refusal; only a complete page is checked for being empty.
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
    case PageFormat::Gif:
    case PageFormat::Picture:
    case PageFormat::Tiff: {
      // These formats go through the general loader at full size with default options, and
      // rendering scales them afterwards.
      DecodedPage decoded = DecodePage(data, PageLoadOptions{}, SplitPagePath(path).fileName);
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

ThumbnailArguments ParseThumbnailArguments(const QStringList& args) {
  ThumbnailArguments parsed;
  int size = 0;
  QStringList files;
  // A lone "-" is not an option and counts as a file, and a repeated -s keeps its last value.
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QStringLiteral("-s")) {
      bool ok = false;
      // A missing value leaves ok false, so a trailing -s fails the same way as "-s abc" or "-s
      // 0".
      if (i + 1 < args.size()) size = args[++i].toInt(&ok);
      if (!ok || size < 1 || size > kMaxThumbnailSize) {
        parsed.problem = QCoreApplication::translate("ZelkPdg", "-s 需要 1 到 %1 之间的大小")
                             .arg(kMaxThumbnailSize);
        return parsed;
      }
    } else if (a.startsWith(u'-') && a.size() > 1) {
      parsed.problem = QCoreApplication::translate("ZelkPdg", "未知选项 %1").arg(a);
      return parsed;
    } else {
      files << a;
    }
  }
  // size is still 0 only when -s never appeared, since every accepted value is at least 1.
  if (size == 0) {
    parsed.problem = QCoreApplication::translate("ZelkPdg", "thumbnail 需要 -s SIZE");
  } else if (files.size() != 2) {
    parsed.problem = QCoreApplication::translate("ZelkPdg", "thumbnail 需要 PAGE 和 OUT.png");
  } else {
    parsed.request = ThumbnailRequest{size, files[0], files[1]};
  }
  return parsed;
}

int WriteThumbnail(const ThumbnailRequest& request, QTextStream& err) {
  const auto failed = [&](const QString& reason) {
    err << request.page << ": " << reason << "\n";
    err.flush();
    return kExitPageFailed;
  };
  // The page is registered as an input first, so Refusal can weigh the output path against it; a
  // refusal stops before the page is read.
  OutputGuard guard;
  guard.AddInput(request.page);
  const QString refusal = guard.Refusal(request.out);
  if (!refusal.isEmpty()) return failed(refusal);
  QString error;
  QImage thumbnail;
  // An Error from reading or decoding becomes the message, and the null thumbnail then takes the
  // failure path.
  try {
    thumbnail = PageThumbnail(request.page, ReadPageFile(request.page), request.size, &error);
  } catch (const Error& e) {
    error = e.message();
  }
  if (thumbnail.isNull()) return failed(error);
  const QByteArray png = EncodePng(thumbnail);
  if (!WriteOutput(request.out, &error, [&](QIODevice& file) {
        // An empty encoding or a short write makes the callback return false, which WriteOutput
        // reports through error.
        return !png.isEmpty() && file.write(png) == png.size();
      }))
    return failed(error);
  return kExitOk;
}

}  // namespace zelk::tools
