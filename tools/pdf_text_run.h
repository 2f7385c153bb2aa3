#pragma once

#include <QStringList>
#include <QTextStream>
#include <memory>
#include <optional>

#include "export/pdf_export.h"
#include "text/page_text_queue.h"
#include "tools/ocr_command.h"

namespace zelk::tools {

// `zelk-pdg pdf --text`: the book's text read through the text store (pages
// it lacks are recognised on threads of their own while the export lays out
// the pages), laid invisibly over each page of the PDF.
class PdfTextRun {
 public:
  // Checks the options and starts reading the book's text; the export then
  // takes each page's text through `options.pageText`. False, with the
  // usage line on `err`, when the options are wrong or a language is missing.
  bool start(const std::shared_ptr<Book>& book, PdfExportOptions& options, QTextStream& err);
  // Names the pages whose text could not be read (and, with --verbose, how
  // many pages were recognised and how many came from the store); false when
  // a page's text could not be read.
  bool finish(QTextStream& err);

 private:
  friend int TakePdfTextOption(const QStringList&, qsizetype&, std::optional<PdfTextRun>&,
                               QTextStream&);

  bool asked_ = false;   // --text was given
  QString firstOption_;  // the first text option, to name when --text is missing
  TextRunOptions options_ = DefaultTextRunOptions();
  std::unique_ptr<TextStore> store_;
  std::unique_ptr<PageTextQueue> queue_;
  QStringList failed_;
};

// Takes `args[i]` when it is --text or one of its options (--lang L, -j N,
// --store FILE, --verbose), making `text` when there is none yet: kExitOk
// when taken, kExitUsage (with the usage line on `err`) when its value is
// wrong, -1 when it is no text option.
int TakePdfTextOption(const QStringList& args, qsizetype& i, std::optional<PdfTextRun>& text,
                      QTextStream& err);

}  // namespace zelk::tools
