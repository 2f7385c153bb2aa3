#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;
class QPrinter;

namespace zelk {

// Every modal interaction with the user goes through this interface, so tests
// can answer message boxes, input boxes and file dialogs and check their texts.
class Dialogs {
 public:
  enum class Icon { None, Information, Warning, Critical, Question };
  enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
  enum class Answer { Ok, Cancel, Yes, No };

  virtual ~Dialogs() = default;

  // A message box. `title` empty means the application title.
  virtual Answer message(QWidget* parent, const QString& title, const QString& text,
                         Buttons buttons = Buttons::Ok, Icon icon = Icon::None) = 0;
  // An input box; nullopt when cancelled.
  virtual std::optional<QString> inputText(QWidget* parent, const QString& title,
                                           const QString& label, const QString& initial) = 0;
  // A multi-line text editor (300 by 300, centred on the screen). However it
  // is closed, the text in it is the result.
  virtual QString editText(QWidget* parent, const QString& title, const QString& initial) = 0;
  // File dialogs; an empty result means cancelled. Filters are Qt filter texts
  // such as "PDG文件 (*.pdg)"; `selectedFilter` may be null.
  virtual QString openFile(QWidget* parent, const QString& title, const QString& dir,
                           const QStringList& filters, QString* selectedFilter = nullptr) = 0;
  virtual QString saveFile(QWidget* parent, const QString& title, const QString& proposedPath,
                           const QStringList& filters) = 0;
  // A save dialog with a check box labelled `choice` under it, checked as
  // `*checked` says; when a file is chosen, `*checked` is the box's state.
  virtual QString saveFileWithChoice(QWidget* parent, const QString& title,
                                     const QString& proposedPath, const QStringList& filters,
                                     const QString& choice, bool* checked) = 0;
  virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& startDir) = 0;
  // The colour dialog, opened fully expanded; nullopt when cancelled.
  virtual std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) = 0;
  // The print dialog for `printer`; true when the user chose to print.
  virtual bool printSetup(QWidget* parent, QPrinter& printer) = 0;

  // Shorthand for the plain information box with the application title.
  void inform(QWidget* parent, const QString& text) { message(parent, QString(), text); }
};

// The process's dialogs. Starts as the Qt implementation; tests install theirs.
Dialogs& dialogs();
// Replaces the process's dialogs and returns the previous ones.
std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> replacement);

// The real dialogs, built on QMessageBox, QInputDialog, QFileDialog,
// QColorDialog and QPrintDialog.
std::unique_ptr<Dialogs> makeQtDialogs();

}  // namespace zelk
