// The text engine's module: the only code that calls libtesseract, loaded by
// the programs when they first recognise a page (text_engine_module.h).

#include "text/text_engine_module.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <QFile>
#include <exception>
#include <memory>
#include <mutex>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace zelk {
namespace {

// A loaded engine and what it was loaded with.
struct Engine {
  tesseract::TessBaseAPI api;
  QString dataPath;
  QString languages;
};

// Each thread's own engine: an engine keeps recognition state between calls
// and must never be used by two threads.
thread_local std::unique_ptr<Engine> tEngine;

// The thread's engine for `dataPath` and `languages`, loaded when it is not
// yet; null with `text`'s note set when it cannot be.
Engine* ThreadEngine(const QString& dataPath, const QString& languages, PageText& text) {
  if (tEngine && tEngine->dataPath == dataPath && tEngine->languages == languages)
    return tEngine.get();
  tEngine.reset();
  // The engine splits each line's work over OpenMP threads that spin while
  // they wait: several times the CPU for the same text, and more when pages
  // are recognised in parallel, which is how we use more cores.
  static std::once_flag serial;
  std::call_once(serial, [] {
#ifdef _OPENMP
    omp_set_max_active_levels(0);
#endif
  });
  auto engine = std::make_unique<Engine>();
  const QByteArray path = QFile::encodeName(dataPath);
  const QByteArray names = languages.toLatin1();
  if (engine->api.Init(path.constData(), names.constData(), tesseract::OEM_LSTM_ONLY) != 0) {
    text.note = TextNote::EngineFailed;
    text.detail = QStringLiteral("cannot load ") + languages + QStringLiteral(" from ") + dataPath;
    return nullptr;
  }
  engine->api.SetPageSegMode(tesseract::PSM_AUTO);
  engine->dataPath = dataPath;
  engine->languages = languages;
  tEngine = std::move(engine);
  return tEngine.get();
}

// Reads the words of the engine's last recognition.
void CollectWords(tesseract::TessBaseAPI& api, PageText& text) {
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  if (!it) return;
  const auto word = tesseract::RIL_WORD;
  // A line or paragraph whose first word is blank starts at its next word.
  bool lineStart = false;
  bool paragraphStart = false;
  do {
    if (it->Empty(word)) continue;
    lineStart = lineStart || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE);
    paragraphStart = paragraphStart || it->IsAtBeginningOf(tesseract::RIL_PARA) ||
                     it->IsAtBeginningOf(tesseract::RIL_BLOCK);
    const std::unique_ptr<const char[]> utf8(it->GetUTF8Text(word));
    const QString value = QString::fromUtf8(utf8.get()).trimmed();
    int left = 0, top = 0, right = 0, bottom = 0;
    if (value.isEmpty() || !it->BoundingBox(word, &left, &top, &right, &bottom)) continue;
    TextWord w;
    w.box = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    w.confidence = it->Confidence(word);
    w.text = value;
    w.paragraphStart = paragraphStart;
    w.lineStart = lineStart || paragraphStart;
    text.words.push_back(std::move(w));
    lineStart = paragraphStart = false;
  } while (it->Next(word));
}

PageText Recognize(const TextEngineImage& image) {
  PageText text;
  try {
    Engine* engine = ThreadEngine(image.dataPath, image.languages, text);
    if (!engine) return text;
    tesseract::TessBaseAPI& api = engine->api;
    api.SetImage(image.rows, image.width, image.height, image.bytesPerPixel,
                 static_cast<int>(image.bytesPerLine));
    api.SetSourceResolution(image.dpi);
    // The engine asks whether to go on as it reads words.
    const bool stoppable = image.stop && *image.stop;
    tesseract::ETEXT_DESC monitor;
    if (stoppable) {
      monitor.cancel = [](void* stop, int) {
        return (*static_cast<const std::function<bool()>*>(stop))();
      };
      monitor.cancel_this = const_cast<std::function<bool()>*>(image.stop);
    }
    if (api.Recognize(stoppable ? &monitor : nullptr) != 0 || (stoppable && (*image.stop)())) {
      api.Clear();
      text.note = TextNote::EngineFailed;
      text.detail = QStringLiteral("recognition stopped");
      return text;
    }
    CollectWords(api, text);
    api.Clear();
  } catch (const std::exception& e) {
    // A failed engine is not used again.
    tEngine.reset();
    text.words.clear();
    text.note = TextNote::EngineFailed;
    text.detail = QString::fromLocal8Bit(e.what());
  }
  return text;
}

QString EngineName() {
  return QStringLiteral("tesseract ") + QString::fromLatin1(tesseract::TessBaseAPI::Version());
}

const TextEngineCalls kCalls = {kTextEngineCallsVersion, EngineName, Recognize};

}  // namespace
}  // namespace zelk

extern "C" __attribute__((visibility("default"))) const zelk::TextEngineCalls*
zelk_text_engine_calls() {
  return &zelk::kCalls;
}
