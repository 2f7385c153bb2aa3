// The viewer's command line as a process sees it: --version needs no display,
// and a language option that names no language is refused instead of
// swallowing the page path after it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "platform/version.h"

namespace zelk {
namespace {

struct ViewerRun {
  bool finished = false;
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

ViewerRun RunViewer(const QStringList& args, const QString& platform) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  env.remove(QStringLiteral("LANGUAGE"));
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ZELK_VIEWER_PATH), args);
  ViewerRun r;
  // A viewer that took the arguments for a page opens its window and waits.
  r.finished = p.waitForFinished(20000);
  if (!r.finished) {
    p.kill();
    p.waitForFinished();
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

TEST(ViewerCommandLine, VersionIsAnsweredWithoutADisplay) {
  const ViewerRun r = RunViewer({"--version"}, QStringLiteral("no-such-platform"));
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QByteArray("zelk-viewer ") + kZelkVersion + "\n");
}

TEST(ViewerCommandLine, ALanguageOptionWithoutALanguageIsRefused) {
  for (const QStringList& args : {QStringList{"--lang", "/books/book.zip"}, QStringList{"--lang"},
                                  QStringList{"--lang=fr", "/books/1.pdg"}}) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    const ViewerRun r = RunViewer(args, QStringLiteral("offscreen"));
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.startsWith("zelk-viewer: --lang")) << r.err.toStdString();
  }
  EXPECT_TRUE(RunViewer({"--lang", "/books/book.zip"}, QStringLiteral("offscreen"))
                  .err.contains("/books/book.zip"));
}

TEST(ViewerCommandLine, ALayoutOptionThatNamesNoLayoutIsRefused) {
  for (const QStringList& args :
       {QStringList{"--layout", "sideways", "/books/1.pdg"}, QStringList{"--layout"},
        QStringList{"--layout=", "/books/1.pdg"}}) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    const ViewerRun r = RunViewer(args, QStringLiteral("offscreen"));
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.startsWith("zelk-viewer: --layout")) << r.err.toStdString();
  }
}

}  // namespace
}  // namespace zelk
