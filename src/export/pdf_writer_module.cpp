// The PDF writer's module (pdf_writer.h): its entry point, the one symbol it
// exports.

#include "export/pdf_writer.h"

namespace zelk {
namespace {

const PdfWriterCalls kCalls = {kPdfWriterCallsVersion, WriteBookPdf};

}  // namespace
}  // namespace zelk

extern "C" __attribute__((visibility("default"))) const zelk::PdfWriterCalls*
zelk_pdf_writer_calls() {
  return &zelk::kCalls;
}
