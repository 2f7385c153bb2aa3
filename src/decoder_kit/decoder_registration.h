#pragma once

#include <QString>

namespace zelk {

// The per-user class registry: where an outside decoder plug-in enters its
// own file, the way a COM server enters its DLL under its type library's key,
// and where the viewer looks when it creates the decoder control. A QSettings
// scope of its own, apart from the viewer's settings.
class ClassRegistry {
 public:
  static constexpr const char* kOrganization = "Zelk";
  static constexpr const char* kApplication = "ClassRegistry";
  // The outside decoder's type library, version 1.0, locale 0, win32.
  static constexpr const char* kPdg2LibTypeLib =
      "TypeLib/{7F5E27C1-4A5C-11D3-9232-0000B48A05B2}/1.0/0/win32";

  // The default value of `key`; empty when none was written.
  static QString defaultValue(const QString& key);
  // Sets the default value of `key`, creating the key when absent, and
  // writes it through so other processes see it.
  static void setDefaultValue(const QString& key, const QString& value);
};

// The absolute path of the loaded library (or program) whose code or data
// holds `address`; empty when the system cannot tell.
QString ModulePathContaining(const void* address);

// What a plug-in's DllRegisterServer calls: enters the file of the loaded
// library that holds `addressInPlugin` (pass the address of DllRegisterServer
// itself) as the decoder of the type library. Returns 0, or -1 with the
// registry left as it was when the system cannot tell that file.
int RegisterDecoderPlugin(const void* addressInPlugin);

}  // namespace zelk
