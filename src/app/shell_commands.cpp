#include "app/shell_commands.h"

#include <QString>

#include "platform/dialogs.h"
#include "platform/file_association.h"
#include "platform/shell.h"

namespace zelk {

bool AskAndAssociatePdgFiles(QWidget* parent) {
  const Dialogs::Answer answer = dialogs().message(
      parent, QString::fromUtf8(kAssociationCaption), QString::fromUtf8(kAssociationQuestion),
      Dialogs::Buttons::YesNo, Dialogs::Icon::Question);
  if (answer != Dialogs::Answer::Yes) return false;
  AssociatePdgFiles(viewerProgram());
  return true;
}

}  // namespace zelk
