#include "tools/thumbnail.h"

#include <algorithm>
#include <cmath>

#include "pages/page_info.h"
#include "pages/page_loader.h"
#include "pages/page_render.h"
#include "pages/pdg_page.h"
#include "platform/errors.h"

namespace zelk::tools {

QImage PageThumbnail(const QString& path, const QByteArray& data, int longerSide, QString* error) {
  if (data.isEmpty()) {
    *error = QStringLiteral("empty file");
    return {};
  }
  PageModel page;
  if (DetectPageFormat(data) == PageFormat::Pdg) {
    // Straight from the decoder's rows: no full-size colour page is made.
    PdgPageBuild built = BuildPdgPage(reinterpret_cast<const uint8_t*>(data.constData()),
                                      static_cast<size_t>(data.size()));
    if (built.tooLarge) {
      *error = QStringLiteral("page too large");
      return {};
    }
    if (built.model.IsNull()) {
      *error = QStringLiteral("refused by the built-in decoder");
      return {};
    }
    page = std::move(built.model);
  } else {
    TPageInfo info;
    try {
      LoadPageData(path, data, true, PageLoadOptions{}, info, page);
    } catch (const Error& e) {
      *error = e.message();
      return {};
    }
    if (page.IsNull()) {
      *error = QStringLiteral("no picture in the page");
      return {};
    }
  }
  RenderOptions options;
  options.smooth = true;
  return RenderPage(page, ThumbnailSize(page.Size(), longerSide), options);
}

}  // namespace zelk::tools
