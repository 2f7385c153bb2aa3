#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace zelk {

// The program that new windows start: the running executable, unless a test
// has put another in its place.
QString viewerProgram();
// Replaces the program started for new windows; an empty text restores the
// running executable. Returns the previous replacement.
QString setViewerProgram(const QString& program);

// Options every copy started gets before its path, such as the language the
// running copy was told to use ("--lang", "en"). Returns the previous ones.
QStringList setViewerCopyOptions(const QStringList& options);

// Starts another copy of the viewer, on its own and without waiting for it.
// With a path, the path is its one argument after the copy options, passed
// whole (blanks and quotes included, no shell in between). False when it
// could not be started.
bool startViewerCopy(const std::optional<QString>& pagePath = std::nullopt);

// Opens a web page in the user's browser. False when nothing could open it.
bool openWebLink(const QUrl& url);

// The links of the font project's toolbar buttons by tag: 0 the project's
// home page, 1 its bitmap-font site, 2 its questions and answers.
std::optional<QUrl> lanfuLink(int tag);
// The links of the help menu by tag: 0 the viewer's web site, 1 its forum.
std::optional<QUrl> viewerLink(int tag);

}  // namespace zelk
