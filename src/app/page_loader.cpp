/*
 * Turns a page file's bytes into a shown image and fills the page's TPageInfo record. LoadPageData
 * skips a page already shown unless forced, reads the first 20 bytes to pick GIF, JPEG or PDG, and
 * passes the bytes to the loader for that format. Each loader sets the format name, depth, size
 * and figure count, and writes the image. A loader that finds the picture over the size budget
 * first puts info back as it was before the call, then throws. PDG pages also get their figure
 * pictures drawn over the decoded page by DrawPageFigures.
 */
#include "app/page_loader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <limits>

#include "app/page_jpeg.h"
#include "books/book_folder.h"
#include "codecs/pdg_decode.h"
#include "codecs/pdg_figures.h"
#include "platform/errors.h"
#include "platform/local_files.h"

namespace zelk {
namespace {

constexpr int kHeaderSize = 20;
// Byte 15 of the header is reported as the page's type code.
constexpr int kTypeCodeOffset = 15;

// The first 20 bytes and a terminating zero; bytes past a short file are zero.
struct Header {
  // One byte longer than the header and zero-filled, so std::strstr always meets a terminator,
  // even when all 20 bytes are non-zero.
  char bytes[kHeaderSize + 1] = {};
  explicit Header(const QByteArray& data) {
    // Copies at most 20 bytes. An empty array copies nothing and leaves the header all zeros.
    std::memcpy(bytes, data.constData(), std::min<qsizetype>(data.size(), kHeaderSize));
  }
};

// Puts back the whole record, including folder and file name. A later load of the same path is
// therefore not taken as already shown and skipped.
[[noreturn]] void ThrowTooLarge(const TPageInfo& before, TPageInfo& info, qint64 w, qint64 h) {
  info = before;
  throw Error(PageTooLargeText(w, h));
}

// Either way the result is Format_ARGB32. Transparent pixels are painted over kPageWhite, so they
// show as page colour rather than as whatever the alpha hid.
QImage Opaque(const QImage& picture) {
  if (!picture.hasAlphaChannel()) return picture.convertToFormat(QImage::Format_ARGB32);
  QImage out(picture.size(), QImage::Format_ARGB32);
  out.fill(kPageWhite);
  QPainter painter(&out);
  painter.drawImage(0, 0, picture);
  return out;
}

void LoadGif(const QByteArray& data, const PageLoadOptions& options, const TPageInfo& before,
             TPageInfo& info, QImage& image) {
  info.formatName = QStringLiteral("GIF");
  info.bitsPerPixel = 8;
  info.figureCount = 1;
  // QBuffer takes a non-const QByteArray pointer, so it is given a local QByteArray.
  QByteArray bytes = data;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  const QSize size = reader.size();
  // The size comes from the header before any decoding, so an oversized GIF is refused without
  // allocating it. When the reader cannot tell the size, only the allocation limit below stands.
  if (size.isValid() && !PageImageFits(size.width(), size.height(), options.maxImageBytes)) {
    ThrowTooLarge(before, info, size.width(), size.height());
  }
  // QImageReader's limit is in whole megabytes, so the byte budget is divided and rounded down.
  reader.setAllocationLimit(static_cast<int>(options.maxImageBytes / (1024 * 1024)));
  const QImage picture = reader.read();
  if (picture.isNull()) throw Error(QStringLiteral("GIF: ") + reader.errorString());
  image = Opaque(picture);
  info.width = image.width();
  info.height = image.height();
}

void LoadJpeg(const QByteArray& data, const PageLoadOptions& options, const TPageInfo& before,
              TPageInfo& info, QImage& image) {
  info.formatName = QStringLiteral("JPG");
  info.bitsPerPixel = 24;
  info.figureCount = 1;
  JpegReadResult read = ReadJpeg(reinterpret_cast<const uint8_t*>(data.constData()),
                                 static_cast<size_t>(data.size()), {true, options.maxImageBytes});
  // ReadJpeg reports an oversized picture itself, with its dimensions, rather than decoding it.
  if (read.tooLarge) ThrowTooLarge(before, info, read.width, read.height);
  if (read.image.isNull()) throw Error(read.error);
  image = std::move(read.image);
  info.width = image.width();
  info.height = image.height();
}

void LoadPdg(const QByteArray& data, const PageLoadOptions& options, const TPageInfo& before,
             TPageInfo& info, QImage& image) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
  const size_t size = static_cast<size_t>(data.size());
  QImage page;
  {
    // The decoder lives only inside this block, so its row buffer is released before the page is
    // coloured and its figures drawn.
    PdgDecode decoder;
    // A refused page is not reported: it shows as an empty page.
    decoder.Decode(
        bytes, static_cast<uint32_t>(std::min<size_t>(size, std::numeric_limits<uint32_t>::max())));
    const int width = decoder.GetWidth();
    const int height = decoder.GetHeight();
    // Checked on the decoder's reported size before any rows are expanded into an image.
    if (!PageImageFits(width, height, options.maxImageBytes)) {
      ThrowTooLarge(before, info, width, height);
    }
    // Stride times height is computed in 64 bits so that a large stride and height cannot overflow
    // int.
    const qint64 needed = static_cast<qint64>(decoder.GetStride()) * height;
    // Rows are expanded only when the decoder's buffer holds every one of them. Otherwise `page`
    // stays null and the page shows empty.
    if (width > 0 && height > 0 && decoder.GetBits() != nullptr &&
        static_cast<qint64>(decoder.GetBitsSize()) >= needed) {
      page = ExpandBiLevelRows(decoder.GetBits(), decoder.GetStride(), width, height);
      // A null expansion of a page that passed the size check is reported as too large as well.
      if (page.isNull()) ThrowTooLarge(before, info, width, height);
    }
  }
  ApplyPageColours(page, options.ink, options.paper);
  image = std::move(page);
  info.width = image.width();
  info.height = image.height();
  // Figures go on after the colours, so they keep their own.
  info.figureCount = DrawPageFigures(bytes, size, image);
}

}  // namespace

// Cuts after the last '/'. "a/b/c.pdg" gives "a/b/" and "c.pdg". A path with no slash gives cut 0:
// an empty folder, and the whole path as the name.
PagePathParts SplitPagePath(const QString& path) {
  const qsizetype cut = path.lastIndexOf(u'/') + 1;
  return {path.left(cut), path.mid(cut)};
}

PageFormat DetectPageFormat(const QByteArray& data) {
  const Header header(data);
  // Only the GIF89a signature counts, anywhere in the first 20 bytes. A zero byte before it ends
  // the search, since strstr stops there.
  if (std::strstr(header.bytes, "GIF89a") != nullptr) return PageFormat::Gif;
  // The JFIF search starts at byte 6. Anything matching neither signature is taken as PDG.
  if (std::strstr(header.bytes + 6, "JFIF") != nullptr) return PageFormat::Jpeg;
  return PageFormat::Pdg;
}

QByteArray ReadPageFile(const QString& path) {
  // Files over kMaxPageFileBytes are refused rather than cut short, and come out as the "Cannot
  // read" error.
  FileRead file = ReadRegularFile(NativeFilePath(path), kMaxPageFileBytes, OverCap::Refuse);
  switch (file.status) {
    case FileRead::Status::Ok:
      return std::move(file.bytes);
    case FileRead::Status::Missing:
    case FileRead::Status::NotRegular:
      throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.error));
    case FileRead::Status::Unreadable:
    case FileRead::Status::TooLarge:
      break;
  }
  throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.error));
}

PageLoadResult LoadPageData(const QString& path, const QByteArray& data, bool force,
                            const PageLoadOptions& options, TPageInfo& info, QImage& image) {
  const PagePathParts parts = SplitPagePath(path);
  // The same folder and name as the page already in `info` is not loaded again unless `force` is
  // set.
  if (!force && parts.fileName == info.fileName && parts.folder == info.folder) {
    return PageLoadResult::Skipped;
  }
  // Kept for ThrowTooLarge, which restores it when a loader refuses the picture.
  const TPageInfo before = info;
  info.folder = parts.folder;
  info.fileName = parts.fileName;
  // An empty file names the new page in `info`, but the other fields keep the previous page's
  // values.
  if (data.isEmpty()) return PageLoadResult::EmptyFile;
  // For a file shorter than 16 bytes, the zero fill gives type code 0.
  info.typeCode = static_cast<quint8>(Header(data).bytes[kTypeCodeOffset]);
  switch (DetectPageFormat(data)) {
    case PageFormat::Gif:
      LoadGif(data, options, before, info, image);
      break;
    case PageFormat::Jpeg:
      LoadJpeg(data, options, before, info, image);
      break;
    case PageFormat::Pdg:
      info.formatName = QStringLiteral("PDG");
      info.bitsPerPixel = 1;
      // The format and depth are already set, but `image` is left untouched: the caller decodes
      // the page by other means.
      if (!options.builtInDecoder) return PageLoadResult::OutsideDecoder;
      LoadPdg(data, options, before, info, image);
      break;
  }
  return PageLoadResult::Shown;
}

int DrawPageFigures(const uint8_t* data, size_t size, QImage& image) {
  // The figure count is returned even when nothing is drawn, for a null image or for figures that
  // fail to decode.
  const PdgFigureTable table = ReadPdgFigureTable(data, size);
  if (image.isNull()) return table.count;
  QPainter painter;
  for (const PdgFigure& figure : table.figures) {
    // Figures whose byte range falls outside the data are skipped. The test is `length > size -
    // offset` after `offset < size`, so the sum never overflows.
    if (!figure.drawable || figure.offset >= size || figure.length > size - figure.offset) {
      continue;
    }
    // The rectangle runs from (left, top) up to (right, bottom), not including them.
    const QRect target(figure.left, figure.top, figure.right - figure.left,
                       figure.bottom - figure.top);
    if (target.isEmpty()) continue;
    const JpegReadResult read = ReadJpeg(data + figure.offset, figure.length, {});
    if (read.image.isNull()) continue;
    // The painter is begun only when the first figure decodes, so an image with no usable figures
    // is never opened for painting.
    if (!painter.isActive()) {
      painter.begin(&image);
      // Source mode makes the figure's pixels replace the page's, alpha included, rather than
      // blending with them.
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    painter.drawImage(target, read.image);
  }
  return table.count;
}

}  // namespace zelk
