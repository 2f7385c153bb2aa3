// Find in a recognised book of 1,000 pages: the text store filled with the
// words recognition would have left (no engine runs), then the time of a
// two-character and a four-character query (the median of repeated runs)
// through the store and through the find session, and the store's size per
// page.
//
// usage: find_bench [PAGES] [RUNS] [CHARACTERS_PER_PAGE]
//   defaults 1000 pages, 21 runs, 900 characters a page (a dense page of a
//   scanned Chinese book: 30 lines of 30).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "books/book.h"
#include "text/find_session.h"
#include "text/text_recognizer.h"
#include "text/text_store.h"

namespace {

using namespace zelk;

// Common characters the pages are made of; the phrases looked for are put
// in on some pages.
const QString kCharacters = QStringLiteral(
    "的一是不了在人有我他这个们中来上大为和国地到以说时要就出会可也你对生能而子那得于着下自之年过"
    "发后作里用道行所然家种事成方多经么去法学如都同现当没动面起看定天分还进好小部其些主样理心她本前"
    "开但因只从想实日军者意无力它与长把机十民第公此已工使情明性知全三又关点正业外将两高间由问很最重"
    "并物手应战向头文体政美相见被利什二等产或新己制身果加西斯月话合回特代内信表化老给世位次度门任常"
    "先海通教儿原东声提立及比员解水名真论处走义各入几口认条平系气题活尔更别打女变四神总何电数安少报"
    "才结反受目太量再感建务做接必场件计管期市直德资命山金指克许统区保至队形社便空决治展马科司五基眼"
    "书非则听白却界达光放强即像难且权思王象完设式色路记南品住告类求据程北边死张该交规万取拉格望觉术"
    "领共确传师观清今切院让识候带导争运笑飞风步改收根干造言联持组每济车亲极林服快办议往元英士证近"
    "失");
const QString kShortQuery = QStringLiteral("书院");
const QString kLongQuery = QStringLiteral("人民共和");

// A page of `count` characters in lines of 30, each a word with its box as
// the engine gives Chinese text; every 10th page holds both queries.
PageText MakePage(int page, int count, quint32& seed) {
  PageText text;
  const int perLine = 30;
  QString characters;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1664525u + 1013904223u;
    characters += kCharacters[static_cast<qsizetype>((seed >> 8) % kCharacters.size())];
  }
  if (page % 10 == 0) {
    characters.replace(100, 7, QStringLiteral("中华人民共和国"));
    characters.replace(400, 2, kShortQuery);
  }
  for (int i = 0; i < characters.size(); ++i) {
    TextWord word;
    word.text = characters.mid(i, 1);
    word.box = QRect(200 + (i % perLine) * 70, 300 + (i / perLine) * 100, 62, 64);
    word.confidence = 91.5f;
    word.lineStart = i % perLine == 0;
    word.paragraphStart = i % (perLine * 8) == 0;
    text.words.push_back(word);
  }
  return text;
}

template <class Run>
double MedianMs(int runs, Run run) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer clock;
    clock.start();
    run();
    times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
  const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 21;
  const int perPage = argc > 3 ? std::max(500, atoi(argv[3])) : 900;

  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  const QString path = dir.filePath(QStringLiteral("text.sqlite"));
  const QString location = dir.filePath(QStringLiteral("book"));
  const QString engine = TextEngineName();
  const RecognizeOptions options;
  std::vector<ListedPage> listed;
  {
    TextStore store(path);
    if (!store.isOpen()) {
      std::fprintf(stderr, "cannot open the store: %s\n", qPrintable(store.errorText()));
      return 1;
    }
    quint32 seed = 12345;
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= pages; ++i) {
      const QString name = QStringLiteral("%1.pdg").arg(i, 6, 10, QLatin1Char('0'));
      listed.push_back({name});
      const PageIdentity identity{location, name, PageStamp{100000 + i, 1700000000000 + i}};
      if (!store.save(identity, engine, options.languages, MakePage(i, perPage, seed))) {
        std::fprintf(stderr, "cannot save page %d: %s\n", i, qPrintable(store.errorText()));
        return 1;
      }
    }
    std::printf("stored %d pages of %d characters in %.0f ms (%.1f ms a page)\n", pages, perPage,
                static_cast<double>(clock.elapsed()), static_cast<double>(clock.elapsed()) / pages);
  }
  // Closed: the log is folded into the database file.
  const qint64 bytes = QFileInfo(path).size();
  std::printf("store size: %lld bytes, %.1f KB a page (%.1f bytes a character)\n",
              static_cast<long long>(bytes), static_cast<double>(bytes) / 1024.0 / pages,
              static_cast<double>(bytes) / pages / perPage);

  TextStore store(path);
  FindSession session(&store, options, 1);
  session.setBook(MakeListedBook(BookKind::Folder, location, TBookInfo(), listed), listed);
  for (const QString& query : {kShortQuery, kLongQuery}) {
    size_t storeHits = 0;
    size_t sessionHits = 0;
    const double inStore = MedianMs(runs, [&] { storeHits = store.find(location, query).size(); });
    const double inSession = MedianMs(runs, [&] { sessionHits = session.find(query).size(); });
    std::printf(
        "find %lld characters \"%s\": store %.2f ms, find session %.2f ms (median of %d; %zu "
        "and %zu pages hit; target <= 50 ms)\n",
        static_cast<long long>(query.size()), qPrintable(query), inStore, inSession, runs,
        storeHits, sessionHits);
  }
  return 0;
}
