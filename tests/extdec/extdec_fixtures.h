#pragma once

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "extdec/api/decoder_control.h"
#include "extdec/api/decoder_registration.h"

namespace zelk::test {

// The sample decoder plug-in the build makes.
inline QString SamplePluginPath() {
  return QString::fromUtf8(ZELK_SAMPLE_PLUGIN);
}

inline QString Canonical(const QString& path) {
  return QFileInfo(path).canonicalFilePath();
}

inline void ClearClassRegistry() {
  QSettings s(QSettings::NativeFormat, QSettings::UserScope,
              QString::fromLatin1(ClassRegistry::kOrganization),
              QString::fromLatin1(ClassRegistry::kApplication));
  s.clear();
  s.sync();
}

inline QString RegisteredPath() {
  return ClassRegistry::defaultValue(QString::fromLatin1(ClassRegistry::kPdg2LibTypeLib));
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Keeps the event loop running until `done` or `ms` have passed.
inline bool RunUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QTest::qWait(5);
  }
  return true;
}

// A decoder control that records what it is asked and answers as scripted:
// the page width turns up `loadPolls` reads after a load, and a copy request
// puts an image of the requested size on the clipboard unless `copies` is off.
class FakeControl final : public DecoderControl {
 public:
  struct Copy {
    quint32 left, top, width, height;
  };

  explicit FakeControl(QWidget* parent = nullptr) : view_(new QWidget(parent)) {}
  ~FakeControl() override { delete view_; }

  QWidget* widget() override { return view_; }
  float zoom() const override { return zoom_; }
  void setZoom(float zoom) override {
    zoom_ = zoom;
    zooms.push_back(zoom);
  }
  qint32 pageWidth() const override {
    if (!loaded_ && ++widthReads_ > loadPolls) loaded_ = loadable;
    return loaded_ ? width : 0;
  }
  qint32 pageHeight() const override { return loaded_ ? height : 0; }
  void loadPage(const QString& path, qint32 a, qint32 b, float zoom) override {
    loads.push_back(path);
    loadZooms.push_back(zoom);
    reserved.push_back({a, b});
    zoom_ = zoom;
    loaded_ = false;
    widthReads_ = 0;
  }
  void copyToClipBoard(quint32 left, quint32 top, quint32 w, quint32 h) override {
    copyRequests.push_back({left, top, w, h});
    if (!copies || copyRequests.size() < static_cast<size_t>(copyAfter)) return;
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    image.fill(colour);
    QGuiApplication::clipboard()->setImage(image);
  }
  void refresh() override { ++refreshes; }

  // Script.
  qint32 width = 300, height = 200;
  int loadPolls = 1;
  bool loadable = true;
  bool copies = true;
  int copyAfter = 1;  // the first request that puts an image on the clipboard
  QRgb colour = 0xFF336699;

  // Record.
  std::vector<QString> loads;
  std::vector<float> loadZooms;
  std::vector<std::pair<qint32, qint32>> reserved;
  std::vector<float> zooms;
  std::vector<Copy> copyRequests;
  int refreshes = 0;

 private:
  QWidget* view_;
  float zoom_ = 1.0f;
  mutable bool loaded_ = false;
  mutable int widthReads_ = 0;
};

}  // namespace zelk::test
