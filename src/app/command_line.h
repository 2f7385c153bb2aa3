#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "reading/page_layout.h"

class QWidget;

namespace zelk {

// The view's options on the command line, taken out before the page path:
// "--layout single|continuous|spread" (or "--layout=..."), and "--rtl" for
// spreads read from right to left. `problem` tells, in the interface
// language, what is wrong with them; empty when nothing is.
struct ViewArguments {
  QStringList rest;
  std::optional<PageLayoutKind> layout;
  bool rightToLeft = false;
  QString problem;
};
ViewArguments takeViewOptions(const QStringList& arguments);

// The page path named on the command line: the first argument after the
// program's own name, with an opening and a closing double quote blanked and
// the result trimmed of blanks and control characters. nullopt without an
// argument; further arguments are ignored.
std::optional<QString> commandLinePath(const QStringList& arguments);

// What a command-line path names.
enum class CommandLineTarget {
  Missing,     // nothing of that name
  Page,        // a page file
  BookFolder,  // a folder
  ZipBook,     // a file that holds a ZIP archive, whatever its name
  TiffBook,    // a TIFF file of more than one page, whatever its name
};
CommandLineTarget commandLineTarget(const QString& path);

// Opens the page named on the command line; a book folder or a ZIP book goes
// to `openBook` when one is given. A name that is not an existing file (nor,
// with `openBook`, a folder) gets the message "<path>\n文件不存在!". The path
// is made absolute first. An error raised while opening is shown by the
// general error report and the start goes on; the result is then false, so
// the caller can drop whatever the failed load left behind.
bool openCommandLine(const QStringList& arguments, QWidget* parent,
                     const std::function<void(const QString&)>& openPage,
                     const std::function<void(const QString&, CommandLineTarget)>& openBook = {});

}  // namespace zelk
