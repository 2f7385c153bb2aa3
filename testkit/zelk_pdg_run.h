#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace zelk::test {

// One run of the built zelk-pdg (its path comes from ZELK_PDG_PATH).
struct ToolRun {
  int exitCode = -1;  // -1 when the tool crashed
  QByteArray out;
  QByteArray err;
};

inline ToolRun ZelkPdg(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(ZELK_PDG_PATH), args);
  EXPECT_TRUE(p.waitForFinished(60000));
  ToolRun r;
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

}  // namespace zelk::test
