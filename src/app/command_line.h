#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace zelk {

// The page path named on the command line: the first argument after the
// program's own name, with an opening and a closing double quote blanked and
// the result trimmed of blanks and control characters. nullopt without an
// argument; further arguments are ignored.
std::optional<QString> commandLinePath(const QStringList& arguments);

// Opens the page named on the command line. A name that is not an existing
// file gets the message "<path>\n文件不存在!". An error raised by `openPage`
// is shown by the general error report and the start goes on; the result is
// then false, so the caller can drop whatever the failed load left behind.
bool openCommandLine(const QStringList& arguments, QWidget* parent,
                     const std::function<void(const QString&)>& openPage);

}  // namespace zelk
