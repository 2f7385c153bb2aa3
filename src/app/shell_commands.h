#pragma once

class QWidget;

namespace zelk {

// The association command: asks the Yes/No question and on Yes makes the
// running viewer the current user's program for ".pdg" files. Nothing is
// written on any other answer. True when the files were written; a file that
// cannot be written throws zelk::Error for the general error report.
bool AskAndAssociatePdgFiles(QWidget* parent);

}  // namespace zelk
