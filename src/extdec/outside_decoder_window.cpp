/*
 * Shows a decoder control's widget in a stay-on-top window below a zoom slider panel. The vertical
 * layout keeps Panel1 at index 0, and index 1 holds either a stretch or the control's widget.
 * setControl swaps the stretch for that widget and pushes the zoom. Slider moves push the zoom and
 * refresh the control, and closing only hides the window.
 */
#include "extdec/outside_decoder_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace zelk {

TfmExt::TfmExt(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("fmExt"));
  setWindowTitle(tr(kCaption));
  resize(kDesignWidth, kDesignHeight);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Label1 = new QLabel(tr("放缩比例"), Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  tbZoom = new QSlider(Qt::Horizontal, Panel1);
  tbZoom->setObjectName(QStringLiteral("tbZoom"));
  tbZoom->setRange(kZoomMin, kZoomMax);
  tbZoom->setValue(kZoomDefault);
  tbZoom->setTickPosition(QSlider::TicksBothSides);
  // Ticks at the two ends only.
  tbZoom->setTickInterval(kZoomMax - kZoomMin);
  auto* row = new QHBoxLayout(Panel1);
  row->addWidget(Label1);
  row->addWidget(tbZoom, 1);

  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addWidget(Panel1);
  layout_->addStretch(1);

  connect(tbZoom, &QSlider::valueChanged, this, &TfmExt::tbZoomChange);
}

TfmExt::~TfmExt() {
  // The control's widget is one of ours; let the control go first.
  destroyControl();
}

void TfmExt::setControl(std::unique_ptr<DecoderControl> control) {
  destroyControl();
  control_ = std::move(control);
  if (!control_) return;
  if (QWidget* w = control_->widget()) {
    if (w->parentWidget() != this) w->setParent(this);
    // In place of the stretch that holds the client area while there is no control.
    if (QLayoutItem* stretch = layout_->takeAt(1)) delete stretch;
    layout_->addWidget(w, 1);
    w->show();
  }
  // The zoom is set even when the control has no widget to show.
  control_->setZoom(zoomFactor());
}

void TfmExt::destroyControl() {
  if (!control_) return;
  control_.reset();
  // When only Panel1 remains, the stretch is put back so the panel stays at the top.
  if (layout_->count() < 2) layout_->addStretch(1);
}

float TfmExt::zoomFactor() const {
  // For example, a slider value of 1 gives 0.01, the default of 100 gives 1.0, and 200 gives 2.0.
  return static_cast<float>(tbZoom->value()) / 100.0f;
}

void TfmExt::clearWaitFlag() {
  tag_ = 0;
  // An older load that saved the previous sequence sees it no longer matches.
  ++loadSequence_;
}

void TfmExt::tbZoomChange() {
  // With no control, the value is still read later by setControl.
  if (!control_) return;
  control_->setZoom(zoomFactor());
  control_->refresh();
}

void TfmExt::closeEvent(QCloseEvent* event) {
  // Ignoring the close keeps the window and its control alive.
  event->ignore();
  hide();
}

}  // namespace zelk
