// The HTTP client's module: the only code that calls libcurl, loaded by the
// programs at their first request (stroke_http.cpp).

#include "stroke/stroke_http.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <mutex>

namespace zelk::stroke {
namespace {

// Holds the state shared with both curl callbacks through their user pointers: the body being
// filled, the byte limit, a flag set when the limit stops the transfer, and the request's optional
// cancel flag.
struct Transfer {
  QByteArray* body;
  qint64 limit;
  bool tooLarge = false;
  std::atomic_bool* abort;
};

// This is curl's write callback. It appends each chunk unless the body would grow past `limit`.
// For example, with a limit of 1000, a body of 900 and a 200-byte chunk, it stores nothing and
// marks tooLarge.
size_t receive(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (static_cast<qint64>(t->body->size()) + static_cast<qint64>(bytes) > t->limit) {
    t->tooLarge = true;
    return 0;  // makes curl end the transfer with a write error
  }
  t->body->append(data, static_cast<qsizetype>(bytes));
  return bytes;
}

// A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK. A request without an abort
// flag is never cancelled here.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->abort && t->abort->load() ? 1 : 0;
}

// curl_global_init must run before any handle is made. call_once runs it exactly once, even when
// several threads make their first request at the same moment.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpReply Perform(const HttpRequest& request) {
  initCurlOnce();
  HttpReply reply;
  CURL* curl = curl_easy_init();
  if (!curl) {
    reply.error = QCoreApplication::translate("Strokes", "cannot start the HTTP client");
    return reply;
  }
  // `transfer` lives in this frame and points into `reply`, so both outlive curl_easy_perform,
  // which is the only place the callbacks run.
  Transfer transfer{&reply.body, request.maxReplyBytes, false, request.abort.get()};
  // These byte arrays are kept in locals so that the char pointers handed to curl below stay valid
  // until the transfer has finished.
  const QByteArray url = request.url.toUtf8();
  const QByteArray proxyHost = request.proxy.host.toUtf8();
  const QByteArray proxyUser = request.proxy.user.toUtf8();
  const QByteArray proxyPassword = request.proxy.password.toUtf8();
  // The buffer is zero-filled, so an empty first byte after a failure means curl wrote no message;
  // curl_easy_strerror is used in that case.
  char errorBuffer[CURL_ERROR_SIZE] = {};

  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, (QByteArray("Accept: ") + kAcceptList).constData());
  if (request.post)
    headers =
        curl_slist_append(headers, (QByteArray("Content-Type: ") + kPostContentType).constData());

  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Every request is made as HTTP/1.0.
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // Only web addresses, also after a redirection.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // The timeout bounds the whole transfer, redirects included, not just the connection.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
  // The size limit lets curl refuse a reply whose announced size is too big. Replies of
  // unannounced size are caught by `receive` instead.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxReplyBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // Progress callbacks only run when NOPROGRESS is 0, so without this line the abort flag would
  // never be read.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  // An empty proxy means a direct connection, whatever the environment says.
  curl_easy_setopt(curl, CURLOPT_PROXY, proxyHost.constData());
  if (!proxyHost.isEmpty()) {
    curl_easy_setopt(curl, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(request.proxy.port));
    if (!proxyUser.isEmpty()) {
      curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
      curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
      curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    }
  }
  if (request.post) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The explicit size means the body may hold zero bytes. request.body must stay unchanged until
    // curl_easy_perform returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }

  const CURLcode result = curl_easy_perform(curl);
  // The status is read even on failure; it stays 0 when no response arrived.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  if (result != CURLE_OK) {
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
      reply.error = QCoreApplication::translate("Strokes", "reply larger than %1 bytes")
                        .arg(request.maxReplyBytes);
    else if (result == CURLE_ABORTED_BY_CALLBACK)
      reply.error = QCoreApplication::translate("Strokes", "request cancelled");
    else
      reply.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
  } else if (reply.status < 200 || reply.status >= 400) {
    reply.error = QCoreApplication::translate("Strokes", "HTTP status %1").arg(reply.status);
  } else {
    reply.ok = true;
  }
  // Any failure empties the body, so a caller never sees a partial or error-page reply alongside
  // `error`.
  if (!reply.ok) reply.body.clear();
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

// This is the table handed out by zelk_http_client_calls: the version constant followed by
// Perform.
const HttpClientCalls kCalls = {kHttpClientCallsVersion, Perform};

}  // namespace

}  // namespace zelk::stroke

// C linkage and default visibility keep this name unmangled and exported, so it can be looked up
// in the loaded module. The returned table is static.
extern "C" __attribute__((visibility("default"))) const zelk::stroke::HttpClientCalls*
zelk_http_client_calls() {
  return &zelk::stroke::kCalls;
}
