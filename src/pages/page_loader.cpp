#include "pages/page_loader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <limits>

#include "books/book.h"
#include "books/book_folder.h"
#include "codecs/pdg_figures.h"
#include "codecs/pdg_record.h"
#include "pages/jpeg_reader.h"
#include "pages/pdg_page.h"
#include "platform/errors.h"

namespace zelk {
namespace {

constexpr int kHeaderSize = 20;

// The first 20 bytes and a terminating zero; bytes past a short file are zero.
struct Header {
  char bytes[kHeaderSize + 1] = {};
  explicit Header(const QByteArray& data) {
    std::memcpy(bytes, data.constData(), std::min<qsizetype>(data.size(), kHeaderSize));
  }
};

[[noreturn]] void ThrowTooLarge(const TPageInfo& before, TPageInfo& info, qint64 w, qint64 h) {
  info = before;
  throw Error(PageTooLargeText(w, h));
}

// Lays the picture over white in its own pixels: a page may be near the image
// cap, so no second full-size image is made.
void MakeOpaque(QImage& picture) {
  const bool alpha = picture.hasAlphaChannel();
  // In place for the reader's 32-bit formats, which hold no one else's pixels.
  picture.convertTo(QImage::Format_ARGB32);
  if (!alpha || picture.isNull()) return;
  const int width = picture.width();
  for (int y = 0; y < picture.height(); ++y) {
    auto* px = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int a = qAlpha(px[x]);
      if (a == 255) continue;
      const auto over = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
      px[x] = qRgb(over(qRed(px[x])), over(qGreen(px[x])), over(qBlue(px[x])));
    }
  }
}

// The logical screen of a GIF: bytes 6 to 9, little-endian. The reader makes
// its picture this size.
QSize GifScreenSize(const QByteArray& data) {
  if (data.size() < 10) return {};
  const auto u16 = [&data](int at) {
    return static_cast<uchar>(data[at]) | (static_cast<uchar>(data[at + 1]) << 8);
  };
  return {u16(6), u16(8)};
}

// Besides the picture, the reader may hold a second image of a frame's size
// to restore under the next frame; a GIF picture gets half the cap.
qint64 GifBudget(const PageLoadOptions& options) {
  return options.maxBytes / 2;
}

void LoadGif(const QByteArray& data, const PageLoadOptions& options, const TPageInfo& before,
             TPageInfo& info, PageModel& page) {
  info.formatName = QStringLiteral("GIF");
  info.bitsPerPixel = 8;
  info.figureCount = 1;
  QImage picture;
  {
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    // Checked before the reader allocates: the screen size from the header,
    // which the reader's size() does not always report (it may give the
    // first frame's), and whatever the reader does report.
    for (const QSize size : {GifScreenSize(data), reader.size()}) {
      if (size.isValid() && !PageImageFits(size.width(), size.height(), GifBudget(options))) {
        ThrowTooLarge(before, info, size.width(), size.height());
      }
    }
    reader.setAllocationLimit(
        static_cast<int>(std::max<qint64>(1, GifBudget(options) / (1024 * 1024))));
    picture = reader.read();
    if (picture.isNull())
      throw Error(QCoreApplication::translate("Pages", "GIF: ") + reader.errorString());
  }
  // The reader shares the picture's pixels until it is gone; only then can
  // they change in place.
  MakeOpaque(picture);
  page = PageModel(std::move(picture));
  info.width = page.Width();
  info.height = page.Height();
  info.damage = PageDamage::None;
}

void LoadJpeg(const QByteArray& data, const PageLoadOptions& options, const TPageInfo& before,
              TPageInfo& info, PageModel& page) {
  info.formatName = QStringLiteral("JPG");
  info.bitsPerPixel = 24;
  info.figureCount = 1;
  JpegReadOptions jpeg;
  jpeg.fast = true;
  jpeg.maxImageBytes = options.maxBytes;
  jpeg.sizeOnly = options.recordOnly;
  JpegReadResult read = ReadJpeg(reinterpret_cast<const uint8_t*>(data.constData()),
                                 static_cast<size_t>(data.size()), jpeg);
  if (read.tooLarge) ThrowTooLarge(before, info, read.width, read.height);
  if (options.recordOnly && read.error.isEmpty()) {
    info.width = read.width;
    info.height = read.height;
    return;
  }
  if (read.image.isNull()) throw Error(read.error);
  page = PageModel(std::move(read.image));
  info.width = page.Width();
  info.height = page.Height();
  info.damage = PageDamage::None;
}

// A picture of another format through the image reader, within the cap.
void LoadPicture(const QByteArray& data, const PageLoadOptions& options, const TPageInfo& before,
                 TPageInfo& info, PageModel& page) {
  QImage picture;
  {
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    info.formatName = QString::fromLatin1(reader.format()).toUpper();
    info.figureCount = 1;
    const QSize size = reader.size();
    if (size.isValid() && !PageImageFits(size.width(), size.height(), options.maxBytes))
      ThrowTooLarge(before, info, size.width(), size.height());
    reader.setAllocationLimit(
        static_cast<int>(std::max<qint64>(1, options.maxBytes / (1024 * 1024))));
    picture = reader.read();
    if (picture.isNull())
      throw Error(info.formatName + QStringLiteral(": ") + reader.errorString());
  }
  info.bitsPerPixel = picture.depth();
  MakeOpaque(picture);
  page = PageModel(std::move(picture));
  info.width = page.Width();
  info.height = page.Height();
  info.damage = PageDamage::None;
}

void LoadPdg(const QByteArray& data, const PageLoadOptions& options, const TPageInfo& before,
             TPageInfo& info, PageModel& page) {
  PdgPageBuild build = BuildPdgPage(reinterpret_cast<const uint8_t*>(data.constData()),
                                    static_cast<size_t>(data.size()), options.maxBytes);
  if (build.tooLarge) ThrowTooLarge(before, info, build.width, build.height);
  page = std::move(build.model);
  info.width = page.Width();
  info.height = page.Height();
  info.figureCount = build.figureCount;
  info.damage = build.rowsFailed ? PageDamage::RowsFailed
                : page.IsNull()  ? PageDamage::Refused
                                 : PageDamage::None;
}

}  // namespace

PagePathParts SplitPagePath(const QString& path) {
  const qsizetype cut = path.lastIndexOf(u'/') + 1;
  return {path.left(cut), path.mid(cut)};
}

PageFormat DetectPageFormat(const QByteArray& data) {
  const Header header(data);
  if (std::strstr(header.bytes, "GIF89a") != nullptr) return PageFormat::Gif;
  if (std::strstr(header.bytes + 6, "JFIF") != nullptr) return PageFormat::Jpeg;
  return PageFormat::Pdg;
}

PageFormat DetectPageFormat(const QByteArray& data, const QString& fileName) {
  const PageFormat format = DetectPageFormat(data);
  if (format != PageFormat::Pdg || fileName.endsWith(QLatin1String(".pdg"), Qt::CaseInsensitive))
    return format;
  const auto starts = [&data](QByteArrayView signature, qsizetype at = 0) {
    return data.size() >= at + signature.size() &&
           QByteArrayView(data).sliced(at, signature.size()) == signature;
  };
  using namespace Qt::Literals::StringLiterals;
  // A GIF page is known by "GIF89a" alone, whatever its name: an older GIF
  // takes the PDG path and is refused, as it always was.
  if (starts("\xFF\xD8\xFF"_ba)) return PageFormat::Jpeg;
  if (starts("\x89PNG\r\n\x1A\n"_ba) || starts("BM"_ba) || starts("II*\0"_ba) ||
      starts("MM\0*"_ba) || (starts("RIFF"_ba) && starts("WEBP"_ba, 8)))
    return PageFormat::Picture;
  return format;
}

QByteArray ReadPageFile(const QString& path) {
  BookRead read = ReadLoosePage(path);
  if (read.status != BookRead::Status::Ok) throw Error(read.error);
  return std::move(read.bytes);
}

bool PageLoadSkips(const QString& path, bool force, const TPageInfo& info, qint64 entry) {
  const PagePathParts parts = SplitPagePath(path);
  return !force && parts.fileName == info.fileName && parts.folder == info.folder &&
         entry == info.entry;
}

PageLoadResult LoadPageData(const QString& path, const QByteArray& data, bool force,
                            const PageLoadOptions& options, TPageInfo& info, PageModel& page,
                            qint64 entry) {
  if (PageLoadSkips(path, force, info, entry)) return PageLoadResult::Skipped;
  const PagePathParts parts = SplitPagePath(path);
  const TPageInfo before = info;
  info.folder = parts.folder;
  info.fileName = parts.fileName;
  info.entry = entry;
  if (data.isEmpty()) return PageLoadResult::EmptyFile;
  info.typeCode = PdgTypeCode(reinterpret_cast<const uint8_t*>(data.constData()),
                              static_cast<size_t>(data.size()));
  switch (DetectPageFormat(data, parts.fileName)) {
    case PageFormat::Gif:
      LoadGif(data, options, before, info, page);
      break;
    case PageFormat::Picture:
      LoadPicture(data, options, before, info, page);
      break;
    case PageFormat::Jpeg:
      LoadJpeg(data, options, before, info, page);
      break;
    case PageFormat::Pdg:
      info.formatName = QStringLiteral("PDG");
      info.bitsPerPixel = 1;
      if (!options.builtInDecoder) {
        info.damage = PageDamage::None;
        return PageLoadResult::OutsideDecoder;
      }
      LoadPdg(data, options, before, info, page);
      break;
  }
  return PageLoadResult::Shown;
}

int DrawPageFigures(const uint8_t* data, size_t size, QImage& image) {
  const PdgFigureTable table = ReadPdgFigureTable(data, size);
  if (image.isNull()) return table.count;
  QPainter painter;
  for (const PdgFigure& figure : table.figures) {
    if (!figure.drawable || figure.offset >= size || figure.length > size - figure.offset) {
      continue;
    }
    // The rectangle runs from (left, top) up to (right, bottom), not including them.
    const QRect target(figure.left, figure.top, figure.right - figure.left,
                       figure.bottom - figure.top);
    if (target.isEmpty()) continue;
    // Decoded no larger than the rectangle needs: a figure stream may claim
    // thousands of pixels for a small corner of the page.
    JpegReadOptions options;
    options.coverSize = target.size();
    const JpegReadResult read = ReadJpeg(data + figure.offset, figure.length, options);
    if (read.image.isNull()) continue;
    if (!painter.isActive()) {
      painter.begin(&image);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    painter.drawImage(target, read.image);
  }
  return table.count;
}

}  // namespace zelk
