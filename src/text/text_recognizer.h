#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

#include "pages/page_model.h"
#include "text/page_text.h"

namespace zelk {

// PDG pages carry no resolution; scanned books are mostly 300 dpi.
inline constexpr int kDefaultTextDpi = 300;
inline constexpr const char* kDefaultTextLanguages = "chi_sim+eng";
// The setting that names the languages: [Text] Languages in the viewer's
// settings, language data names joined by "+".
inline constexpr const char* kTextSettingsGroup = "Text";
inline constexpr const char* kTextLanguagesKey = "Languages";

struct RecognizeOptions {
  QString languages = QString::fromLatin1(kDefaultTextLanguages);
  int dpi = kDefaultTextDpi;
  // The folder of language data; empty for the installed one (TextDataPath).
  QString dataPath;
  // Asked while the engine reads words; true stops it, and the page comes
  // back with TextNote::EngineFailed and no words. May be called from the
  // recognising thread at any time; none: never stopped.
  std::function<bool()> stop;
};

// The folder the language data is installed in: $TESSDATA_PREFIX when it
// holds any, else the system's own folders. Empty when none is found.
QString TextDataPath();
// The language data names in `dataPath` (or TextDataPath()), sorted, without
// the orientation data "osd".
QStringList InstalledTextLanguages(const QString& dataPath = {});
// The names in `languages` ("chi_sim+eng") that are not installed or are no
// valid name; all of them when `languages` names none.
QStringList MissingTextLanguages(const QString& languages, const QString& dataPath = {});
// [Text] Languages from the viewer's settings, or kDefaultTextLanguages.
QString TextLanguagesSetting();
// The engine and its version, as kept with stored text; empty when the
// engine's module cannot be loaded. Loads it.
QString TextEngineName();
// Whether the engine's module loads (at the first call; see
// LoadOwnModuleCalls()); when not, `error` names the file and says why. Pages
// given to the engine then come back with TextNote::EngineFailed and that reason.
bool TextEngineLoads(QString* error = nullptr);

// Recognition. Each call uses its thread's own engine, made at the thread's
// first call and again when the languages or data folder change; an engine is
// never shared between threads, so any number of threads may call at once.
// Nothing here throws: a page without text comes back with a note.

// A bi-level plane as the decoder leaves it, handed to the engine as it is.
PageText RecognizePlane(const BiLevelPlane& plane, const RecognizeOptions& options);
// A colour or grey picture, recognised in 8-bit grey.
PageText RecognizePicture(const QImage& picture, const RecognizeOptions& options);
// A page model: its bi-level plane (the figures drawn over it are left out)
// or its picture.
PageText RecognizePage(const PageModel& page, const RecognizeOptions& options);
// A page file read into memory, of the format the page loader takes it for
// under its file name `fileName` (see DetectPageFormat; without a name, by
// its first bytes alone, so only PDG, GIF and JFIF JPEG pages): a PDG page's
// plane is decoded alone, without its figures; any other page (an image
// book's PNG or TIFF page too) through the page loader. A page that cannot be
// decoded gives TextNote::DecodeFailed.
PageText RecognizePageData(const QByteArray& data, const RecognizeOptions& options,
                           const QString& fileName = QString());

}  // namespace zelk
