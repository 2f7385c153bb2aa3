#include "tools/page_source.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "books/book_folder.h"
#include "books/tiff_book.h"
#include "books/tiff_file.h"

#include "pages/page_info.h"
#include "pages/page_loader.h"
#include "pages/page_render.h"
#include "pages/pdg_page.h"
#include "pages/tiff_page.h"
#include "platform/errors.h"

namespace zelk::tools {

namespace {

const uint8_t* Bytes(const QByteArray& data) {
  return reinterpret_cast<const uint8_t*>(data.constData());
}

// The reason a PDG page's rows give no plane, as the commands word it.
QString RefusedText(int width, int height, bool tooLarge) {
  return tooLarge ? PageTooLargeText(width, height)
                  : QCoreApplication::translate("ZelkPdg", "内置解码器拒绝此页");
}

// What the page needs decoding for.
enum class Want { Record, Picture };

// Decodes a page read into memory once, as the viewer loads it (default
// colours, figures read), except that a PDG page the decoder refuses or stops
// on is an error here: the viewer shows such a page blank, a script wants to
// know. A record the decoder takes with a width or height of 0 is an empty
// page, 0 x 0 with a null model, as the viewer has it. For the record alone a
// JPEG page's header is read, not its picture. The format is the one of the
// page file at `path`. The error, if any, is set.
DecodedPage DecodeForCommand(const QString& path, const QByteArray& data, Want want) {
  PageLoadOptions options;
  options.recordOnly = want == Want::Record;
  const QString fileName = SplitPagePath(path).fileName;
  DecodedPage decoded = DecodePage(data, options, fileName);
  if (decoded.Failed()) return decoded;
  switch (DetectPageFormat(data, fileName)) {
    case PageFormat::Pdg:
      if (decoded.refused || decoded.info.damage == PageDamage::RowsFailed)
        decoded.error = QCoreApplication::translate("ZelkPdg", "内置解码器拒绝此页");
      break;
    case PageFormat::Jpeg:
      if (options.recordOnly) break;
      [[fallthrough]];
    case PageFormat::Tiff:
      if (decoded.info.damage == PageDamage::RowsFailed) {
        decoded.error = QCoreApplication::translate("ZelkPdg", "TIFF页面的数据已损坏");
        break;
      }
      [[fallthrough]];
    case PageFormat::Gif:
    case PageFormat::Picture:
      if (decoded.page.IsNull())
        decoded.error = QCoreApplication::translate("ZelkPdg", "页面中没有图像");
      break;
  }
  return decoded;
}

// Reads the page file at `path` and hands its bytes to `decode`. A file that
// cannot be read or is empty, or an error thrown while decoding, becomes the
// page's error.
// The page file at `path`, or the page a path names inside a multi-page
// TIFF file (the file's path, "/", the page's listed name: "fax.tif/0002.tif").
QByteArray ReadPageOrTiffPage(const QString& path) {
  const PagePathParts parts = SplitPagePath(path);
  const QString container = StripTrailingDelimiter(parts.folder);
  if (QFileInfo(path).exists() || container.isEmpty() || !QFileInfo(container).isFile() ||
      !IsTiffFile(container))
    return ReadPageFile(path);
  const std::shared_ptr<Book> book = ReadTiffBook(container);
  BookRead read = book->readPage(parts.fileName);
  if (read.status == BookRead::Status::Ok) return std::move(read.bytes);
  if (read.status == BookRead::Status::NotFound)
    throw Error(QCoreApplication::translate("ZelkPdg", "TIFF文件中没有此页"));
  throw Error(read.error);
}

template <typename Page, typename Decode>
Page ReadAndDecode(const QString& path, Decode decode) {
  Page page;
  try {
    const QByteArray data = ReadPageOrTiffPage(path);
    if (data.isEmpty())
      page.error = QCoreApplication::translate("ZelkPdg", "空文件");
    else
      decode(data, page);
  } catch (const Error& e) {
    page.error = e.message();
  }
  return page;
}

}  // namespace

LoadedPage LoadPage(const QString& path, bool wantImage) {
  return ReadAndDecode<LoadedPage>(path, [&](const QByteArray& data, LoadedPage& page) {
    const DecodedPage decoded =
        DecodeForCommand(path, data, wantImage ? Want::Picture : Want::Record);
    page.error = decoded.error;
    if (!page.error.isEmpty()) return;
    const TPageInfo& info = decoded.info;
    page.fileName = SplitPagePath(path).fileName;
    page.format = info.formatName;
    page.width = info.width;
    page.height = info.height;
    page.bitsPerPixel = info.bitsPerPixel;
    page.typeCode = info.typeCode;
    page.figureCount = info.figureCount;
    if (wantImage) page.image = ComposePage(decoded.page, RenderOptions{});
    page.ok = true;
  });
}

PlanePage LoadPagePlane(const QString& path) {
  return ReadAndDecode<PlanePage>(path, [&path](const QByteArray& data, PlanePage& page) {
    switch (DetectPageFormat(data, SplitPagePath(path).fileName)) {
      case PageFormat::Gif:
        page.error = QCoreApplication::translate("ZelkPdg", "GIF页面：raw 和 pbm 只用于PDG页面");
        return;
      case PageFormat::Jpeg:
        page.error = QCoreApplication::translate("ZelkPdg", "JPG页面：raw 和 pbm 只用于PDG页面");
        return;
      case PageFormat::Picture:
        page.error = QCoreApplication::translate("ZelkPdg", "图像页面：raw 和 pbm 只用于PDG页面");
        return;
      case PageFormat::Tiff: {
        // A bi-level TIFF page has the plane a PDG page has.
        TiffPlaneDecode tiff = DecodeTiffPlane(data);
        if (tiff.status == TiffPlaneDecode::Status::NotBiLevel) {
          page.error = QCoreApplication::translate("ZelkPdg", "图像页面：raw 和 pbm 只用于PDG页面");
        } else if (tiff.status == TiffPlaneDecode::Status::TooLarge) {
          page.error = PageTooLargeText(tiff.width, tiff.height);
        } else if (tiff.status == TiffPlaneDecode::Status::Failed) {
          page.error = QStringLiteral("TIFF: ") + tiff.error;
        } else if (tiff.rowsFailed) {
          page.error = QCoreApplication::translate("ZelkPdg", "TIFF页面的数据已损坏");
        } else {
          page.plane = std::move(tiff.plane);
          page.ok = true;
        }
        return;
      }
      case PageFormat::Pdg:
        break;
    }
    // The loader's cap, checked before any row is allocated.
    PdgPlaneDecode decoded = DecodePdgPlane(Bytes(data), static_cast<size_t>(data.size()));
    if (decoded.refused || decoded.tooLarge || decoded.rowsFailed) {
      page.error = RefusedText(decoded.width, decoded.height, decoded.tooLarge);
      return;
    }
    // An empty page (width or height 0) has no rows: 0 x 0, as LoadPage
    // reports it.
    if (decoded.plane.rows != nullptr) page.plane = std::move(decoded.plane);
    page.ok = true;
  });
}

ModelPage LoadPageModel(const QString& path) {
  return ReadAndDecode<ModelPage>(path, [&](const QByteArray& data, ModelPage& page) {
    DecodedPage decoded = DecodeForCommand(path, data, Want::Picture);
    page.error = decoded.error;
    page.ok = page.error.isEmpty();
    if (page.ok) page.model = std::move(decoded.page);
  });
}

}  // namespace zelk::tools
