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
#include "pages/square_pixels.h"
#include "pages/tiff_page.h"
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

using Field = DecodedPage::Field;

DecodedPage TooLarge(DecodedPage out, qint64 w, qint64 h) {
  out.status = DecodedPage::Status::Failed;
  out.error = PageTooLargeText(w, h);
  out.fields = 0;
  return out;
}

DecodedPage Failed(DecodedPage out, QString error) {
  out.status = DecodedPage::Status::Failed;
  out.error = std::move(error);
  return out;
}

void TakePicture(DecodedPage& out, QImage picture) {
  out.page = PageModel(std::move(picture));
  out.info.width = out.page.Width();
  out.info.height = out.page.Height();
  out.info.damage = PageDamage::None;
  out.fields |= Field::kSize | Field::kDamage;
  out.status = DecodedPage::Status::Decoded;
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

DecodedPage LoadGif(const QByteArray& data, const PageLoadOptions& options, DecodedPage out) {
  out.info.formatName = QStringLiteral("GIF");
  out.info.bitsPerPixel = 8;
  out.info.figureCount = 1;
  out.fields |= Field::kFormat | Field::kFigures;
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
      if (size.isValid() && !PageImageFits(size.width(), size.height(), GifBudget(options)))
        return TooLarge(std::move(out), size.width(), size.height());
    }
    reader.setAllocationLimit(
        static_cast<int>(std::max<qint64>(1, GifBudget(options) / (1024 * 1024))));
    picture = reader.read();
    if (picture.isNull())
      return Failed(std::move(out),
                    QCoreApplication::translate("Pages", "GIF: ") + reader.errorString());
  }
  // The reader shares the picture's pixels until it is gone; only then can
  // they change in place.
  MakeOpaque(picture);
  TakePicture(out, std::move(picture));
  return out;
}

DecodedPage LoadJpeg(const QByteArray& data, const PageLoadOptions& options, DecodedPage out) {
  out.info.formatName = QStringLiteral("JPG");
  out.info.bitsPerPixel = 24;
  out.info.figureCount = 1;
  out.fields |= Field::kFormat | Field::kFigures;
  JpegReadOptions jpeg;
  jpeg.fast = true;
  jpeg.maxImageBytes = options.maxBytes;
  jpeg.sizeOnly = options.recordOnly;
  JpegReadResult read = ReadJpeg(reinterpret_cast<const uint8_t*>(data.constData()),
                                 static_cast<size_t>(data.size()), jpeg);
  if (read.tooLarge) return TooLarge(std::move(out), read.width, read.height);
  if (options.recordOnly && read.error.isEmpty()) {
    out.info.width = read.width;
    out.info.height = read.height;
    out.fields |= Field::kSize;
    out.status = DecodedPage::Status::Decoded;
    return out;
  }
  if (read.image.isNull()) return Failed(std::move(out), read.error);
  TakePicture(out, std::move(read.image));
  return out;
}

// A picture of another format through the image reader, within the cap.
DecodedPage LoadPicture(const QByteArray& data, const PageLoadOptions& options, DecodedPage out) {
  out.info.figureCount = 1;
  out.fields |= Field::kFormat | Field::kFigures;
  QImage picture;
  {
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    out.info.formatName = QString::fromLatin1(reader.format()).toUpper();
    const QSize size = reader.size();
    if (size.isValid() && !PageImageFits(size.width(), size.height(), options.maxBytes))
      return TooLarge(std::move(out), size.width(), size.height());
    reader.setAllocationLimit(
        static_cast<int>(std::max<qint64>(1, options.maxBytes / (1024 * 1024))));
    picture = reader.read();
    if (picture.isNull())
      return Failed(std::move(out),
                    out.info.formatName + QStringLiteral(": ") + reader.errorString());
  }
  out.info.bitsPerPixel = picture.depth();
  MakeOpaque(picture);
  TakePicture(out, std::move(picture));
  return out;
}

// A bi-level TIFF page as a plane, like a PDG page's; any other through the
// image reader. (The thumbnailer links a DecodeTiffPlane of its own that
// leaves every TIFF page to the image reader: see tools/CMakeLists.txt.)
DecodedPage LoadTiff(const QByteArray& data, const PageLoadOptions& options, DecodedPage out) {
  TiffPlaneDecode decoded = DecodeTiffPlane(data, options.maxBytes);
  out.info.formatName = QStringLiteral("TIFF");
  switch (decoded.status) {
    case TiffPlaneDecode::Status::NotBiLevel: {
      DecodedPage picture = LoadPicture(data, options, std::move(out));
      picture.info.formatName = QStringLiteral("TIFF");
      return picture;
    }
    case TiffPlaneDecode::Status::TooLarge:
      return TooLarge(std::move(out), decoded.width, decoded.height);
    case TiffPlaneDecode::Status::Failed:
      out.info.bitsPerPixel = 1;
      out.fields |= Field::kFormat;
      return Failed(std::move(out), QStringLiteral("TIFF: ") + decoded.error);
    case TiffPlaneDecode::Status::BiLevel:
      break;
  }
  // A fax page's rows are taller than its pixels are wide: shown again as
  // often as it takes to make them square.
  if (const int repeat = RowRepeatForSquarePixels(decoded.xDpi, decoded.yDpi); repeat > 1) {
    BiLevelPlane square = RepeatRows(decoded.plane, repeat, options.maxBytes);
    if (!square.rows) return TooLarge(std::move(out), decoded.width, decoded.height * repeat);
    decoded.plane = std::move(square);
  }
  out.info.bitsPerPixel = 1;
  out.info.figureCount = 0;
  out.page = PageModel(std::move(decoded.plane), {});
  out.info.width = out.page.Width();
  out.info.height = out.page.Height();
  out.info.damage = decoded.rowsFailed ? PageDamage::RowsFailed : PageDamage::None;
  out.fields |= Field::kFormat | Field::kFigures | Field::kSize | Field::kDamage;
  out.status = DecodedPage::Status::Decoded;
  return out;
}

DecodedPage LoadPdg(const QByteArray& data, const PageLoadOptions& options, DecodedPage out) {
  PdgPageBuild build = BuildPdgPage(reinterpret_cast<const uint8_t*>(data.constData()),
                                    static_cast<size_t>(data.size()), options.maxBytes);
  if (build.tooLarge) return TooLarge(std::move(out), build.width, build.height);
  out.page = std::move(build.model);
  out.refused = build.refused;
  out.info.width = out.page.Width();
  out.info.height = out.page.Height();
  out.info.figureCount = build.figureCount;
  out.info.damage = build.rowsFailed    ? PageDamage::RowsFailed
                    : out.page.IsNull() ? PageDamage::Refused
                                        : PageDamage::None;
  out.fields |= Field::kFigures | Field::kSize | Field::kDamage;
  out.status = DecodedPage::Status::Decoded;
  return out;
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
  // Classic or BigTIFF, either byte order.
  if (starts("II*\0"_ba) || starts("MM\0*"_ba) || starts("II+\0"_ba) || starts("MM\0+"_ba))
    return PageFormat::Tiff;
  if (starts("\x89PNG\r\n\x1A\n"_ba) || starts("BM"_ba) ||
      (starts("RIFF"_ba) && starts("WEBP"_ba, 8)))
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

void DecodedPage::UpdateRecord(TPageInfo& record, const QString& path, qint64 entry) const {
  if (fields & Field::kName) {
    const PagePathParts parts = SplitPagePath(path);
    record.folder = parts.folder;
    record.fileName = parts.fileName;
    record.entry = entry;
  }
  if (fields & Field::kFormat) {
    record.typeCode = info.typeCode;
    record.formatName = info.formatName;
    record.bitsPerPixel = info.bitsPerPixel;
  }
  if (fields & Field::kFigures) record.figureCount = info.figureCount;
  if (fields & Field::kSize) {
    record.width = info.width;
    record.height = info.height;
  }
  if (fields & Field::kDamage) record.damage = info.damage;
}

DecodedPage DecodePage(const QByteArray& data, const PageLoadOptions& options,
                       const QString& fileName) {
  DecodedPage out;
  out.fields = Field::kName;
  if (data.isEmpty()) {
    out.status = DecodedPage::Status::EmptyFile;
    return out;
  }
  out.info.typeCode = PdgTypeCode(reinterpret_cast<const uint8_t*>(data.constData()),
                                  static_cast<size_t>(data.size()));
  const PageFormat format =
      fileName.isEmpty() ? DetectPageFormat(data) : DetectPageFormat(data, fileName);
  switch (format) {
    case PageFormat::Gif:
      return LoadGif(data, options, std::move(out));
    case PageFormat::Picture:
      return LoadPicture(data, options, std::move(out));
    case PageFormat::Tiff:
      return LoadTiff(data, options, std::move(out));
    case PageFormat::Jpeg:
      return LoadJpeg(data, options, std::move(out));
    case PageFormat::Pdg:
      break;
  }
  out.info.formatName = QStringLiteral("PDG");
  out.info.bitsPerPixel = 1;
  out.fields |= Field::kFormat;
  if (!options.builtInDecoder) {
    out.info.damage = PageDamage::None;
    out.fields |= Field::kDamage;
    out.status = DecodedPage::Status::OutsideDecoder;
    return out;
  }
  return LoadPdg(data, options, std::move(out));
}

DecodedPage OutsideDecoderPage(QImage bitmap) {
  DecodedPage out;
  out.info.formatName = QStringLiteral("PDG");
  out.info.bitsPerPixel = 1;
  // The status bar shows the size of the page received; the rest of the
  // record stays as the load left it.
  out.page = PageModel(std::move(bitmap), PageModel::Colours::Take);
  out.info.width = out.page.Width();
  out.info.height = out.page.Height();
  out.fields = Field::kSize;
  out.status = DecodedPage::Status::Decoded;
  return out;
}

}  // namespace zelk
