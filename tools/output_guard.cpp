/*
 * Records the identities of a command's inputs and of each result already written in this run, so
 * that Refusal can turn away a result path naming either. AddInput and Written only ever add; a
 * path whose identity cannot be found is not recorded.
 */
#include "tools/output_guard.h"

#include <QCoreApplication>
#include <algorithm>

#include "platform/output_file.h"

namespace zelk::tools {

void OutputGuard::AddInput(const QString& path) {
  // Found the way pages are read: by the bytes of a name listed from them.
  if (const std::optional<FileIdentity> identity = IdentifyFile(NativeFilePath(path)))
    inputs_.push_back(*identity);
}

QString OutputGuard::Refusal(const QString& path) const {
  const std::optional<FileIdentity> target = OutputFile::TargetIdentity(path);
  // A target whose identity cannot be found is never refused.
  if (!target) return {};
  if (std::find(inputs_.begin(), inputs_.end(), *target) != inputs_.end())
    return QCoreApplication::translate("ZelkPdg", "%1 是输入文件之一，未写入").arg(path);
  // Inputs are checked first, so a file that is both an input and an earlier result is refused as
  // an input.
  for (const auto& [identity, page] : written_) {
    if (identity == *target) {
      return QCoreApplication::translate("ZelkPdg", "%1 已存放 %2 的结果，未写入").arg(path, page);
    }
  }
  return {};
}

void OutputGuard::Written(const QString& path, const QString& page) {
  if (const std::optional<FileIdentity> identity = OutputFile::TargetIdentity(path))
    written_.emplace_back(*identity, page);
}

}  // namespace zelk::tools
