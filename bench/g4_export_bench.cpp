// Group 4 coding and PDF export of dense A4 pages (300 dpi, text and foot
// figures, as make_dense_pages writes them), in one run:
//  - our coder against libtiff's on the same decoded pages, in turn: time per
//    page, the ratio, and the bytes each writes (the same);
//  - the PDG record to Group 4 two ways, in turn: decoded into rows and the
//    rows coded, and coded straight from the decoder's change lists as the
//    export does (the same bytes);
//  - the whole export of a book folder of those pages: time per page.
// usage: g4_export_bench [PAGES] [ROUNDS]   (default 20 pages, 5 rounds)

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <span>
#include <vector>

#include "books/book.h"
#include "codecs/g4_encode.h"
#include "codecs/pdg_decode.h"
#include "codecs/pdg_encode.h"
#include "dense_text_page.h"
#include "export/pdf_export.h"
#include "testkit/tiff_group4.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
  const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

  QTemporaryDir dir;
  std::vector<zelk::BiLevelImage> planes;
  std::vector<std::vector<uint8_t>> records;
  for (int i = 1; i <= pages; ++i) {
    zelk::PdgEncodeOptions options;
    zelk::bench::AddFootFigures(options, QColor::fromHsv(i * 37 % 360, 180, 200),
                                i % 2 == 0 ? QColor::fromHsv(i * 53 % 360, 180, 200) : QColor());
    zelk::BiLevelImage page = zelk::bench::RenderDenseTextPage(static_cast<unsigned>(i));
    const std::vector<uint8_t> record = zelk::PdgEncode(page, options);
    QFile file(dir.filePath(QStringLiteral("%1.pdg").arg(i, 6, 10, QLatin1Char('0'))));
    if (record.empty() || !file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(record.data()),
                   static_cast<qint64>(record.size())) != static_cast<qint64>(record.size())) {
      std::fprintf(stderr, "g4_export_bench: cannot write page %d\n", i);
      return 1;
    }
    planes.push_back(std::move(page));
    records.push_back(record);
  }

  // The coders, page by page in turn.
  std::vector<double> ours;
  std::vector<double> theirs;
  size_t oursBytes = 0;
  size_t theirBytes = 0;
  bool same = true;
  QElapsedTimer timer;
  for (int r = 0; r < rounds; ++r) {
    for (const zelk::BiLevelImage& p : planes) {
      timer.start();
      const std::vector<uint8_t> a =
          zelk::EncodeGroup4(p.rows.data(), p.stride, p.width, p.height, p.rows.size());
      ours.push_back(timer.nsecsElapsed() / 1e6);
      timer.start();
      const std::vector<uint8_t> b = zelk::test::LibtiffEncodeGroup4(
          p.rows.data(), p.stride, p.width, p.height, p.rows.size());
      theirs.push_back(timer.nsecsElapsed() / 1e6);
      if (r == 0) {
        oursBytes += a.size();
        theirBytes += b.size();
        same = same && a == b;
      }
    }
  }

  // A record to Group 4: through rows, and from the change lists.
  std::vector<double> viaRows;
  std::vector<double> viaChanges;
  std::vector<uint8_t> buffer;
  for (int r = 0; r < rounds; ++r) {
    for (const std::vector<uint8_t>& record : records) {
      const auto size = static_cast<uint32_t>(record.size());
      timer.start();
      zelk::PdgDecode decoder;
      decoder.Decode(record.data(), size);
      const std::vector<uint8_t> a =
          zelk::EncodeGroup4(decoder.GetBits(), decoder.GetStride(), decoder.GetWidth(),
                             decoder.GetHeight(), static_cast<size_t>(decoder.GetBitsSize()));
      viaRows.push_back(timer.nsecsElapsed() / 1e6);
      timer.start();
      zelk::PdgDecode coder;
      const std::span<const uint8_t> b = coder.EncodeGroup4(record.data(), size, buffer);
      viaChanges.push_back(timer.nsecsElapsed() / 1e6);
      same = same && std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
  }

  // The export, whole book, `rounds` times.
  std::vector<double> exportMs;
  qint64 pdfBytes = 0;
  std::shared_ptr<zelk::Book> book;
  try {
    book = zelk::ListBookAt(dir.path());
  } catch (const std::exception&) {
  }
  if (!book) {
    std::fprintf(stderr, "g4_export_bench: cannot list the book\n");
    return 1;
  }
  for (int r = 0; r < rounds; ++r) {
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    timer.start();
    const zelk::PdfExportResult result = zelk::ExportBookToPdf(*book, pdf);
    exportMs.push_back(timer.nsecsElapsed() / 1e6 / pages);
    if (result.status != zelk::PdfExportResult::Status::Written || result.pagesWritten != pages) {
      std::fprintf(stderr, "g4_export_bench: the export failed: %s\n", qPrintable(result.error));
      return 1;
    }
    pdfBytes = QFile(pdf).size();
    QFile::remove(pdf);
  }

  std::printf("%d dense A4 300 dpi pages, %d rounds, medians per page:\n", pages, rounds);
  std::printf("  Group 4 coding, ours          %7.2f ms\n", Median(ours));
  std::printf("  Group 4 coding, libtiff       %7.2f ms\n", Median(theirs));
  std::printf("  ratio ours / libtiff          %7.2f\n", Median(ours) / Median(theirs));
  std::printf("  coded bytes per page: ours %zu, libtiff %zu (%s)\n", oursBytes / planes.size(),
              theirBytes / planes.size(), same ? "identical streams, both ways" : "STREAMS DIFFER");
  std::printf("  PDG page to Group 4 via rows   %7.2f ms (decoded, then coded)\n", Median(viaRows));
  std::printf("  PDG page to Group 4 directly  %7.2f ms (from the change lists, as exported)\n",
              Median(viaChanges));
  std::printf("  ratio directly / via rows     %7.2f\n", Median(viaChanges) / Median(viaRows));
  std::printf(
      "  PDF export                    %7.2f ms per page (target: at most 8), PDF %.1f KB "
      "per page\n",
      Median(exportMs), pdfBytes / 1024.0 / pages);
  return same ? 0 : 1;
}
