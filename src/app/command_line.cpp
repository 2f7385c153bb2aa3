#include "app/command_line.h"

#include <QDir>
#include <QFileInfo>

#include "app/application.h"
#include "platform/dialogs.h"

namespace zelk {
namespace {

// Blanks and control characters, the set the start-up trims.
bool isBlank(QChar c) {
  return c.unicode() <= 0x20;
}

QString trimBlanks(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return text.mid(first, last - first);
}

}  // namespace

std::optional<QString> commandLinePath(const QStringList& arguments) {
  if (arguments.size() < 2) return std::nullopt;
  QString path = arguments.at(1);
  if (path.startsWith(QLatin1Char('"'))) path[0] = QLatin1Char(' ');
  if (path.endsWith(QLatin1Char('"'))) path[path.size() - 1] = QLatin1Char(' ');
  return trimBlanks(path);
}

bool openCommandLine(const QStringList& arguments, QWidget* parent,
                     const std::function<void(const QString&)>& openPage) {
  std::optional<QString> path = commandLinePath(arguments);
  if (!path) return true;
  // A shell passes paths relative to its own folder; the book listing and the
  // page path need the whole path.
  if (!path->isEmpty()) path = QDir::cleanPath(QFileInfo(*path).absoluteFilePath());
  const QFileInfo file(*path);
  if (!file.exists() || file.isDir()) {
    dialogs().inform(parent, *path + QStringLiteral("\n文件不存在!"));
    return true;
  }
  try {
    openPage(*path);
  } catch (...) {
    // A page that cannot be read must not keep the viewer from opening.
    reportCurrentException();
    return false;
  }
  return true;
}

}  // namespace zelk
