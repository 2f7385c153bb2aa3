/*
 * Asks through the platform dialogs whether ".pdg" files should open in the running viewer, and
 * makes the association only when the answer is Yes.
 */
#include "app/shell_commands.h"

#include <QCoreApplication>
#include <QString>

#include "platform/dialogs.h"
#include "platform/file_association.h"
#include "platform/shell.h"

namespace zelk {

bool AskAndAssociatePdgFiles(QWidget* parent) {
  const Dialogs::Answer answer = dialogs().message(
      parent, QCoreApplication::translate(kAssociationContext, kAssociationCaption),
      QCoreApplication::translate(kAssociationContext, kAssociationQuestion),
      Dialogs::Buttons::YesNo, Dialogs::Icon::Question);
  if (answer != Dialogs::Answer::Yes) return false;
  AssociatePdgFiles(viewerProgram());
  return true;
}

}  // namespace zelk
