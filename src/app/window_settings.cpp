/*
 * Maps each WindowSetting to its QSettings key and its default through one table, and builds the
 * typed reads and writes on top of it. ReadViewSettings and WriteViewSettings go through
 * ReadWindowSetting and WriteWindowSetting, so a key or default changes in the table alone. The
 * splitter helpers work only on (list, page) width pairs and return an empty list when the sizes
 * should stay as they are.
 */
#include "app/window_settings.h"

#include <QSettings>
#include <algorithm>
#include <iterator>

namespace zelk {
namespace {

struct Row {
  WindowSetting setting;
  const char* key;
  // A function rather than a value, so each call builds its default QVariant afresh.
  QVariant (*fallback)();
};

// RowOf searches this table in order, so the rows need not follow the enum's order.
const Row kRows[] = {
    {WindowSetting::Geometry, "Window/Geometry", [] { return QVariant(QByteArray()); }},
    {WindowSetting::State, "Window/State", [] { return QVariant(QByteArray()); }},
    {WindowSetting::PageListWidth, "Window/PageListWidth", [] { return QVariant(0); }},
    {WindowSetting::CacheMB, "Pages/CacheMB", [] { return QVariant(64); }},
    {WindowSetting::Thumbnails, "PageList/Thumbnails", [] { return QVariant(false); }},
    {WindowSetting::Night, "View/Night", [] { return QVariant(false); }},
    {WindowSetting::Layout, "View/Layout", [] { return QVariant(QStringLiteral("single")); }},
    {WindowSetting::RightToLeft, "View/RightToLeft", [] { return QVariant(false); }},
    {WindowSetting::CoverAlone, "View/CoverAlone", [] { return QVariant(true); }},
    {WindowSetting::TrimMargins, "View/TrimMargins", [] { return QVariant(false); }},
};

const Row& RowOf(WindowSetting setting) {
  for (const Row& row : kRows)
    if (row.setting == setting) return row;
  // An enum value with no row gets the first row's key and default.
  return kRows[0];
}

// A visible page list is never narrower than this once dragged.
constexpr int kPageListLeastWidth = 10;

}  // namespace

QString WindowSettingKey(WindowSetting setting) {
  return QString::fromLatin1(RowOf(setting).key);
}

QVariant WindowSettingDefault(WindowSetting setting) {
  return RowOf(setting).fallback();
}

QVariant ReadWindowSetting(const QSettings& settings, WindowSetting setting) {
  return settings.value(WindowSettingKey(setting), WindowSettingDefault(setting));
}

void WriteWindowSetting(QSettings& settings, WindowSetting setting, const QVariant& value) {
  settings.setValue(WindowSettingKey(setting), value);
}

ViewSettings ReadViewSettings(QSettings& settings, bool writable) {
  ViewSettings view;
  // The memory kept for decoded pages ahead of page turns, in megabytes.
  const int defaultCacheMB = WindowSettingDefault(WindowSetting::CacheMB).toInt();
  bool number = false;
  // A stored text such as "abc" leaves `number` false, so the default of 64 is used instead of
  // toInt's 0.
  const int cacheMB = ReadWindowSetting(settings, WindowSetting::CacheMB).toInt(&number);
  view.cacheMB = number ? cacheMB : defaultCacheMB;
  // contains() looks at the file itself; the read above already filled in the default, so it
  // cannot tell whether the key was there.
  if (!settings.contains(WindowSettingKey(WindowSetting::CacheMB)) && writable)
    WriteWindowSetting(settings, WindowSetting::CacheMB, defaultCacheMB);
  view.thumbnails = ReadWindowSetting(settings, WindowSetting::Thumbnails).toBool();
  view.night = ReadWindowSetting(settings, WindowSetting::Night).toBool();
  view.coverAlone = ReadWindowSetting(settings, WindowSetting::CoverAlone).toBool();
  view.rightToLeft = ReadWindowSetting(settings, WindowSetting::RightToLeft).toBool();
  view.trimMargins = ReadWindowSetting(settings, WindowSetting::TrimMargins).toBool();
  // A name PageLayoutFromName does not know gives no value, which falls back to the single-page
  // layout.
  view.layout = PageLayoutFromName(ReadWindowSetting(settings, WindowSetting::Layout).toString())
                    .value_or(PageLayoutKind::Single);
  return view;
}

void WriteViewSettings(QSettings& settings, const ViewSettings& view) {
  WriteWindowSetting(settings, WindowSetting::Thumbnails, view.thumbnails);
  WriteWindowSetting(settings, WindowSetting::Night, view.night);
  WriteWindowSetting(settings, WindowSetting::Layout, PageLayoutName(view.layout));
  WriteWindowSetting(settings, WindowSetting::RightToLeft, view.rightToLeft);
  WriteWindowSetting(settings, WindowSetting::CoverAlone, view.coverAlone);
  WriteWindowSetting(settings, WindowSetting::TrimMargins, view.trimMargins);
}

QList<int> PageListSizesAfterMove(const QList<int>& sizes, bool listVisible) {
  // Acts only on a visible list dragged to width 0. For example, {0, 800} becomes {10, 790}, and
  // {0, 6} becomes {10, 0} because the page's width is not allowed below zero.
  if (!listVisible || sizes.size() != 2 || sizes[0] != 0) return {};
  return {kPageListLeastWidth, std::max(0, sizes[1] - kPageListLeastWidth)};
}

int PageListWidthToKeep(const QList<int>& sizes, bool listHidden) {
  // A hidden list or one at width 0 keeps nothing, so the next run does not restore a collapsed
  // list.
  if (listHidden || sizes.isEmpty() || sizes.first() <= 0) return 0;
  return sizes.first();
}

QList<int> RestoredPageListSizes(int kept, int windowWidth, int handleWidth) {
  // For example, kept 144, window 1000 and handle 4 give {144, 852}.
  if (kept <= 0 || kept >= windowWidth) return {};
  return {kept, windowWidth - kept - handleWidth};
}

}  // namespace zelk
