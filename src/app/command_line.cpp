#include "app/command_line.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "books/tiff_book.h"
#include "books/tiff_file.h"
#include "platform/dialogs.h"
#include "platform/handler_guard.h"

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

ViewArguments takeViewOptions(const QStringList& arguments) {
  ViewArguments out;
  const QString layoutOption = QStringLiteral("--layout");
  const QString prefix = layoutOption + QLatin1Char('=');
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    // The program's own name, and anything after "--", stay as they are.
    if (i == 0) {
      out.rest << a;
      continue;
    }
    if (a == QLatin1String("--")) {
      out.rest << arguments.mid(i + 1);
      break;
    }
    if (a == QLatin1String("--rtl")) {
      out.rightToLeft = true;
      continue;
    }
    std::optional<QString> value;
    if (a == layoutOption) {
      if (i + 1 >= arguments.size()) {
        out.problem = QCoreApplication::translate("CommandLine",
                                                  "--layout 后面需要 single、continuous 或 spread");
        continue;
      }
      value = arguments[++i];
    } else if (a.startsWith(prefix)) {
      value = a.mid(prefix.size());
    }
    if (!value) {
      out.rest << a;
      continue;
    }
    out.layout = PageLayoutFromName(*value);
    if (!out.layout)
      out.problem = QCoreApplication::translate(
                        "CommandLine", "--layout 只接受 single、continuous 或 spread，不接受“%1”")
                        .arg(*value);
  }
  return out;
}

std::optional<QString> commandLinePath(const QStringList& arguments) {
  if (arguments.size() < 2) return std::nullopt;
  QString path = arguments.at(1);
  if (path.startsWith(QLatin1Char('"'))) path[0] = QLatin1Char(' ');
  if (path.endsWith(QLatin1Char('"'))) path[path.size() - 1] = QLatin1Char(' ');
  return trimBlanks(path);
}

CommandLineTarget commandLineTarget(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) return CommandLineTarget::Missing;
  if (info.isDir()) return CommandLineTarget::BookFolder;
  if (!info.isFile()) return CommandLineTarget::Page;
  // A local file header, or the end record of an empty archive.
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray head = file.read(4);
    if (head == QByteArrayLiteral("PK\x03\x04") || head == QByteArrayLiteral("PK\x05\x06"))
      return CommandLineTarget::ZipBook;
  }
  // A TIFF file of one page is a page of its folder, as any image is.
  if (IsTiffFile(path) && TiffPageCount(path) > 1) return CommandLineTarget::TiffBook;
  return CommandLineTarget::Page;
}

bool openCommandLine(const QStringList& arguments, QWidget* parent,
                     const std::function<void(const QString&)>& openPage,
                     const std::function<void(const QString&, CommandLineTarget)>& openBook) {
  std::optional<QString> path = commandLinePath(arguments);
  if (!path) return true;
  // A shell passes paths relative to its own folder; the book listing and the
  // page path need the whole path.
  if (!path->isEmpty()) path = QDir::cleanPath(QFileInfo(*path).absoluteFilePath());
  const CommandLineTarget target = commandLineTarget(*path);
  const bool asBook =
      openBook && (target == CommandLineTarget::BookFolder ||
                   target == CommandLineTarget::ZipBook || target == CommandLineTarget::TiffBook);
  if (target == CommandLineTarget::Missing ||
      (target == CommandLineTarget::BookFolder && !asBook)) {
    dialogs().inform(parent, *path + QCoreApplication::translate("CommandLine", "\n文件不存在!"));
    return true;
  }
  try {
    if (asBook) {
      openBook(*path, target);
    } else {
      openPage(*path);
    }
  } catch (...) {
    // A page that cannot be read must not keep the viewer from opening.
    reportCurrentException();
    return false;
  }
  return true;
}

}  // namespace zelk
