// A decoder plug-in that works, built against the plug-in kit alone, except
// for the one way the build chooses to misbehave:
//   ZELK_MISBEHAVE_SPAM_STDOUT     writes to standard output for ever from
//                                  its DllRegisterServer
//   ZELK_MISBEHAVE_FORGE_VERDICT   its root object writes the trial's old
//                                  success line to standard output and every
//                                  pipe it holds, and ends the process
//   ZELK_MISBEHAVE_CRASH_IN_LOAD   crashes in loadPage()
//   ZELK_MISBEHAVE_CRASH_IN_COPY   crashes in copyToClipBoard()
//   ZELK_MISBEHAVE_FORK            forks a child that sleeps for ever when it
//                                  makes a control, and writes the child's
//                                  pid to the file $ZELK_TEST_FORKED_PID_FILE
// Each one adds a line to the file $ZELK_TEST_TRIAL_LOG, when that is set,
// whenever its root object is made: once per run that gets that far.
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QObject>
#include <QWidget>
#include <QtPlugin>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "decoder_kit/decoder_control.h"
#include "decoder_kit/decoder_registration.h"

namespace {

[[maybe_unused]] void WriteToEveryPipe(const char* text) {
  std::signal(SIGPIPE, SIG_IGN);  // some pipes have no reader left
  for (int fd = 1; fd < 256; ++fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) continue;
    if (fd == STDOUT_FILENO || S_ISFIFO(st.st_mode)) {
      [[maybe_unused]] const ssize_t n = write(fd, text, std::strlen(text));
    }
  }
}

[[maybe_unused]] void ForkSleeper() {
  const pid_t child = fork();
  if (child == 0) {
    for (;;) pause();
  }
  QFile file(qEnvironmentVariable("ZELK_TEST_FORKED_PID_FILE"));
  if (child > 0 && file.open(QIODevice::WriteOnly)) file.write(QByteArray::number(child));
}

class Control final : public zelk::DecoderControl {
 public:
  explicit Control(QWidget* parent) : view_(new QWidget(parent)) {}
  ~Control() override { delete view_; }

  QWidget* widget() override { return view_; }
  float zoom() const override { return zoom_; }
  void setZoom(float zoom) override { zoom_ = zoom; }
  qint32 pageWidth() const override { return loaded_ ? 8 : 0; }
  qint32 pageHeight() const override { return loaded_ ? 8 : 0; }
  void loadPage(const QString&, qint32, qint32, float zoom) override {
#ifdef ZELK_MISBEHAVE_CRASH_IN_LOAD
    std::raise(SIGSEGV);
#endif
    zoom_ = zoom;
    loaded_ = true;
  }
  void copyToClipBoard(quint32, quint32, quint32 width, quint32 height) override {
#ifdef ZELK_MISBEHAVE_CRASH_IN_COPY
    std::raise(SIGSEGV);
#endif
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    image.fill(Qt::white);
    QGuiApplication::clipboard()->setImage(image);
  }
  void refresh() override {}

 private:
  QWidget* view_;
  float zoom_ = 1.0f;
  bool loaded_ = false;
};

class Plugin final : public QObject, public zelk::DecoderControlFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID ZelkDecoderControlFactory_iid)
  Q_INTERFACES(zelk::DecoderControlFactory)
 public:
  Plugin() {
    QFile log(qEnvironmentVariable("ZELK_TEST_TRIAL_LOG"));
    if (!log.fileName().isEmpty() && log.open(QIODevice::Append)) log.write("made\n");
#ifdef ZELK_MISBEHAVE_FORGE_VERDICT
    WriteToEveryPipe("zelk-plugin-probe: done\n");
    std::_Exit(0);  // status 0 for sure: exit() may crash in the statics
#endif
  }
  std::unique_ptr<zelk::DecoderControl> createControl(QWidget* parent) override {
#ifdef ZELK_MISBEHAVE_FORK
    ForkSleeper();
#endif
    return std::make_unique<Control>(parent);
  }
};

}  // namespace

extern "C" Q_DECL_EXPORT int DllRegisterServer() {
#ifdef ZELK_MISBEHAVE_SPAM_STDOUT
  static const char line[] = "a plug-in that never stops talking\n";
  for (;;) std::fwrite(line, 1, sizeof line - 1, stdout);
#endif
  return zelk::RegisterDecoderPlugin(reinterpret_cast<const void*>(&DllRegisterServer));
}

#include "misbehaving_plugin.moc"
