// The main window's commands on the pages' text: the find bar, the next and
// previous hit, and copying. FindCommands does the work.

#include "app/find_commands.h"
#include "app/zelk_view.h"

namespace zelk {

void TZelkView::Find1Click(QObject*) {
  findCommands_->open();
}

void TZelkView::FindNext1Click(QObject* sender) {
  findCommands_->step(TagOf(sender) < 0 ? -1 : 1);
}

void TZelkView::CopyText1Click(QObject*) {
  findCommands_->copySelection();
}

void TZelkView::CopyPageText1Click(QObject*) {
  findCommands_->copyPageText();
}

}  // namespace zelk
