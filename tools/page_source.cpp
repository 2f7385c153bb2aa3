#include "tools/page_source.h"

#include <limits>

#include "codecs/pdg_decode.h"
#include "pages/page_image.h"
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

// The reason a PDG page's decode gives none, as LoadPage words it.
QString RefusedText(int width, int height, bool tooLarge) {
  return tooLarge ? PageTooLargeText(width, height)
                  : QStringLiteral("refused by the built-in decoder");
}

}  // namespace

LoadedPage LoadPage(const QString& path, bool wantImage) {
  LoadedPage page;
  try {
    const QByteArray data = ReadPageFile(path);
    if (data.isEmpty()) {
      page.error = QStringLiteral("empty file");
      return page;
    }
    if (DetectPageFormat(data) == PageFormat::Pdg) {
      // The viewer shows a refused page as an empty one; a script wants to
      // know.
      const auto size = static_cast<size_t>(data.size());
      if (size > std::numeric_limits<uint32_t>::max()) {
        page.error = QStringLiteral("file too large");
        return page;
      }
      PdgDecode decoder;
      if (decoder.Decode(Bytes(data), static_cast<uint32_t>(size)) != 0) {
        page.error = RefusedText(decoder.GetWidth(), decoder.GetHeight(),
                                 decoder.GetWidth() > 0 && decoder.GetBits() == nullptr);
        return page;
      }
    }
    // The page as the viewer loads it: default colours, figures drawn.
    TPageInfo info;
    PageModel model;
    LoadPageData(path, data, true, PageLoadOptions{}, info, model);
    page.fileName = info.fileName;
    page.format = info.formatName;
    page.width = info.width;
    page.height = info.height;
    page.bitsPerPixel = info.bitsPerPixel;
    page.typeCode = info.typeCode;
    page.figureCount = info.figureCount;
    if (wantImage) page.image = ComposePage(model, RenderOptions{});
    page.ok = true;
  } catch (const Error& e) {
    page.error = e.message();
  }
  return page;
}

PlanePage LoadPagePlane(const QString& path) {
  PlanePage page;
  try {
    const QByteArray data = ReadPageFile(path);
    if (data.isEmpty()) {
      page.error = QStringLiteral("empty file");
      return page;
    }
    switch (DetectPageFormat(data)) {
      case PageFormat::Gif:
        page.error = QStringLiteral("GIF page: raw and pbm are for PDG pages");
        return page;
      case PageFormat::Jpeg:
        page.error = QStringLiteral("JPG page: raw and pbm are for PDG pages");
        return page;
      case PageFormat::Pdg:
        break;
    }
    const auto size = static_cast<size_t>(data.size());
    if (size > std::numeric_limits<uint32_t>::max()) {
      page.error = QStringLiteral("file too large");
      return page;
    }
    // The loader's cap, checked before any row is allocated.
    PdgPlaneDecode decoded = DecodePdgPlane(Bytes(data), size);
    if (decoded.plane.rows == nullptr || decoded.rowsFailed) {
      page.error = RefusedText(decoded.width, decoded.height, decoded.tooLarge);
      return page;
    }
    page.plane = std::move(decoded.plane);
    page.ok = true;
  } catch (const Error& e) {
    page.error = e.message();
  }
  return page;
}

ModelPage LoadPageModel(const QString& path) {
  ModelPage page;
  try {
    const QByteArray data = ReadPageFile(path);
    if (data.isEmpty()) {
      page.error = QStringLiteral("empty file");
      return page;
    }
    if (DetectPageFormat(data) == PageFormat::Pdg) {
      // As the loader builds it, but a page the decoder stopped on is an
      // error here rather than the blank page the viewer shows.
      PdgPageBuild build = BuildPdgPage(Bytes(data), static_cast<size_t>(data.size()));
      if (build.model.IsNull() || build.rowsFailed || build.tooLarge) {
        page.error = RefusedText(build.width, build.height, build.tooLarge);
        return page;
      }
      page.model = std::move(build.model);
    } else {
      TPageInfo info;
      LoadPageData(path, data, true, PageLoadOptions{}, info, page.model);
      if (page.model.IsNull()) {
        page.error = QStringLiteral("no picture in the page");
        return page;
      }
    }
    page.ok = true;
  } catch (const Error& e) {
    page.error = e.message();
  }
  return page;
}

}  // namespace zelk::tools
