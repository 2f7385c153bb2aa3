/*
 * Finds, loads and caches the program's own shared modules. OwnModuleFolders gives the search
 * folders, LoadOwnModule loads from the first folder holding the file, and LoadOwnModuleCalls
 * calls the entry point for a version-tagged table and keeps each outcome in a static hash. A
 * folder set by SetOwnModuleFolder replaces the program's folders.
 */
#include "platform/own_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <mutex>

namespace zelk {
namespace {

std::mutex folderMutex;
QString setFolder;

// The running program's folder, from the kernel's link to its file: neither
// argv[0] nor the current folder can point it elsewhere.
QString ProgramFolder() {
  // Worked out once per process; without the /proc link the application folder is used, and
  // nothing when no application object exists yet.
  static const QString folder = [] {
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!program.isEmpty()) return QFileInfo(program).absolutePath();
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
  }();
  return folder;
}

}  // namespace

QStringList OwnModuleFolders() {
  {
    std::lock_guard lock(folderMutex);
    if (!setFolder.isEmpty()) return {setFolder};
  }
  const QString folder = ProgramFolder();
  if (folder.isEmpty()) return {};
  // Example: a program in /usr/bin gives /usr/bin and then /usr/lib/zelk-viewer.
  return {folder, QDir::cleanPath(folder + QStringLiteral("/../lib/zelk-viewer"))};
}

OwnModule LoadModuleFile(const QString& path, const char* symbol) {
  OwnModule module;
  module.path = path;
  // Only absolute paths are loaded, so the loader never searches its own paths for a bare name.
  if (!QFileInfo(path).isAbsolute()) {
    module.error = QStringLiteral("not an absolute path");
    return module;
  }
  if (!QFileInfo::exists(path)) {
    module.error = QStringLiteral("no such file");
    return module;
  }
  // Never unloaded: the module's code may still run in threads' exit.
  QLibrary library(path);
  if (!library.load()) {
    module.error = library.errorString();
    return module;
  }
  module.entry = library.resolve(symbol);
  if (!module.entry) module.error = QStringLiteral("no entry point ") + QString::fromLatin1(symbol);
  return module;
}

OwnModule LoadOwnModule(const QString& fileName, const char* symbol) {
  const QStringList folders = OwnModuleFolders();
  for (const QString& folder : folders) {
    const QString path = QDir(folder).filePath(fileName);
    // The first folder that has the file decides; should loading fail there, later folders are not
    // tried.
    if (QFileInfo::exists(path)) return LoadModuleFile(path, symbol);
  }
  OwnModule module;
  module.path = fileName;
  module.error = QStringLiteral("not found in ") + folders.join(QStringLiteral(", "));
  return module;
}

OwnModuleCalls LoadOwnModuleCalls(const QString& fileName, const char* symbol, int version) {
  // Each module is loaded once for the folders it is looked for in; a
  // failure is kept as well and not tried again.
  static std::mutex mutex;
  static QHash<QString, OwnModuleCalls> loads;
  // The folders are part of the key, so after another folder is set the module is loaded anew
  // instead of reusing a table from the old folder.
  const QString key = fileName + QLatin1Char('\n') + QString::fromLatin1(symbol) +
                      QLatin1Char('\n') + QString::number(version) + QLatin1Char('\n') +
                      OwnModuleFolders().join(QLatin1Char('\n'));
  // Held through the load, so threads asking for the same module wait for the one load rather than
  // repeat it.
  std::lock_guard lock(mutex);
  const auto known = loads.constFind(key);
  if (known != loads.cend()) return *known;
  OwnModuleCalls& loaded = loads[key];
  const OwnModule module = LoadOwnModule(fileName, symbol);
  if (!module.entry) {
    loaded.error = module.path + QStringLiteral(": ") + module.error;
    return loaded;
  }
  const void* calls = reinterpret_cast<const void* (*)()>(module.entry)();
  // The table's first member is its version int, checked before the table is handed out.
  if (!calls || *static_cast<const int*>(calls) != version) {
    loaded.error = module.path + QStringLiteral(": a module of another version");
    return loaded;
  }
  loaded.calls = calls;
  return loaded;
}

void SetOwnModuleFolder(const QString& folder) {
  std::lock_guard lock(folderMutex);
  setFolder = folder;
}

}  // namespace zelk
