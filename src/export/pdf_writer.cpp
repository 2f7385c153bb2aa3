#include "export/pdf_writer.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "books/book.h"
#include "codecs/g4_encode.h"
#include "codecs/pdg_figures.h"
#include "export/jpeg_header.h"
#include "export/pdf_text_layer.h"
#include "pages/jpeg_reader.h"
#include "pages/page_limits.h"
#include "pages/page_loader.h"
#include "pages/pdg_page.h"
#include "pages/square_pixels.h"
#include "pages/tiff_page.h"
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

// The RGB samples the writer stores for a GIF page or another picture (PNG,
// BMP, ...): the viewer's own reader, so the page looks as it does on
// screen. Null with `error` when it cannot.
QImage GifSamples(const QString& name, const QByteArray& data, qint64 maxBytes, QString* error) {
  PageLoadOptions options;
  options.maxBytes = maxBytes;
  const DecodedPage decoded = DecodePage(data, options, name);
  if (decoded.Failed()) {
    *error = decoded.error;
    return {};
  }
  const PageModel& page = decoded.page;
  if (page.Picture().isNull()) {
    *error = QCoreApplication::translate("PdfExport", "GIF cannot be read");
    return {};
  }
  return page.Picture().convertToFormat(QImage::Format_RGB888);
}

// Where the bytes of one image stream come from when the writer asks for them.
struct StreamSource {
  enum class From {
    Page,     // `length` bytes of the page file from `offset`
    Spool,    // `length` bytes of the spool from `offset`
    GifPage,  // the page decoded again: `length` bytes of RGB samples
  };
  From from = From::Page;
  int page = -1;
  qint64 offset = 0;
  qint64 length = 0;
};

// Gives the writer each image's data as it writes it. The first pass reads
// every page once and notes what it read; the writer's reads must find each
// page the same, or the export fails. One page is kept between calls, since
// the writer writes a page's images one after another.
class BookStreams final : public QPDFObjectHandle::StreamDataProvider {
 public:
  BookStreams(Book& book, qint64 maxPageBytes) : book_(book), maxPageBytes_(maxPageBytes) {}

  // Reads page `index` for the first pass; false with `error` when it cannot.
  bool readFirst(int index, QByteArray& bytes, QString* error) {
    BookRead read = book_.readPage(qsizetype{index});
    switch (read.status) {
      case BookRead::Status::Ok:
        read_[index] = {read.stamp, read.bytes.size()};
        bytes = std::move(read.bytes);
        return true;
      case BookRead::Status::NotFound:
        *error = QCoreApplication::translate("PdfExport", "not in the archive");
        return false;
      case BookRead::Status::Failed:
        break;
    }
    *error = read.error;
    return false;
  }

  // Keeps coded data until the writer asks for it; its offset in the spool,
  // or -1 with `error`.
  qint64 spool(std::span<const uint8_t> data, QString* error) {
    if (!spool_.isOpen() && !spool_.open()) {
      *error = spool_.errorString();
      return -1;
    }
    const auto size = static_cast<qint64>(data.size());
    if (!spool_.seek(spoolSize_) ||
        spool_.write(reinterpret_cast<const char*>(data.data()), size) != size) {
      *error = spool_.errorString();
      return -1;
    }
    const qint64 at = spoolSize_;
    spoolSize_ += size;
    return at;
  }

  // Where pages are coded as Group 4, kept from page to page.
  std::vector<uint8_t>& codeBuffer() { return codeBuffer_; }

  // An image stream whose data comes from `source`.
  Handle newImage(QPDF& pdf, const std::shared_ptr<BookStreams>& self, Handle dict,
                  const StreamSource& source, const Handle& filter, const Handle& parms) {
    Handle image = pdf.newStream();
    image.replaceDict(std::move(dict));
    image.replaceStreamData(self, filter, parms);
    // Data already coded goes out as it is. Left to try, the writer would
    // ask for it twice: once to find it cannot decode it, once to copy it.
    if (!Handle(filter).isNull()) image.setFilterOnWrite(false);
    sources_[image.getObjGen()] = source;
    return image;
  }

  void provideStreamData(QPDFObjGen const& og, Pipeline* pipeline) override {
    const auto it = sources_.find(og);
    if (it != sources_.end() && failure_.isEmpty()) write(it->second, pipeline);
    pipeline->finish();
  }

  // Why a stream could not be given its data, or empty.
  QString failure() const { return failure_; }

 private:
  void write(const StreamSource& source, Pipeline* pipeline) {
    if (source.from == StreamSource::From::Spool) {
      static constexpr qint64 kChunk = 1024 * 1024;
      for (qint64 done = 0; done < source.length;) {
        // Kept from stream to stream: no fresh memory for every page.
        chunk_.resize(std::min(kChunk, source.length - done));
        if (!spool_.seek(source.offset + done) ||
            spool_.read(chunk_.data(), chunk_.size()) != chunk_.size()) {
          failure_ = spool_.errorString();
          return;
        }
        pipeline->write(reinterpret_cast<const unsigned char*>(chunk_.constData()),
                        static_cast<size_t>(chunk_.size()));
        done += chunk_.size();
      }
      return;
    }
    const QByteArray* bytes = page(source.page);
    if (!bytes) return;
    if (source.from == StreamSource::From::Page) {
      pipeline->write(reinterpret_cast<const unsigned char*>(bytes->constData()) + source.offset,
                      static_cast<size_t>(source.length));
      return;
    }
    QString error;
    const QImage rgb = GifSamples(book_.page(source.page).fileName, *bytes, maxPageBytes_, &error);
    const qint64 rowBytes = static_cast<qint64>(rgb.width()) * 3;
    if (rowBytes * rgb.height() != source.length) {
      failure_ = changedText(source.page);
      return;
    }
    for (int y = 0; y < rgb.height(); ++y)
      pipeline->write(rgb.constScanLine(y), static_cast<size_t>(rowBytes));
  }

  // Page `index` as the first pass read it; null with failure_ set.
  const QByteArray* page(int index) {
    if (index != cachedIndex_) {
      cached_.clear();
      cachedIndex_ = -1;
      BookRead read = book_.readPage(qsizetype{index});
      const auto first = read_.find(index);
      if (read.status != BookRead::Status::Ok || first == read_.end() ||
          first->second != std::pair(read.stamp, read.bytes.size())) {
        failure_ = read.status == BookRead::Status::Failed ? read.error : changedText(index);
        return nullptr;
      }
      cached_ = std::move(read.bytes);
      cachedIndex_ = index;
    }
    return &cached_;
  }

  QString changedText(int index) const {
    return QCoreApplication::translate("PdfExport", "%1 changed while the PDF was being written")
        .arg(book_.page(index).fileName);
  }

  Book& book_;
  const qint64 maxPageBytes_;
  std::map<QPDFObjGen, StreamSource> sources_;
  std::map<int, std::pair<PageStamp, qsizetype>> read_;  // what the first pass read
  QTemporaryFile spool_;
  qint64 spoolSize_ = 0;
  std::vector<uint8_t> codeBuffer_;
  QByteArray chunk_;  // spooled data on its way to the writer
  int cachedIndex_ = -1;
  QByteArray cached_;
  QString failure_;
};

// One page being put together: its images and where they go, in page pixels.
class PageBuilder {
 public:
  PageBuilder(QPDF& pdf, int dpi) : pdf_(pdf), scaleX_(72.0 / dpi), scaleY_(scaleX_) {}

  // A page that gives its own resolution is as large as it says.
  void setResolution(double xDpi, double yDpi) {
    scaleX_ = 72.0 / xDpi;
    scaleY_ = 72.0 / yDpi;
  }

  void setBase(Handle image, int width, int height) {
    width_ = width;
    height_ = height;
    place(std::move(image), 0, 0, width, height);
  }
  // The rectangle runs from (left, top) up to (right, bottom), y downwards.
  // An image placed more than once is one resource.
  void place(Handle image, int left, int top, int right, int bottom) {
    std::string& name = names_[image.getObjGen()];
    if (name.empty()) {
      name = "/Im" + std::to_string(names_.size() - 1);
      xobjects_.replaceKey(name, image);
    }
    const double x = left * scaleX_;
    const double y = (height_ - bottom) * scaleY_;
    content_ += "q " + Num((right - left) * scaleX_) + " 0 0 " + Num((bottom - top) * scaleY_) +
                " " + Num(x) + " " + Num(y) + " cm " + name + " Do Q\n";
  }
  // The page's text, invisible, over its images.
  // The page's text was read from the page with each row shown `times`
  // over (pixels made square for the reader): its boxes are that tall.
  void setTextRowRepeat(int times) { textRows_ = std::max(1, times); }
  void addText(PdfTextLayer& layer, const PageText& text) {
    const std::string drawn = layer.pageContent(text, width_, height_ * textRows_, scaleX_);
    if (drawn.empty()) return;
    // Laid out at the horizontal scale; pixels that are not square stretch
    // it to the vertical one.
    const double vertical = scaleY_ / (scaleX_ * textRows_);
    if (vertical != 1)
      content_ += "q 1 0 0 " + Num(vertical) + " 0 0 cm\n" + drawn + "Q\n";
    else
      content_ += drawn;
    fonts_.replaceKey(PdfTextLayer::kFontResource, layer.font());
  }
  void add() {
    Handle resources = Handle::newDictionary();
    resources.replaceKey("/XObject", xobjects_);
    if (!fonts_.getKeys().empty()) resources.replaceKey("/Font", fonts_);
    Handle page = Handle::newDictionary();
    page.replaceKey("/Type", Handle::newName("/Page"));
    page.replaceKey("/MediaBox", Handle::newFromRectangle(
                                     Handle::Rectangle(0, 0, width_ * scaleX_, height_ * scaleY_)));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", pdf_.newStream(content_));
    QPDFPageDocumentHelper(pdf_).addPage(QPDFPageObjectHelper(pdf_.makeIndirectObject(page)),
                                         false);
  }

 private:
  QPDF& pdf_;
  double scaleX_;
  double scaleY_;
  int width_ = 0, height_ = 0;
  int textRows_ = 1;
  std::map<QPDFObjGen, std::string> names_;
  Handle xobjects_ = Handle::newDictionary();
  Handle fonts_ = Handle::newDictionary();
  std::string content_;
};

// The image dictionary of a JPEG stream carried as it is.
Handle JpegDict(const JpegHeader& header) {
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
  return dict;
}

// A GIF page or another picture as its RGB samples, stored losslessly; the
// writer decodes the page again for them.
bool SetPictureBase(QPDF& pdf, const PdfExportOptions& options,
                    const std::shared_ptr<BookStreams>& streams, int index, const QString& name,
                    const QByteArray& data, PageBuilder& builder, QString* error) {
  const QImage rgb = GifSamples(name, data, options.maxPageBytes, error);
  if (rgb.isNull()) return false;
  const StreamSource source{StreamSource::From::GifPage, index, 0,
                            static_cast<qint64>(rgb.width()) * 3 * rgb.height()};
  builder.setBase(
      streams->newImage(pdf, streams, ImageDict(rgb.width(), rgb.height(), "/DeviceRGB", 8), source,
                        Handle::newNull(), Handle::newNull()),
      rgb.width(), rgb.height());
  return true;
}

// Group 4 data kept until the writer asks for it; null with `error` when
// there is none or it cannot be kept.
std::optional<StreamSource> SpoolGroup4(BookStreams& streams, int index,
                                        std::span<const uint8_t> coded, QString* error) {
  if (coded.empty()) {
    *error = QCoreApplication::translate("PdfExport", "Group 4 coding failed");
    return std::nullopt;
  }
  const qint64 at = streams.spool(coded, error);
  if (at < 0) return std::nullopt;
  return StreamSource{StreamSource::From::Spool, index, at, static_cast<qint64>(coded.size())};
}

// The page's bi-level image, Group 4 from `source`.
void SetGroup4Base(QPDF& pdf, const std::shared_ptr<BookStreams>& streams,
                   const StreamSource& source, int width, int height, bool blackIs1,
                   PageBuilder& builder) {
  Handle parms = Handle::newDictionary();
  parms.replaceKey("/K", Handle::newInteger(-1));
  parms.replaceKey("/Columns", Handle::newInteger(width));
  parms.replaceKey("/Rows", Handle::newInteger(height));
  parms.replaceKey("/BlackIs1", Handle::newBool(blackIs1));
  builder.setBase(streams->newImage(pdf, streams, ImageDict(width, height, "/DeviceGray", 1),
                                    source, Handle::newName("/CCITTFaxDecode"), parms),
                  width, height);
}

// A bi-level TIFF page as a Group 4 image: its own strip as it is when that
// is one strip of Group 4 most significant bit first, else the plane coded
// by our coder. Any other TIFF page as a picture, losslessly. Sized by its
// resolution when it gives one a PDF page can have.
bool AddTiffPage(QPDF& pdf, const PdfExportOptions& options,
                 const std::shared_ptr<BookStreams>& streams, int index, const QString& name,
                 const QByteArray& data, PageBuilder& builder, QString* error) {
  const TiffPlaneDecode decoded = DecodeTiffPlane(data, options.maxPageBytes);
  const auto usable = [](double dpi) { return dpi >= kMinExportDpi && dpi <= kMaxExportDpi; };
  if (options.pageResolution && usable(decoded.xDpi) && usable(decoded.yDpi))
    builder.setResolution(decoded.xDpi, decoded.yDpi);
  switch (decoded.status) {
    case TiffPlaneDecode::Status::NotBiLevel:
      return SetPictureBase(pdf, options, streams, index, name, data, builder, error);
    case TiffPlaneDecode::Status::TooLarge:
      *error = PageTooLargeText(decoded.width, decoded.height);
      return false;
    case TiffPlaneDecode::Status::Failed:
      *error = QStringLiteral("TIFF: ") + decoded.error;
      return false;
    case TiffPlaneDecode::Status::BiLevel:
      break;
  }
  if (decoded.rowsFailed) {
    *error = QCoreApplication::translate("PdfExport", "the TIFF page's data is damaged");
    return false;
  }
  const BiLevelPlane& plane = decoded.plane;
  builder.setTextRowRepeat(RowRepeatForSquarePixels(decoded.xDpi, decoded.yDpi));
  std::optional<StreamSource> source;
  bool blackIs1 = false;
  if (const std::optional<TiffGroup4Strip> strip = FindTiffGroup4Strip(data)) {
    source = {StreamSource::From::Page, index, strip->offset, strip->length};
    blackIs1 = strip->blackIs1;
  } else {
    const std::span<const uint8_t> coded =
        EncodeGroup4(plane.rows.get(), static_cast<int32_t>(plane.stride), plane.width,
                     plane.height, static_cast<size_t>(plane.ByteSize()), streams->codeBuffer());
    source = SpoolGroup4(*streams, index, coded, error);
    if (!source) return false;
  }
  SetGroup4Base(pdf, streams, *source, plane.width, plane.height, blackIs1, builder);
  return true;
}

// Lays out page `index` of the book, read into `data`; its images' data
// comes from `streams` when the file is written, its text (when given) goes
// over them. False with `error` when the page cannot be read or is too large.
bool AddPage(QPDF& pdf, const PdfExportOptions& options,
             const std::shared_ptr<BookStreams>& streams, int index, const QString& name,
             const QByteArray& data, PdfTextLayer* textLayer, const PageText* text,
             QString* error) {
  if (data.isEmpty()) {
    *error = QCoreApplication::translate("PdfExport", "empty file");
    return false;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
  const size_t size = static_cast<size_t>(data.size());
  const Handle dct = Handle::newName("/DCTDecode");
  PageBuilder builder(pdf, options.dpi);
  switch (DetectPageFormat(data, name)) {
    case PageFormat::Jpeg: {
      const JpegHeader header = ReadJpegHeader(bytes, size);
      if (!header.ok) {
        *error = QCoreApplication::translate("PdfExport", "JPEG header cannot be read");
        return false;
      }
      // The viewer's own cap: a page it refuses would exhaust a reader too.
      JpegReadOptions check;
      check.fast = true;
      check.sizeOnly = true;
      check.maxImageBytes = options.maxPageBytes;
      const JpegReadResult fits = ReadJpeg(bytes, size, check);
      if (fits.tooLarge) {
        *error = fits.error;
        return false;
      }
      const StreamSource source{StreamSource::From::Page, index, 0,
                                static_cast<qint64>(JpegStreamLength(bytes, size))};
      builder.setBase(
          streams->newImage(pdf, streams, JpegDict(header), source, dct, Handle::newNull()),
          header.width, header.height);
      break;
    }
    case PageFormat::Tiff:
      if (!AddTiffPage(pdf, options, streams, index, name, data, builder, error)) return false;
      break;
    case PageFormat::Gif:
    case PageFormat::Picture:
      if (!SetPictureBase(pdf, options, streams, index, name, data, builder, error)) return false;
      break;
    case PageFormat::Pdg: {
      // The viewer's decode and cap; its rows of 1 white, as Group 4 for
      // CCITTFaxDecode.
      const PdgGroup4Code code =
          CodePdgPlaneGroup4(bytes, size, options.maxPageBytes, streams->codeBuffer());
      if (code.tooLarge) {
        *error = PageTooLargeText(code.width, code.height);
        return false;
      }
      if (code.refused || code.failed) {
        *error = QCoreApplication::translate("PdfExport", "the PDG decoder refuses this page");
        return false;
      }
      const std::optional<StreamSource> source = SpoolGroup4(*streams, index, code.coded, error);
      if (!source) return false;
      SetGroup4Base(pdf, streams, *source, code.width, code.height, false, builder);
      // Figures go over the page image, as the viewer draws them; entries
      // that name one stream share one image.
      std::map<std::pair<uint32_t, size_t>, Handle> figures;
      for (const PdgFigure& figure : ReadPdgFigureTable(bytes, size).figures) {
        if (!figure.drawable || figure.offset >= size || figure.length > size - figure.offset ||
            figure.right <= figure.left || figure.bottom <= figure.top) {
          continue;
        }
        const uint8_t* stream = bytes + figure.offset;
        const size_t length = JpegStreamLength(stream, figure.length);
        auto [it, fresh] = figures.try_emplace(std::pair(figure.offset, length));
        if (fresh) {
          const JpegHeader header = ReadJpegHeader(stream, length);
          // A reader decodes a figure whole; one past the page cap is left out.
          if (header.ok && PageImageFits(header.width, header.height, options.maxPageBytes)) {
            it->second = streams->newImage(
                pdf, streams, JpegDict(header),
                {StreamSource::From::Page, index, figure.offset, static_cast<qint64>(length)}, dct,
                Handle::newNull());
          }
        }
        if (it->second.isInitialized() && !it->second.isNull())
          builder.place(it->second, figure.left, figure.top, figure.right, figure.bottom);
      }
      break;
    }
  }
  if (textLayer && text) builder.addText(*textLayer, *text);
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

PdfExportResult WriteBookPdf(Book& book, const QString& outPath, const PdfExportOptions& options,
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
  if (book.pageCount() == 0) {
    result.error = QCoreApplication::translate("PdfExport", "the book has no pages");
    return result;
  }
  // A ZIP book that cannot be opened fails at once, not page by page.
  if (const QString problem = book.openProblem(); !problem.isEmpty()) {
    result.error = QCoreApplication::translate("PdfExport", "cannot open %1: %2")
                       .arg(book.location(), problem);
    return result;
  }
  try {
    QPDF pdf;
    pdf.emptyPDF();
    const auto streams = std::make_shared<BookStreams>(book, options.maxPageBytes);
    std::optional<PdfTextLayer> textLayer;
    if (options.pageText) textLayer.emplace(pdf);
    for (int i = 0; i < static_cast<int>(book.pageCount()); ++i) {
      const QString& name = book.page(i).fileName;
      if (progress && !progress(i, name)) {
        result.status = PdfExportResult::Status::Cancelled;
        return result;
      }
      QByteArray data;
      QString error;
      const bool read = streams->readFirst(i, data, &error);
      std::optional<PageText> text;
      if (read && textLayer && !(text = options.pageText(i))) {
        result.status = PdfExportResult::Status::Cancelled;
        return result;
      }
      if (read && AddPage(pdf, options, streams, i, name, data, textLayer ? &*textLayer : nullptr,
                          text ? &*text : nullptr, &error)) {
        ++result.pagesWritten;
      } else {
        result.failed << name + QStringLiteral(": ") + error.simplified();
      }
    }
    if (textLayer) textLayer->finish();
    if (result.pagesWritten == 0) {
      result.error = QCoreApplication::translate("PdfExport", "no page could be read");
      return result;
    }

    Handle info = Handle::newDictionary();
    info.replaceKey("/Title", Handle::newUnicodeString(ExportTitle(book).toStdString()));
    if (KnownBookText(book.info().author)) {
      info.replaceKey("/Author", Handle::newUnicodeString(book.info().author.toStdString()));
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
    if (!streams->failure().isEmpty()) {
      file.cancelWriting();
      result.error = streams->failure();
      result.pagesWritten = 0;
      return result;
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
