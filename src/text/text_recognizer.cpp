/*
 * Finds the language data folder, checks the languages asked for, and hands page images to the
 * engine module loaded through LoadOwnModuleCalls. Page bytes enter through RecognizePageData. PDG
 * pages go through the built-in decoder to a one-bit plane, while other formats go through
 * DecodePage to a PageModel. RecognizePage then picks the plane or a grey copy of the picture.
 * Both paths set EmptyPage, TooLarge or NoInk before any engine work. Recognize loads the module,
 * fills a TextEngineImage and checks the languages before calling the module.
 */
#include "text/text_recognizer.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <cstring>

#include "pages/page_info.h"
#include "pages/page_limits.h"
#include "pages/page_loader.h"
#include "pages/pdg_page.h"
#include "platform/configure_settings.h"
#include "platform/errors.h"
#include "platform/own_module.h"
#include "text/text_engine_module.h"

namespace zelk {
namespace {

// Where Debian and a source build put the language data.
const char* const kSystemDataPaths[] = {
    "/usr/share/tesseract-ocr/5/tessdata",
    "/usr/share/tesseract-ocr/4.00/tessdata",
    "/usr/share/tessdata",
    "/usr/local/share/tessdata",
};

// A folder counts as language data when it holds at least one .traineddata file; a folder that
// does not exist lists nothing and so counts as none.
bool HoldsLanguageData(const QString& folder) {
  return !QDir(folder).entryList({QStringLiteral("*.traineddata")}, QDir::Files).isEmpty();
}

QStringList SplitLanguages(const QString& languages) {
  // Empty parts are dropped: "eng++deu" gives eng and deu, while "+" gives nothing.
  return languages.split(QLatin1Char('+'), Qt::SkipEmptyParts);
}

// The engine's module, loaded at the first call.
struct LoadedEngine {
  const TextEngineCalls* calls = nullptr;
  QString error;
};

LoadedEngine Engine() {
  // The calls version is passed along with the entry name. When the module cannot be used, calls
  // is null and error says why.
  const OwnModuleCalls loaded = LoadOwnModuleCalls(QString::fromLatin1(kTextEngineModuleFile),
                                                   kTextEngineEntry, kTextEngineCallsVersion);
  return {static_cast<const TextEngineCalls*>(loaded.calls), loaded.error};
}

// Hands one image to the engine; `bytesPerPixel` 0 is one bit per pixel, 1
// white, most significant bit first.
PageText Recognize(const uint8_t* rows, int width, int height, int bytesPerPixel,
                   qsizetype bytesPerLine, const RecognizeOptions& options) {
  PageText text;
  const LoadedEngine engine = Engine();
  if (!engine.calls) {
    text.note = TextNote::EngineFailed;
    text.detail = QStringLiteral("cannot load the text engine module ") + engine.error;
    return text;
  }
  TextEngineImage image;
  image.rows = rows;
  image.width = width;
  image.height = height;
  image.bytesPerPixel = bytesPerPixel;
  image.bytesPerLine = bytesPerLine;
  // A dpi of 0 or less falls back to kDefaultTextDpi.
  image.dpi = options.dpi > 0 ? options.dpi : kDefaultTextDpi;
  // An empty dataPath falls back to TextDataPath(), which may itself be empty. Then no language is
  // installed, and the check below reports every language as missing.
  image.dataPath = options.dataPath.isEmpty() ? TextDataPath() : options.dataPath;
  image.languages = options.languages;
  // An empty std::function is passed as null, so the module sets up no cancel monitor.
  image.stop = options.stop ? &options.stop : nullptr;
  // The languages are checked here, before the module sees them, so an unknown name comes back as
  // NoLanguage naming it.
  const QStringList missing = MissingTextLanguages(image.languages, image.dataPath);
  if (!missing.isEmpty()) {
    text.note = TextNote::NoLanguage;
    text.detail = missing.join(QLatin1Char('+'));
    return text;
  }
  return engine.calls->recognize(image);
}

// A page past the page layer's cap, or one with no pixels, gets its note
// here; false then.
bool Recognisable(int width, int height, PageText& text) {
  // Zero or negative sizes are EmptyPage; the size cap is checked only after this.
  if (width <= 0 || height <= 0) {
    text.note = TextNote::EmptyPage;
    return false;
  }
  if (!PageImageFits(width, height)) {
    text.note = TextNote::TooLarge;
    text.detail = PageTooLargeText(width, height);
    return false;
  }
  return true;
}

bool PlaneHasInk(const BiLevelPlane& plane) {
  const int fullBytes = plane.width / 8;
  const int tailBits = plane.width % 8;
  // Keeps the top tailBits bits of the last partial byte. For width 13: fullBytes 1, tailBits 5,
  // and 0xFF00 >> 5 is 0x7F8, which casts to 0xF8. Any 0 (black) bit in those five is ink, and the
  // padding bits are ignored.
  const uint8_t tailMask = static_cast<uint8_t>(0xFF00 >> tailBits);
  for (int y = 0; y < plane.height; ++y) {
    const uint8_t* row = plane.Row(y);
    for (int x = 0; x < fullBytes; ++x)
      if (row[x] != 0xFF) return true;
    if (tailBits != 0 && (row[fullBytes] & tailMask) != tailMask) return true;
  }
  return false;
}

// Ink is anything darker than mid grey.
bool GreyHasInk(const QImage& grey) {
  for (int y = 0; y < grey.height(); ++y) {
    // Rows are read one by one through constScanLine because bytesPerLine may include padding past
    // the width.
    const uchar* row = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x)
      if (row[x] < 128) return true;
  }
  return false;
}

}  // namespace

QString TextDataPath() {
  const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
  // TESSDATA_PREFIX may name the data folder itself or its parent holding tessdata, tried in that
  // order. After that, the system folders are tried in list order. The first folder holding any
  // .traineddata wins, and the result is empty when none does.
  if (!prefix.isEmpty()) {
    if (HoldsLanguageData(prefix)) return QDir::cleanPath(prefix);
    const QString inner = QDir(prefix).filePath(QStringLiteral("tessdata"));
    if (HoldsLanguageData(inner)) return QDir::cleanPath(inner);
  }
  for (const char* path : kSystemDataPaths)
    if (HoldsLanguageData(QString::fromLatin1(path))) return QString::fromLatin1(path);
  return QString();
}

QStringList InstalledTextLanguages(const QString& dataPath) {
  const QString folder = dataPath.isEmpty() ? TextDataPath() : dataPath;
  if (folder.isEmpty()) return {};
  QStringList names;
  for (const QString& file :
       QDir(folder).entryList({QStringLiteral("*.traineddata")}, QDir::Files, QDir::Name)) {
    // "eng.traineddata" gives "eng". The "osd" file is left out of the languages listed.
    const QString name = file.chopped(static_cast<qsizetype>(strlen(".traineddata")));
    if (name != QStringLiteral("osd")) names << name;
  }
  return names;
}

QStringList MissingTextLanguages(const QString& languages, const QString& dataPath) {
  // Names are checked against this pattern as well as the installed list, so "eng " (split without
  // trimming) or "../eng" is reported missing even when a matching file exists.
  static const QRegularExpression kName(QStringLiteral("^[A-Za-z0-9_]+$"));
  const QStringList wanted = SplitLanguages(languages);
  // A string with no names, such as "" or "+", is reported whole as the missing entry, so
  // Recognize gives NoLanguage with that string as its detail.
  if (wanted.isEmpty()) return {languages};
  const QStringList installed = InstalledTextLanguages(dataPath);
  QStringList missing;
  for (const QString& name : wanted)
    if (!kName.match(name).hasMatch() || !installed.contains(name)) missing << name;
  return missing;
}

QString TextLanguagesSetting() {
  QSettings settings(QString::fromLatin1(RegsConfigure::kOrganization),
                     QString::fromLatin1(RegsConfigure::kApplication));
  const QString value = settings
                            .value(QString::fromLatin1(kTextSettingsGroup) + QLatin1Char('/') +
                                   QString::fromLatin1(kTextLanguagesKey))
                            .toString()
                            .trimmed();
  // A blank or whitespace-only setting falls back to kDefaultTextLanguages.
  return value.isEmpty() ? QString::fromLatin1(kDefaultTextLanguages) : value;
}

QString TextEngineName() {
  const LoadedEngine engine = Engine();
  // Empty when the module does not load, so text stored with an engine name is never matched by an
  // empty one.
  return engine.calls ? engine.calls->engineName() : QString();
}

bool TextEngineLoads(QString* error) {
  const LoadedEngine engine = Engine();
  if (error) *error = engine.error;
  return engine.calls != nullptr;
}

PageText RecognizePlane(const BiLevelPlane& plane, const RecognizeOptions& options) {
  PageText text;
  // A plane with no rows skips the size check and leaves the note as None, which the next line
  // turns into EmptyPage. A TooLarge note from Recognisable is kept.
  if (!plane.rows || !Recognisable(plane.width, plane.height, text)) {
    if (text.note == TextNote::None) text.note = TextNote::EmptyPage;
    return text;
  }
  if (!PlaneHasInk(plane)) {
    text.note = TextNote::NoInk;
    return text;
  }
  // Our rows are the engine's own one-bit layout: most significant bit
  // first, 1 white.
  return Recognize(plane.rows.get(), plane.width, plane.height, 0, plane.stride, options);
}

PageText RecognizePicture(const QImage& picture, const RecognizeOptions& options) {
  PageText text;
  if (picture.isNull() || !Recognisable(picture.width(), picture.height(), text)) {
    if (text.note == TextNote::None) text.note = TextNote::EmptyPage;
    return text;
  }
  // The conversion gives 8-bit grey, the engine's one-byte layout. A failed conversion of a
  // picture that passed the size check is reported as TooLarge.
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  if (grey.isNull()) {
    text.note = TextNote::TooLarge;
    text.detail = PageTooLargeText(picture.width(), picture.height());
    return text;
  }
  if (!GreyHasInk(grey)) {
    text.note = TextNote::NoInk;
    return text;
  }
  // bytesPerPixel 1 marks 8-bit grey. grey outlives the call, since the engine reads its bits in
  // place.
  return Recognize(grey.constBits(), grey.width(), grey.height(), 1, grey.bytesPerLine(), options);
}

PageText RecognizePage(const PageModel& page, const RecognizeOptions& options) {
  // Bi-level pages go to the engine as their one-bit plane, without a conversion to grey.
  if (page.IsBiLevel()) return RecognizePlane(*page.Plane(), options);
  return RecognizePicture(page.Picture(), options);
}

PageText RecognizePageData(const QByteArray& data, const RecognizeOptions& options,
                           const QString& fileName) {
  PageText text;
  // Empty data is EmptyPage before any format detection is tried.
  if (data.isEmpty()) {
    text.note = TextNote::EmptyPage;
    return text;
  }
  const PageFormat format =
      fileName.isEmpty() ? DetectPageFormat(data) : DetectPageFormat(data, fileName);
  if (format == PageFormat::Pdg) {
    const PdgPlaneDecode decoded = DecodePdgPlane(
        reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()));
    // The size is checked first, so a page too large to decode reports its decoded width and
    // height rather than a decode failure.
    if (decoded.tooLarge) {
      text.note = TextNote::TooLarge;
      text.detail = PageTooLargeText(decoded.width, decoded.height);
    } else if (decoded.plane.rows == nullptr || decoded.rowsFailed) {
      text.note = TextNote::DecodeFailed;
      text.detail = QStringLiteral("refused by the built-in decoder");
    } else {
      return RecognizePlane(decoded.plane, options);
    }
    return text;
  }
  // Formats other than PDG go through the general decoder, whose error becomes the note's detail.
  const DecodedPage decoded = DecodePage(data, {}, fileName);
  if (decoded.Failed()) {
    text.note = TextNote::DecodeFailed;
    text.detail = decoded.error;
    return text;
  }
  return RecognizePage(decoded.page, options);
}

}  // namespace zelk
