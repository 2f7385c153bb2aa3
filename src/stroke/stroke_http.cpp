/*
 * Runs one request through the client module's perform call, or returns a failed reply carrying
 * the loader's reason when the module is unavailable.
 */
#include "stroke/stroke_http.h"

#include <QCoreApplication>

#include "platform/own_module.h"

namespace zelk::stroke {

HttpReply performRequest(const HttpRequest& request) {
  // The client's module, loaded at the first request.
  const OwnModuleCalls client = LoadOwnModuleCalls(QString::fromLatin1(kHttpClientModuleFile),
                                                   kHttpClientEntry, kHttpClientCallsVersion);
  if (client.calls) return static_cast<const HttpClientCalls*>(client.calls)->perform(request);
  // ok stays false and status stays 0.
  HttpReply reply;
  reply.error = QCoreApplication::translate("Strokes", "无法加载网络模块：%1").arg(client.error);
  return reply;
}

}  // namespace zelk::stroke
