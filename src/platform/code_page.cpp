#include "platform/code_page.h"

#include <iconv.h>

#include <QList>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace zelk {
namespace {

// One conversion with iconv, replacing what cannot be converted instead of stopping.
QByteArray convert(const char* to, const char* from, const QByteArray& in, const QByteArray& bad,
                   int badInputStep) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  QByteArray out;
  std::vector<char> buf(4096);
  char* inPtr = const_cast<char*>(in.constData());
  size_t inLeft = static_cast<size_t>(in.size());
  while (inLeft > 0) {
    char* outPtr = buf.data();
    size_t outLeft = buf.size();
    size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buf.data(), static_cast<qsizetype>(buf.size() - outLeft));
    if (rc != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: replace one unit of input and go on.
    out.append(bad);
    size_t step = std::min(inLeft, static_cast<size_t>(badInputStep));
    inPtr += step;
    inLeft -= step;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

}  // namespace

QString CodePage::fromGbk(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  const QByteArray utf8 = convert("UTF-8", "GBK", bytes, QByteArray("\xEF\xBF\xBD"), 1);
  return QString::fromUtf8(utf8);
}

QByteArray CodePage::toGbk(const QString& text) {
  if (text.isEmpty()) return {};
  // UTF-32 input makes "skip one character" a fixed step of four bytes.
  QByteArray utf32;
  for (char32_t c : text.toUcs4()) {
    const char b[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                       static_cast<char>((c >> 16) & 0xFF), static_cast<char>((c >> 24) & 0xFF)};
    utf32.append(b, 4);
  }
  return convert("GBK", "UTF-32LE", utf32, QByteArray("?"), 4);
}

}  // namespace zelk
