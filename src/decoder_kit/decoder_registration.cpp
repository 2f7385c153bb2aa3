/*
 * Keeps registry values in a per-user QSettings scope named by ClassRegistry's constants, storing
 * each key's default in a Default entry beneath it. It also finds the file of a loaded module from
 * an address inside that module. RegisterDecoderPlugin combines the two: it writes its own
 * module's path as the type library key's default.
 */
#include "decoder_kit/decoder_registration.h"

#include <QFileInfo>
#include <QSettings>

#if defined(Q_OS_WIN)
#include <windows.h>

#include <iterator>
#else
#include <dlfcn.h>
#endif

namespace zelk {
namespace {

// The default value of a key lives in an entry of its own below the key.
QString defaultEntry(const QString& key) {
  return key + QStringLiteral("/Default");
}

QSettings registry() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                   QString::fromLatin1(ClassRegistry::kOrganization),
                   QString::fromLatin1(ClassRegistry::kApplication));
}

}  // namespace

QString ClassRegistry::defaultValue(const QString& key) {
  const QSettings s = registry();
  return s.value(defaultEntry(key)).toString();
}

void ClassRegistry::setDefaultValue(const QString& key, const QString& value) {
  QSettings s = registry();
  s.setValue(defaultEntry(key), value);
  // Writing through at once lets another process that reads the registry see the value.
  s.sync();
}

QString ModulePathContaining(const void* address) {
#if defined(Q_OS_WIN)
  HMODULE module = nullptr;
  // FROM_ADDRESS takes the pointer as an address inside a module, not a name; UNCHANGED_REFCOUNT
  // leaves the load count alone, so the handle needs no freeing.
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(address), &module))
    return {};
  wchar_t name[32768];
  const DWORD n = GetModuleFileNameW(module, name, static_cast<DWORD>(std::size(name)));
  // A length equal to the buffer size means the path was cut short, so it is refused.
  if (n == 0 || n >= std::size(name)) return {};
  return QFileInfo(QString::fromWCharArray(name, static_cast<int>(n))).absoluteFilePath();
#else
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
#endif
}

int RegisterDecoderPlugin(const void* addressInPlugin) {
  const QString self = ModulePathContaining(addressInPlugin);
  if (self.isEmpty()) return -1;
  ClassRegistry::setDefaultValue(QString::fromLatin1(ClassRegistry::kPdg2LibTypeLib), self);
  return 0;
}

}  // namespace zelk
