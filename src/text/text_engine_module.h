#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>

#include "text/page_text.h"

// The one door between the programs and the text engine's module
// (text-engine.so, built from text_engine_module.cpp): the module alone links
// the engine and its libraries, and the programs load it when they first
// recognise a page (text_recognizer.cpp). Both sides are built together, so
// the calls pass our own types; the version below is checked all the same.

namespace zelk {

inline constexpr int kTextEngineCallsVersion = 1;
inline constexpr const char* kTextEngineModuleFile = "text-engine.so";
inline constexpr const char* kTextEngineEntry = "zelk_text_engine_calls";

// One image for the engine: `bytesPerPixel` 0 is one bit per pixel, 1 white,
// most significant bit first; 1 is 8-bit grey.
struct TextEngineImage {
  const uint8_t* rows = nullptr;
  int width = 0;
  int height = 0;
  int bytesPerPixel = 0;
  qsizetype bytesPerLine = 0;
  int dpi = 0;
  QString dataPath;   // the folder of language data, found already
  QString languages;  // all installed, checked already
  // Asked while the engine reads words; true stops it. May be empty.
  const std::function<bool()>* stop = nullptr;
};

struct TextEngineCalls {
  int version;
  // The engine and its version, as kept with stored text.
  QString (*engineName)();
  // Recognises `image` with the calling thread's own engine (made at its
  // first call and again when the data folder or languages change). Never
  // throws; a failure comes back as TextNote::EngineFailed with its detail.
  PageText (*recognize)(const TextEngineImage& image);
};

}  // namespace zelk

// The module's one exported symbol (kTextEngineEntry).
extern "C" const zelk::TextEngineCalls* zelk_text_engine_calls();
