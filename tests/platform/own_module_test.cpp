/*
 * Checks how the program loads its own shared modules. LoadModuleFile opens one path and looks up
 * one symbol. LoadOwnModule and LoadOwnModuleCalls search the folders that OwnModuleFolders
 * returns, and LoadOwnModuleCalls also checks the version number the entry points to. The fixture
 * records the single folder the test main set, then restores it and the current folder after each
 * test.
 */
#include "platform/own_module.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "testkit/file_writes.h"

namespace zelk {
namespace {

// The test main points the modules' folder at the build's own; each test
// that changes it puts it back.
class OwnModules : public ::testing::Test {
 protected:
  void SetUp() override {
    const QStringList folders = OwnModuleFolders();
    ASSERT_EQ(folders.size(), 1);
    built_ = folders.front();
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override {
    SetOwnModuleFolder(built_);
    QDir::setCurrent(startedIn_);
  }
  // The text-engine.so built in the folder the test main set.
  QString Module() const { return QDir(built_).filePath(QStringLiteral("text-engine.so")); }

  QString built_;
  // Set when the fixture is built, before any test changes the current folder, so TearDown can go
  // back to it.
  QString startedIn_ = QDir::currentPath();
  QTemporaryDir dir_;
};

TEST_F(OwnModules, LoadsAModuleFileOrSaysWhyNot) {
  const QString notALibrary = dir_.filePath(QStringLiteral("text-engine.so"));
  test::WriteFile(notALibrary, QByteArray("not a shared object\n"));
  struct Case {
    const char* name;
    QString path;
    const char* symbol;
    const char* error;  // a part of the reason; null: loads
  };
  // error is a fragment the reason must contain. The path is reported as given, even when loading
  // fails.
  const Case cases[] = {
      {"the built module", Module(), "zelk_text_engine_calls", nullptr},
      {"no such file", dir_.filePath(QStringLiteral("gone.so")), "zelk_text_engine_calls",
       "no such file"},
      {"a relative path", QStringLiteral("text-engine.so"), "zelk_text_engine_calls",
       "not an absolute path"},
      {"a file that is no library", notALibrary, "zelk_text_engine_calls", "text-engine.so"},
      {"a symbol it does not have", Module(), "zelk_no_such_entry", "zelk_no_such_entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OwnModule module = LoadModuleFile(c.path, c.symbol);
    EXPECT_EQ(module.path, c.path);
    if (!c.error) {
      EXPECT_NE(module.entry, nullptr);
      EXPECT_TRUE(module.error.isEmpty()) << module.error.toStdString();
    } else {
      EXPECT_EQ(module.entry, nullptr);
      EXPECT_TRUE(module.error.contains(QString::fromLatin1(c.error)))
          << module.error.toStdString();
    }
  }
}

TEST_F(OwnModules, CallsOfTheirVersionOnly) {
  // The text engine's calls are of version 1 (text/text_engine_module.h).
  const OwnModuleCalls good =
      LoadOwnModuleCalls(QStringLiteral("text-engine.so"), "zelk_text_engine_calls", 1);
  ASSERT_NE(good.calls, nullptr) << good.error.toStdString();
  // The first int behind the calls pointer is its version, here 1.
  EXPECT_EQ(*static_cast<const int*>(good.calls), 1);

  const OwnModuleCalls other =
      LoadOwnModuleCalls(QStringLiteral("text-engine.so"), "zelk_text_engine_calls", 2);
  EXPECT_EQ(other.calls, nullptr);
  // The reason names the full path of the module that was found.
  EXPECT_EQ(other.error, Module() + QStringLiteral(": a module of another version"));

  SetOwnModuleFolder(dir_.path());
  const OwnModuleCalls missing =
      LoadOwnModuleCalls(QStringLiteral("text-engine.so"), "zelk_text_engine_calls", 1);
  EXPECT_EQ(missing.calls, nullptr);
  // When the folder lacks the file, the reason names the folder that was searched.
  EXPECT_EQ(missing.error, QStringLiteral("text-engine.so: not found in ") + dir_.path());
}

// Without a folder set, modules come from beside the program or its
// ../lib/zelk-viewer, never from the current folder, whatever it holds.
TEST_F(OwnModules, NeverFromTheCurrentFolder) {
  // A working module copied into the current folder, which must still not be found.
  ASSERT_TRUE(QFile::copy(Module(), dir_.filePath(QStringLiteral("text-engine.so"))));
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  // An empty folder name means the default folders are searched.
  SetOwnModuleFolder(QString());

  const QString program = QCoreApplication::applicationDirPath();
  EXPECT_EQ(
      OwnModuleFolders(),
      (QStringList{program, QDir::cleanPath(program + QStringLiteral("/../lib/zelk-viewer"))}));
  const OwnModule module =
      LoadOwnModule(QStringLiteral("text-engine.so"), "zelk_text_engine_calls");
  EXPECT_EQ(module.entry, nullptr);
  EXPECT_TRUE(module.error.startsWith(QStringLiteral("not found in ") + program))
      << module.error.toStdString();
}

}  // namespace
}  // namespace zelk
