#pragma once

#include <QStringList>
#include <QTextStream>

namespace zelk::tools {

inline constexpr int kExitOk = 0;
inline constexpr int kExitPageFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs `zelk-pdg` with its arguments (without the program name). Results go
// to `out`, one line per failed page and the usage text to `err`.
int RunZelkPdg(const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace zelk::tools
