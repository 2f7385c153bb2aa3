#include "platform/child_process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QProcess>
#include <cerrno>
#include <csignal>

namespace zelk {

ChildReportPipe::ChildReportPipe() {
  // Closed on exec, so no other child of this process gets either end.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  read_ = fds[0];
  write_ = fds[1];
  // The child's standard descriptors are set up over 0 to 2.
  if (write_ <= STDERR_FILENO) {
    const int moved = fcntl(write_, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(write_);
    write_ = moved;
  }
  if (write_ < 0 || fcntl(read_, F_SETFL, O_NONBLOCK) != 0) {
    closeWriteEnd();
    ::close(read_);
    read_ = -1;
  }
}

ChildReportPipe::~ChildReportPipe() {
  closeWriteEnd();
  if (read_ >= 0) ::close(read_);
}

void ChildReportPipe::prepare(QProcess& process) const {
  const int inherited = write_;
  const pid_t parent = ::getpid();
  process.setChildProcessModifier([inherited, parent] {
    // Between fork and exec: only async-signal-safe calls. Out of this
    // process's session the child no longer ends with it, so it is told to.
    ::setsid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    // Nothing this process was handed by its own parent goes further.
    if (::close_range(STDERR_FILENO + 1, ~0u, CLOSE_RANGE_CLOEXEC) != 0) {
      rlimit limit{};
      const rlim_t last = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
      for (rlim_t fd = STDERR_FILENO + 1; fd < last && fd < 65536; ++fd)
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    }
    ::fcntl(inherited, F_SETFD, 0);
  });
}

void ChildReportPipe::closeWriteEnd() {
  if (write_ >= 0) ::close(write_);
  write_ = -1;
}

QByteArray ChildReportPipe::take(qsizetype limit) {
  QByteArray data;
  char buffer[256];
  while (read_ >= 0 && data.size() < limit) {
    const ssize_t n = ::read(read_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(buffer, n);
  }
  return data;
}

void KillChildSession(qint64 pid) {
  // Never 0 or less: that would name this process's own group, or all.
  if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
}

QByteArray ReadStandardInput(qsizetype limit) {
  QByteArray data;
  char buffer[256];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(buffer, n);
    if (data.size() > limit) return {};
  }
  return data;
}

bool KeepFromPrograms(int fd) {
  return fd >= 0 && fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

bool WriteAll(int fd, const QByteArray& data) {
  qsizetype done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

}  // namespace zelk
