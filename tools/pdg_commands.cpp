/*
 * Parses and runs zelk-pdg's commands. RunZelkPdg dispatches on the first argument, and each
 * command parses the rest itself. Problems with the arguments go through Usage and end with
 * kExitUsage. A page that fails is named on one line of err while the other pages go on, and the
 * exit status becomes kExitPageFailed. Commands that write build an OutputGuard from all their
 * inputs first, ask it before each write, and record each result written, so a later page cannot
 * land on an input or on an earlier result.
 */
#include "tools/pdg_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <optional>
#include <vector>

#include "books/book_folder.h"
#include "books/book_info.h"
#include "books/zip_book.h"
#include "codecs/pdg_encode.h"
#include "codecs/pdg_record.h"
#include "export/pdf_export.h"
#include "pages/page_limits.h"
#include "pages/page_loader.h"
#include "pages/page_render.h"
#include "pages/page_trim.h"
#include "platform/errors.h"
#include "platform/version.h"
#include "tools/ocr_command.h"
#include "tools/output_guard.h"
#include "tools/page_files.h"
#include "tools/page_source.h"
#include "tools/pdf_text_run.h"
#include "tools/thumbnail.h"

namespace zelk::tools {
namespace {

// QImage's own limit on a side.
constexpr int kMaxRenderSide = 32767;

// The synopsis; OUT "-" is standard output.
QString UsageText() {
  // The three numbers filled in are the export's lowest, highest and default dpi.
  return QCoreApplication::translate(
             "ZelkPdg",
             "用法: zelk-pdg info [--json] PAGE...\n"
             "      zelk-pdg decode --raw|--pbm|--png PAGE -o OUT\n"
             "      zelk-pdg decode --format raw|pbm|png -d DIR PAGE...\n"
             "      zelk-pdg render --width W [--height H] [--format png|ppm] [--trim] "
             "(-o OUT | -d DIR) PAGE...\n"
             "      zelk-pdg encode IMAGE -o PAGE.pdg [--type HEX] [--figure "
             "LEFT,TOP,RIGHT,BOTTOM,JPEG]...\n"
             "      zelk-pdg list [--json] BOOK\n"
             "      zelk-pdg pdf BOOK -o OUT.pdf [--dpi N] [--text [--lang L] [-j N] [--store "
             "FILE] "
             "[--verbose]]\n"
             "                                          (--dpi 为 %1 到 %2，默认 %3)\n"
             "      zelk-pdg thumbnail -s SIZE PAGE OUT.png\n"
             "      zelk-pdg ocr [--lang L] [--json] [-j N] [--store FILE] [--verbose] [-o OUT] "
             "BOOK|PAGE...\n"
             "      zelk-pdg --version\n"
             "OUT 为 - 时写到标准输出。--lang zh|en 选择消息的语言。\n")
      .arg(kMinExportDpi)
      .arg(kMaxExportDpi)
      .arg(kDefaultExportDpi);
}

// Prints the problem, then the whole synopsis. Every usage failure returns kExitUsage through
// here.
int Usage(QTextStream& err, const QString& problem) {
  err << "zelk-pdg: " << problem << "\n" << UsageText();
  err.flush();
  return kExitUsage;
}

// Every per-page failure takes this one-line "FILE: REASON" form.
void PageFailed(QTextStream& err, const QString& file, const QString& reason) {
  err << file << ": " << reason << "\n";
  err.flush();
}

QString UnknownOption(const QString& option) {
  return QCoreApplication::translate("ZelkPdg", "未知选项 %1").arg(option);
}

// Refuses a result that would land on an input or on an earlier page's
// result: one line on err, and false.
bool MayWrite(const OutputGuard& guard, const QString& page, const QString& outPath,
              QTextStream& err) {
  const QString refusal = guard.Refusal(outPath);
  if (refusal.isEmpty()) return true;
  PageFailed(err, page, refusal);
  return false;
}

// A short write counts as a failure, so WriteOutput cancels rather than leave a truncated file in
// place.
bool WriteFile(const QString& path, const QByteArray& bytes, QString* error) {
  return WriteOutput(path, error,
                     [&](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}

enum class OutputFormat { kRaw, kPbm, kPng };

// The enumerators are in the same order as Decode's extension table.
std::optional<OutputFormat> ParseFormat(const QString& name) {
  if (name == QStringLiteral("raw")) return OutputFormat::kRaw;
  if (name == QStringLiteral("pbm")) return OutputFormat::kPbm;
  if (name == QStringLiteral("png")) return OutputFormat::kPng;
  return std::nullopt;
}

// Decodes one page into `outPath`; false (and one line on err) on failure.
// Raw and PBM files are written from the decoder's rows as they are.
bool DecodeOne(const QString& pagePath, OutputFormat format, const QString& outPath,
               OutputGuard& guard, QTextStream& err) {
  // The guard is asked before loading, so a refused target costs no decoding.
  if (!MayWrite(guard, pagePath, outPath, err)) return false;
  QString error;
  // Raw and PBM come from the bi-level plane, so LoadPagePlane turns away GIF, JPEG and
  // non-bi-level pages here. PNG goes through LoadPage and takes any page.
  if (format != OutputFormat::kPng) {
    const PlanePage page = LoadPagePlane(pagePath);
    if (!page.ok) {
      PageFailed(err, pagePath, page.error);
      return false;
    }
    // The result is recorded only after it is fully written, so a failed write never blocks a
    // later page from that path.
    const bool written = format == OutputFormat::kRaw ? WriteRawRows(outPath, page.plane, &error)
                                                      : WritePbm(outPath, page.plane, &error);
    if (written) {
      guard.Written(outPath, pagePath);
      return true;
    }
    PageFailed(err, pagePath, error);
    return false;
  }
  const LoadedPage page = LoadPage(pagePath, true);
  if (!page.ok) {
    PageFailed(err, pagePath, page.error);
    return false;
  }
  // An empty page loads as ok but has no image.
  if (page.image.isNull()) {
    PageFailed(err, pagePath, QCoreApplication::translate("ZelkPdg", "空页面不能写成PNG"));
    return false;
  }
  if (WritePng(outPath, page.image, &error)) {
    guard.Written(outPath, pagePath);
    return true;
  }
  PageFailed(err, pagePath, error);
  return false;
}

int Info(const QStringList& args, QTextStream& out, QTextStream& err) {
  bool json = false;
  QStringList pages;
  // Any argument longer than one character that begins with '-' is an option. A lone "-" is kept
  // as a page path.
  for (const QString& a : args) {
    if (a == QStringLiteral("--json")) {
      json = true;
    } else if (a.startsWith(u'-') && a.size() > 1) {
      return Usage(err, UnknownOption(a));
    } else {
      pages << a;
    }
  }
  if (pages.isEmpty())
    return Usage(err, QCoreApplication::translate("ZelkPdg", "info 需要至少一个页面"));
  int status = kExitOk;
  QJsonArray array;
  for (const QString& path : pages) {
    // Only the record is wanted, so a JPEG page's picture is not decoded.
    const LoadedPage page = LoadPage(path, false);
    if (!page.ok) {
      PageFailed(err, path, page.error);
      // A failed page does not stop the others. With --json it is simply missing from the array.
      status = kExitPageFailed;
      continue;
    }
    if (json) {
      array.append(QJsonObject{{QStringLiteral("file"), page.fileName},
                               {QStringLiteral("format"), page.format},
                               {QStringLiteral("width"), page.width},
                               {QStringLiteral("height"), page.height},
                               {QStringLiteral("bitsPerPixel"), page.bitsPerPixel},
                               {QStringLiteral("typeCode"), page.typeCode},
                               {QStringLiteral("figureCount"), page.figureCount}});
    } else {
      // The status bar's panels, tab-separated.
      out << "File:" << page.fileName << '\t' << page.width << 'X' << page.height << '\t'
          << page.bitsPerPixel << "bit\tFormat:" << page.format << "\tType:"
          << QStringLiteral("%1H").arg(page.typeCode, 2, 16, QLatin1Char('0')).toUpper()
          << "\tFigures:" << page.figureCount << '\n';
    }
  }
  // The array is printed once, after every page has been tried.
  if (json) out << QJsonDocument(array).toJson(QJsonDocument::Indented);
  out.flush();
  return status;
}

int Decode(const QStringList& args, QTextStream& err) {
  std::optional<OutputFormat> format;
  QString outPath, dir;
  QStringList pages;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // Moves `i` onto the value and stores it. The result is false when the option is the last
    // argument.
    auto value = [&](QString& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    if (a == QStringLiteral("--raw") || a == QStringLiteral("--pbm") ||
        a == QStringLiteral("--png")) {
      if (format) return Usage(err, QCoreApplication::translate("ZelkPdg", "输出格式多于一种"));
      // mid(2) drops the leading "--", leaving raw, pbm or png, which ParseFormat always accepts.
      format = ParseFormat(a.mid(2));
    } else if (a == QStringLiteral("--format")) {
      QString name;
      if (!value(name))
        return Usage(err, QCoreApplication::translate("ZelkPdg", "--format 需要 raw、pbm 或 png"));
      // A second format is an error whichever spelling either one used.
      if (format) return Usage(err, QCoreApplication::translate("ZelkPdg", "输出格式多于一种"));
      format = ParseFormat(name);
      if (!format)
        return Usage(err, QCoreApplication::translate("ZelkPdg", "未知格式 %1").arg(name));
    } else if (a == QStringLiteral("-o")) {
      if (!value(outPath))
        return Usage(err, QCoreApplication::translate("ZelkPdg", "-o 需要一个文件"));
    } else if (a == QStringLiteral("-d")) {
      if (!value(dir))
        return Usage(err, QCoreApplication::translate("ZelkPdg", "-d 需要一个文件夹"));
    } else if (a.startsWith(u'-') && a.size() > 1) {
      return Usage(err, UnknownOption(a));
    } else {
      pages << a;
    }
  }
  if (!format) return Usage(err, QCoreApplication::translate("ZelkPdg", "decode 需要输出格式"));
  // Exactly one of -o and -d must be given.
  if (outPath.isEmpty() == dir.isEmpty()) {
    return Usage(err, QCoreApplication::translate("ZelkPdg", "decode 需要 -o OUT 或 -d DIR 之一"));
  }
  if (pages.isEmpty())
    return Usage(err, QCoreApplication::translate("ZelkPdg", "decode 需要一个页面"));
  OutputGuard guard;
  // Every page is registered as an input before anything is written, so no result can overwrite a
  // page that comes later in the list.
  for (const QString& page : pages) guard.AddInput(page);
  if (!outPath.isEmpty()) {
    if (pages.size() != 1)
      return Usage(err, QCoreApplication::translate("ZelkPdg", "-o 只接受一个页面"));
    return DecodeOne(pages[0], *format, outPath, guard, err) ? kExitOk : kExitPageFailed;
  }
  if (!QDir().mkpath(dir)) {
    PageFailed(err, dir, QCoreApplication::translate("ZelkPdg", "无法创建文件夹"));
    return kExitPageFailed;
  }
  static const char* const kExtensions[] = {"raw", "pbm", "png"};
  // The table is indexed by OutputFormat's order: kRaw, kPbm, kPng.
  const QString extension = QLatin1String(kExtensions[static_cast<int>(*format)]);
  int status = kExitOk;
  for (const QString& page : pages) {
    // completeBaseName drops only the last suffix, so "a.b.pdg" becomes "a.b.raw". Two pages with
    // the same base name map to the same output, and the guard refuses the second.
    const QString out = QDir(dir).filePath(QFileInfo(page).completeBaseName() + u'.' + extension);
    if (!DecodeOne(page, *format, out, guard, err)) status = kExitPageFailed;
  }
  return status;
}

enum class RenderFormat { kPng, kPpm };

// Renders one page as the viewer shows it (smoothing on, default colours,
// figures drawn), with `trim` cut to its ink and a small border, into
// `outPath`; false (and one line on err) on failure.
bool RenderOne(const QString& pagePath, int width, int height, bool trim, RenderFormat format,
               const QString& outPath, OutputGuard& guard, QTextStream& err) {
  if (!MayWrite(guard, pagePath, outPath, err)) return false;
  ModelPage page = LoadPageModel(pagePath);
  if (!page.ok) {
    PageFailed(err, pagePath, page.error);
    return false;
  }
  // Trimming comes before fitting, so --width and --height apply to the trimmed page.
  if (trim) page.model = CropPage(page.model, TrimmedPageRect(page.model));
  const QSize size = FittedSize(page.model.Size(), width, height);
  // An empty page, or an empty trim, gives an empty size.
  if (size.isEmpty()) {
    PageFailed(err, pagePath, QCoreApplication::translate("ZelkPdg", "空页面不能绘制"));
    return false;
  }
  // The size is checked before rendering, so too large a request is named rather than failing
  // inside RenderPage.
  if (!PageImageFits(size.width(), size.height())) {
    PageFailed(err, pagePath, PageTooLargeText(size.width(), size.height()));
    return false;
  }
  RenderOptions options;
  options.smooth = true;
  const QImage image = RenderPage(page.model, size, options);
  QString error;
  // A null image from RenderPage is reported with the size that was asked for.
  if (image.isNull()) {
    error = QCoreApplication::translate("ZelkPdg", "无法以 %1 x %2 绘制")
                .arg(size.width())
                .arg(size.height());
  } else if (format == RenderFormat::kPpm ? WritePpm(outPath, image, &error)
                                          : WritePng(outPath, image, &error)) {
    guard.Written(outPath, pagePath);
    return true;
  }
  PageFailed(err, pagePath, error);
  return false;
}

int Render(const QStringList& args, QTextStream& err) {
  int width = 0;
  int height = 0;
  RenderFormat format = RenderFormat::kPng;
  bool trim = false;
  QString outPath, dir;
  QStringList pages;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QStringLiteral("--width") || a == QStringLiteral("--height")) {
      bool ok = false;
      // A missing value leaves ok false. A value that is there is consumed even when it is bad,
      // and the command ends with a usage error either way.
      const int value = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
      if (!ok || value < 1 || value > kMaxRenderSide) {
        return Usage(err, QCoreApplication::translate("ZelkPdg", "%1 需要 1 到 %2 之间的像素数")
                              .arg(a)
                              .arg(kMaxRenderSide));
      }
      (a == QStringLiteral("--width") ? width : height) = value;
    } else if (a == QStringLiteral("--trim")) {
      trim = true;
    } else if (a == QStringLiteral("--format")) {
      const QString name = i + 1 < args.size() ? args[++i] : QString();
      if (name == QStringLiteral("png")) {
        format = RenderFormat::kPng;
      } else if (name == QStringLiteral("ppm")) {
        format = RenderFormat::kPpm;
      } else {
        return Usage(err, QCoreApplication::translate("ZelkPdg", "--format 需要 png 或 ppm"));
      }
    } else if (a == QStringLiteral("-o") || a == QStringLiteral("-d")) {
      if (i + 1 >= args.size())
        return Usage(err, QCoreApplication::translate("ZelkPdg", "%1 需要一个值").arg(a));
      (a == QStringLiteral("-o") ? outPath : dir) = args[++i];
    } else if (a.startsWith(u'-') && a.size() > 1) {
      return Usage(err, UnknownOption(a));
    } else {
      pages << a;
    }
  }
  // The height may stay 0, which FittedSize treats as width-bound.
  if (width == 0)
    return Usage(err, QCoreApplication::translate("ZelkPdg", "render 需要 --width W"));
  if (outPath.isEmpty() == dir.isEmpty()) {
    return Usage(err, QCoreApplication::translate("ZelkPdg", "render 需要 -o OUT 或 -d DIR 之一"));
  }
  if (pages.isEmpty())
    return Usage(err, QCoreApplication::translate("ZelkPdg", "render 需要一个页面"));
  OutputGuard guard;
  for (const QString& page : pages) guard.AddInput(page);
  if (!outPath.isEmpty()) {
    if (pages.size() != 1)
      return Usage(err, QCoreApplication::translate("ZelkPdg", "-o 只接受一个页面"));
    return RenderOne(pages[0], width, height, trim, format, outPath, guard, err) ? kExitOk
                                                                                 : kExitPageFailed;
  }
  if (!QDir().mkpath(dir)) {
    PageFailed(err, dir, QCoreApplication::translate("ZelkPdg", "无法创建文件夹"));
    return kExitPageFailed;
  }
  const QString extension =
      format == RenderFormat::kPpm ? QStringLiteral("ppm") : QStringLiteral("png");
  int status = kExitOk;
  for (const QString& page : pages) {
    const QString out = QDir(dir).filePath(QFileInfo(page).completeBaseName() + u'.' + extension);
    if (!RenderOne(page, width, height, trim, format, out, guard, err)) status = kExitPageFailed;
  }
  return status;
}

// "LEFT,TOP,RIGHT,BOTTOM,JPEG": four numbers from 0 to 65535 and a path
// (which may itself hold commas).
std::optional<std::pair<PdgFigureSource, QString>> ParseFigure(const QString& text) {
  // Only the first four fields are numbers; the rest is joined back with commas. For example,
  // "10,20,30,40,a,b.jpg" gives the path "a,b.jpg".
  const QStringList parts = text.split(u',');
  if (parts.size() < 5) return std::nullopt;
  PdgFigureSource figure;
  uint16_t* fields[4] = {&figure.left, &figure.top, &figure.right, &figure.bottom};
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    // Each number is trimmed first, so spaces around the commas are accepted.
    const uint value = parts[i].trimmed().toUInt(&ok, 10);
    if (!ok || value > 65535) return std::nullopt;
    *fields[i] = static_cast<uint16_t>(value);
  }
  const QString path = parts.mid(4).join(u',');
  if (path.isEmpty()) return std::nullopt;
  return std::make_pair(figure, path);
}

// "2C", "2CH" or "0x2C".
std::optional<uint8_t> ParseType(QString text) {
  // The H suffix is cut before the 0x prefix, so "0x2CH" becomes "2C". At most two hex digits
  // remain, so the value always fits in a byte.
  if (text.endsWith(u'H') || text.endsWith(u'h')) text.chop(1);
  if (text.startsWith(QStringLiteral("0x")) || text.startsWith(QStringLiteral("0X"))) {
    text = text.mid(2);
  }
  if (text.isEmpty() || text.size() > 2) return std::nullopt;
  bool ok = false;
  const uint value = text.toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  return static_cast<uint8_t>(value);
}

// Any image Qt reads, laid over white and cut at half brightness.
BiLevelImage ToBiLevel(const QImage& source) {
  // Drawing onto a white RGB32 canvas turns transparent areas white before the cut.
  QImage flat(source.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  {
    QPainter painter(&flat);
    painter.drawImage(0, 0, source);
  }
  BiLevelImage image;
  image.width = flat.width();
  image.height = flat.height();
  // Rows are padded to whole 32-bit words. For example, width 100 gives (131 / 32) * 4 = 16 bytes.
  image.stride = (image.width + 31) / 32 * 4;
  // The zero fill makes every pixel black until it is set, and keeps the padding bits 0.
  image.rows.assign(static_cast<size_t>(image.stride) * static_cast<size_t>(image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(flat.constScanLine(y));
    uint8_t* row = image.rows.data() + static_cast<size_t>(y) * static_cast<size_t>(image.stride);
    for (int x = 0; x < image.width; ++x) {
      // A set bit is white, with the leftmost pixel in the high bit. A grey level of 128 or more
      // counts as white.
      if (qGray(in[x]) >= 128) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
  return image;
}

int Encode(const QStringList& args, QTextStream& err) {
  QString imagePath, outPath;
  PdgEncodeOptions options;
  std::vector<QString> figurePaths;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QStringLiteral("-o")) {
      if (i + 1 >= args.size())
        return Usage(err, QCoreApplication::translate("ZelkPdg", "-o 需要一个文件"));
      outPath = args[++i];
    } else if (a == QStringLiteral("--type")) {
      if (i + 1 >= args.size())
        return Usage(err, QCoreApplication::translate("ZelkPdg", "--type 需要一个十六进制字节"));
      const auto type = ParseType(args[++i]);
      if (!type)
        return Usage(err, QCoreApplication::translate("ZelkPdg", "错误的类型码 %1").arg(args[i]));
      options.typeCode = *type;
    } else if (a == QStringLiteral("--figure")) {
      if (i + 1 >= args.size())
        return Usage(err, QCoreApplication::translate("ZelkPdg", "--figure 需要一个值"));
      const auto figure = ParseFigure(args[++i]);
      if (!figure)
        return Usage(err, QCoreApplication::translate("ZelkPdg", "错误的插图 %1").arg(args[i]));
      options.figures.push_back(figure->first);
      figurePaths.push_back(figure->second);
    } else if (a.startsWith(u'-') && a.size() > 1) {
      return Usage(err, UnknownOption(a));
    } else if (imagePath.isEmpty()) {
      imagePath = a;
    } else {
      return Usage(err, QCoreApplication::translate("ZelkPdg", "encode 只接受一个图像"));
    }
  }
  if (imagePath.isEmpty() || outPath.isEmpty()) {
    return Usage(err, QCoreApplication::translate("ZelkPdg", "encode 需要 IMAGE 和 -o PAGE.pdg"));
  }
  // The figure count is checked before any figure file is opened.
  if (options.figures.size() > static_cast<size_t>(pdg::kMaxFigures)) {
    return Usage(err, QCoreApplication::translate("ZelkPdg", "最多十个插图"));
  }
  OutputGuard guard;
  guard.AddInput(imagePath);
  for (const QString& figure : figurePaths) guard.AddInput(figure);
  // Figures were added as inputs too, so the output cannot land on the image or on any figure
  // JPEG.
  if (!MayWrite(guard, imagePath, outPath, err)) return kExitPageFailed;
  for (size_t i = 0; i < figurePaths.size(); ++i) {
    QFile file(figurePaths[i]);
    if (!file.open(QIODevice::ReadOnly)) {
      PageFailed(err, figurePaths[i],
                 QCoreApplication::translate("ZelkPdg", "无法打开：%1").arg(file.errorString()));
      return kExitPageFailed;
    }
    const QByteArray jpeg = file.readAll();
    // Figure bytes are filled in the order the --figure options came, matching options.figures
    // index by index.
    options.figures[i].jpeg.assign(jpeg.begin(), jpeg.end());
  }
  QImageReader reader(imagePath);
  const QImage source = reader.read();
  if (source.isNull()) {
    PageFailed(
        err, imagePath,
        QCoreApplication::translate("ZelkPdg", "无法读取图像：%1").arg(reader.errorString()));
    return kExitPageFailed;
  }
  // An empty record means the encoder could not make the page.
  const std::vector<uint8_t> record = PdgEncode(ToBiLevel(source), options);
  if (record.empty()) {
    PageFailed(err, imagePath,
               QCoreApplication::translate(
                   "ZelkPdg", "无法做成PDG页面（大于65535像素，或某一行颜色变化太多）"));
    return kExitPageFailed;
  }
  QString error;
  if (!WriteFile(outPath,
                 QByteArray(reinterpret_cast<const char*>(record.data()),
                            static_cast<qsizetype>(record.size())),
                 &error)) {
    PageFailed(err, imagePath, error);
    return kExitPageFailed;
  }
  return kExitOk;
}

// A book folder, or a ZIP book: its information and its pages in list order.
int List(const QStringList& args, QTextStream& out, QTextStream& err) {
  bool json = false;
  QString book;
  for (const QString& a : args) {
    if (a == QStringLiteral("--json")) {
      json = true;
    } else if (a.startsWith(u'-') && a.size() > 1) {
      return Usage(err, UnknownOption(a));
    } else if (book.isEmpty()) {
      book = a;
    } else {
      return Usage(err, QCoreApplication::translate("ZelkPdg", "list 只接受一本书"));
    }
  }
  if (book.isEmpty()) return Usage(err, QCoreApplication::translate("ZelkPdg", "list 需要一本书"));
  std::shared_ptr<Book> listing;
  try {
    // ListBookAt can throw, or return null when the path is no book. Both cases end with a failure
    // status.
    listing = ListBookAt(book);
  } catch (const Error& e) {
    err << "zelk-pdg: " << book << ": " << e.message().simplified() << "\n";
    return kExitPageFailed;
  }
  if (!listing) {
    err << "zelk-pdg: " << book << ": "
        << QCoreApplication::translate("ZelkPdg", "没有这样的图书文件夹或ZIP文件") << "\n";
    return kExitPageFailed;
  }
  // FormatBookListing gives UTF-8 bytes, which are decoded before going to the stream.
  out << QString::fromUtf8(FormatBookListing(*listing, json));
  return kExitOk;
}

// A book folder or ZIP book as one PDF; unreadable pages are named on stderr
// and make the exit status 1, the rest is written.
int Pdf(const QStringList& args, QTextStream& err) {
  QString book;
  QString outPath;
  PdfExportOptions options;
  std::optional<PdfTextRun> text;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // Text options are tried first. -1 means the argument is not one, so the other options are
    // checked next.
    if (const int taken = TakePdfTextOption(args, i, text, err); taken >= 0) {
      if (taken == kExitUsage) return taken;
      continue;
    }
    if (a == QStringLiteral("-o") || a == QStringLiteral("--dpi")) {
      if (i + 1 >= args.size())
        return Usage(err, QCoreApplication::translate("ZelkPdg", "%1 需要一个值").arg(a));
      const QString value = args[++i];
      if (a == QStringLiteral("-o")) {
        outPath = value;
        continue;
      }
      bool ok = false;
      // The value is stored before it is checked, which does not matter because a bad value ends
      // the command.
      options.dpi = value.toInt(&ok);
      // A resolution asked for holds for every page, a TIFF page's too.
      options.pageResolution = false;
      if (!ok || options.dpi < kMinExportDpi || options.dpi > kMaxExportDpi) {
        return Usage(err, QCoreApplication::translate("ZelkPdg", "--dpi 需要 %1 到 %2 之间的整数")
                              .arg(kMinExportDpi)
                              .arg(kMaxExportDpi));
      }
    } else if (a.startsWith(u'-') && a.size() > 1) {
      return Usage(err, UnknownOption(a));
    } else if (book.isEmpty()) {
      book = a;
    } else {
      return Usage(err, QCoreApplication::translate("ZelkPdg", "pdf 只接受一本书"));
    }
  }
  if (book.isEmpty()) return Usage(err, QCoreApplication::translate("ZelkPdg", "pdf 需要一本书"));
  if (outPath.isEmpty())
    return Usage(err, QCoreApplication::translate("ZelkPdg", "pdf 需要 -o OUT.pdf"));
  std::shared_ptr<Book> listed;
  try {
    listed = ListBookAt(book);
  } catch (const Error& e) {
    err << "zelk-pdg: " << book << ": " << e.message().simplified() << "\n";
    return kExitPageFailed;
  }
  if (!listed) {
    err << "zelk-pdg: " << book << ": "
        << QCoreApplication::translate("ZelkPdg", "没有这样的图书文件夹或ZIP文件") << "\n";
    return kExitPageFailed;
  }
  // The book's own files: a ZIP book, or a folder's pages and information.
  OutputGuard guard;
  // The book's own files are the inputs, so the PDF cannot replace the ZIP book or a page it is
  // made from.
  for (const QString& file : listed->files()) guard.AddInput(file);
  if (const QString refusal = guard.Refusal(outPath); !refusal.isEmpty()) {
    err << "zelk-pdg: " << refusal << "\n";
    return kExitPageFailed;
  }
  // Without its writer nothing is read or recognised.
  if (QString problem; !PdfWriterLoads(&problem)) {
    err << "zelk-pdg: " << PdfWriterMissingText(problem) << "\n";
    return kExitUsage;
  }
  // start must come before the export because it installs options.pageText, which the export calls
  // for each page.
  if (text && !text->start(listed, options, err)) return kExitUsage;
  const PdfExportResult result = ExportBookToPdf(*listed, outPath, options);
  for (const QString& page : result.failed) err << page << "\n";
  // finish runs after the export's failed pages are printed, adding the pages that have no text.
  const bool textFailed = text && !text->finish(err);
  if (result.status != PdfExportResult::Status::Written) {
    err << "zelk-pdg: " << outPath << ": " << result.error << "\n";
  }
  err.flush();
  // Success needs the PDF written, no page failed, and no page missing its text.
  return result.status == PdfExportResult::Status::Written && result.failed.isEmpty() && !textFailed
             ? kExitOk
             : kExitPageFailed;
}

}  // namespace

// The desktop thumbnailer's command (tools/thumbnail.h).
int Thumbnail(const QStringList& args, QTextStream& err) {
  const ThumbnailArguments parsed = ParseThumbnailArguments(args);
  // A parse problem is reported as a usage error, with the synopsis.
  if (!parsed.request) return Usage(err, parsed.problem);
  return WriteThumbnail(*parsed.request, err);
}

// Gives other files, such as the pdf text options, the same usage output and exit status.
int UsageError(QTextStream& err, const QString& problem) {
  return Usage(err, problem);
}

int RunZelkPdg(const QStringList& args, QTextStream& out, QTextStream& err) {
  if (args.isEmpty()) return Usage(err, QCoreApplication::translate("ZelkPdg", "没有命令"));
  const QString command = args[0];
  const QStringList rest = args.mid(1);
  // Whatever escapes a command ends it with its cause named.
  try {
    if (command == QStringLiteral("info")) return Info(rest, out, err);
    if (command == QStringLiteral("decode")) return Decode(rest, err);
    if (command == QStringLiteral("render")) return Render(rest, err);
    if (command == QStringLiteral("encode")) return Encode(rest, err);
    if (command == QStringLiteral("list")) return List(rest, out, err);
    if (command == QStringLiteral("pdf")) return Pdf(rest, err);
    if (command == QStringLiteral("thumbnail")) return Thumbnail(rest, err);
    if (command == QStringLiteral("ocr")) return Ocr(rest, out, err);
  } catch (...) {
    // errorText words any exception, so nothing thrown by a command escapes RunZelkPdg.
    err << "zelk-pdg: " << errorText(std::current_exception()) << "\n";
    err.flush();
    return kExitPageFailed;
  }
  // Help asked for goes to standard output and counts as success, unlike a usage error.
  if (command == QStringLiteral("--help") || command == QStringLiteral("-h")) {
    out << UsageText();
    return kExitOk;
  }
  if (command == QStringLiteral("--version")) {
    out << "zelk-pdg " << kZelkVersion << "\n";
    return kExitOk;
  }
  return Usage(err, QCoreApplication::translate("ZelkPdg", "未知命令 %1").arg(command));
}

}  // namespace zelk::tools
