/*
 * Serves two scripts over HTTP/1.0 on localhost. getchar.cgi hands out the next glyph text from a
 * GlyphQueue. putchar.cgi stores each posted body as a numbered file and tells the queue which
 * code point its first line names. open_ tracks each connection's buffered bytes, quiet timer and
 * answered flag. readFrom reparses the buffer with readRequest until it has a whole request or a
 * refusal, then send writes one reply and closes. Open connections are capped from the
 * file-descriptor limit; at the cap, the quietest connection is closed or accepting pauses until a
 * retry timer fires.
 */
#include "glyph_http_server.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace zelk::glyphserver {
namespace {

// Returns 0 when the limit is unknown or unlimited, which connectionCap reads as "use
// kMaxConnections".
qint64 openFileLimit() {
#ifdef Q_OS_UNIX
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    return qint64(limit.rlim_cur);
#endif
  return 0;
}

// Exactly eight lowercase hex digits; uppercase is refused.
bool isToken(const QByteArray& query) {
  if (query.size() != 8) return false;
  for (char c : query)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

// Only the first line, within the first 64 bytes, is read. Up to six hex digits give values up to
// 0xFFFFFF.
std::optional<char32_t> submittedCode(const QByteArray& body) {
  static const QRegularExpression first(
      QStringLiteral("^LNFCSI=%UNICODE:[ \\t]*([0-9A-Fa-f]{1,6})[ \\t]*\\r?(\\n|$)"));
  // Latin-1 maps each byte to one character, so the regex sees the bytes as they are.
  const QRegularExpressionMatch m = first.match(QString::fromLatin1(body.left(64)));
  if (!m.hasMatch()) return std::nullopt;
  return char32_t(m.captured(1).toUInt(nullptr, 16));
}

// Bytes outside printable ASCII become \xHH and a backslash is doubled, so the log can be read
// back unambiguously. For example, byte 0x1B becomes \x1B.
QByteArray printableForLog(const QByteArray& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  QByteArray out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\\') {
      out += "\\\\";
    } else if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

int connectionCap(qint64 openFileLimit) {
  if (openFileLimit <= 0) return kMaxConnections;
  // Leaves room for the files the process needs and for the listening socket's pending queue, then
  // clamps the result to between 1 and kMaxConnections.
  return int(std::clamp<qint64>(openFileLimit - kReservedFiles - kMaxPending, 1, kMaxConnections));
}

GlyphHttpServer::GlyphHttpServer(GlyphQueue* queue, QDir store)
    : queue_(queue), store_(std::move(store)), maxOpen_(connectionCap(openFileLimit())) {
  server_.setMaxPendingConnections(kMaxPending);
  retry_.setSingleShot(true);
  QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
  QObject::connect(&server_, &QTcpServer::acceptError, this,
                   [this](QAbstractSocket::SocketError error) { acceptFailed(error); });
  // Resumes accepting after an accept error pause, then drains whatever waited.
  QObject::connect(&retry_, &QTimer::timeout, this, [this] {
    server_.resumeAccepting();
    accept();
  });
}

bool GlyphHttpServer::listen(quint16 port) {
  return server_.listen(QHostAddress::LocalHost, port);
}

void GlyphHttpServer::accept() {
  while (server_.hasPendingConnections()) {
    // At the cap, a slot is freed by closing the quietest connection. Accepting stops only when no
    // connection has been quiet long enough.
    if (open_.size() >= maxOpen_ && !closeQuietest()) {
      // Every connection is busy: the new ones wait, held by the listening
      // socket and then the system's queue, until one closes or goes quiet.
      if (!retry_.isActive()) retry_.start(kQuietBeforeClosingMs);
      return;
    }
    adopt(server_.nextPendingConnection());
  }
}

void GlyphHttpServer::adopt(QTcpSocket* client) {
  client->setParent(this);
  // operator[] inserts the entry and starts its quiet timer.
  open_[client].quiet.start();
  // A client that stops sending does not keep its connection.
  QTimer::singleShot(kIdleTimeoutMs, client, [client] { client->abort(); });
  QObject::connect(client, &QTcpSocket::readyRead, this, [this, client] { readFrom(client); });
  QObject::connect(client, &QTcpSocket::disconnected, this, [this, client] { forget(client); });
  // A connection that waited to be taken may have its request read already,
  // with no one told.
  if (client->bytesAvailable() > 0) readFrom(client);
}

void GlyphHttpServer::forget(QTcpSocket* client) {
  // Zero means closeQuietest already removed and deleted this socket, so it is not deleted twice.
  if (open_.remove(client) == 0) return;
  client->deleteLater();
  // A place is free for a connection that waits; taken from the event loop,
  // not from inside this socket's signal.
  QMetaObject::invokeMethod(
      this, [this] { accept(); }, Qt::QueuedConnection);
}

bool GlyphHttpServer::closeQuietest() {
  QTcpSocket* quietest = nullptr;
  qint64 longest = -1;
  for (auto it = open_.cbegin(); it != open_.cend(); ++it) {
    // An answered connection is closing already.
    if (it->answered || it->quiet.elapsed() <= longest) continue;
    longest = it->quiet.elapsed();
    quietest = it.key();
  }
  // The candidate must have been quiet for at least kQuietBeforeClosingMs.
  if (quietest == nullptr || longest < kQuietBeforeClosingMs) return false;
  // The entry is removed before abort, so the disconnected signal's forget finds nothing to free.
  open_.remove(quietest);
  quietest->abort();
  quietest->deleteLater();
  return true;
}

void GlyphHttpServer::acceptFailed(QAbstractSocket::SocketError error) {
  // The listening socket stops accepting after such an error (out of file
  // descriptors, say). Make room if a connection is quiet, and try again a
  // little later rather than failing again at once.
  closeQuietest();
  if (!retry_.isActive()) {
    std::fprintf(stderr, "zelk-glyph-server: accept failed (%d), trying again in %d ms\n",
                 int(error), kAcceptRetryMs);
    retry_.start(kAcceptRetryMs);
  }
}

HttpRequest readRequest(const QByteArray& received) {
  HttpRequest request;
  const qsizetype headEnd = received.indexOf("\r\n\r\n");
  // A head past the cap is refused however the bytes came in: in one read as
  // in many, where the cap would be seen before the head's end.
  if (headEnd < 0 ? received.size() > kMaxHeadBytes : headEnd > kMaxHeadBytes) {
    request.state = HttpRequest::State::Refused;
    request.requestLine = "(head too long)";
    request.refusal = {431, "Request Header Fields Too Large", "head too long\n"};
    return request;
  }
  // No blank line yet, so the request stays Incomplete and the caller waits for more bytes.
  if (headEnd < 0) return request;
  // Splitting on '\n' and trimming also removes each line's '\r'.
  const QList<QByteArray> lines = received.left(headEnd).split('\n');
  request.requestLine = lines.value(0).trimmed();
  const QList<QByteArray> parts = request.requestLine.split(' ');
  qint64 length = 0;
  bool chunked = false;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon <= 0) continue;
    const QByteArray name = lines[i].left(colon).trimmed().toLower();
    const QByteArray value = lines[i].mid(colon + 1).trimmed();
    if (name == "content-length") {
      bool ok = false;
      length = value.toLongLong(&ok);
      // A bad or negative length becomes -1, refused below. With repeated headers, the last one
      // counts.
      if (!ok || length < 0) length = -1;
    } else if (name == "transfer-encoding") {
      // Any Transfer-Encoding is refused, whatever its value.
      chunked = true;
    }
  }
  HttpReply& refusal = request.refusal;
  // The first failing check decides the refusal.
  if (parts.size() != 3 || !parts[2].startsWith("HTTP/1."))
    refusal = {400, "Bad Request", "not an HTTP request\n"};
  else if (chunked)
    refusal = {501, "Not Implemented", "no transfer encodings\n"};
  else if (length < 0)
    refusal = {400, "Bad Request", "bad Content-Length\n"};
  else if (length > kMaxBodyBytes)
    refusal = {413, "Payload Too Large", "body too large\n"};
  if (refusal.status != 200) {
    request.state = HttpRequest::State::Refused;
    return request;
  }
  // Waits until headEnd + 4 + length bytes are buffered. Bytes past the body are ignored.
  if (received.size() - headEnd - 4 < length) return request;  // the body is still coming
  request.state = HttpRequest::State::Complete;
  request.method = parts[0];
  request.target = parts[1];
  request.body = received.mid(headEnd + 4, length);
  return request;
}

void GlyphHttpServer::readFrom(QTcpSocket* client) {
  const auto at = open_.find(client);
  // An answered connection ignores later data.
  if (at == open_.end() || at->answered) return;
  at->quiet.restart();
  QByteArray& buffer = at->buffer;
  // The whole buffer is reparsed on every read.
  buffer += client->readAll();
  const HttpRequest request = readRequest(buffer);
  if (request.state == HttpRequest::State::Incomplete) return;
  send(client, request.requestLine,
       request.state == HttpRequest::State::Refused ? request.refusal : answer(request));
}

HttpReply GlyphHttpServer::answer(const HttpRequest& request) {
  const QByteArray& method = request.method;
  QByteArray path = request.target;
  // A proxy may pass the whole address on.
  if (path.startsWith("http://")) {
    const qsizetype slash = path.indexOf('/', 7);
    path = slash < 0 ? QByteArray("/") : path.mid(slash);
  }
  const qsizetype mark = path.indexOf('?');
  const QByteArray query = mark < 0 ? QByteArray() : path.mid(mark + 1);
  if (mark >= 0) path.truncate(mark);
  // Only the last path segment is matched, so any folder prefix reaches the same script.
  const QByteArray script = path.mid(path.lastIndexOf('/') + 1);
  if (!path.startsWith('/') || (script != "getchar.cgi" && script != "putchar.cgi"))
    return {404, "Not Found", "no such script\n"};
  const QByteArray wanted = script == "getchar.cgi" ? "GET" : "POST";
  if (method != wanted)
    return {405, "Method Not Allowed", "use " + wanted + "\n", "Allow: " + wanted + "\r\n"};
  return script == "getchar.cgi" ? getChar(query) : putChar(request.body);
}

GlyphHttpServer::Reply GlyphHttpServer::getChar(const QByteArray& query) {
  // The token's form is checked; its value is not used.
  if (!isToken(query))
    return {400, "Bad Request", "expected getchar.cgi?<eight lowercase hex digits>\n"};
  const ServedGlyph* glyph = queue_->next();
  if (!glyph) return {503, "Service Unavailable", "no glyphs to hand out\n"};
  Reply reply;
  reply.body = glyph->text;
  // For example, "U+4E00 song40" goes to the log.
  reply.note =
      "U+" + QByteArray::number(uint(glyph->code), 16).toUpper() + ' ' + glyph->font.toLatin1();
  return reply;
}

GlyphHttpServer::Reply GlyphHttpServer::putChar(const QByteArray& body) {
  // Names are counted here, never taken from the body.
  QString name;
  bool written = false;
  for (int attempt = 0; attempt < 100000 && !written; ++attempt) {
    // stored_ only grows, so each attempt tries a new number.
    name = QStringLiteral("putchar-%1.txt").arg(++stored_, 6, 10, QLatin1Char('0'));
    QFile file(store_.filePath(name));
    // NewOnly fails when the name exists; that moves on to the next number. Any other open failure
    // stops the loop.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      if (file.exists()) continue;
      break;
    }
    written = file.write(body) == body.size() && file.flush();
    file.close();
    // A partly written file is removed, so a stored name always holds a whole body.
    if (!written) file.remove();
    break;
  }
  if (!written) return {500, "Internal Server Error", "cannot store the body\n"};
  Reply reply;
  reply.body = "OK\n";
  reply.note = name.toLatin1();
  // The queue hears of the code only after the body is stored.
  if (const std::optional<char32_t> code = submittedCode(body)) {
    reply.note += " U+" + QByteArray::number(uint(*code), 16).toUpper();
    queue_->markStored(*code);
  }
  return reply;
}

void GlyphHttpServer::send(QTcpSocket* client, const QByteArray& requestLine, const Reply& reply) {
  if (const auto at = open_.find(client); at != open_.end()) {
    // Marked answered, the connection ignores further input, and closeQuietest skips it.
    at->answered = true;
    at->buffer.clear();
  }
  QByteArray out = "HTTP/1.0 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
  out += "Content-Type: text/plain; charset=GBK\r\n";
  out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
  out += "Connection: close\r\n" + reply.extraHeaders + "\r\n" + reply.body;
  client->write(out);
  // The socket closes once the reply is written. Its disconnected signal then runs forget.
  client->disconnectFromHost();
  // The request line is the client's: escaped, it cannot drive the terminal.
  std::fprintf(stderr, "zelk-glyph-server: %s -> %d %s\n",
               printableForLog(requestLine.left(200)).constData(), reply.status,
               printableForLog(reply.note).constData());
}

}  // namespace zelk::glyphserver
