/*
 * Tests the desktop integration code: quoting of a desktop entry's Exec line, editing of
 * mimeapps.list text, writing the association files under the user's XDG folders, the yes/no
 * question asked before associating, starting a detached copy of the viewer, and the web link
 * tables. The XdgHome fixture redirects XDG_DATA_HOME and XDG_CONFIG_HOME to a temporary folder in
 * SetUp and puts the old values back in TearDown, so association tests never touch the real home.
 * StartCopyAndCollect swaps in a helper program that writes the arguments it received to the file
 * named by ZELK_ARGS_OUT.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "app/shell_commands.h"
#include "platform/errors.h"
#include "platform/file_association.h"
#include "platform/shell.h"
#include "testkit/event_waits.h"
#include "testkit/qt_printers.h"
#include "testkit/scripted_dialogs.h"
#include "url_catcher.h"

namespace zelk {

namespace {

// Points the XDG data and config folders at a fresh temporary home for one
// test and puts the previous ones back afterwards.
class XdgHome : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops the test before any variable is changed if the temporary home could not be made.
    ASSERT_TRUE(home_.isValid());
    // The old values are saved first so TearDown can put them back.
    oldData_ = qgetenv("XDG_DATA_HOME");
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(QStringLiteral("config"))));
  }
  void TearDown() override {
    qputenv("XDG_DATA_HOME", oldData_);
    qputenv("XDG_CONFIG_HOME", oldConfig_);
  }
  // Paths under the folders SetUp points the XDG variables at, for comparing with what the code
  // under test reports.
  QString data(const QString& rest) const { return home_.filePath(QStringLiteral("data/") + rest); }
  QString config(const QString& rest) const {
    return home_.filePath(QStringLiteral("config/") + rest);
  }

  // No blanks in the name: xdg-mime splits its folder lists at blanks.
  QTemporaryDir home_{QDir::tempPath() + QStringLiteral("/zelk-xdg-XXXXXX")};
  QByteArray oldData_;
  QByteArray oldConfig_;
};

// Returns an empty array for a file that cannot be opened, so a missing file simply fails the
// content checks.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  // Parent folders are made first so a test can seed a file deep inside the fresh home.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Each expected line is the quoted program followed by %f; a blank needs no escaping inside the
// quotes.
TEST(DesktopExec, QuotesTheProgramAndPassesTheFile) {
  const struct {
    const char* program;
    const char* exec;
  } cases[] = {
      {"/usr/bin/zelk-viewer", R"("/usr/bin/zelk-viewer" %f)"},
      {"/opt/my viewer/zelk-viewer", R"("/opt/my viewer/zelk-viewer" %f)"},
      // Inside quotes " ` $ \ take a backslash, and the entry's string escape
      // doubles every backslash again; % is written %%.
      {R"(/opt/a"b/v)", R"("/opt/a\\"b/v" %f)"},
      {R"(/opt/a\b/v)", R"("/opt/a\\\\b/v" %f)"},
      {"/opt/100%/v", R"("/opt/100%%/v" %f)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DesktopExecLine(QString::fromUtf8(c.program)), QString::fromUtf8(c.exec));
  }
  // $ and ` take the same doubled backslash that a quote does.
  EXPECT_EQ(DesktopExecLine(QStringLiteral("/opt/$x`y/v")),
            QStringLiteral(R"("/opt/\\$x\\`y/v" %f)"));
}

TEST(MimeApps, SetsTheDefaultAndKeepsEverythingElse) {
  // The type already has a default and added associations, and unrelated keys surround it in both
  // sections.
  const QString before = QStringLiteral(
      "[Default Applications]\n"
      "text/plain=editor.desktop;\n"
      "application/x-pdg=old.desktop;\n"
      "\n"
      "[Added Associations]\n"
      "application/x-pdg=old.desktop;other.desktop;\n"
      "image/png=viewer.desktop;\n");
  const QString after = SetDefaultApplication(before, QStringLiteral("application/x-pdg"),
                                              QStringLiteral("z.desktop"));
  // The default is replaced outright, while in Added Associations z.desktop goes first and the
  // earlier entries stay after it.
  EXPECT_EQ(after, QStringLiteral("[Default Applications]\n"
                                  "text/plain=editor.desktop;\n"
                                  "application/x-pdg=z.desktop;\n"
                                  "\n"
                                  "[Added Associations]\n"
                                  "application/x-pdg=z.desktop;old.desktop;other.desktop;\n"
                                  "image/png=viewer.desktop;\n"));
  // A second call with the same values returns the text unchanged, so z.desktop is not added
  // twice.
  EXPECT_EQ(SetDefaultApplication(after, QStringLiteral("application/x-pdg"),
                                  QStringLiteral("z.desktop")),
            after);
}

TEST(MimeApps, AddsMissingSectionsAndKeys) {
  // From empty text both sections are created, each holding only the new key, separated by a blank
  // line.
  EXPECT_EQ(SetDefaultApplication(QString(), QStringLiteral("application/x-pdg"),
                                  QStringLiteral("z.desktop")),
            QStringLiteral("[Default Applications]\napplication/x-pdg=z.desktop;\n\n"
                           "[Added Associations]\napplication/x-pdg=z.desktop;\n"));
  // An existing Default section gets the key appended; the unrelated Removed Associations section
  // stays, and Added Associations follows it after a blank line.
  EXPECT_EQ(
      SetDefaultApplication(QStringLiteral("[Default Applications]\na/b=x.desktop;\n\n"
                                           "[Removed Associations]\nc/d=y.desktop;\n"),
                            QStringLiteral("application/x-pdg"), QStringLiteral("z.desktop")),
      QStringLiteral("[Default Applications]\na/b=x.desktop;\napplication/x-pdg=z.desktop;\n\n"
                     "[Removed Associations]\nc/d=y.desktop;\n\n"
                     "[Added Associations]\napplication/x-pdg=z.desktop;\n"));
}

TEST_F(XdgHome, AssociationWritesTheTypeTheEntryAndTheDefaultUnderTheUsersFolders) {
  // A mimeapps.list holding another type's default, which must survive the write.
  WriteAll(config(QStringLiteral("mimeapps.list")),
           "[Default Applications]\ntext/plain=editor.desktop;\n");
  // The blank in the path checks the quoting of the written Exec line.
  const QString program = QStringLiteral("/opt/zelk viewer/zelk-viewer");
  AssociatePdgFiles(program);

  const AssociationFiles files = UserAssociationFiles();
  EXPECT_EQ(files.mimePackage, data(QStringLiteral("mime/packages/zelk-viewer-pdg.xml")));
  EXPECT_EQ(files.desktopEntry, data(QStringLiteral("applications/zelk-viewer-pdg.desktop")));
  EXPECT_EQ(files.mimeApps, config(QStringLiteral("mimeapps.list")));

  const QByteArray mime = ReadAll(files.mimePackage);
  EXPECT_TRUE(mime.contains(R"(<mime-type type="application/x-pdg">)"));
  EXPECT_TRUE(mime.contains(R"(<glob pattern="*.pdg"/>)"));
  const QByteArray entry = ReadAll(files.desktopEntry);
  EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(entry.contains("\nExec=\"/opt/zelk viewer/zelk-viewer\" %f\n"));
  EXPECT_TRUE(entry.contains("\nMimeType=application/x-pdg;\n"));
  const QByteArray apps = ReadAll(files.mimeApps);
  EXPECT_TRUE(apps.contains("text/plain=editor.desktop;\n"));
  // The new default is appended right after the existing key in the same section.
  EXPECT_TRUE(
      apps.contains("[Default Applications]\ntext/plain=editor.desktop;\n"
                    "application/x-pdg=zelk-viewer-pdg.desktop;\n"));

  // globs2 is produced by update-mime-database, so it is checked only where that tool is
  // installed.
  if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
    EXPECT_TRUE(ReadAll(data(QStringLiteral("mime/globs2"))).contains("application/x-pdg:*.pdg"));
  }
  const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  // Where xdg-mime exists, it must read the written default back from the redirected folders.
  if (!xdgMime.isEmpty()) {
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                          QStringLiteral("application/x-pdg")});
    ASSERT_TRUE(query.waitForFinished(30000));
    EXPECT_EQ(query.readAllStandardOutput().trimmed(), QByteArray("zelk-viewer-pdg.desktop"))
        << query.readAllStandardError().toStdString();
  }

  // Twice writes the same again.
  const QByteArray entryOnce = entry;
  const QByteArray appsOnce = apps;
  // The second run's files are compared with the bytes read after the first.
  AssociatePdgFiles(program);
  EXPECT_EQ(ReadAll(files.mimePackage), mime);
  EXPECT_EQ(ReadAll(files.desktopEntry), entryOnce);
  EXPECT_EQ(ReadAll(files.mimeApps), appsOnce);
}

TEST_F(XdgHome, TheQuestionAndNoWritesNothing) {
  test::ScopedScriptedDialogs dialogs;
  // The scripted answer No makes AskAndAssociatePdgFiles return false after showing exactly one
  // question.
  dialogs->queueAnswer(Dialogs::Answer::No);
  EXPECT_FALSE(AskAndAssociatePdgFiles(nullptr));
  ASSERT_EQ(dialogs->shown().size(), 1u);
  const auto& shown = dialogs->shown()[0];
  EXPECT_EQ(shown.title, QStringLiteral("文件后缀关联"));
  EXPECT_EQ(shown.text, QStringLiteral("您希望VEVeveve成为Windows的默认PDG浏览器吗?"));
  EXPECT_EQ(shown.buttons, Dialogs::Buttons::YesNo);
  // Neither XDG folder exists afterwards, so answering No creates nothing, not even empty folders.
  EXPECT_FALSE(QDir(home_.filePath(QStringLiteral("data"))).exists());
  EXPECT_FALSE(QDir(home_.filePath(QStringLiteral("config"))).exists());

  dialogs->queueAnswer(Dialogs::Answer::Yes);
  // With Yes the entry is written for viewerProgram(), which is the running program by default.
  EXPECT_TRUE(AskAndAssociatePdgFiles(nullptr));
  const QByteArray entry = ReadAll(UserAssociationFiles().desktopEntry);
  EXPECT_TRUE(entry.contains(DesktopExecLine(viewerProgram()).toUtf8()));
}

TEST_F(XdgHome, AnUnwritableFolderIsAnError) {
  // A file where the applications folder should be.
  WriteAll(data(QStringLiteral("applications")), "not a folder");
  // The applications folder cannot be created over the file, so AssociatePdgFiles throws Error.
  EXPECT_THROW(AssociatePdgFiles(QStringLiteral("/usr/bin/zelk-viewer")), Error);
  // What was written before it stays.
  EXPECT_TRUE(QFile::exists(UserAssociationFiles().mimePackage));
}

// Runs the helper in place of the viewer and returns the arguments it got.
std::optional<QStringList> StartCopyAndCollect(const std::optional<QString>& path) {
  // Every failure returns nullopt, which the callers turn into a failed ASSERT.
  QTemporaryDir dir;
  if (!dir.isValid()) return std::nullopt;
  const QString out = dir.filePath(QStringLiteral("args"));
  qputenv("ZELK_ARGS_OUT", QFile::encodeName(out));
  // setViewerProgram returns the previous program, restored right after the start so later tests
  // see the running program again.
  const QString previous = setViewerProgram(QStringLiteral(ZELK_ARGS_HELPER));
  const bool started = startViewerCopy(path);
  setViewerProgram(previous);
  qunsetenv("ZELK_ARGS_OUT");
  if (!started) return std::nullopt;
  // The helper runs detached: its file is the only sign that it ran.
  if (!test::waitForFile(out, 20000)) return std::nullopt;
  QFile file(out);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QStringList args;
  // The helper ends each argument with a NUL byte: "a\0b\0" splits into a, b and an empty last
  // piece, and an empty file into one empty piece, so removing the last piece leaves a, b or
  // nothing.
  for (const QByteArray& arg : file.readAll().split('\0')) args.append(QFile::decodeName(arg));
  args.removeLast();  // after the last terminator
  return args;
}

TEST(NewWindow, APathWithBlanksArrivesWhole) {
  // Blanks, quotes and non-ASCII characters must still arrive as one argument.
  const QString path = QStringLiteral("/tmp/my books/史记 卷一/\"quoted\" 000001.pdg");
  const auto args = StartCopyAndCollect(path);
  ASSERT_TRUE(args.has_value());
  EXPECT_EQ(*args, QStringList{path});
}

TEST(NewWindow, AnEmptyWindowGetsNoArgument) {
  // nullopt starts the copy with no arguments at all, not with one empty argument.
  const auto args = StartCopyAndCollect(std::nullopt);
  ASSERT_TRUE(args.has_value());
  EXPECT_TRUE(args->isEmpty());
}

TEST(NewWindow, CopyOptionsComeBeforeThePath) {
  // The previous options are kept and restored after both runs, so other tests start copies
  // without them.
  const QStringList previous =
      setViewerCopyOptions({QStringLiteral("--lang"), QStringLiteral("en")});
  const auto withPath = StartCopyAndCollect(QStringLiteral("/b/000001.pdg"));
  const auto empty = StartCopyAndCollect(std::nullopt);
  setViewerCopyOptions(previous);
  ASSERT_TRUE(withPath.has_value());
  EXPECT_EQ(*withPath, (QStringList{QStringLiteral("--lang"), QStringLiteral("en"),
                                    QStringLiteral("/b/000001.pdg")}));
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(*empty, (QStringList{QStringLiteral("--lang"), QStringLiteral("en")}));
}

TEST(NewWindow, TheRunningProgramUnlessReplaced) {
  // By default the program is the running test binary's own path.
  EXPECT_EQ(viewerProgram(), QCoreApplication::applicationFilePath());
  const QString previous = setViewerProgram(QStringLiteral("/x/y"));
  EXPECT_EQ(viewerProgram(), QStringLiteral("/x/y"));
  setViewerProgram(previous);
  EXPECT_EQ(viewerProgram(), QCoreApplication::applicationFilePath());
}

TEST(WebLinks, TablesByTagOpenedInTheBrowser) {
  EXPECT_EQ(lanfuLink(0), QUrl(QStringLiteral("http://strokes.zelkviewer.org/cgi-bin/index.cgi")));
  EXPECT_EQ(lanfuLink(1), QUrl(QStringLiteral("http://bitmaps.zelkviewer.org/")));
  EXPECT_EQ(lanfuLink(2),
            QUrl(QStringLiteral("http://strokes.zelkviewer.org/cgi-bin/index.cgi?FAQ")));
  EXPECT_EQ(viewerLink(0), QUrl(QStringLiteral("http://www.zelkviewer.org/")));
  EXPECT_EQ(viewerLink(1), QUrl(QStringLiteral("http://www.zelkviewer.org/forum/")));
  // Tags outside 0 to 2 for lanfuLink and outside 0 to 1 for viewerLink give no link.
  for (int tag : {-1, 3}) EXPECT_FALSE(lanfuLink(tag).has_value()) << tag;
  for (int tag : {-1, 2}) EXPECT_FALSE(viewerLink(tag).has_value()) << tag;

  test::UrlCatcher catcher;
  // The catcher is registered for http so openWebLink reaches it instead of a browser; it is
  // removed before the check.
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
  EXPECT_TRUE(openWebLink(*lanfuLink(2)));
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  EXPECT_EQ(catcher.opened, QList<QUrl>{*lanfuLink(2)});
}

}  // namespace
}  // namespace zelk
