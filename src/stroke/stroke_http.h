#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>

namespace zelk::stroke {

inline constexpr const char* kUserAgent = "Mozilla/3.0 (compatible)";
inline constexpr const char* kAcceptList =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
inline constexpr const char* kPostContentType = "application/x-www-form-urlencoded";
// The reply is outside input: anything larger is refused.
inline constexpr qint64 kMaxReplyBytes = 1 << 20;
inline constexpr int kDefaultRequestTimeoutMs = 30000;

struct ProxySettings {
  QString host;  // empty: a direct connection
  int port = 80;
  QString user;
  QString password;
};

struct HttpRequest {
  QString url;
  bool post = false;
  QByteArray body;  // sent unchanged when posting
  ProxySettings proxy;
  int timeoutMs = kDefaultRequestTimeoutMs;
  qint64 maxReplyBytes = kMaxReplyBytes;
  // Set from any thread to end the request early.
  std::shared_ptr<std::atomic_bool> abort;
};

struct HttpReply {
  bool ok = false;  // completed with a status below 400
  long status = 0;  // the last HTTP status, 0 when none arrived
  QByteArray body;
  QString error;  // what went wrong, for the log of a failure
};

// A blocking HTTP/1.0 GET or POST through libcurl. Safe to run on a worker
// thread; touches no Qt object but its arguments. The client is a module of
// ours (http-client.so) loaded at the first request; when it cannot be, every
// request fails with that reason in `error`.
HttpReply performRequest(const HttpRequest& request);

// The one door to the HTTP client's module (http_client_module.cpp), which
// alone links libcurl. Both sides are built together; the version is checked
// all the same.
inline constexpr int kHttpClientCallsVersion = 1;
inline constexpr const char* kHttpClientModuleFile = "http-client.so";
inline constexpr const char* kHttpClientEntry = "zelk_http_client_calls";

struct HttpClientCalls {
  int version;
  HttpReply (*perform)(const HttpRequest& request);
};

}  // namespace zelk::stroke

// The module's one exported symbol (kHttpClientEntry).
extern "C" const zelk::stroke::HttpClientCalls* zelk_http_client_calls();
