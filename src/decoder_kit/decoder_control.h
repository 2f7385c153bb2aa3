#pragma once

#include <QString>
#include <QtGlobal>
#include <QtPlugin>
#include <memory>

class QWidget;

namespace zelk {

// The outside decoder control: the members the viewer uses to have a page
// rendered by a decoder plug-in and handed over through the clipboard.
//
// Threading contract: the viewer calls every member on the GUI thread, and
// the control touches its widget and the clipboard only on that thread.
// loadPage() and copyToClipBoard() return at once; the work they start may
// run on worker threads and finish later, which the viewer sees as
// pageWidth() turning non-zero and as an image arriving on the clipboard.
// The viewer keeps the event loop running while it waits for either, so the
// control may deliver its results through queued events or timers, and its
// members may be called again (another loadPage() included) during a wait.
class DecoderControl {
 public:
  virtual ~DecoderControl() = default;

  // The control's own view of the page: a child of the parent given at
  // creation. Deleting the control deletes it; the viewer deletes the control
  // before that parent.
  virtual QWidget* widget() = 0;

  // Scale of the control's own view, 1.0 at full size.
  virtual float zoom() const = 0;
  virtual void setZoom(float zoom) = 0;

  // Size of the loaded page at the current zoom; 0 from loadPage() until that
  // page is loaded, and for good when it cannot be.
  virtual qint32 pageWidth() const = 0;
  virtual qint32 pageHeight() const = 0;

  // Starts loading the page file at `path` to show it at `zoom`. `reserved1`
  // and `reserved2` are 0.
  virtual void loadPage(const QString& path, qint32 reserved1, qint32 reserved2, float zoom) = 0;

  // Puts the rectangle (left, top, width, height) of the loaded page, in page
  // pixels at full size and clipped to the page, on the clipboard as an image.
  virtual void copyToClipBoard(quint32 left, quint32 top, quint32 width, quint32 height) = 0;

  // Redraws the control's view after a zoom change.
  virtual void refresh() = 0;
};

// What a decoder plug-in's root object implements.
class DecoderControlFactory {
 public:
  virtual ~DecoderControlFactory() = default;
  virtual std::unique_ptr<DecoderControl> createControl(QWidget* parent) = 0;
};

// The C function every decoder plug-in exports: enters the plug-in's own file
// in the class registry, usually through RegisterDecoderPlugin
// (decoder_kit/decoder_registration.h). Returns 0 on success.
using DllRegisterServerFunction = int (*)();
inline constexpr const char* kDllRegisterServer = "DllRegisterServer";

}  // namespace zelk

#define ZelkDecoderControlFactory_iid "org.zelkviewer.DecoderControlFactory/1.0"
Q_DECLARE_INTERFACE(zelk::DecoderControlFactory, ZelkDecoderControlFactory_iid)
