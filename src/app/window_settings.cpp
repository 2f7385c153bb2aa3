#include "app/window_settings.h"

#include <QSettings>
#include <iterator>

namespace zelk {
namespace {

struct Row {
  WindowSetting setting;
  const char* key;
  QVariant (*fallback)();
};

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
  return kRows[0];
}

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

}  // namespace zelk
