// Makes large books and exports them to PDF, printing the time taken and the
// peak memory of the exporting process. bench/pdf_export.sh runs it; each
// export runs in a process of its own so that its peak is its own.
//
// usage:
//   pdf_export_bench zip-book OUT.zip PAGES
//       a ZIP book of PAGES tiny PDG pages (000001.pdg on)
//   pdf_export_bench jpeg-book FOLDER MEGABYTES
//       a book folder of JPEG pages of about 4 MB each, MEGABYTES in all
//   pdf_export_bench figure-book FOLDER PADDING_MB
//       one PDG page whose ten figure entries point at one small JPEG that
//       PADDING_MB megabytes of padding follow
//   pdf_export_bench export BOOK OUT.pdf
//       lists and exports BOOK; prints pages, seconds, PDF size and peak RSS

#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "books/zip_writer.h"
#include "codecs/pdg_encode.h"
#include "codecs/pdg_record.h"
#include "export/pdf_export.h"
#include "page_writers.h"

namespace {

using zelk::BiLevelImage;

BiLevelImage WhitePage(int width, int height) {
  BiLevelImage image;
  image.width = width;
  image.height = height;
  image.stride = (width + 31) / 32 * 4;
  image.rows.assign(static_cast<size_t>(image.stride) * static_cast<size_t>(height), 0xFF);
  // A black bar, so the page is not blank.
  for (int x = 0; x < width / 2; ++x) image.rows[static_cast<size_t>(x / 8)] &= ~(0x80 >> (x % 8));
  return image;
}

QByteArray Record(const std::vector<uint8_t>& record) {
  return QByteArray(reinterpret_cast<const char*>(record.data()),
                    static_cast<qsizetype>(record.size()));
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "pdf_export_bench: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

QString PageName(int i) {
  return QStringLiteral("%1.pdg").arg(i + 1, 6, 10, QLatin1Char('0'));
}

int ZipBook(const QString& zipPath, int pages) {
  QTemporaryDir scratch;
  const QByteArray page = Record(zelk::PdgEncode(WhitePage(16, 8)));
  zelk::ZipBookWriter writer(zipPath);
  if (!scratch.isValid() || !writer.begin()) return 1;
  for (int i = 0; i < pages; ++i) {
    const QString file = scratch.filePath(PageName(i));
    if (!WriteFile(file, page) || !writer.addFile(file, PageName(i))) return 1;
  }
  if (!writer.finish()) {
    std::fprintf(stderr, "pdf_export_bench: %s\n", qPrintable(writer.errorText()));
    return 1;
  }
  return 0;
}

int JpegBook(const QString& folder, qint64 megabytes) {
  if (!QDir().mkpath(folder)) return 1;
  // Noise barely compresses: 1200 × 1200 at quality 95 is about 4 MB.
  QImage noise(1200, 1200, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < noise.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(noise.scanLine(y));
    for (int x = 0; x < noise.width(); ++x) row[x] = 0xFF000000u | (random.generate() & 0xFFFFFF);
  }
  const QByteArray jpeg = zelk::samples::WriteJpeg(noise, 95);
  qint64 written = 0;
  for (int i = 0; written < megabytes * 1024 * 1024; ++i) {
    if (!WriteFile(folder + QLatin1Char('/') + PageName(i), jpeg)) return 1;
    written += jpeg.size();
  }
  return 0;
}

int FigureBook(const QString& folder, qint64 paddingMegabytes) {
  if (!QDir().mkpath(folder)) return 1;
  QImage red(400, 300, QImage::Format_RGB32);
  red.fill(qRgb(220, 30, 30));
  const QByteArray jpeg = zelk::samples::WriteJpeg(red, 90);
  zelk::PdgEncodeOptions options;
  zelk::PdgFigureSource figure;
  figure.left = 100;
  figure.top = 100;
  figure.right = 500;
  figure.bottom = 400;
  figure.jpeg.assign(jpeg.begin(), jpeg.end());
  figure.jpeg.resize(figure.jpeg.size() + static_cast<size_t>(paddingMegabytes) * 1024 * 1024, 0);
  options.figures.push_back(figure);
  QByteArray record = Record(zelk::PdgEncode(WhitePage(1000, 1400), options));
  if (record.isEmpty()) return 1;
  // Nine more entries, each the first one again.
  const qsizetype first = zelk::pdg::kFigureTableOffset;
  for (int i = 1; i < zelk::pdg::kMaxFigures; ++i) {
    record.replace(first + i * zelk::pdg::kFigureEntrySize, zelk::pdg::kFigureEntrySize,
                   record.mid(first, zelk::pdg::kFigureEntrySize));
  }
  return WriteFile(folder + QStringLiteral("/000001.pdg"), record) ? 0 : 1;
}

int Export(const QString& book, const QString& pdf) {
  QElapsedTimer timer;
  timer.start();
  std::shared_ptr<zelk::Book> listed;
  try {
    listed = zelk::ListBookAt(book);
  } catch (const std::exception&) {
  }
  if (!listed) {
    std::fprintf(stderr, "pdf_export_bench: cannot list %s\n", qPrintable(book));
    return 1;
  }
  const double listSeconds = timer.nsecsElapsed() / 1e9;
  const zelk::PdfExportResult result = zelk::ExportBookToPdf(*listed, pdf);
  const double seconds = timer.nsecsElapsed() / 1e9;
  if (result.status != zelk::PdfExportResult::Status::Written) {
    std::fprintf(stderr, "pdf_export_bench: %s\n", qPrintable(result.error));
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const qint64 bookBytes = QFileInfo(book).isFile() ? QFileInfo(book).size() : [&] {
    qint64 total = 0;
    for (const QFileInfo& f : QDir(book).entryInfoList(QDir::Files)) total += f.size();
    return total;
  }();
  std::printf(
      "pages %d (failed %lld), book %.1f MB, listed in %.2f s, exported in %.2f s, PDF %.1f MB, "
      "peak RSS %.1f MB\n",
      result.pagesWritten, static_cast<long long>(result.failed.size()), bookBytes / 1048576.0,
      listSeconds, seconds, QFileInfo(pdf).size() / 1048576.0, usage.ru_maxrss / 1024.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() == 3) {
    const QString& command = args[0];
    bool number = false;
    const qint64 n = args[2].toLongLong(&number);
    if (command == QStringLiteral("zip-book") && number)
      return ZipBook(args[1], static_cast<int>(n));
    if (command == QStringLiteral("jpeg-book") && number) return JpegBook(args[1], n);
    if (command == QStringLiteral("figure-book") && number) return FigureBook(args[1], n);
    if (command == QStringLiteral("export")) return Export(args[1], args[2]);
  }
  std::fprintf(stderr,
               "usage: pdf_export_bench zip-book OUT.zip PAGES | jpeg-book FOLDER MB |\n"
               "       figure-book FOLDER PADDING_MB | export BOOK OUT.pdf\n");
  return 2;
}
