#pragma once

#include <QByteArray>
#include <QtGlobal>

class QProcess;

namespace zelk {

// A child process kept apart from this one, for running code that is not
// trusted to behave: in a session (and so a process group) of its own, killed
// when this process dies, given no descriptor of this process but its
// standard ones and one pipe to report on, which no other process inherits.
class ChildReportPipe {
 public:
  ChildReportPipe();
  ~ChildReportPipe();
  ChildReportPipe(const ChildReportPipe&) = delete;
  ChildReportPipe& operator=(const ChildReportPipe&) = delete;

  bool isValid() const { return read_ >= 0 && write_ >= 0; }
  // The descriptor the child writes its report to; tell it this number.
  int writeEnd() const { return write_; }

  // Has `process`, when it starts, lead a session of its own, die with this
  // process, and inherit the write end. Call before QProcess::start(), and
  // closeWriteEnd() after it.
  void prepare(QProcess& process) const;
  void closeWriteEnd();

  // What the child wrote, at most `limit` bytes and without waiting: read
  // once the child has ended.
  QByteArray take(qsizetype limit);

 private:
  int read_ = -1;
  int write_ = -1;
};

// Kills, with all it has started and not moved elsewhere, the child `pid`
// that leads a session of its own (ChildReportPipe::prepare). Still right
// once the child was reaped: while anything it started lives, its group id
// is not given to another process.
void KillChildSession(qint64 pid);

// In the child: all of standard input, empty when it is longer than `limit`.
QByteArray ReadStandardInput(qsizetype limit);
// In the child: keeps `fd` from the programs it runs; false when `fd` is not
// open.
bool KeepFromPrograms(int fd);
// In the child: writes all of `data` to `fd`.
bool WriteAll(int fd, const QByteArray& data);

}  // namespace zelk
