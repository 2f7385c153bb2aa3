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

// Picture: another picture the image reader decodes (PNG, BMP, WebP).
// Tiff: a TIFF file; a bi-level page decodes to a plane as a PDG page does
// (see tiff_page.h), any other is a picture for the image reader.
enum class PageFormat { Gif, Jpeg, Pdg, Picture, Tiff };

// The format by the first 20 bytes, read as a zero-terminated text: "GIF89a"
// from byte 0 makes a GIF, else "JFIF" from byte 6 a JPEG, else a PDG page.
// So a GIF87a file and a JPEG without a JFIF segment take the PDG path.
PageFormat DetectPageFormat(const QByteArray& data);
// The format of the page file `fileName`: for a name ending in ".pdg" (any
// case) the rule above. Any other file (an image book's page) is what its
// signature says where the rule above would take it for a PDG page: any GIF,
// any JPEG, a PNG, BMP or WebP picture, or a TIFF file.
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

// What a page load ends in, for the reading session and the window.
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

// A page decoded from its bytes: the page, what the decode learnt of it for
// the page record, and why it failed, together.
struct DecodedPage {
  enum class Status {
    Decoded,         // `page` holds the page (null for a page of no pixels)
    EmptyFile,       // no bytes: nothing to decode
    OutsideDecoder,  // a PDG page left to the outside decoder
    Failed,          // `error` says why
  };
  Status status = Status::Failed;
  PageModel page;
  // The fields the decode set: format, type code, depth, figures, size,
  // damage. The name is the caller's (see UpdateRecord).
  TPageInfo info;
  QString error;
  // A PDG record the built-in decoder did not take (info.damage is Refused;
  // so is it for a record it takes with a width or height of 0).
  bool refused = false;

  bool Failed() const { return status == Status::Failed; }
  // Writes into the page record what the decode learnt, naming `path` and
  // `entry` (a ZIP book's entry, or -1), as far as the decode went: nothing
  // for a page too large, the name alone for an empty file, the name and the
  // format for a GIF or JPEG the reader cannot decode and for a page left to
  // the outside decoder, everything for a decoded page.
  void UpdateRecord(TPageInfo& record, const QString& path, qint64 entry = -1) const;

  // Which fields `info` carries (see UpdateRecord); set by the decode.
  enum Field : unsigned {
    kName = 1,
    kFormat = 2,   // type code, format name, bits per pixel
    kFigures = 4,  // figure count
    kSize = 8,
    kDamage = 16,
  };
  unsigned fields = 0;
};

// Detects the format of a page read into memory and decodes it into a page
// model (a PDG page stays bi-level; colours are applied when it is
// rendered). Never throws zelk::Error: a GIF or JPEG the reader cannot
// decode, and a page whose decoded data would pass `options.maxBytes`, come
// back Failed with the message. A PDG record the decoder refuses is no
// failure: an empty page marked as damaged. The format is the one of the page
// file `fileName` (see DetectPageFormat), so an image book's PNG, BMP, WebP
// or TIFF page decodes through the image reader; without a name it is the
// format by the first 20 bytes alone.
DecodedPage DecodePage(const QByteArray& data, const PageLoadOptions& options = {},
                       const QString& fileName = QString());

// The bitmap the outside decoder made of a PDG page, as a decoded page: a
// colour picture that takes the ink and paper colours when it is rendered,
// since it stands for a bi-level page.
DecodedPage OutsideDecoderPage(QImage bitmap);

}  // namespace zelk
