/*
 * Gets a page from an outside decoder control by having it load the file, waiting until it reports
 * a page width, then asking it repeatedly to copy the page to the clipboard until an image appears
 * there. Both waits run the event loop in steps of pollMs, so the control can be destroyed or a
 * newer load started meanwhile. The load sequence number and the window's tag tell the waits to
 * stop.
 */
#include "extdec/external_render.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <cmath>
#include <limits>

#include "extdec/outside_decoder_window.h"
#include "pages/page_limits.h"
#include "platform/errors.h"

namespace zelk {
namespace {

// Lets the event loop run for `ms` instead of sleeping, so the window stays
// usable and a newer load can begin.
void keepWindowUsable(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool clipboardHoldsImage() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasImage();
}

void askForCopy(DecoderControl& control) {
  const float zoom = control.zoom();
  control.copyToClipBoard(0, 0, OutsideCopyExtent(control.pageWidth(), zoom),
                          OutsideCopyExtent(control.pageHeight(), zoom));
}

}  // namespace

quint32 OutsideCopyExtent(qint32 pageExtent, float zoom) {
  // A NaN zoom fails this test as well. For example, an extent of 1000 at zoom 0.5 asks for 2000,
  // and 1000 at zoom 3 asks for 333.
  if (pageExtent <= 0 || !(zoom > 0.0f)) return 0;
  const double extent = std::trunc(static_cast<double>(pageExtent) / static_cast<double>(zoom));
  if (!(extent < static_cast<double>(std::numeric_limits<quint32>::max())))
    return std::numeric_limits<quint32>::max();
  return static_cast<quint32>(extent);
}

OutsidePage RenderOutsidePage(TfmExt& fmExt, const QString& rowPath,
                              const OutsideDecoderWaits& waits) {
  OutsidePage page;
  if (fmExt.control() == nullptr) return page;
  const quint64 sequence = fmExt.loadSequence();
  // A newer load began: it owns the control, the clipboard and the view now.
  auto overtaken = [&] { return fmExt.loadSequence() != sequence; };
  // The control is read again at every use, since it may be destroyed during a wait.
  auto control = [&]() -> DecoderControl* { return fmExt.control(); };

  control()->loadPage(rowPath, 0, 0, fmExt.zoomFactor());

  QElapsedTimer clock;
  clock.start();
  while (control() != nullptr && control()->pageWidth() == 0) {
    if (clock.elapsed() > waits.limitMs)
      throw Error(QCoreApplication::translate("Decoder", kUnsupportedFileText));
    keepWindowUsable(waits.pollMs);
    if (overtaken()) {
      page.result = OutsideRender::Superseded;
      return page;
    }
  }
  if (control() == nullptr) return page;

  QClipboard* clipboard = QGuiApplication::clipboard();
  // The clipboard is cleared so that an image left over from earlier is not taken for this page.
  clipboard->clear();
  askForCopy(*control());

  clock.start();
  // Tag 1 marks a copy wait in progress; a tag of 0 seen after the loop is handled like a newer
  // load.
  fmExt.setTag(1);
  bool found = false;
  while (!found && fmExt.tag() == 1 && !overtaken()) {
    if (clock.elapsed() > waits.limitMs) {
      // On timeout the decoder's own window is shown, and the result becomes NoBitmap unless an
      // image arrived in the meantime.
      fmExt.show();
      break;
    }
    if (control() == nullptr) break;
    askForCopy(*control());
    found = clipboardHoldsImage();
    keepWindowUsable(waits.pollMs);
  }

  if (fmExt.tag() == 0 || overtaken()) {
    fmExt.raise();
    page.result = OutsideRender::Superseded;
    return page;
  }
  fmExt.setTag(0);

  if (!clipboardHoldsImage()) {
    page.result = OutsideRender::NoBitmap;
    return page;
  }
  const QImage bitmap = clipboard->image();
  if (!PageImageFits(bitmap.width(), bitmap.height()))
    throw Error(PageTooLargeText(bitmap.width(), bitmap.height()));
  // Opaque 32-bit words, as every page image.
  page.decoded = OutsideDecoderPage(
      bitmap.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32));
  page.result = OutsideRender::Bitmap;
  return page;
}

}  // namespace zelk
