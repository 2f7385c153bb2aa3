#pragma once

#include <QStringList>
#include <QTextStream>

namespace zelk::tools {

inline constexpr int kExitOk = 0;
inline constexpr int kExitPageFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs `zelk-pdg` with its arguments (without the program name and the
// language option). Results go to `out`, one line per failed page and the
// usage text to `err`. Texts are in the language of the installed
// translators.
int RunZelkPdg(const QStringList& args, QTextStream& out, QTextStream& err);

// "zelk-pdg: PROBLEM" and the usage text on `err`; returns kExitUsage.
int UsageError(QTextStream& err, const QString& problem);

}  // namespace zelk::tools
