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
// thread; touches no Qt object but its arguments.
HttpReply performRequest(const HttpRequest& request);

}  // namespace zelk::stroke
