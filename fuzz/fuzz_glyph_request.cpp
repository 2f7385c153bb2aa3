// Requests to the glyph server as a client sends them: the reader, fed the
// bytes whole and in pieces as reads may deliver them, and the answer to
// every complete request.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "fuzz_check.h"
#include "glyph_http_server.h"
#include "glyph_queue.h"

namespace {

using namespace zelk::glyphserver;
using State = HttpRequest::State;

QTemporaryDir* store = nullptr;
GlyphQueue* queue = nullptr;
GlyphHttpServer* server = nullptr;

bool sameRequest(const HttpRequest& a, const HttpRequest& b) {
  return a.state == b.state && a.requestLine == b.requestLine && a.method == b.method &&
         a.target == b.target && a.body == b.body && a.refusal.status == b.refusal.status;
}

// Where the reads end: up to three cut points taken from the input's own
// bytes, so a finding replays the same way.
std::vector<qsizetype> cuts(const QByteArray& bytes) {
  std::vector<qsizetype> at;
  if (bytes.isEmpty()) return at;
  uint32_t h = 2166136261u;
  for (char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  for (int i = 0; i < 3; ++i) {
    at.push_back(static_cast<qsizetype>(h % static_cast<uint32_t>(bytes.size())));
    h = h * 1103515245u + 12345u;
  }
  std::sort(at.begin(), at.end());
  return at;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  store = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/zelk-fuzz-glyph-XXXXXX"));
  queue = new GlyphQueue;
  for (char32_t code : {U'\u6C38', U'\u5B57'}) {
    FontGlyph glyph{16, 8, 2, 4, 6, {"FF", "81"}};
    queue->add({code, QStringLiteral("fuzz"),
                glyphText(code, glyph, QStringLiteral("5"), QStringLiteral("yong3")), false});
  }
  server = new GlyphHttpServer(queue, QDir(store->path()));
  return store->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const HttpRequest whole = readRequest(bytes);

  // The server asks after every read; the first answer that is not
  // Incomplete is the one it acts on, and it must not depend on the reads.
  std::optional<HttpRequest> inPieces;
  for (qsizetype cut : cuts(bytes)) {
    const HttpRequest part = readRequest(bytes.left(cut));
    if (part.state != State::Incomplete) {
      inPieces = part;
      break;
    }
  }
  if (inPieces) CHECK(sameRequest(*inPieces, whole));

  switch (whole.state) {
    case State::Incomplete:
      CHECK(bytes.size() <= kMaxHeadBytes + 4 + kMaxBodyBytes);
      return 0;
    case State::Refused: {
      const int s = whole.refusal.status;
      CHECK(s == 400 || s == 413 || s == 431 || s == 501);
      CHECK(!whole.refusal.body.isEmpty());
      return 0;
    }
    case State::Complete:
      break;
  }
  const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
  CHECK(headEnd >= 0 && headEnd <= kMaxHeadBytes);
  CHECK(bytes.mid(headEnd + 4).startsWith(whole.body));
  CHECK(whole.body.size() <= kMaxBodyBytes);

  const HttpReply reply = server->answer(whole);
  const int s = reply.status;
  CHECK(s == 200 || s == 400 || s == 404 || s == 405 || s == 500 || s == 503);
  CHECK(!reply.reason.isEmpty() && !reply.reason.contains('\r') && !reply.reason.contains('\n'));
  CHECK(reply.extraHeaders.isEmpty() || reply.extraHeaders.endsWith("\r\n"));
  const QStringList kept = QDir(store->path()).entryList(QDir::Files);
  if (s == 200 && whole.method == "POST") {
    // A submission is kept as it came, in a file of its own.
    CHECK(kept.size() == 1);
    QFile file(QDir(store->path()).filePath(kept.first()));
    CHECK(file.open(QIODevice::ReadOnly) && file.readAll() == whole.body);
    file.remove();
  } else {
    CHECK(kept.isEmpty());
    if (s == 200) {
      bool served = false;
      for (const ServedGlyph& g : queue->glyphs()) served = served || reply.body == g.text;
      CHECK(served);
    }
  }
  if (const std::optional<char32_t> code = submittedCode(whole.body)) {
    CHECK(*code <= 0xFFFFFF);
    CHECK(whole.body.startsWith("LNFCSI=%UNICODE:"));
  }
  return 0;
}
