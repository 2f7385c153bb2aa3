/*
 * Shows a decoded page in a scroll area and copies parts of it to the clipboard. loadPage drops
 * the current page, numbers the load, and waits for and detaches any earlier worker. It then
 * renders the file with RenderPageFile on a pool thread. pageLoaded keeps the result only for the
 * latest number, and refresh puts a new PageCanvas into the scroll area. copyToClipBoard clamps
 * the rectangle to the page and starts a single-shot timer; the copy is cut when the timer fires,
 * from whatever page is loaded then.
 */
#include "pdgsample/pdgsample_control.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <limits>

#include "pdgsample/pdgsample_page.h"

namespace zelk::pdgsample {
namespace {

// The page drawn at the control's zoom. Shrunk pages are averaged once, so
// thin strokes stay as grey instead of dropping out; enlarged ones are
// drawn scaled without making a large copy.
class PageCanvas final : public QWidget {
 public:
  // Sizes itself to the page times zoom, rounded up, with a minimum of 1 x 1; a 101-wide page at
  // 0.5 is 51 wide. A smoothed copy at exactly that size is made only below zoom 1.
  explicit PageCanvas(const QImage& page, float zoom) : page_(page), zoom_(zoom) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QSize size(static_cast<int>(std::ceil(page.width() * static_cast<double>(zoom))),
                     static_cast<int>(std::ceil(page.height() * static_cast<double>(zoom))));
    setFixedSize(size.expandedTo(QSize(1, 1)));
    if (zoom < 1.0f)
      shrunk_ = page.scaled(width(), height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    if (!shrunk_.isNull()) {
      painter.drawImage(0, 0, shrunk_);
      return;
    }
    painter.scale(zoom_, zoom_);
    painter.drawImage(0, 0, page_);
  }

 private:
  QImage page_;
  QImage shrunk_;
  float zoom_;
};

}  // namespace

// The scroll area is parented to parent but deleted by the destructor; view_ is a QPointer, so it
// reads null if the parent has already deleted it.
Pdg2Control::Pdg2Control(QWidget* parent) : view_(new QScrollArea(parent)) {
  view_->setObjectName(QStringLiteral("Pdg01"));
  view_->setAlignment(Qt::AlignCenter);
  view_->setBackgroundRole(QPalette::Dark);
  copyTimer_.setSingleShot(true);
  copyTimer_.setInterval(kCopyDelayMs);
  connect(&copyTimer_, &QTimer::timeout, this, [this] { putCopyOnClipboard(); });
}

Pdg2Control::~Pdg2Control() {
  // The worker renders into values it owns; only wait so it never outlives
  // the plug-in's code.
  if (watcher_ != nullptr) watcher_->waitForFinished();
  delete view_;
}

void Pdg2Control::setZoom(float zoom) {
  // Zero, negative, infinite and NaN zooms are ignored and the previous zoom is kept.
  if (zoom > 0.0f && std::isfinite(zoom)) zoom_ = zoom;
}

qint32 Pdg2Control::zoomedExtent(int extent) const {
  if (page_.isNull()) return 0;
  // Rounded up, and so that extent / zoom never falls short of the page:
  // a copy asked at that size covers it whole.
  double zoomed = std::ceil(extent * static_cast<double>(zoom_));
  while (zoomed / static_cast<double>(zoom_) < extent) zoomed += 1.0;
  // Clamped, so a very large page at a high zoom reports the largest qint32.
  if (zoomed > std::numeric_limits<qint32>::max()) return std::numeric_limits<qint32>::max();
  return static_cast<qint32>(zoomed);
}

qint32 Pdg2Control::pageWidth() const {
  return zoomedExtent(page_.width());
}

qint32 Pdg2Control::pageHeight() const {
  return zoomedExtent(page_.height());
}

void Pdg2Control::loadPage(const QString& path, qint32, qint32, float zoom) {
  setZoom(zoom);
  page_ = QImage();
  copyTimer_.stop();
  // Numbering the load before the worker starts lets pageLoaded tell this load's result from an
  // older one.
  const quint64 load = ++loads_;
  if (watcher_ != nullptr) {
    // Disconnecting stops the old watcher's finished signal from reaching pageLoaded, and the wait
    // means deleteLater is only called on a watcher whose task has ended.
    watcher_->disconnect(this);
    watcher_->waitForFinished();
    watcher_->deleteLater();
  }
  watcher_ = new QFutureWatcher<QImage>(this);
  connect(watcher_, &QFutureWatcherBase::finished, this, [this, load] { pageLoaded(load); });
  watcher_->setFuture(QtConcurrent::run(RenderPageFile, path));
}

void Pdg2Control::pageLoaded(quint64 load) {
  // A stale or orphaned finish leaves page_ alone; a failed render yields a null page, which
  // refresh shows as an empty view.
  if (load != loads_ || watcher_ == nullptr) return;
  page_ = watcher_->result();
  refresh();
}

void Pdg2Control::copyToClipBoard(quint32 left, quint32 top, quint32 width, quint32 height) {
  if (page_.isNull()) return;
  const QRect bounds = page_.rect();
  // Clamps each value to 0..limit without overflow. On a 100-wide page, left 90 with width 50
  // gives x 90 and width 10. Left 200 gives width 0, and the request is dropped.
  const auto clip = [](quint32 v, int limit) {
    return static_cast<int>(std::min<quint64>(v, static_cast<quint64>(limit)));
  };
  const int x = clip(left, bounds.width());
  const int y = clip(top, bounds.height());
  const QRect wanted(x, y, clip(width, bounds.width() - x), clip(height, bounds.height() - y));
  if (wanted.isEmpty()) return;
  pendingCopy_ = wanted;
  // Restarting the timer on each request means only the last request inside the delay gets copied.
  copyTimer_.start();
}

void Pdg2Control::putCopyOnClipboard() {
  if (page_.isNull() || pendingCopy_.isEmpty()) return;
  QGuiApplication::clipboard()->setImage(page_.copy(pendingCopy_));
}

void Pdg2Control::refresh() {
  if (view_ == nullptr) return;
  if (page_.isNull()) {
    delete view_->takeWidget();
    return;
  }
  view_->setWidget(new PageCanvas(page_, zoom_));
}

}  // namespace zelk::pdgsample
