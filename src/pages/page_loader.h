#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "pages/page_info.h"
#include "pages/page_limits.h"
#include "pages/page_model.h"

namespace zelk {

// A page path split at its last delimiter; `folder` keeps the delimiter.
struct PagePathParts {
  QString folder;
  QString fileName;
};
PagePathParts SplitPagePath(const QString& path);

// Picture: another picture the image reader decodes (PNG, BMP, WebP, TIFF).
enum class PageFormat { Gif, Jpeg, Pdg, Picture };

// The format by the first 20 bytes, read as a zero-terminated text: "GIF89a"
// from byte 0 makes a GIF, else "JFIF" from byte 6 a JPEG, else a PDG page.
// So a GIF87a file and a JPEG without a JFIF segment take the PDG path.
PageFormat DetectPageFormat(const QByteArray& data);
// The format of the page file `fileName`: for a name ending in ".pdg" (any
// case) the rule above. Any other file (an image book's page) is what its
// signature says where the rule above would take it for a PDG page: any GIF,
// any JPEG, or a PNG, BMP, WebP or TIFF picture.
PageFormat DetectPageFormat(const QByteArray& data, const QString& fileName);

struct PageLoadOptions {
  // False when the user chose an outside decoder for PDG pages.
  bool builtInDecoder = true;
  // The most decoded data the page may take (see kMaxPageDataBytes).
  qint64 maxBytes = kMaxPageDataBytes;
  // Only the record is wanted: a JPEG page's size comes from its header, no
  // picture is decoded and `page` is left as it was. Other formats load as
  // usual.
  bool recordOnly = false;
};

enum class PageLoadResult {
  Skipped,         // the page is the one shown; nothing changed
  EmptyFile,       // the record names the file; the page is unchanged
  Shown,           // `page` holds the new page
  OutsideDecoder,  // a PDG page for the outside decoder; the page is unchanged
};

// Reads a whole page file: a regular file (or a link to one) of at most
// kMaxPageFileBytes, found by the bytes of its name when it was listed from
// them. Throws zelk::Error with the file layer's message.
QByteArray ReadPageFile(const QString& path);

// The skip rule: the page named by `path` (and `entry`, see TPageInfo) is the
// one `info` records, and the load is not forced.
bool PageLoadSkips(const QString& path, bool force, const TPageInfo& info, qint64 entry = -1);

// Takes a page read into memory through the skip rule, format detection and
// decoding into a page model (a PDG page stays bi-level; colours are applied
// when it is rendered). Updates `info` as the load goes: a GIF or JPEG the
// reader cannot decode throws zelk::Error with the record already naming the
// new page and `page` untouched. A page whose decoded data would pass
// `options.maxBytes` throws with the record and the page as they were.
// `entry` is the ZIP book entry the page was read from, when it was read as
// a listed page.
PageLoadResult LoadPageData(const QString& path, const QByteArray& data, bool force,
                            const PageLoadOptions& options, TPageInfo& info, PageModel& page,
                            qint64 entry = -1);

// Draws the JPEG figures of a PDG page record over `image` and returns the
// number of figure entries counted. A figure whose stream lies outside the
// record, or that cannot be decoded, is counted and not drawn.
int DrawPageFigures(const uint8_t* data, size_t size, QImage& image);

}  // namespace zelk
