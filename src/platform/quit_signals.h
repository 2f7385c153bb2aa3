#pragma once

#include <QObject>

class QSocketNotifier;

namespace zelk {

// The requests to end that reach the process as signals: SIGTERM (the
// desktop's logout or shutdown, `kill`), SIGINT (Ctrl+C in a terminal) and
// SIGHUP (the terminal closed). While an object of this class lives, such a
// signal no longer ends the process on the spot; it comes out as
// received() in the event loop of the thread that made the object, where the
// program can close as it would by its own exit command.
//
// The signal handler does nothing but write the signal's number into a pipe
// (write(2) is async-signal-safe); a socket notifier on the other end reads
// it in the event loop. One object at a time; destroying it puts the
// handlers back as they were. Where these signals do not exist, the object
// does nothing.
class QuitSignals : public QObject {
  Q_OBJECT
 public:
  explicit QuitSignals(QObject* parent = nullptr);
  ~QuitSignals() override;
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // False when the handlers could not be installed (no pipe, or another
  // object already holds them); the signals then keep their own effect.
  bool active() const { return notifier_ != nullptr; }

 signals:
  void received(int signalNumber);

 private:
  void readPipe();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zelk
