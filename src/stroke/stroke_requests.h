#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "platform/configure_settings.h"
#include "stroke/stroke_http.h"

template <typename T>
class QFutureWatcher;

namespace zelk::stroke {

// Runs the stroke tool's requests on worker threads and hands each reply back
// on this object's thread. One request at a time: starting one ends any older
// one still running. Destroying the object cancels and waits for the workers.
class StrokeRequests : public QObject {
  Q_OBJECT
 public:
  explicit StrokeRequests(QObject* parent = nullptr);
  ~StrokeRequests() override;

  // How long a request may take before it counts as failed.
  void setTimeout(int ms) { timeoutMs_ = ms; }
  bool running() const { return !running_.empty(); }
  void start(HttpRequest request, std::function<void(const HttpReply&)> done);

 private:
  struct Running {
    QFutureWatcher<HttpReply>* watcher;
    std::shared_ptr<std::atomic_bool> abort;
  };
  std::vector<Running> running_;
  int timeoutMs_ = kDefaultRequestTimeoutMs;
};

// The proxy the settings name when they ask for one; otherwise a direct connection.
ProxySettings proxyFor(RegsConfigure& settings);
// The request for the next glyph; `token` keeps caches from answering it.
HttpRequest fetchRequest(const QString& root, const ProxySettings& proxy, const QString& token);
// The request that posts a finished analysis.
HttpRequest sendRequest(const QString& root, const ProxySettings& proxy, QByteArray body);

}  // namespace zelk::stroke
