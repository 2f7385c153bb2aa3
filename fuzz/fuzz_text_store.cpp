// The text store and the text layer on what may come from outside: the
// input as the store's database file (damaged, foreign, or a real store with
// any rows in it), and as the words a page's text may hold (any boxes, any
// characters). Opening never crashes: the file is opened, or set aside and
// made anew, or refused with a reason. An open store keeps what is saved and
// finds it again; the words' layout (boxes on the shown page, words in a
// rectangle, reading order, the words of a match) holds for any words.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz_check.h"
#include "text/page_text.h"
#include "text/page_text_layout.h"
#include "text/text_store.h"

namespace {

using namespace zelk;

QTemporaryDir* folder = nullptr;

qint16 Int16(const uint8_t* p) {
  qint16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Words of 10 bytes each: x, y, width, height (16 bits each, negative ones
// too), then one UTF-16 unit of text (lone surrogates too); a zero unit
// starts a line.
PageText WordsOf(const uint8_t* data, size_t size) {
  PageText text;
  for (size_t at = 0; at + 10 <= size && text.words.size() < 200; at += 10) {
    TextWord word;
    word.box =
        QRect(Int16(data + at), Int16(data + at + 2), Int16(data + at + 4), Int16(data + at + 6));
    const char16_t unit = static_cast<char16_t>(data[at + 8] | (data[at + 9] << 8));
    word.text = unit == 0 ? QStringLiteral("x") : QString(QChar(unit));
    word.lineStart = unit == 0 || text.words.empty();
    word.confidence = static_cast<float>(data[at + 8] % 101);
    text.words.push_back(word);
  }
  return text;
}

bool SortedUnique(const std::vector<int>& v, size_t count) {
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] < 0 || static_cast<size_t>(v[i]) >= count) return false;
    if (i > 0 && v[i] <= v[i - 1]) return false;
  }
  return true;
}

void CheckLayout(const PageText& text, const uint8_t* data, size_t size) {
  const size_t count = text.words.size();
  std::vector<qsizetype> offsets;
  const QString plain = text.plainText(&offsets);
  CHECK(offsets.size() == count);
  for (size_t i = 0; i < count; ++i)
    CHECK(plain.mid(offsets[i], text.words[i].text.size()) == text.words[i].text);
  const QString search = text.searchText(&offsets);
  CHECK(offsets.size() == count);
  for (size_t i = 0; i < count; ++i) {
    // A word hyphenated at a line's end stands there without its hyphen,
    // the next word right after it.
    const QString& word = text.words[i].text;
    const bool joined = i + 1 < count && offsets[i + 1] == offsets[i] + word.size() - 1;
    const qsizetype kept = word.size() - (joined ? 1 : 0);
    CHECK(search.mid(offsets[i], kept) == word.left(kept));
  }

  // A query cut from the text find looks through is found, in the words it
  // covers.
  if (!search.isEmpty() && size >= 2) {
    const qsizetype from = data[0] % search.size();
    const QString query = search.mid(from, 1 + data[1] % 6);
    const std::vector<int> words = MatchWords(text, query);
    CHECK(SortedUnique(words, count));
    if (!query.trimmed().isEmpty()) CHECK(!words.empty());
  }

  // Every orientation maps a box into the view and back.
  const QSize page(std::max(1, static_cast<int>(size % 5000)), 1 + static_cast<int>(size % 777));
  for (int turns = 0; turns < 4; ++turns) {
    const PageOrientation o{turns, (size & 1) != 0};
    const QSizeF view = QSizeF(o.Apply(page)) * 0.5;
    const QTransform map = PageToViewTransform(page, o, view);
    const QRectF whole = map.mapRect(QRectF(QPointF(0, 0), QSizeF(page)));
    CHECK(std::abs(whole.width() - view.width()) < 1e-6 * (1 + view.width()));
    CHECK(std::abs(whole.height() - view.height()) < 1e-6 * (1 + view.height()));
    CHECK(whole.topLeft().manhattanLength() < 1e-6 * (1 + view.width() + view.height()));
  }

  // Words in a rectangle, and all of them in reading order.
  const QRectF rect =
      size >= 8 ? QRectF(Int16(data), Int16(data + 2), Int16(data + 4), Int16(data + 6)) : QRectF();
  CHECK(SortedUnique(WordsInRect(text, rect), count));
  std::vector<int> all(count);
  for (size_t i = 0; i < count; ++i) all[i] = static_cast<int>(i);
  const QString ordered = TextInReadingOrder(text, all);
  for (const TextWord& word : text.words) CHECK(ordered.contains(word.text));
}

void CheckStore(const QByteArray& bytes, const PageText& text) {
  QTemporaryDir dir(folder->filePath(QStringLiteral("run-XXXXXX")));
  CHECK(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("text.sqlite"));
  {
    QFile file(path);
    CHECK(file.open(QIODevice::WriteOnly));
    CHECK(file.write(bytes) == bytes.size());
  }
  TextStore store(path);
  if (!store.isOpen()) {
    CHECK(!store.errorText().isEmpty());
    return;
  }
  const PageIdentity page{QStringLiteral("/book"), QStringLiteral("000001.pdg"), {1234, 5678}};
  const QString engine = QStringLiteral("engine");
  const QString languages = QStringLiteral("chi_sim");
  // What the file held may be found or not, with any words; nothing breaks.
  for (const TextHit& hit : store.find(page.book, QStringLiteral("图书")))
    CHECK(hit.matches > 0 && !hit.page.isEmpty());
  store.pageCount(page.book);
  if (const std::optional<PageText> held = store.lookup(page, engine, languages))
    CheckLayout(*held, reinterpret_cast<const uint8_t*>(bytes.constData()),
                static_cast<size_t>(bytes.size()));
  if (!store.save(page, engine, languages, text)) return;
  const std::optional<PageText> back = store.lookup(page, engine, languages);
  // A store found damaged while reading is set aside: nothing comes back.
  if (!back) return;
  bool sameText = true;
  for (const TextWord& word : text.words) sameText = sameText && word.text.isValidUtf16();
  CHECK(back->words.size() == text.words.size());
  for (size_t i = 0; i < text.words.size(); ++i) {
    CHECK(back->words[i].box == text.words[i].box);
    CHECK(back->words[i].lineStart == text.words[i].lineStart);
    if (sameText) CHECK(back->words[i].text == text.words[i].text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/zelk-fuzz-text-XXXXXX"));
  return folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const PageText text = WordsOf(data, size);
  CheckLayout(text, data, size);
  CheckStore(bytes, text);
  return 0;
}
