#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

#include "pages/page_model.h"

namespace zelk::tools {

// One page as zelk-pdg sees it: what the status bar would show and (when
// asked for) the page image as the viewer shows it with its default colours.
struct LoadedPage {
  bool ok = false;
  QString error;  // the reason, when not ok

  QString fileName;  // name part of the path
  QString format;    // "PDG", "GIF" or "JPG"
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  uint8_t typeCode = 0;
  int32_t figureCount = 0;

  QImage image;  // ARGB32, opaque, figures drawn (only when asked for)
};

// Reads and decodes one page through the viewer's page loader. Not ok, with
// the reason, when the file cannot be read, is empty, is a PDG page the
// built-in decoder refuses, or the loader cannot decode it. A PDG record the
// decoder takes with a width or height of 0 is an empty page: ok, 0 x 0, no
// image. Without `wantImage` a JPEG page's header alone is read.
LoadedPage LoadPage(const QString& path, bool wantImage);

// A PDG page's bi-level plane, decoded once and nothing else: no figures, no
// 32-bit image. Not ok, with the reason, for the failures LoadPage reports
// and for GIF and JPEG pages; an empty page's plane is 0 x 0 with no rows.
struct PlanePage {
  bool ok = false;
  QString error;
  BiLevelPlane plane;
};
PlanePage LoadPagePlane(const QString& path);

// A page's model as the viewer loads it (a PDG page decoded once, its figures
// read). Not ok, with the reason, for the failures LoadPage reports.
struct ModelPage {
  bool ok = false;
  QString error;
  PageModel model;
};
ModelPage LoadPageModel(const QString& path);

}  // namespace zelk::tools
