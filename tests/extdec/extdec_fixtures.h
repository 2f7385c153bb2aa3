#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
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

#include "decoder_kit/decoder_control.h"
#include "decoder_kit/decoder_registration.h"
#include "extdec/decoder_switch.h"
#include "extdec/outside_decoder_window.h"
#include "platform/configure_settings.h"
#include "testkit/scripted_dialogs.h"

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

// A copy of the library `from` at `name` in `dir`, replacing what was there:
// a file of its own for the registry and the trial verdicts.
inline QString CopyLibrary(const QTemporaryDir& dir, const QString& from, const QString& name) {
  const QString path = dir.filePath(name);
  QFile::remove(path);
  EXPECT_TRUE(QFile::copy(from, path)) << path.toStdString();
  return path;
}

// A temporary folder, and a class registry that is empty when each test
// starts and left empty after it.
class ClassRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ClearClassRegistry();
  }
  void TearDown() override { ClearClassRegistry(); }

  QTemporaryDir dir_;
};

// The decoder commands of the main window without the window: the drop-down,
// the outside decoder window and the button that shows it, with scripted
// dialogs, no decoders defined, and a count of the page reloads asked for.
class DecoderUiTest : public ClassRegistryTest {
 protected:
  void SetUp() override {
    ClassRegistryTest::SetUp();
    settings_.DecoderPath.clear();
    btSSWin_.setEnabled(false);
  }

  DecoderUi ui() {
    return DecoderUi{settings_, fmExt_, cbDecoder_, &btSSWin_, nullptr, [this] { ++reloads_; }};
  }

  // Selects `position` in the drop-down and runs its change handler.
  void choose(int position) {
    cbDecoder_.setCurrentIndex(position);
    DecoderUi u = ui();
    cbDecoderChange(u);
  }

  ScopedScriptedDialogs dialogs_;
  RegsConfigure settings_;
  TfmExt fmExt_;
  QComboBox cbDecoder_;
  QAction btSSWin_{nullptr};
  int reloads_ = 0;
};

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
