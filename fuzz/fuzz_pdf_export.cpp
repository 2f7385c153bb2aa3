// Books of made-up pages exported to PDF: the page list (a book folder, or a
// ZIP book whose page names repeat), every page kind and broken ones, the
// size cap, shared and padded figures, and the file the writer makes.
//
// Input: one byte of flags (bit 0: a ZIP book; bits 1-2: the resolution, one
// of 300, 72, 10 and 2400 dpi; bit 3: cancel at the second page), then pages
// as [name byte][length, 2 bytes little-endian][that many bytes], up to 16.
// The name byte picks one of 16 page names; in a ZIP book a name that is
// already stored goes one folder down again, so several entries list under it.

#include <zip.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "export/pdf_export.h"
#include "export/pdf_writer.h"
#include "fuzz_check.h"
#include "pages/page_limits.h"
#include "platform/errors.h"

namespace {

using namespace zelk;

QTemporaryDir* folder = nullptr;

constexpr int kMaxPages = 16;
// Keeps a run's memory small; the cap's own handling is part of what runs.
constexpr qint64 kMaxPageBytes = 32ll * 1024 * 1024;

struct Page {
  QString name;
  QByteArray bytes;
};

std::vector<Page> ReadPages(const uint8_t* data, size_t size) {
  std::vector<Page> pages;
  size_t at = 1;
  while (at + 3 <= size && pages.size() < kMaxPages) {
    const int name = data[at] % 16;
    const size_t length = std::min<size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
    at += 3;
    // Names of every page kind group, so the list order varies.
    static const char* const kNames[16] = {"000001.pdg", "000002.pdg", "000003.pdg", "cov001.pdg",
                                           "bok001.pdg", "fow001.pdg", "!00001.pdg", "att001.pdg",
                                           "leg001.pdg", "Xyz.pdg",    "000004.PDG", "bac001.pdg",
                                           "0*1.pdg",    "00000?.pdg", "a.pdg",      "A.pdg"};
    pages.push_back(
        {QString::fromLatin1(kNames[name]),
         QByteArray(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(length))});
    at += length;
  }
  return pages;
}

// A ZIP book of the pages; a name already stored goes into a folder of its
// own. False when libzip cannot write it.
bool WriteZip(const QString& path, const std::vector<Page>& pages) {
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za) return false;
  std::map<QString, int> seen;
  for (const Page& page : pages) {
    const int copy = seen[page.name]++;
    const QByteArray name = (copy == 0 ? QString() : QStringLiteral("d%1/").arg(copy)).toLatin1() +
                            page.name.toLatin1();
    zip_source_t* src = zip_source_buffer(za, page.bytes.constData(),
                                          static_cast<zip_uint64_t>(page.bytes.size()), 0);
    if (!src || zip_file_add(za, name.constData(), src, ZIP_FL_ENC_CP437) < 0) {
      if (src) zip_source_free(src);
      zip_discard(za);
      return false;
    }
  }
  return zip_close(za) == 0;
}

void WriteFolder(const QString& path, const std::vector<Page>& pages) {
  QDir(path).removeRecursively();
  CHECK(QDir().mkpath(path));
  for (const Page& page : pages) {
    QFile file(path + QLatin1Char('/') + page.name);
    CHECK(file.open(QIODevice::WriteOnly));
    CHECK(file.write(page.bytes) == page.bytes.size());
  }
}

// The PDF reads back: one page per page written, and on each page every
// image is its own object (a figure named by several entries is one), and
// no JPEG claims more than the cap allows.
void CheckPdf(const QString& path, int pagesWritten) {
  QPDF pdf;
  try {
    pdf.processFile(QFile::encodeName(path).constData());
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    CHECK(static_cast<int>(pages.size()) == pagesWritten);
    for (QPDFPageObjectHelper page : pages) {
      QPDFObjectHandle object = page.getObjectHandle();
      QPDFObjectHandle xobjects = object.getKey("/Resources").getKey("/XObject");
      CHECK(xobjects.isDictionary());
      std::set<QPDFObjGen> images;
      for (const std::string& key : xobjects.getKeys()) {
        QPDFObjectHandle image = xobjects.getKey(key);
        CHECK(image.isStream());
        CHECK(images.insert(image.getObjGen()).second);
        QPDFObjectHandle dict = image.getDict();
        if (!dict.getKey("/Filter").isNameAndEquals("/DCTDecode")) continue;
        CHECK(PageImageFits(dict.getKey("/Width").getIntValue(),
                            dict.getKey("/Height").getIntValue(), kMaxPageBytes));
        const std::shared_ptr<Buffer> raw = image.getRawStreamData();
        CHECK(raw->getSize() >= 2 && raw->getBuffer()[0] == 0xFF && raw->getBuffer()[1] == 0xD8);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the PDF does not read back: %s\n", e.what());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);
  folder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/zelk-fuzz-pdf-XXXXXX"));
  return folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool zip = data[0] & 1;
  static const int kDpi[4] = {300, 72, 10, 2400};
  const int dpi = kDpi[(data[0] >> 1) & 3];
  const bool cancel = data[0] & 8;
  const std::vector<Page> pages = ReadPages(data, size);

  const QString book = folder->filePath(zip ? QStringLiteral("book.zip") : QStringLiteral("book"));
  if (zip) {
    if (!WriteZip(book, pages)) return 0;
  } else {
    WriteFolder(book, pages);
  }
  std::shared_ptr<Book> listed;
  try {
    listed = ListBookAt(book);
  } catch (const Error& e) {
    CHECK(!e.message().isEmpty());
    return 0;
  }
  CHECK(listed != nullptr);
  if (zip)
    for (const ListedPage& page : listed->pages()) CHECK(page.entry >= 0);

  const QString pdf = folder->filePath(QStringLiteral("out.pdf"));
  QFile::remove(pdf);
  PdfExportOptions options;
  options.dpi = dpi;
  options.maxPageBytes = kMaxPageBytes;
  int asked = 0;
  const PdfExportResult result =
      WriteBookPdf(*listed, pdf, options, [&](int index, const QString& name) {
        CHECK(index == asked++);
        CHECK(name == listed->page(index).fileName);
        return !cancel || index < 1;
      });
  switch (result.status) {
    case PdfExportResult::Status::Cancelled:
      CHECK(cancel && listed->pageCount() > 1 && asked == 2);
      CHECK(!QFile::exists(pdf));
      break;
    case PdfExportResult::Status::Failed:
      CHECK(!result.error.isEmpty());
      CHECK(result.pagesWritten == 0);
      CHECK(!QFile::exists(pdf));
      break;
    case PdfExportResult::Status::Written:
      CHECK(result.pagesWritten > 0);
      CHECK(result.pagesWritten + result.failed.size() == listed->pageCount());
      for (const QString& failed : result.failed) CHECK(failed.contains(QStringLiteral(": ")));
      CheckPdf(pdf, result.pagesWritten);
      break;
  }
  return 0;
}
