#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "books/book.h"
#include "pages/page_limits.h"
#include "text/page_text.h"

namespace zelk {

// Scanned book pages are mostly scanned at 300 dpi, and a PDG record carries
// no resolution of its own; so a page of W × H pixels becomes a PDF page of
// W × H / 300 inches unless the caller asks for another resolution.
// Below 50 dpi a page of ten thousand pixels passes the 200 inches a PDF
// page may have; above 4800 no scanner goes.
inline constexpr int kDefaultExportDpi = 300;
inline constexpr int kMinExportDpi = 50;
inline constexpr int kMaxExportDpi = 4800;

// Whether a text of the book information is one the book gives, not the
// placeholder of an unknown or missing one.
bool KnownBookText(const QString& text);

// The PDF's title: the book's title, or the name of its folder or ZIP file
// when the book information has none.
QString ExportTitle(const Book& book);

// `<title>.pdf` beside the book, with characters a file name cannot hold replaced.
QString ProposedPdfPath(const Book& book);

struct PdfExportOptions {
  int dpi = kDefaultExportDpi;
  // A page that gives its own resolution (a TIFF page's resolution fields,
  // from kMinExportDpi to kMaxExportDpi) is sized by it instead of `dpi`.
  bool pageResolution = true;
  // The most decoded data a page may take, as in the viewer (see
  // kMaxPageDataBytes); smaller for tests and fuzzing.
  qint64 maxPageBytes = kMaxPageDataBytes;
  // With it, every page gets an invisible layer of the text this gives for
  // it (see pdf_text_layer.h); the page's images are the same as without.
  // Called in page order for each page that could be read, after the page's
  // progress call; nothing stops the export as a cancel does.
  std::function<std::optional<PageText>(int index)> pageText = {};
};

// Called before each page is read with its index and name; false stops the
// export, and nothing is written.
using PdfExportProgress = std::function<bool(int index, const QString& pageName)>;

struct PdfExportResult {
  enum class Status {
    Written,    // the PDF is in place; `failed` lists the pages left out
    Cancelled,  // stopped by the progress callback; no file written
    Failed,     // nothing written: see `error`
  };
  Status status = Status::Failed;
  int pagesWritten = 0;
  QStringList failed;  // "name: reason" for every page that could not be read
  QString error;
};

// Writes `book` to `outPath` as a PDF: one page per listed page, in order; a
// page that cannot be read, or that the viewer refuses as too large (see
// page_limits.h), is listed in `failed` and the export goes on. The file is
// written beside the target under a temporary name and renamed only when
// whole, so an existing file at `outPath` is replaced only by a complete PDF;
// "-", a character device or a FIFO is written straight into (see
// platform/output_file.h). With no page readable nothing is written.
//
// Bi-level PDG and TIFF pages become Group 4 images (a TIFF page's own
// strip as it is when it is one strip of Group 4 with its first bit most
// significant, else coded again losslessly), JPEG pages and a PDG page's JPEG
// figures keep their own streams (up to their end marker), GIF pages and
// other pictures (an image book's PNG, BMP or WebP, grey or colour TIFF pages) are
// stored losslessly with Flate. A figure that several entries of a page name
// (same stream) is stored once. A figure too large to decode is left out.
//
// Memory does not grow with the book: the pages are read once to lay out the
// file, their Group 4 data is kept in a temporary file, and every image's
// data is read again from the book only when the writer writes it. A page
// that changed in between fails the export.
//
// The writing itself is in a module of ours (export/pdf_writer.h), loaded at
// the first call; when it cannot be loaded the export fails at once, with
// PdfWriterMissingText() as the error and no page read.
PdfExportResult ExportBookToPdf(Book& book, const QString& outPath,
                                const PdfExportOptions& options = {},
                                const PdfExportProgress& progress = {});

// Whether the PDF writer's module loads (loading it when not yet); false
// with `error` naming the file and saying why.
bool PdfWriterLoads(QString* error = nullptr);

// "the PDF writer module cannot be loaded: <error>", translated.
QString PdfWriterMissingText(const QString& error);

}  // namespace zelk
