#pragma once

#include <QString>
#include <QVariant>

class QSettings;

namespace zelk {

// The window's own settings, kept in the settings file beside the design's
// values: the window's layout, the page cache and the page list's mode.
enum class WindowSetting {
  Geometry,       // the window's frame, as the window saves it
  State,          // the toolbars' places
  PageListWidth,  // the page list's width in pixels
  CacheMB,        // the memory kept for decoded pages ahead of turns
  Thumbnails,     // the page list shows page pictures
  Night,          // the night colours are on
  Layout,         // how the pages stand: "single", "continuous" or "spread"
  RightToLeft,    // spreads read from right to left
  CoverAlone,     // a spread layout shows the first page alone
  TrimMargins,    // pages are shown cut to their ink
};

// One table holds each setting's key ("Group/Name") and its value when the
// file has none.
QString WindowSettingKey(WindowSetting setting);
QVariant WindowSettingDefault(WindowSetting setting);
// The stored value, or the default when the file has none.
QVariant ReadWindowSetting(const QSettings& settings, WindowSetting setting);
void WriteWindowSetting(QSettings& settings, WindowSetting setting, const QVariant& value);

}  // namespace zelk
