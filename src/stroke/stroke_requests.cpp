/*
 * Starts each request as a QtConcurrent task watched by a QFutureWatcher and records the watcher
 * with the request's abort flag in running_. When the task finishes, the record is dropped and the
 * caller's callback runs on this object's thread. The free functions build the fetch and post
 * requests from a server root and the proxy settings.
 */
#include "stroke/stroke_requests.h"

#include <QFutureWatcher>
#include <QtConcurrent>

namespace zelk::stroke {

StrokeRequests::StrokeRequests(QObject* parent) : QObject(parent) {}

StrokeRequests::~StrokeRequests() {
  // The workers hold no reference to this object, but they should not
  // outlive it, and no reply may arrive once it is gone.
  for (Running& r : running_) {
    // Every flag is set before any wait, so all workers can stop at once; disconnecting keeps
    // their finished signals from reaching a destroyed object.
    r.abort->store(true);
    r.watcher->disconnect(this);
  }
  for (Running& r : running_) r.watcher->waitForFinished();
}

void StrokeRequests::start(HttpRequest request, std::function<void(const HttpReply&)> done) {
  // Older requests are only flagged. Their watchers stay connected, so their callbacks still run
  // with whatever reply the aborted request returns.
  for (Running& r : running_) r.abort->store(true);
  request.timeoutMs = timeoutMs_;
  auto abort = std::make_shared<std::atomic_bool>(false);
  request.abort = abort;
  auto* watcher = new QFutureWatcher<HttpReply>(this);
  running_.push_back({watcher, abort});
  connect(watcher, &QFutureWatcher<HttpReply>::finished, this, [this, watcher, done] {
    // The record is removed before the callback, so done already sees running() without this
    // request.
    std::erase_if(running_, [watcher](const Running& r) { return r.watcher == watcher; });
    const HttpReply reply = watcher->result();
    // deleteLater is used because the watcher is still emitting the signal being handled.
    watcher->deleteLater();
    done(reply);
  });
  watcher->setFuture(QtConcurrent::run(performRequest, request));
}

ProxySettings proxyFor(RegsConfigure& settings) {
  ProxySettings proxy;
  if (settings.UseProxy == 0) return proxy;
  proxy.host = settings.Proxy;
  proxy.port = settings.ProxyPort;
  proxy.user = settings.ProxyUserName;
  proxy.password = settings.proxyPassword();
  return proxy;
}

HttpRequest fetchRequest(const QString& root, const ProxySettings& proxy, const QString& token) {
  HttpRequest request;
  request.proxy = proxy;
  request.url = root + QStringLiteral("getchar.cgi?") + token;
  return request;
}

HttpRequest sendRequest(const QString& root, const ProxySettings& proxy, QByteArray body) {
  HttpRequest request;
  request.proxy = proxy;
  request.post = true;
  request.body = std::move(body);
  request.url = root + QStringLiteral("putchar.cgi");
  return request;
}

}  // namespace zelk::stroke
