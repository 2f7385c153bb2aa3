#pragma once

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "glyph_queue.h"

namespace zelk::glyphserver {

// Requests from outside are bounded: a head, a body and a quiet connection.
inline constexpr qsizetype kMaxHeadBytes = 16 * 1024;
inline constexpr qint64 kMaxBodyBytes = 1 << 20;
inline constexpr int kIdleTimeoutMs = 10000;
// Open connections: at most this many, and fewer when the process may open
// few files (the limit less kReservedFiles for fonts, stored bodies and Qt).
inline constexpr int kMaxConnections = 256;
inline constexpr int kReservedFiles = 32;
// Connections the listening socket may hold accepted but not yet taken.
inline constexpr int kMaxPending = 8;
// When all connections are taken, the one quiet longest goes for a new one,
// if it has been quiet this long; otherwise the new one waits its turn.
inline constexpr int kQuietBeforeClosingMs = 200;
// After an error of accept (no file descriptors left, say), accepting pauses
// this long instead of failing again at once.
inline constexpr int kAcceptRetryMs = 100;

// How many connections to keep open with `openFileLimit` file descriptors.
int connectionCap(qint64 openFileLimit);

// What the server answers.
struct HttpReply {
  HttpReply() = default;
  HttpReply(int s, QByteArray r, QByteArray b, QByteArray extra = {})
      : status(s), reason(std::move(r)), body(std::move(b)), extraHeaders(std::move(extra)) {}
  int status = 200;
  QByteArray reason = "OK";
  QByteArray body;
  QByteArray extraHeaders;
  QByteArray note;  // for the log
};

// What the bytes a client has sent so far amount to; the server asks again
// after every read until the answer is no longer Incomplete. The answer does
// not depend on how the bytes were split into reads.
struct HttpRequest {
  enum class State { Incomplete, Refused, Complete };
  State state = State::Incomplete;
  QByteArray requestLine;
  QByteArray method;
  QByteArray target;
  QByteArray body;  // Complete: exactly Content-Length bytes
  HttpReply refusal;
};
HttpRequest readRequest(const QByteArray& received);

// The collection server's two scripts on 127.0.0.1, one request per
// connection: GET ".../getchar.cgi?<eight lowercase hex digits>" answers the
// next glyph text; POST ".../putchar.cgi" keeps the body as a file of its own
// in the store folder and marks the character it names as analysed.
class GlyphHttpServer : public QObject {
 public:
  GlyphHttpServer(GlyphQueue* queue, QDir store);
  bool listen(quint16 port);
  quint16 port() const { return server_.serverPort(); }
  QString errorString() const { return server_.errorString(); }

  // The answer to a complete request.
  HttpReply answer(const HttpRequest& request);

 private:
  using Reply = HttpReply;
  struct Connection {
    QByteArray buffer;
    QElapsedTimer quiet;    // since the last bytes arrived
    bool answered = false;  // the reply is on its way; the socket closes after it
  };
  void accept();
  void adopt(QTcpSocket* client);
  void forget(QTcpSocket* client);
  bool closeQuietest();
  void acceptFailed(QAbstractSocket::SocketError error);
  void readFrom(QTcpSocket* client);
  Reply getChar(const QByteArray& query);
  Reply putChar(const QByteArray& body);
  void send(QTcpSocket* client, const QByteArray& requestLine, const Reply& reply);

  QTcpServer server_;
  GlyphQueue* queue_;
  QDir store_;
  int stored_ = 0;
  int maxOpen_;
  QHash<QTcpSocket*, Connection> open_;
  QTimer retry_;  // takes waiting connections again once one may be closed
};

// `bytes` as the log may show them to an operator's terminal: printable ASCII
// as it is, a backslash doubled, every other byte (control characters, DEL,
// bytes above 7FH) as "\xHH", so that no escape sequence from a client reaches
// the terminal and the log stays one line per request.
QByteArray printableForLog(const QByteArray& bytes);

// The code a submission body names in its first line ("LNFCSI=%UNICODE: 6C38").
std::optional<char32_t> submittedCode(const QByteArray& body);

}  // namespace zelk::glyphserver
