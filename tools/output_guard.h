#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "platform/local_files.h"

namespace zelk::tools {

// Keeps a command's results off the files it reads and off each other. Files
// are told apart by identity (device and file number), not by how their paths
// are spelt: a link, "./", a hard link or a named descriptor all lead to the
// same file.
class OutputGuard {
 public:
  // A file the command reads; one that does not exist needs no keeping.
  void AddInput(const QString& path);

  // Empty when a result may go to `path`; otherwise why not, as one line for
  // standard error: `path` is one of the inputs, or already holds the result
  // of an earlier page of this run.
  QString Refusal(const QString& path) const;

  // The result for `page` is now at `path`.
  void Written(const QString& path, const QString& page);

 private:
  std::vector<FileIdentity> inputs_;
  std::vector<std::pair<FileIdentity, QString>> written_;
};

}  // namespace zelk::tools
