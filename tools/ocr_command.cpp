/*
 * Runs the "ocr" command. It parses options, gathers pages from book folders, ZIP books and loose
 * page files, recognises their text on several threads, and writes plain text or JSON to standard
 * output or to an -o file. TextRunProblem checks the text engine and the languages before any page
 * is read. PageTextQueue receives the pages in list order together with the text store, if one
 * opened. Ocr takes its results by index, so the output follows the input order. The exit status
 * becomes kExitPageFailed when an argument, a page or the output file fails, and the remaining
 * pages are still processed.
 */
#include "tools/ocr_command.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <memory>
#include <optional>
#include <vector>

#include "books/book.h"
#include "books/book_folder.h"
#include "books/zip_book.h"
#include "platform/errors.h"
#include "platform/output_file.h"
#include "text/page_text_queue.h"
#include "text/text_recognizer.h"
#include "text/text_store.h"
#include "tools/output_guard.h"
#include "tools/pdg_commands.h"

namespace zelk::tools {
namespace {

// Upper bound for -j.
constexpr int kMaxJobs = 64;

const char kOcrUsage[] =
    "usage: zelk-pdg ocr [--lang L] [--json] [-j N] [--store FILE] [--verbose] [-o OUT] "
    "BOOK|PAGE...\n";

int OcrUsage(QTextStream& err, const QString& problem) {
  err << "zelk-pdg: " << problem << "\n" << kOcrUsage;
  err.flush();
  return kExitUsage;
}

// A ".zip" name is enough. Otherwise the first four bytes must be a ZIP local-file or
// empty-archive signature. A file that cannot be opened counts as not a ZIP, and is then added as
// a loose page.
bool LooksLikeZip(const QString& path) {
  if (path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive)) return true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(4);
  return head == QByteArray("PK\x03\x04", 4) || head == QByteArray("PK\x05\x06", 4);
}

// The pages an argument names, in list order, and the names they are shown
// by; false with a line on `err` when it names nothing readable.
bool AddPages(const QString& arg, std::vector<TextSourcePage>& pages, QStringList& shown,
              QTextStream& err) {
  const QFileInfo info(arg);
  if (!info.exists()) {
    err << "zelk-pdg: " << arg << ": no such book or page\n";
    return false;
  }
  // A folder or a ZIP adds every page its book lists, each shown by its page file name. Anything
  // else is added as one loose page, shown by the argument as typed.
  const bool folder = info.isDir();
  if (folder || LooksLikeZip(arg)) {
    std::shared_ptr<Book> book;
    try {
      book = ListBook(arg, folder ? BookKind::Folder : BookKind::Zip);
    } catch (const Error& e) {
      err << "zelk-pdg: " << arg << ": " << e.message().simplified() << "\n";
      return false;
    }
    // ListBook can fail either by throwing or by returning null. Both end with a line on err and
    // add no page.
    if (!book) {
      err << "zelk-pdg: " << arg << ": no such book folder or ZIP file\n";
      return false;
    }
    for (TextSourcePage& page : BookTextPages(book)) {
      shown << page.listed.fileName;
      pages.push_back(std::move(page));
    }
    return true;
  }
  pages.push_back(LooseTextPage(arg));
  shown << arg;
  return true;
}

QJsonArray WordsJson(const PageText& text) {
  QJsonArray words;
  // Each word becomes [x, y, width, height, confidence, text], with the confidence rounded to two
  // decimals: 0.8765 becomes 0.88.
  for (const TextWord& w : text.words) {
    words.append(QJsonArray{w.box.x(), w.box.y(), w.box.width(), w.box.height(),
                            qRound(w.confidence * 100.0) / 100.0, w.text});
  }
  return words;
}

}  // namespace

// Recognises --verbose, --lang, -j and --store at args[i]. For the value options it also consumes
// args[i+1] and leaves i on it, so the caller's ++i moves past. Any other argument returns No with
// i unchanged. A missing value, or an out-of-range -j, returns Bad with problem set.
OptionTaken TakeTextOption(const QStringList& args, qsizetype& i, TextRunOptions& options,
                           QString* problem) {
  const QString& a = args[i];
  if (a == QStringLiteral("--verbose") || a == QStringLiteral("-v")) {
    options.verbose = true;
    return OptionTaken::Yes;
  }
  if (a != QStringLiteral("--lang") && a != QStringLiteral("-j") &&
      a != QStringLiteral("--store")) {
    return OptionTaken::No;
  }
  if (i + 1 >= args.size()) {
    *problem = a + QStringLiteral(" needs a value");
    return OptionTaken::Bad;
  }
  const QString value = args[++i];
  if (a == QStringLiteral("--lang")) {
    options.recognize.languages = value;
  } else if (a == QStringLiteral("--store")) {
    options.storePath = value;
  } else {
    // -j accepts 1 to 64; "0", "65" and "four" are all refused.
    bool ok = false;
    options.jobs = value.toInt(&ok);
    if (!ok || options.jobs < 1 || options.jobs > kMaxJobs) {
      *problem = QStringLiteral("-j takes a number from 1 to %1").arg(kMaxJobs);
      return OptionTaken::Bad;
    }
  }
  return OptionTaken::Yes;
}

// Starting values that the command-line options then override: languages from the stored setting,
// one job per ideal thread, and the default store path.
TextRunOptions DefaultTextRunOptions() {
  TextRunOptions options;
  options.recognize.languages = TextLanguagesSetting();
  options.jobs = QThread::idealThreadCount();
  options.storePath = TextStore::DefaultPath();
  return options;
}

// Empty when the engine loads and every requested language is installed. Otherwise it names one
// problem, checking the engine before the languages; for example, "eng+xyz" without xyz gives
// "language not installed: xyz (installed: …)".
QString TextRunProblem(const TextRunOptions& options) {
  if (QString error; !TextEngineLoads(&error))
    return QStringLiteral("the text engine cannot be loaded: ") + error;
  const QStringList missing = MissingTextLanguages(options.recognize.languages);
  if (missing.isEmpty()) return {};
  return QStringLiteral("language not installed: %1 (installed: %2)")
      .arg(missing.join(u'+'), InstalledTextLanguages().join(u' '));
}

// A store that fails to open is reported and dropped, so null comes back and the run goes on
// without keeping text. A damaged store that was moved aside is reported even when a new one then
// opens.
std::unique_ptr<TextStore> OpenTextStore(const QString& path, QTextStream& err) {
  auto store = std::make_unique<TextStore>(path);
  if (!store->setAsidePath().isEmpty())
    err << "zelk-pdg: the damaged text store was moved to " << store->setAsidePath() << "\n";
  if (!store->isOpen()) {
    err << "zelk-pdg: text store " << path << ": " << store->errorText()
        << "; the text is not kept\n";
    store.reset();
  }
  err.flush();
  return store;
}

int Ocr(const QStringList& args, QTextStream& out, QTextStream& err) {
  TextRunOptions options = DefaultTextRunOptions();
  bool json = false;
  QString outPath;
  QStringList inputs;
  // Text options are tried first. Whatever they leave falls through to --json, -o, unknown options
  // or inputs; a lone "-" counts as an input.
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    QString problem;
    switch (TakeTextOption(args, i, options, &problem)) {
      case OptionTaken::Yes:
        continue;
      case OptionTaken::Bad:
        return OcrUsage(err, problem);
      case OptionTaken::No:
        break;
    }
    if (a == QStringLiteral("--json")) {
      json = true;
    } else if (a == QStringLiteral("-o")) {
      if (i + 1 >= args.size()) return OcrUsage(err, a + QStringLiteral(" needs a value"));
      outPath = args[++i];
    } else if (a.startsWith(u'-') && a.size() > 1) {
      return OcrUsage(err, QStringLiteral("unknown option ") + a);
    } else {
      inputs << a;
    }
  }
  // Both checks run before any page is read, so a missing engine or language ends the run with
  // usage exit and no output.
  if (inputs.isEmpty()) return OcrUsage(err, QStringLiteral("ocr needs a book or a page"));
  if (const QString problem = TextRunProblem(options); !problem.isEmpty())
    return OcrUsage(err, problem);

  int status = kExitOk;
  std::vector<TextSourcePage> pages;
  QStringList shown;
  // A bad argument marks the status, but the remaining arguments are still read, so one missing
  // page does not stop the others.
  for (const QString& input : inputs)
    if (!AddPages(input, pages, shown, err)) status = kExitPageFailed;

  // -o: the text goes to a file put in place when whole, never onto an input.
  std::unique_ptr<OutputFile> file;
  QTextStream fileStream;
  // fileStream gets its device below, and only when -o is given; without -o, sink is out.
  QTextStream& sink = outPath.isEmpty() ? out : fileStream;
  if (!outPath.isEmpty()) {
    OutputGuard guard;
    // The guard gets every argument and every page file of the books, so an -o path that names any
    // of them is refused before the output file is opened.
    for (const QString& input : inputs) guard.AddInput(input);
    for (const TextSourcePage& page : pages)
      if (page.book) guard.AddInput(page.book->pageFile(page.listed));
    if (const QString refusal = guard.Refusal(outPath); !refusal.isEmpty()) {
      err << "zelk-pdg: " << refusal << "\n";
      err.flush();
      return kExitPageFailed;
    }
    file = std::make_unique<OutputFile>(outPath);
    if (!file->open(QIODevice::WriteOnly)) {
      err << "zelk-pdg: " << outPath << ": " << file->errorString() << "\n";
      err.flush();
      return kExitPageFailed;
    }
    fileStream.setDevice(file.get());
  }

  std::unique_ptr<TextStore> store = OpenTextStore(options.storePath, err);
  // Threads take pages in order; the text is written in order as it comes in.
  PageTextQueue queue(std::move(pages), store.get(), options.recognize, options.jobs);
  QJsonArray array;
  // AddPages filled shown and pages together, so index i names the same page in both.
  for (size_t i = 0; i < queue.size(); ++i) {
    const QueuedText result = queue.take(i);
    const PageText& text = result.text;
    const QString name = shown.at(static_cast<qsizetype>(i));
    const QString note = TextNoteText(text.note, text.detail);
    if (!note.isEmpty()) {
      err << name << ": " << note << "\n";
      err.flush();
      // A note on its own does not fail the run; only a page whose text is not keepable sets
      // kExitPageFailed.
      if (!text.keepable()) status = kExitPageFailed;
    }
    const QString plain = text.plainText();
    if (json) {
      QJsonObject page{{QStringLiteral("page"), name},
                       {QStringLiteral("text"), plain},
                       {QStringLiteral("words"), WordsJson(text)}};
      if (!note.isEmpty()) page.insert(QStringLiteral("note"), note);
      array.append(page);
    } else {
      // Plain output puts a form feed before every page but the first and ends non-empty text with
      // a newline. Flushing after each page lets a reader follow the output as it comes.
      if (i > 0) sink << '\f';
      sink << plain;
      if (!plain.isEmpty()) sink << '\n';
      sink.flush();
    }
  }
  // JSON is written once, after all pages, as one indented array.
  if (json) sink << QJsonDocument(array).toJson(QJsonDocument::Indented);
  sink.flush();
  // commit puts the -o file in place. When it fails, the run fails even if every page succeeded.
  if (file && !file->commit()) {
    err << "zelk-pdg: " << outPath << ": " << file->errorString() << "\n";
    status = kExitPageFailed;
  }
  if (options.verbose) {
    err << "zelk-pdg: ocr: " << queue.size() << " pages, " << queue.recognised() << " recognised, "
        << queue.fromStore() << " from the text store\n";
  }
  err.flush();
  return status;
}

}  // namespace zelk::tools
