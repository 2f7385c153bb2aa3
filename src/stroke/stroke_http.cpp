#include "stroke/stroke_http.h"

#include <QCoreApplication>

#include "platform/own_module.h"

namespace zelk::stroke {
namespace {

// The client's module, loaded at the first request from any thread; one that
// cannot be loaded is not tried again.
struct LoadedClient {
  const HttpClientCalls* calls = nullptr;
  QString error;
};

const LoadedClient& Client() {
  static const LoadedClient client = [] {
    const OwnModuleCalls loaded = LoadOwnModuleCalls(QString::fromLatin1(kHttpClientModuleFile),
                                                     kHttpClientEntry, kHttpClientCallsVersion);
    return LoadedClient{static_cast<const HttpClientCalls*>(loaded.calls), loaded.error};
  }();
  return client;
}

}  // namespace

HttpReply performRequest(const HttpRequest& request) {
  const LoadedClient& client = Client();
  if (client.calls) return client.calls->perform(request);
  HttpReply reply;
  reply.error = QCoreApplication::translate("Strokes", "无法加载网络模块：%1").arg(client.error);
  return reply;
}

}  // namespace zelk::stroke
