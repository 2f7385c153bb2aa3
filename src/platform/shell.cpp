/*
 * Starts further copies of the viewer and opens web pages. The program and the options handed to
 * each copy are kept in two function-local statics. setViewerProgram and setViewerCopyOptions
 * therefore change what every later startViewerCopy call uses, and both return what they replace
 * so that a caller can put it back. The link functions map toolbar and help-menu tags to fixed
 * addresses.
 */
#include "platform/shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <utility>

namespace zelk {
namespace {

// An empty text means no replacement is set.
QString& programOverride() {
  static QString program;
  return program;
}

// The font project's scripts live on the server of the stroke tool's default
// address.
constexpr const char* kLanfuHome = "http://strokes.zelkviewer.org/cgi-bin/index.cgi";
constexpr const char* kLanfuFaq = "http://strokes.zelkviewer.org/cgi-bin/index.cgi?FAQ";
constexpr const char* kLanfuBitmaps = "http://bitmaps.zelkviewer.org/";
constexpr const char* kViewerHome = "http://www.zelkviewer.org/";
constexpr const char* kViewerForum = "http://www.zelkviewer.org/forum/";

}  // namespace

QString viewerProgram() {
  const QString& program = programOverride();
  return program.isEmpty() ? QCoreApplication::applicationFilePath() : program;
}

// Example: setting "/tmp/x" and then "" returns "/tmp/x" the second time, and viewerProgram()
// gives the running executable again.
QString setViewerProgram(const QString& program) {
  QString previous = programOverride();
  programOverride() = program;
  return previous;
}

QStringList& copyOptions() {
  static QStringList options;
  return options;
}

QStringList setViewerCopyOptions(const QStringList& options) {
  return std::exchange(copyOptions(), options);
}

bool startViewerCopy(const std::optional<QString>& pagePath) {
  // Copy options come first and the path is one list element: options {"--lang", "en"} and path "a
  // b.zip" give three arguments.
  QStringList arguments = copyOptions();
  if (pagePath) arguments.append(*pagePath);
  return QProcess::startDetached(viewerProgram(), arguments);
}

bool openWebLink(const QUrl& url) {
  return QDesktopServices::openUrl(url);
}

// A tag outside 0 to 2 yields no link.
std::optional<QUrl> lanfuLink(int tag) {
  switch (tag) {
    case 0:
      return QUrl(QString::fromLatin1(kLanfuHome));
    case 1:
      return QUrl(QString::fromLatin1(kLanfuBitmaps));
    case 2:
      return QUrl(QString::fromLatin1(kLanfuFaq));
    default:
      return std::nullopt;
  }
}

std::optional<QUrl> viewerLink(int tag) {
  switch (tag) {
    case 0:
      return QUrl(QString::fromLatin1(kViewerHome));
    case 1:
      return QUrl(QString::fromLatin1(kViewerForum));
    default:
      return std::nullopt;
  }
}

}  // namespace zelk
