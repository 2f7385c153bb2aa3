#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

#include "pages/page_loader.h"

class QWidget;

namespace zelk {

class TfmExt;

inline constexpr const char* kUnsupportedFileText =
    QT_TRANSLATE_NOOP("Decoder", "unsupported file! (try the green button)");

// The two waits of the outside decoder: how often to look, and for how long.
struct OutsideDecoderWaits {
  static constexpr int kPollMs = 200;
  static constexpr int kLimitMs = 5000;
  int pollMs = kPollMs;
  int limitMs = kLimitMs;
};

enum class OutsideRender {
  NoControl,   // no decoder control: nothing to show, no message
  Superseded,  // a newer page load began during a wait; leave the view alone
  NoBitmap,    // the control gave no bitmap in time; its own window is shown
  Bitmap,      // `image` holds the page
};

struct OutsidePage {
  OutsideRender result = OutsideRender::NoControl;
  // The bitmap as a decoded page (OutsideDecoderPage): a picture in
  // Format_ARGB32, opaque, the page's size, taking the ink and paper colours
  // when rendered.
  DecodedPage decoded;
  const QImage& image() const { return decoded.page.Picture(); }
};

// Renders a PDG page through the live decoder control of `fmExt` and takes
// the page from the clipboard. Both waits keep the event loop running, so
// other commands, another page load included, can run inside them.
//
// Throws zelk::Error(kUnsupportedFileText) when the control does not report
// a loaded page within the limit, and zelk::Error with the page-too-large
// text when the bitmap is larger than a page image may be. The user's
// clipboard is replaced by the page.
OutsidePage RenderOutsidePage(TfmExt& fmExt, const QString& rowPath,
                              const OutsideDecoderWaits& waits = {});

// The copy size asked of the control: its page size divided by its zoom,
// truncated toward zero, kept within 0 .. 2^32 - 1.
quint32 OutsideCopyExtent(qint32 pageExtent, float zoom);

}  // namespace zelk
