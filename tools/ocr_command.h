#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>

#include "text/text_recognizer.h"
#include "text/text_store.h"

namespace zelk::tools {

// `zelk-pdg ocr [--lang L] [--json] [-j N] [--store FILE] [--verbose]
// [-o OUT] BOOK|PAGE...`: the text of each page, books in their list order,
// through the text store (a page already read at its size and time is not
// read again). Plain output separates pages with form feeds; --json writes
// one array of {"page", "text", "words": [[x, y, w, h, confidence, "word"],
// ...]} with "note" for a page without text. -o writes the text to OUT, put
// in place only when whole. Notes and failures go to `err`.
int Ocr(const QStringList& args, QTextStream& out, QTextStream& err);

// The recognition choices `ocr` and `pdf --text` share.
struct TextRunOptions {
  RecognizeOptions recognize;
  int jobs = 1;
  QString storePath;
  bool verbose = false;
};

// The languages of the settings, as many threads as cores, the default store.
TextRunOptions DefaultTextRunOptions();

enum class OptionTaken { No, Yes, Bad };
// Takes `args[i]` when it is --lang L, -j N, --store FILE or --verbose (-v),
// moving `i` past its value; Bad with `problem` when the value is missing or
// wrong.
OptionTaken TakeTextOption(const QStringList& args, qsizetype& i, TextRunOptions& options,
                           QString* problem);

// Empty when the text engine loads and every language asked for is
// installed; else the line to show.
QString TextRunProblem(const TextRunOptions& options);

// The text store at `path`, or null (with a line on `err`) when it cannot be
// opened; a damaged one set aside is named on `err`.
std::unique_ptr<TextStore> OpenTextStore(const QString& path, QTextStream& err);

}  // namespace zelk::tools
