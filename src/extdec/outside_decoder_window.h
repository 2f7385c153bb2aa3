#pragma once

#include <QWidget>
#include <memory>

#include "decoder_kit/decoder_control.h"

class QLabel;
class QSlider;
class QVBoxLayout;

namespace zelk {

// The outside decoder window: the live decoder control's own view of the
// page under a zoom track bar. Created hidden at start-up and kept for the
// whole run; closing it only hides it. It owns the one decoder control.
class TfmExt : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = QT_TRANSLATE_NOOP("zelk::TfmExt", "外部解码器浏览窗口");
  static constexpr int kDesignWidth = 696;
  static constexpr int kDesignHeight = 480;
  static constexpr int kZoomMin = 1;
  static constexpr int kZoomMax = 200;
  static constexpr int kZoomDefault = 100;

  explicit TfmExt(QWidget* parent = nullptr);
  ~TfmExt() override;

  // The live control, or null.
  DecoderControl* control() const { return control_.get(); }
  // Takes `control`, puts its widget in the client area under the track bar,
  // shows it and sets its zoom from the track bar.
  void setControl(std::unique_ptr<DecoderControl> control);
  void destroyControl();

  // The track bar's position as the control's zoom factor.
  float zoomFactor() const;

  // The clipboard-wait flag: 1 while a page waits for the control's bitmap.
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  // Every page load starts here: ends the wait of an older load still waiting.
  void clearWaitFlag();
  // Counts the loads begun so far, so a load can tell it was overtaken even
  // after a newer one has set the flag again.
  quint64 loadSequence() const { return loadSequence_; }

  QWidget* Panel1 = nullptr;
  QLabel* Label1 = nullptr;
  QSlider* tbZoom = nullptr;

 public slots:
  void tbZoomChange();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QVBoxLayout* layout_ = nullptr;
  std::unique_ptr<DecoderControl> control_;
  int tag_ = 0;
  quint64 loadSequence_ = 0;
};

}  // namespace zelk
