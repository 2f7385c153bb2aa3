#pragma once

#include <QString>

#include "export/pdf_export.h"

// The PDF writer: the only code that calls qpdf (and through it its
// cryptography libraries). It is built into a module of ours,
// pdf-writer.so, which the programs load when they first write a PDF
// (pdf_export.cpp), so a start that never exports never loads qpdf. Both
// sides are built together, so the calls pass our own types; the version
// below is checked all the same.

namespace zelk {

inline constexpr int kPdfWriterCallsVersion = 1;
inline constexpr const char* kPdfWriterModuleFile = "pdf-writer.so";
inline constexpr const char* kPdfWriterEntry = "zelk_pdf_writer_calls";

// ExportBookToPdf() itself (pdf_export.h), in the module.
PdfExportResult WriteBookPdf(Book& book, const QString& outPath, const PdfExportOptions& options,
                             const PdfExportProgress& progress);

struct PdfWriterCalls {
  int version;
  PdfExportResult (*writeBook)(Book& book, const QString& outPath, const PdfExportOptions& options,
                               const PdfExportProgress& progress);
};

}  // namespace zelk

// The module's one exported symbol (kPdfWriterEntry).
extern "C" const zelk::PdfWriterCalls* zelk_pdf_writer_calls();
