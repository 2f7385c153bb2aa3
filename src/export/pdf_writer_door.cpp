// The door to the PDF writer's module (pdf_writer.h): the programs' export
// calls it, and it loads the module at the first call.

#include <QCoreApplication>

#include "export/pdf_export.h"
#include "export/pdf_writer.h"
#include "platform/own_module.h"

namespace zelk {
namespace {

// The writer's calls, loaded at the first use; null with `error` set when
// the module cannot be loaded.
const PdfWriterCalls* WriterCalls(QString* error) {
  const OwnModuleCalls loaded = LoadOwnModuleCalls(QString::fromLatin1(kPdfWriterModuleFile),
                                                   kPdfWriterEntry, kPdfWriterCallsVersion);
  if (!loaded.calls && error) *error = loaded.error;
  return static_cast<const PdfWriterCalls*>(loaded.calls);
}

}  // namespace

bool PdfWriterLoads(QString* error) {
  return WriterCalls(error) != nullptr;
}

QString PdfWriterMissingText(const QString& error) {
  return QCoreApplication::translate("PdfExport", "the PDF writer module cannot be loaded: %1")
      .arg(error);
}

PdfExportResult ExportBookToPdf(Book& book, const QString& outPath, const PdfExportOptions& options,
                                const PdfExportProgress& progress) {
  QString error;
  const PdfWriterCalls* calls = WriterCalls(&error);
  if (!calls) {
    PdfExportResult result;
    result.error = PdfWriterMissingText(error);
    return result;
  }
  return calls->writeBook(book, outPath, options, progress);
}

}  // namespace zelk
