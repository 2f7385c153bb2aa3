#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include "reading/page_layout.h"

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

// The view's settings kept across runs, as the window takes them at start.
struct ViewSettings {
  int cacheMB = 64;
  bool thumbnails = false;
  bool night = false;
  PageLayoutKind layout = PageLayoutKind::Single;
  bool rightToLeft = false;
  bool coverAlone = true;
  bool trimMargins = false;

  bool operator==(const ViewSettings&) const = default;
};
// Reads them, each missing one as its default; a cache size that is not a
// number counts as the default, and so does a layout of no known name. With
// no cache size in the file and `writable`, the default is written out, so
// that the setting can be found and changed.
ViewSettings ReadViewSettings(QSettings& settings, bool writable);
// Writes them, all but the cache size, which only a hand edit changes.
void WriteViewSettings(QSettings& settings, const ViewSettings& view);

// The splitter between the page list and the page, as (list, page) widths.
// A visible list dragged to nothing keeps 10 pixels: the sizes to set, or
// none when they stay.
QList<int> PageListSizesAfterMove(const QList<int>& sizes, bool listVisible);
// The list's width to keep across runs; 0 when there is none to keep (the
// list hidden or at nothing).
int PageListWidthToKeep(const QList<int>& sizes, bool listHidden);
// The sizes that give back a kept width in a window `windowWidth` wide whose
// splitter handle is `handleWidth`; none when nothing was kept or it does not
// fit.
QList<int> RestoredPageListSizes(int kept, int windowWidth, int handleWidth);

}  // namespace zelk
