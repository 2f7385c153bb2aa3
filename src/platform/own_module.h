#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zelk {

// The program's own shared modules: code that pulls in large libraries (the
// text engine, the HTTP client) is built into a module of ours and loaded at
// its first use, so a start that never needs it never loads them.
//
// A module is looked for beside the running program (the build tree) and in
// lib/zelk-viewer beside the program's bin folder (the installed layout),
// both from the program's own resolved path; never in the current folder or
// a folder the environment names.

// What loading a module gave: its entry point, or why there is none.
struct OwnModule {
  QFunctionPointer entry = nullptr;
  QString path;   // the file loaded, or its name when none was found
  QString error;  // empty when `entry` is set
};

// The folders looked in, first one first: the one set by
// SetOwnModuleFolder(), else beside the program and then
// ../lib/zelk-viewer from it.
QStringList OwnModuleFolders();

// Loads `fileName` ("text-engine.so") from the first folder that holds it and
// resolves `symbol`. The module stays loaded. Any thread may call.
OwnModule LoadOwnModule(const QString& fileName, const char* symbol);
// Loads the module at `path` and resolves `symbol`.
OwnModule LoadModuleFile(const QString& path, const char* symbol);

// A module's table of calls: the table its entry point returns, whose first
// member is an int, the version of the calls. Null, with `error` naming the
// file and saying why, when the module cannot be loaded, has no entry point
// `symbol`, or is of another `version`. Loaded at the first call for the
// folders looked in (so again after SetOwnModuleFolder()), then kept: later
// calls only look it up. Any thread may call.
struct OwnModuleCalls {
  const void* calls = nullptr;
  QString error;
};
OwnModuleCalls LoadOwnModuleCalls(const QString& fileName, const char* symbol, int version);

// Looks for modules in `folder` alone from now on (the tests' build folder);
// empty goes back to the program's own folders.
void SetOwnModuleFolder(const QString& folder);

}  // namespace zelk
