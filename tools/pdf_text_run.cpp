/*
 * Collects the pdf command's text options into a PdfTextRun and wires it into the export. start
 * opens the text store and a PageTextQueue and installs the pageText callback that the export
 * calls for each page. finish reports the pages left without text. start must come after every
 * option is taken and before the export, and finish must come after it.
 */
#include "tools/pdf_text_run.h"

#include "books/book.h"
#include "tools/pdg_commands.h"

namespace zelk::tools {

int TakePdfTextOption(const QStringList& args, qsizetype& i, std::optional<PdfTextRun>& text,
                      QTextStream& err) {
  const QString& a = args[i];
  const bool isText = a == QStringLiteral("--text");
  // Until --text or a text option is first seen, values go into a scratch run. That run is kept
  // only when something is taken, so `text` stays empty for arguments that are not text options.
  PdfTextRun probe;
  PdfTextRun& run = text ? *text : probe;
  QString problem;
  OptionTaken taken = isText ? OptionTaken::Yes : TakeTextOption(args, i, run.options_, &problem);
  if (taken == OptionTaken::No) return -1;
  if (taken == OptionTaken::Bad) return UsageError(err, problem);
  if (!text) text = std::move(probe);
  if (isText) text->asked_ = true;
  // The name is kept for start, which refuses text options given without --text.
  if (text->firstOption_.isEmpty() && !isText) text->firstOption_ = a;
  return kExitOk;
}

bool PdfTextRun::start(const std::shared_ptr<Book>& book, PdfExportOptions& options,
                       QTextStream& err) {
  if (!asked_) {
    UsageError(err, firstOption_ + QStringLiteral(" goes with --text"));
    return false;
  }
  if (const QString problem = TextRunProblem(options_); !problem.isEmpty()) {
    UsageError(err, problem);
    return false;
  }
  store_ = OpenTextStore(options_.storePath, err);
  queue_ = std::make_unique<PageTextQueue>(BookTextPages(book), store_.get(), options_.recognize,
                                           options_.jobs);
  // The callback holds `this`, so the run must outlive the export. A page whose text is not
  // keepable is still handed back and is also named in failed_.
  options.pageText = [this, book](int index) -> std::optional<PageText> {
    QueuedText read = queue_->take(static_cast<size_t>(index));
    if (!read.text.keepable()) {
      failed_ << book->page(index).fileName + QStringLiteral(": no text: ") +
                     TextNoteText(read.text.note, read.text.detail);
    }
    return std::move(read.text);
  };
  return true;
}

bool PdfTextRun::finish(QTextStream& err) {
  for (const QString& page : failed_) err << page << "\n";
  // queue_ is null when start was never reached, and then no counts are printed.
  if (options_.verbose && queue_) {
    err << "zelk-pdg: pdf: " << queue_->size() << " pages, " << queue_->recognised()
        << " recognised, " << queue_->fromStore() << " from the text store\n";
  }
  err.flush();
  return failed_.isEmpty();
}

}  // namespace zelk::tools
