/*
 * Runs small HTTP/1.0 servers for tests on the loopback address. HttpTestServer buffers each
 * connection's bytes until the head and the Content-Length body are complete, records the parsed
 * request and passes it to the subclass's handle(). That answer goes out through respond(), which
 * closes the connection. GlyphServer hands out or stores glyph texts and can hang, flood, fail or
 * hold back its answers; ProxyServer checks Basic credentials and relays to a local port.
 * renderedGlyphText draws one character and writes it out as a glyph text with hex bitmap rows.
 */
#include "testkit/test_http_server.h"

#include <QFont>
#include <QPainter>
#include <QUrl>

#include "platform/code_page.h"

namespace zelk::stroke::test {

HttpTestServer::HttpTestServer() {
  QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
  // Port 0 lets the system choose a free port; port() reports it.
  server_.listen(QHostAddress::LocalHost, 0);
}

HttpTestServer::~HttpTestServer() {
  server_.close();
}

void HttpTestServer::accept() {
  while (QTcpSocket* client = server_.nextPendingConnection()) {
    client->setParent(this);
    buffers_.insert(client, {});
    QObject::connect(client, &QTcpSocket::readyRead, this, [this, client] { readFrom(client); });
    QObject::connect(client, &QTcpSocket::disconnected, this, [this, client] {
      buffers_.remove(client);
      client->deleteLater();
    });
  }
}

void HttpTestServer::readFrom(QTcpSocket* client) {
  // A socket whose request was already taken has no buffer, so anything more it sends is ignored.
  if (!buffers_.contains(client)) return;
  QByteArray& buffer = buffers_[client];
  buffer += client->readAll();
  // The whole head is parsed again each time data arrives, until the blank line and the full body
  // are both present.
  const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
  if (headEnd < 0) return;
  ReceivedRequest request;
  const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.method = first.value(0);
  request.target = first.value(1);
  request.version = first.value(2);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    // Lines without a name before the colon are skipped; a repeated name keeps its last value.
    if (colon > 0)
      request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                             lines[i].mid(colon + 1).trimmed());
  }
  // A missing or unparsable length counts as 0. E.g. a head ending at offset 100 with length 10
  // needs 114 bytes buffered.
  const qsizetype length = request.headers.value("content-length", "0").toLongLong();
  if (buffer.size() - headEnd - 4 < length) return;
  request.body = buffer.mid(headEnd + 4, length);
  buffers_.remove(client);
  requests_.push_back(request);
  handle(request, client);
}

void HttpTestServer::respond(QTcpSocket* client, int status, const QByteArray& reason,
                             const QByteArray& body, const QByteArray& extraHeaders) {
  QByteArray reply =
      "HTTP/1.0 " + QByteArray::number(status) + ' ' + reason + "\r\n" +
      "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
      extraHeaders + "\r\n" + body;
  client->write(reply);
  client->disconnectFromHost();
}

void GlyphServer::handle(const ReceivedRequest& request, QTcpSocket* client) {
  // The path drops any query, so "/cgi-bin/getchar.cgi?x=1" still matches.
  const QByteArray path = QUrl(QString::fromLatin1(request.target)).path().toLatin1();
  switch (mode_) {
    case Mode::Hang:
      // Hang, Oversized and Error500 answer before holding is considered.
      held_.append(client);  // never answered
      return;
    case Mode::Oversized:
      // 2 << 20 is 2097152 bytes.
      respond(client, 200, "OK", QByteArray(2 << 20, 'A'));
      return;
    case Mode::Error500:
      respond(client, 500, "Internal Server Error", "broken");
      return;
    case Mode::Normal:
      break;
  }
  if (request.method == "GET" && path == "/cgi-bin/getchar.cgi" && !glyphs_.isEmpty()) {
    // The index clamps to the last glyph: with two glyphs, the third and later requests all get
    // the second.
    const QByteArray glyph = glyphs_.value(std::min<int>(next_, int(glyphs_.size()) - 1));
    ++next_;
    answer(client, 200, "OK", glyph);
  } else if (request.method == "POST" && path == "/cgi-bin/putchar.cgi") {
    // The body is kept even while its answer is being held.
    stored_.append(request.body);
    answer(client, 200, "OK", "OK");
  } else {
    answer(client, 404, "Not Found", "no such script");
  }
}

void GlyphServer::answer(QTcpSocket* client, int status, const QByteArray& reason,
                         const QByteArray& body) {
  if (holding_)
    answers_.push_back({client, status, reason, body});
  else
    respond(client, status, reason, body);
}

void GlyphServer::release() {
  holding_ = false;
  std::vector<HeldAnswer> answers;
  // The queue is emptied before sending, and holding_ is already off, so later requests are
  // answered at once.
  answers.swap(answers_);
  for (const HeldAnswer& a : answers)
    if (a.client) respond(a.client, a.status, a.reason, a.body);
}

void ProxyServer::handle(const ReceivedRequest& request, QTcpSocket* client) {
  // The header must equal "Basic " followed by the Base64 of "user:password".
  const QByteArray expected = "Basic " + (user_ + ':' + password_).toBase64();
  if (request.headers.value("proxy-authorization") != expected) {
    respond(client, 407, "Proxy Authentication Required", "who are you?",
            "Proxy-Authenticate: Basic realm=\"zelk\"\r\n");
    return;
  }
  const QUrl url(QString::fromLatin1(request.target));
  if (url.scheme() != QLatin1String("http") || url.host() != QLatin1String("127.0.0.1")) {
    respond(client, 403, "Forbidden", "only local targets");
    return;
  }
  // Counts requests that passed both checks, whether or not the upstream connection succeeds.
  ++forwarded_;
  QByteArray forward = request.method + ' ' + url.path(QUrl::FullyEncoded).toLatin1();
  if (url.hasQuery()) forward += '?' + url.query(QUrl::FullyEncoded).toLatin1();
  forward += " HTTP/1.0\r\n";
  for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
    if (!it.key().startsWith("proxy-")) forward += it.key() + ": " + it.value() + "\r\n";
  forward += "\r\n" + request.body;

  auto* upstream = new QTcpSocket(this);
  QPointer<QTcpSocket> back(client);
  QObject::connect(upstream, &QTcpSocket::connected, upstream,
                   [upstream, forward] { upstream->write(forward); });
  QObject::connect(upstream, &QTcpSocket::readyRead, upstream, [upstream, back] {
    // Upstream bytes are passed on as they arrive; on upstream close the rest is flushed and the
    // client closed.
    if (back) back->write(upstream->readAll());
  });
  QObject::connect(upstream, &QTcpSocket::disconnected, upstream, [upstream, back] {
    if (back) {
      back->write(upstream->readAll());
      back->disconnectFromHost();
    }
    upstream->deleteLater();
  });
  // Without a port in the target this connects to 80.
  upstream->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(url.port(80)));
}

QByteArray renderedGlyphText(char32_t code, int n, const QString& strokeNum, const QString& pinyin,
                             QImage* picture) {
  QImage cell(n, n, QImage::Format_Grayscale8);
  cell.fill(255);
  {
    QPainter p(&cell);
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC")});
    font.setPixelSize(n * 9 / 10);
    // Without antialiasing, pixels come out black or white, so the < 128 tests below split them
    // cleanly.
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, n, n), Qt::AlignCenter, QString::fromUcs4(&code, 1));
  }
  int left = n, right = -1, top = n, bottom = -1;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      if (qGray(cell.pixel(c, r)) < 128) {
        left = std::min(left, c);
        right = std::max(right, c);
        top = std::min(top, r);
        bottom = std::max(bottom, r);
      }
  // With no ink, the box becomes the single pixel at (0, 0), giving one row of one byte.
  if (right < 0) left = right = top = bottom = 0;
  const int w = right - left + 1, h = bottom - top + 1;
  if (picture) {
    *picture = QImage(n, n, QImage::Format_RGB32);
    picture->fill(Qt::white);
  }
  QByteArray text;
  text += "STARTCHAR U+" + QByteArray::number(uint(code), 16).toUpper() + "\n";
  text += "UNICODE " + QByteArray::number(uint(code), 16).toUpper() + "\n";
  text += "STROKENUM " + strokeNum.toLatin1() + "\n";
  // The pinyin is written in GBK bytes.
  text += "PINYIN " + CodePage::toGbk(pinyin) + "\n";
  text += "ENCODING " + QByteArray::number(uint(code)) + "\n";
  text += "SWIDTH 1000 0\n";
  text += "DWIDTH " + QByteArray::number(n) + " 0\n";
  // The last BBX value counts rows from the cell's bottom to the lowest inked row, e.g. n = 16,
  // bottom = 13 gives 2.
  text += "BBX " + QByteArray::number(w) + ' ' + QByteArray::number(h) + ' ' +
          QByteArray::number(left) + ' ' + QByteArray::number(n - 1 - bottom) + "\n";
  text += "BITMAP\n";
  for (int r = top; r <= bottom; ++r) {
    QByteArray row;
    // Each row is padded to whole bytes, leftmost pixel in the high bit; e.g. w = 10 fully inked
    // gives "FFC0".
    for (int byte = 0; byte < (w + 7) / 8; ++byte) {
      int value = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int c = left + byte * 8 + bit;
        if (c <= right && qGray(cell.pixel(c, r)) < 128) {
          value |= 0x80 >> bit;
          // The picture marks exactly the pixels set in the bitmap.
          if (picture) picture->setPixel(c, r, qRgb(0, 0, 255));
        }
      }
      row += QByteArray::number(value, 16).rightJustified(2, '0').toUpper();
    }
    text += row + "\n";
  }
  text += "ENDCHAR\n";
  return text;
}

}  // namespace zelk::stroke::test
