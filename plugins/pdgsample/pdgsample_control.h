#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QTimer>

#include "decoder_kit/decoder_control.h"

namespace zelk::pdgsample {

// The sample decoder control: loads a PDG page on a worker thread, shows it
// at its zoom in a scroll area, and puts page rectangles on the clipboard a
// little after it is asked, as an outside decoder would.
class Pdg2Control final : public QObject, public DecoderControl {
 public:
  // How long a copy request takes to reach the clipboard.
  static constexpr int kCopyDelayMs = 30;

  explicit Pdg2Control(QWidget* parent);
  ~Pdg2Control() override;

  QWidget* widget() override { return view_; }
  float zoom() const override { return zoom_; }
  void setZoom(float zoom) override;
  qint32 pageWidth() const override;
  qint32 pageHeight() const override;
  void loadPage(const QString& path, qint32 reserved1, qint32 reserved2, float zoom) override;
  void copyToClipBoard(quint32 left, quint32 top, quint32 width, quint32 height) override;
  void refresh() override;

 private:
  void pageLoaded(quint64 load);
  void putCopyOnClipboard();
  qint32 zoomedExtent(int extent) const;

  QPointer<QScrollArea> view_;
  float zoom_ = 1.0f;
  QImage page_;        // the loaded page at full size; null until loaded
  quint64 loads_ = 0;  // a worker's result counts only for the latest load
  QFutureWatcher<QImage>* watcher_ = nullptr;
  QRect pendingCopy_;
  QTimer copyTimer_;
};

}  // namespace zelk::pdgsample
