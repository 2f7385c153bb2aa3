#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <vector>

namespace zelk::stroke::test {

// One HTTP request as a server on 127.0.0.1 received it.
struct ReceivedRequest {
  QByteArray method;
  QByteArray target;                     // as sent: a path, or a whole address when sent to a proxy
  QByteArray version;                    // "HTTP/1.0"
  QMap<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;
};

// A small HTTP server for the tests, listening on 127.0.0.1 until destroyed.
// Each connection carries one request; the answer comes from handle().
class HttpTestServer : public QObject {
 public:
  HttpTestServer();
  ~HttpTestServer() override;
  quint16 port() const { return server_.serverPort(); }
  const std::vector<ReceivedRequest>& requests() const { return requests_; }

 protected:
  // Answers the request on `client`; the connection closes after the answer.
  virtual void handle(const ReceivedRequest& request, QTcpSocket* client) = 0;
  static void respond(QTcpSocket* client, int status, const QByteArray& reason,
                      const QByteArray& body, const QByteArray& extraHeaders = {});

 private:
  void accept();
  void readFrom(QTcpSocket* client);

  QTcpServer server_;
  QMap<QTcpSocket*, QByteArray> buffers_;
  std::vector<ReceivedRequest> requests_;
};

// The glyph collection server: "getchar.cgi" hands out glyph texts, "putchar.cgi"
// keeps every body posted to it.
class GlyphServer : public HttpTestServer {
 public:
  enum class Mode { Normal, Hang, Oversized, Error500 };
  void setMode(Mode mode) { mode_ = mode; }
  // While held, requests are taken in as usual (a body posted is kept, a glyph
  // handed out) but their answers wait for release(), as a slow server's do.
  void hold() { holding_ = true; }
  void release();
  int heldAnswers() const { return int(answers_.size()); }
  // The glyph texts handed out, in turn; the last one repeats.
  void setGlyphs(QList<QByteArray> glyphs) { glyphs_ = std::move(glyphs); }
  QString rootUrl() const { return QStringLiteral("http://127.0.0.1:%1/cgi-bin/").arg(port()); }
  const QList<QByteArray>& stored() const { return stored_; }

 protected:
  void handle(const ReceivedRequest& request, QTcpSocket* client) override;

 private:
  Mode mode_ = Mode::Normal;
  QList<QByteArray> glyphs_;
  int next_ = 0;
  QList<QByteArray> stored_;
  QList<QPointer<QTcpSocket>> held_;
  struct HeldAnswer {
    QPointer<QTcpSocket> client;
    int status;
    QByteArray reason;
    QByteArray body;
  };
  bool holding_ = false;
  std::vector<HeldAnswer> answers_;
  void answer(QTcpSocket* client, int status, const QByteArray& reason, const QByteArray& body);
};

// An HTTP proxy that wants a user and password (Basic) and forwards requests.
class ProxyServer : public HttpTestServer {
 public:
  ProxyServer(QByteArray user, QByteArray password)
      : user_(std::move(user)), password_(std::move(password)) {}
  int forwarded() const { return forwarded_; }

 protected:
  void handle(const ReceivedRequest& request, QTcpSocket* client) override;

 private:
  QByteArray user_, password_;
  int forwarded_ = 0;
};

// A glyph text for `code`, rendered from the system's CJK font into an n by n
// cell, with its stroke count and pinyin. `picture` receives the cell as
// white with pure blue strokes, as the tool should rebuild it.
QByteArray renderedGlyphText(char32_t code, int n, const QString& strokeNum, const QString& pinyin,
                             QImage* picture = nullptr);

}  // namespace zelk::stroke::test
