#include "tools/page_source.h"

#include <limits>

#include "codecs/pdg_decode.h"
#include "pages/page_image.h"
#include "pages/page_info.h"
#include "pages/page_loader.h"
#include "pages/page_render.h"
#include "platform/errors.h"

namespace zelk::tools {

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
      // know. The row block is the decoder's own, before any colouring.
      const auto size = static_cast<size_t>(data.size());
      if (size > std::numeric_limits<uint32_t>::max()) {
        page.error = QStringLiteral("file too large");
        return page;
      }
      auto decoder = std::make_shared<PdgDecode>();
      if (decoder->Decode(reinterpret_cast<const uint8_t*>(data.constData()),
                          static_cast<uint32_t>(size)) != 0) {
        page.error = decoder->GetWidth() > 0 && decoder->GetBits() == nullptr
                         ? PageTooLargeText(decoder->GetWidth(), decoder->GetHeight())
                         : QStringLiteral("refused by the built-in decoder");
        return page;
      }
      page.stride = decoder->GetStride();
      if (decoder->GetBits() != nullptr) {
        page.rows = QByteArray::fromRawData(reinterpret_cast<const char*>(decoder->GetBits()),
                                            decoder->GetBitsSize());
      }
      page.decoded = std::move(decoder);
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

}  // namespace zelk::tools
