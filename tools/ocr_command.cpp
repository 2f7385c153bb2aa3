#include "tools/ocr_command.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "books/book.h"
#include "books/book_folder.h"
#include "books/zip_book.h"
#include "platform/errors.h"
#include "text/text_recognizer.h"
#include "text/text_store.h"
#include "tools/pdg_commands.h"

namespace zelk::tools {
namespace {

constexpr int kMaxJobs = 64;

const char kOcrUsage[] =
    "usage: zelk-pdg ocr [--lang L] [--json] [-j N] [--store FILE] [--verbose] BOOK|PAGE...\n";

int OcrUsage(QTextStream& err, const QString& problem) {
  err << "zelk-pdg: " << problem << "\n" << kOcrUsage;
  err.flush();
  return kExitUsage;
}

// One page to read: a page of a book, or a page file of its own.
struct OcrPage {
  QString shownName;           // the page name, or the path given
  std::shared_ptr<Book> book;  // null for a page file of its own
  ListedPage page;             // the page of the book
  QString path;                // the page file, when there is no book
  PageIdentity identity;       // stamp filled when it is read
};

struct OcrResult {
  PageText text;
  bool fromStore = false;
};

bool LooksLikeZip(const QString& path) {
  if (path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive)) return true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(4);
  return head == QByteArray("PK\x03\x04", 4) || head == QByteArray("PK\x05\x06", 4);
}

// The pages an argument names, in list order; false with a line on `err`
// when it names nothing readable.
bool AddPages(const QString& arg, std::vector<OcrPage>& pages, QTextStream& err) {
  const QFileInfo info(arg);
  if (!info.exists()) {
    err << "zelk-pdg: " << arg << ": no such book or page\n";
    return false;
  }
  const bool folder = info.isDir();
  if (folder || LooksLikeZip(arg)) {
    std::shared_ptr<Book> book;
    try {
      book = ListBook(arg, folder ? BookKind::Folder : BookKind::Zip);
    } catch (const Error& e) {
      err << "zelk-pdg: " << arg << ": " << e.message().simplified() << "\n";
      return false;
    }
    if (!book) {
      err << "zelk-pdg: " << arg << ": no such book folder or ZIP file\n";
      return false;
    }
    const QString location = QFileInfo(book->location()).absoluteFilePath();
    for (const ListedPage& page : book->pages())
      pages.push_back(
          {page.fileName, book, page, QString(), PageIdentity{location, page.fileName, {}}});
    return true;
  }
  pages.push_back(
      {arg, nullptr, {}, arg, PageIdentity{info.absolutePath(), info.fileName(), PageStamp{}}});
  return true;
}

// Reads one page's text: from the store when it holds the page as it is
// now, else by decoding and recognising it (and keeping what was read).
OcrResult ReadPageText(OcrPage& page, TextStore* store, const RecognizeOptions& options,
                       const QString& engine) {
  OcrResult result;
  const std::optional<PageStamp> stamp =
      page.book ? page.book->stamp(page.page) : LoosePageStamp(page.path);
  if (store && stamp) {
    page.identity.stamp = *stamp;
    if (auto kept = store->lookup(page.identity, engine, options.languages)) {
      result.text = std::move(*kept);
      result.fromStore = true;
      return result;
    }
  }
  const BookRead read = page.book ? page.book->readPage(page.page) : ReadLoosePage(page.path);
  if (read.status != BookRead::Status::Ok) {
    result.text.note = TextNote::DecodeFailed;
    result.text.detail = read.status == BookRead::Status::NotFound
                             ? QStringLiteral("not in the book")
                             : read.error.simplified();
    return result;
  }
  result.text = RecognizePageData(read.bytes, options);
  page.identity.stamp = read.stamp;
  if (store && result.text.keepable())
    store->save(page.identity, engine, options.languages, result.text);
  return result;
}

QJsonArray WordsJson(const PageText& text) {
  QJsonArray words;
  for (const TextWord& w : text.words) {
    words.append(QJsonArray{w.box.x(), w.box.y(), w.box.width(), w.box.height(),
                            qRound(w.confidence * 100.0) / 100.0, w.text});
  }
  return words;
}

}  // namespace

int Ocr(const QStringList& args, QTextStream& out, QTextStream& err) {
  RecognizeOptions options;
  options.languages = TextLanguagesSetting();
  bool json = false;
  bool verbose = false;
  int jobs = QThread::idealThreadCount();
  QString storePath = TextStore::DefaultPath();
  QStringList inputs;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QStringLiteral("--lang") || a == QStringLiteral("-j") ||
        a == QStringLiteral("--store")) {
      if (i + 1 >= args.size()) return OcrUsage(err, a + QStringLiteral(" needs a value"));
      const QString value = args[++i];
      if (a == QStringLiteral("--lang")) {
        options.languages = value;
      } else if (a == QStringLiteral("--store")) {
        storePath = value;
      } else {
        bool ok = false;
        jobs = value.toInt(&ok);
        if (!ok || jobs < 1 || jobs > kMaxJobs)
          return OcrUsage(err, QStringLiteral("-j takes a number from 1 to %1").arg(kMaxJobs));
      }
    } else if (a == QStringLiteral("--json")) {
      json = true;
    } else if (a == QStringLiteral("--verbose") || a == QStringLiteral("-v")) {
      verbose = true;
    } else if (a.startsWith(u'-') && a.size() > 1) {
      return OcrUsage(err, QStringLiteral("unknown option ") + a);
    } else {
      inputs << a;
    }
  }
  if (inputs.isEmpty()) return OcrUsage(err, QStringLiteral("ocr needs a book or a page"));
  const QStringList missing = MissingTextLanguages(options.languages);
  if (!missing.isEmpty()) {
    return OcrUsage(err, QStringLiteral("language not installed: %1 (installed: %2)")
                             .arg(missing.join(u'+'), InstalledTextLanguages().join(u' ')));
  }

  int status = kExitOk;
  std::vector<OcrPage> pages;
  for (const QString& input : inputs)
    if (!AddPages(input, pages, err)) status = kExitPageFailed;

  std::unique_ptr<TextStore> store = std::make_unique<TextStore>(storePath);
  if (!store->setAsidePath().isEmpty())
    err << "zelk-pdg: the damaged text store was moved to " << store->setAsidePath() << "\n";
  if (!store->isOpen()) {
    err << "zelk-pdg: text store " << storePath << ": " << store->errorText()
        << "; the text is not kept\n";
    store.reset();
  }
  err.flush();

  // Workers take pages in order; the results are written in order as they
  // come in.
  const QString engine = TextEngineName();
  std::vector<std::optional<OcrResult>> results(pages.size());
  std::mutex mutex;
  std::condition_variable ready;
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < pages.size(); i = next++) {
      OcrResult result = ReadPageText(pages[i], store.get(), options, engine);
      std::lock_guard lock(mutex);
      results[i] = std::move(result);
      ready.notify_all();
    }
  };
  std::vector<std::thread> workers;
  const size_t workerCount = std::min(pages.size(), static_cast<size_t>(jobs));
  for (size_t w = 0; w < workerCount; ++w) workers.emplace_back(work);

  int recognised = 0;
  int kept = 0;
  QJsonArray array;
  for (size_t i = 0; i < pages.size(); ++i) {
    OcrResult result;
    {
      std::unique_lock lock(mutex);
      ready.wait(lock, [&] { return results[i].has_value(); });
      result = std::move(*results[i]);
      results[i].reset();
    }
    (result.fromStore ? kept : recognised) += 1;
    const PageText& text = result.text;
    const QString note = TextNoteText(text.note, text.detail);
    if (!note.isEmpty()) {
      err << pages[i].shownName << ": " << note << "\n";
      err.flush();
      if (!text.keepable()) status = kExitPageFailed;
    }
    const QString plain = text.plainText();
    if (json) {
      QJsonObject page{{QStringLiteral("page"), pages[i].shownName},
                       {QStringLiteral("text"), plain},
                       {QStringLiteral("words"), WordsJson(text)}};
      if (!note.isEmpty()) page.insert(QStringLiteral("note"), note);
      array.append(page);
    } else {
      if (i > 0) out << '\f';
      out << plain;
      if (!plain.isEmpty()) out << '\n';
      out.flush();
    }
  }
  for (std::thread& worker : workers) worker.join();
  if (json) out << QJsonDocument(array).toJson(QJsonDocument::Indented);
  out.flush();
  if (verbose) {
    err << "zelk-pdg: ocr: " << pages.size() << " pages, " << recognised << " recognised, " << kept
        << " from the text store\n";
  }
  err.flush();
  return status;
}

}  // namespace zelk::tools
