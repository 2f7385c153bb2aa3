#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <utility>
#include <vector>

namespace zelk::test {

// One run of a built program: zelk-pdg (its path comes from ZELK_PDG_PATH) or
// another of the project's command-line programs.
struct ToolRun {
  int exitCode = -1;  // -1 when the tool crashed
  QByteArray out;
  QByteArray err;
};

// Runs the tool under an English locale (its messages are then English,
// whatever the machine's), with `environment` (NAME, VALUE) set on top; an
// empty VALUE removes the variable.
inline ToolRun RunTool(const QString& program, const QStringList& args,
                       const std::vector<std::pair<QString, QString>>& environment = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("LANGUAGE"));
  env.remove(QStringLiteral("LC_MESSAGES"));
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  for (const auto& [name, value] : environment) {
    if (value.isEmpty())
      env.remove(name);
    else
      env.insert(name, value);
  }
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(60000));
  ToolRun r;
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

#ifdef ZELK_PDG_PATH
inline ToolRun ZelkPdg(const QStringList& args,
                       const std::vector<std::pair<QString, QString>>& environment = {}) {
  return RunTool(QStringLiteral(ZELK_PDG_PATH), args, environment);
}

// A zelk-pdg run whose output is read as UTF-8 text.
struct TextRun {
  int status = -1;  // -1 when the tool crashed
  QString out;
  QString err;
};

inline TextRun ZelkPdgText(const QStringList& args) {
  const ToolRun r = ZelkPdg(args);
  return {r.exitCode, QString::fromUtf8(r.out), QString::fromUtf8(r.err)};
}
#endif

}  // namespace zelk::test
