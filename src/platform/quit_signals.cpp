#include "platform/quit_signals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace zelk {

#ifdef Q_OS_UNIX
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = static_cast<int>(sizeof kSignals / sizeof kSignals[0]);

// Read by the handler: only a plain integer, set before the handlers go in
// and cleared after they come out.
volatile std::sig_atomic_t writeEnd = -1;
int readEnd = -1;
struct sigaction previous[kSignalCount];

extern "C" void onQuitSignal(int number) {
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  // A full pipe already holds a request to end; one more adds nothing.
  [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
  errno = savedErrno;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
  if (readEnd >= 0) return;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readEnd = ends[0];
  writeEnd = ends[1];
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(kSignals[i], &action, &previous[i]);
  }
  notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::readPipe);
}

QuitSignals::~QuitSignals() {
  if (!notifier_) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &previous[i], nullptr);
  delete notifier_;
  ::close(readEnd);
  ::close(writeEnd);
  readEnd = -1;
  writeEnd = -1;
}

void QuitSignals::readPipe() {
  unsigned char byte = 0;
  // Every signal that came is passed on, in order; the receiver decides
  // what a second request means.
  while (::read(readEnd, &byte, 1) == 1) emit received(byte);
}

#else

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {}
QuitSignals::~QuitSignals() = default;
void QuitSignals::readPipe() {}

#endif

}  // namespace zelk
