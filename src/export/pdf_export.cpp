#include "export/pdf_export.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>

#include "books/zip_book.h"
#include "codecs/pdg_decode.h"
#include "codecs/pdg_figures.h"
#include "export/g4_encode.h"
#include "export/jpeg_header.h"
#include "pages/page_loader.h"
#include "platform/errors.h"
#include "platform/output_file.h"

namespace zelk {
namespace {

using Handle = QPDFObjectHandle;

// A number for a content stream: at most four decimals, no trailing zeros.
std::string Num(double v) {
  QString text = QString::number(v, 'f', 4);
  while (text.endsWith(u'0')) text.chop(1);
  if (text.endsWith(u'.')) text.chop(1);
  return text.toStdString();
}

std::string Bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

bool Known(const QString& text) {
  return !text.isEmpty() && text != QLatin1String(kUnknownText) &&
         text != QString::fromUtf8(kMissingKeyText);
}

Handle ImageDict(int width, int height, const char* colourSpace, int bits) {
  Handle dict = Handle::newDictionary();
  dict.replaceKey("/Type", Handle::newName("/XObject"));
  dict.replaceKey("/Subtype", Handle::newName("/Image"));
  dict.replaceKey("/Width", Handle::newInteger(width));
  dict.replaceKey("/Height", Handle::newInteger(height));
  dict.replaceKey("/ColorSpace", Handle::newName(colourSpace));
  dict.replaceKey("/BitsPerComponent", Handle::newInteger(bits));
  return dict;
}

// A JPEG stream as an image, its bytes as they are. Null when libjpeg cannot
// read the header.
Handle JpegImage(QPDF& pdf, const uint8_t* data, size_t size) {
  const JpegHeader header = ReadJpegHeader(data, size);
  if (!header.ok) return Handle::newNull();
  const char* space = header.components == 1   ? "/DeviceGray"
                      : header.components == 3 ? "/DeviceRGB"
                                               : "/DeviceCMYK";
  Handle dict = ImageDict(header.width, header.height, space, 8);
  if (header.inverted) {
    Handle decode = Handle::newArray();
    for (int i = 0; i < 4; ++i) {
      decode.appendItem(Handle::newInteger(1));
      decode.appendItem(Handle::newInteger(0));
    }
    dict.replaceKey("/Decode", decode);
  }
  Handle image = pdf.newStream();
  image.replaceDict(dict);
  image.replaceStreamData(Bytes(data, size), Handle::newName("/DCTDecode"), Handle::newNull());
  return image;
}

// Rows of 1 white, most significant bit first, as Group 4 for CCITTFaxDecode.
Handle BiLevelImage(QPDF& pdf, const PdgDecode& page, QString* error) {
  const std::vector<uint8_t> coded =
      EncodeGroup4(page.GetBits(), page.GetStride(), page.GetWidth(), page.GetHeight(),
                   static_cast<size_t>(page.GetBitsSize()));
  if (coded.empty()) {
    *error = QCoreApplication::translate("PdfExport", "Group 4 coding failed");
    return Handle::newNull();
  }
  Handle parms = Handle::newDictionary();
  parms.replaceKey("/K", Handle::newInteger(-1));
  parms.replaceKey("/Columns", Handle::newInteger(page.GetWidth()));
  parms.replaceKey("/Rows", Handle::newInteger(page.GetHeight()));
  parms.replaceKey("/BlackIs1", Handle::newBool(false));
  Handle image = pdf.newStream();
  image.replaceDict(ImageDict(page.GetWidth(), page.GetHeight(), "/DeviceGray", 1));
  image.replaceStreamData(Bytes(coded.data(), coded.size()), Handle::newName("/CCITTFaxDecode"),
                          parms);
  return image;
}

// RGB samples; the writer compresses them with Flate.
Handle RgbImage(QPDF& pdf, const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  const size_t rowBytes = static_cast<size_t>(rgb.width()) * 3;
  std::string samples;
  samples.reserve(rowBytes * static_cast<size_t>(rgb.height()));
  for (int y = 0; y < rgb.height(); ++y) {
    samples.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rowBytes);
  }
  Handle image = pdf.newStream();
  image.replaceDict(ImageDict(rgb.width(), rgb.height(), "/DeviceRGB", 8));
  image.replaceStreamData(samples, Handle::newNull(), Handle::newNull());
  return image;
}

// One page being put together: its images and where they go, in page pixels.
class PageBuilder {
 public:
  PageBuilder(QPDF& pdf, int dpi) : pdf_(pdf), scale_(72.0 / dpi) {}

  void setBase(Handle image, int width, int height) {
    width_ = width;
    height_ = height;
    place(std::move(image), 0, 0, width, height);
  }
  // The rectangle runs from (left, top) up to (right, bottom), y downwards.
  void place(Handle image, int left, int top, int right, int bottom) {
    const std::string name = "/Im" + std::to_string(count_++);
    xobjects_.replaceKey(name, image);
    const double x = left * scale_;
    const double y = (height_ - bottom) * scale_;
    content_ += "q " + Num((right - left) * scale_) + " 0 0 " + Num((bottom - top) * scale_) + " " +
                Num(x) + " " + Num(y) + " cm " + name + " Do Q\n";
  }
  void add() {
    Handle resources = Handle::newDictionary();
    resources.replaceKey("/XObject", xobjects_);
    Handle page = Handle::newDictionary();
    page.replaceKey("/Type", Handle::newName("/Page"));
    page.replaceKey("/MediaBox", Handle::newFromRectangle(
                                     Handle::Rectangle(0, 0, width_ * scale_, height_ * scale_)));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", pdf_.newStream(content_));
    QPDFPageDocumentHelper(pdf_).addPage(QPDFPageObjectHelper(pdf_.makeIndirectObject(page)),
                                         false);
  }

 private:
  QPDF& pdf_;
  double scale_;
  int width_ = 0, height_ = 0, count_ = 0;
  Handle xobjects_ = Handle::newDictionary();
  std::string content_;
};

// Adds one page; false with `error` when it cannot be read.
bool AddPage(QPDF& pdf, int dpi, const QString& name, const QByteArray& data, QString* error) {
  if (data.isEmpty()) {
    *error = QCoreApplication::translate("PdfExport", "empty file");
    return false;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
  const size_t size = static_cast<size_t>(data.size());
  PageBuilder builder(pdf, dpi);
  switch (DetectPageFormat(data)) {
    case PageFormat::Jpeg: {
      Handle image = JpegImage(pdf, bytes, size);
      if (image.isNull()) {
        *error = QCoreApplication::translate("PdfExport", "JPEG header cannot be read");
        return false;
      }
      builder.setBase(image, image.getDict().getKey("/Width").getIntValueAsInt(),
                      image.getDict().getKey("/Height").getIntValueAsInt());
      break;
    }
    case PageFormat::Gif: {
      // The viewer's own reader, so a GIF looks as it does on screen.
      TPageInfo info;
      PageModel page;
      try {
        LoadPageData(name, data, true, {}, info, page);
      } catch (const Error& e) {
        *error = e.message();
        return false;
      }
      const QImage& picture = page.Picture();
      if (picture.isNull()) {
        *error = QCoreApplication::translate("PdfExport", "GIF cannot be read");
        return false;
      }
      builder.setBase(RgbImage(pdf, picture), picture.width(), picture.height());
      break;
    }
    case PageFormat::Pdg: {
      PdgDecode decoder;
      if (decoder.Decode(bytes, static_cast<uint32_t>(std::min<size_t>(
                                    size, std::numeric_limits<uint32_t>::max()))) != 0 ||
          decoder.GetWidth() <= 0 || decoder.GetHeight() <= 0) {
        *error = QCoreApplication::translate("PdfExport", "the PDG decoder refuses this page");
        return false;
      }
      Handle image = BiLevelImage(pdf, decoder, error);
      if (image.isNull()) return false;
      builder.setBase(image, decoder.GetWidth(), decoder.GetHeight());
      // Figures go over the page image, as the viewer draws them.
      for (const PdgFigure& figure : ReadPdgFigureTable(bytes, size).figures) {
        if (!figure.drawable || figure.offset >= size || figure.length > size - figure.offset ||
            figure.right <= figure.left || figure.bottom <= figure.top) {
          continue;
        }
        Handle picture = JpegImage(pdf, bytes + figure.offset, figure.length);
        if (picture.isNull()) continue;
        builder.place(picture, figure.left, figure.top, figure.right, figure.bottom);
      }
      break;
    }
  }
  builder.add();
  return true;
}

// The writer's output, into the file that is renamed when complete.
class SaveFilePipeline : public Pipeline {
 public:
  explicit SaveFilePipeline(OutputFile& file) : Pipeline("save file", nullptr), file_(file) {}
  void write(unsigned char const* data, size_t len) override {
    if (file_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(len)) !=
        static_cast<qint64>(len)) {
      throw std::runtime_error(file_.errorString().toStdString());
    }
  }
  void finish() override {}

 private:
  OutputFile& file_;
};

}  // namespace

std::optional<ExportBook> ListBookForExport(const QString& path) {
  const bool zip = QFileInfo(path).isFile();
  std::optional<BookFolderListing> listing = zip ? ReadZipBook(path) : ReadBookFolder(path);
  if (!listing) return std::nullopt;
  return ExportBook{listing->location, zip, listing->info, listing->pages};
}

QString ExportTitle(const ExportBook& book) {
  if (Known(book.info.title)) return book.info.title;
  const QFileInfo file(book.location);
  return book.zip ? file.completeBaseName() : file.fileName();
}

QString ProposedPdfPath(const ExportBook& book) {
  QString name = ExportTitle(book);
  static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
  for (QChar& c : name) {
    if (kForbidden.contains(c) || c.unicode() < 0x20) c = u'_';
  }
  if (name.trimmed().isEmpty()) name = QStringLiteral("book");
  const QFileInfo file(book.location);
  return file.dir().filePath(name + QStringLiteral(".pdf"));
}

PdfExportResult ExportBookToPdf(const ExportBook& book, const QString& outPath,
                                const PdfExportOptions& options,
                                const PdfExportProgress& progress) {
  PdfExportResult result;
  const int dpi = options.dpi;
  if (dpi < kMinExportDpi || dpi > kMaxExportDpi) {
    result.error = QCoreApplication::translate("PdfExport", "resolution %1 dpi is outside %2..%3")
                       .arg(dpi)
                       .arg(kMinExportDpi)
                       .arg(kMaxExportDpi);
    return result;
  }
  if (book.pages.isEmpty()) {
    result.error = QCoreApplication::translate("PdfExport", "the book has no pages");
    return result;
  }
  ZipBookArchive archive;
  if (book.zip && archive.open(book.location) != ZipBookArchive::Status::Ok) {
    result.error = QCoreApplication::translate("PdfExport", "cannot open %1: %2")
                       .arg(book.location, archive.errorText());
    return result;
  }
  try {
    QPDF pdf;
    pdf.emptyPDF();
    for (qsizetype i = 0; i < book.pages.size(); ++i) {
      const QString& name = book.pages[i];
      if (progress && !progress(static_cast<int>(i), name)) {
        result.status = PdfExportResult::Status::Cancelled;
        return result;
      }
      QByteArray data;
      QString error;
      if (book.zip) {
        ZipPageRead read = ReadZipPage(archive, name);
        if (read.status == ZipBookArchive::Status::Ok) {
          data = std::move(read.bytes);
        } else {
          error = read.status == ZipBookArchive::Status::NotFound
                      ? QCoreApplication::translate("PdfExport", "not in the archive")
                      : read.error;
        }
      } else {
        try {
          data = ReadPageFile(book.location + QLatin1Char(kPathDelimiter) + name);
        } catch (const Error& e) {
          error = e.message();
        }
      }
      if (error.isEmpty() && AddPage(pdf, dpi, name, data, &error)) {
        ++result.pagesWritten;
      } else {
        result.failed << name + QStringLiteral(": ") + error.simplified();
      }
    }
    if (result.pagesWritten == 0) {
      result.error = QCoreApplication::translate("PdfExport", "no page could be read");
      return result;
    }

    Handle info = Handle::newDictionary();
    info.replaceKey("/Title", Handle::newUnicodeString(ExportTitle(book).toStdString()));
    if (Known(book.info.author)) {
      info.replaceKey("/Author", Handle::newUnicodeString(book.info.author.toStdString()));
    }
    info.replaceKey("/Creator", Handle::newUnicodeString("Zelk Viewer"));
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));

    OutputFile file(outPath);
    if (!file.open(QIODevice::WriteOnly)) {
      result.error = QCoreApplication::translate("PdfExport", "cannot write %1: %2")
                         .arg(outPath, file.errorString());
      result.pagesWritten = 0;
      return result;
    }
    try {
      SaveFilePipeline pipeline(file);
      QPDFWriter writer(pdf);
      writer.setOutputPipeline(&pipeline);
      writer.setObjectStreamMode(qpdf_o_generate);
      writer.write();
    } catch (...) {
      file.cancelWriting();
      throw;
    }
    if (!file.commit()) {
      result.error = QCoreApplication::translate("PdfExport", "cannot write %1: %2")
                         .arg(outPath, file.errorString());
      result.pagesWritten = 0;
      return result;
    }
  } catch (const std::exception&) {
    result.error = errorText(std::current_exception());
    result.pagesWritten = 0;
    return result;
  }
  result.status = PdfExportResult::Status::Written;
  return result;
}

}  // namespace zelk
