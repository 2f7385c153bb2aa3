#pragma once

#include <QStringList>
#include <QTextStream>

namespace zelk::tools {

// `zelk-pdg ocr [--lang L] [--json] [-j N] [--store FILE] [--verbose]
// BOOK|PAGE...`: the text of each page, books in their list order, through
// the text store (a page already read at its size and time is not read
// again). Plain output separates pages with form feeds; --json writes one
// array of {"page", "text", "words": [[x, y, w, h, confidence, "word"], ...]}
// with "note" for a page without text. Notes and failures go to `err`.
int Ocr(const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace zelk::tools
