/*
 * Implements the program's Dialogs interface with Qt's standard modal dialogs; makeQtDialogs hands
 * out an instance. Each method runs its dialog to the end and turns Qt's result into the
 * interface's, with an empty string or std::nullopt standing for a cancelled choice.
 */
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/dialogs.h"

namespace zelk {
namespace {

class QtDialogs final : public Dialogs {
 public:
  Answer message(QWidget* parent, const QString& title, const QString& text, Buttons buttons,
                 Icon icon) override {
    QMessageBox box(parent);
    // An empty title falls back to the application's display name.
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
    box.setText(text);
    switch (icon) {
      case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
      case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
      case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
      case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
      case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
      case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
      case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
      case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
      case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // exec returns the standard button pressed; anything else, such as closing the box by its
    // window, reads as Cancel.
    switch (box.exec()) {
      case QMessageBox::Ok:
        return Answer::Ok;
      case QMessageBox::Yes:
        return Answer::Yes;
      case QMessageBox::No:
        return Answer::No;
      default:
        return Answer::Cancel;
    }
  }

  std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& label,
                                   const QString& initial) override {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
    // ok tells a cancelled dialog apart from accepted empty text.
    if (!ok) return std::nullopt;
    return text;
  }

  // The editor has no OK or Cancel: the text is returned however the window is closed, so the
  // caller always receives the edited text.
  QString editText(QWidget* parent, const QString& title, const QString& initial) override {
    QDialog editor(parent);
    editor.setObjectName(QStringLiteral("TextEditor"));
    editor.setWindowTitle(title);
    editor.resize(300, 300);
    auto* layout = new QVBoxLayout(&editor);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QPlainTextEdit(initial, &editor);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(text);
    // Centres the editor on its screen's usable area: the screen centre minus the dialog's own
    // centre gives its top-left corner.
    if (QScreen* screen = editor.screen())
      editor.move(screen->availableGeometry().center() - editor.rect().center());
    editor.exec();
    return text->toPlainText();
  }

  QString openFile(QWidget* parent, const QString& title, const QString& dir,
                   const QStringList& filters, QString* selectedFilter) override {
    // Qt separates name filters with ";;"; selectedFilter receives the filter chosen.
    return QFileDialog::getOpenFileName(parent, title, dir, filters.join(QStringLiteral(";;")),
                                        selectedFilter);
  }

  QString saveFile(QWidget* parent, const QString& title, const QString& proposedPath,
                   const QStringList& filters) override {
    return QFileDialog::getSaveFileName(parent, title, proposedPath,
                                        filters.join(QStringLiteral(";;")));
  }

  QString saveFileWithChoice(QWidget* parent, const QString& title, const QString& proposedPath,
                             const QStringList& filters, const QString& choice,
                             bool* checked) override {
    // Starts in the folder of proposedPath and preselects its file name.
    QFileDialog dialog(parent, title, QFileInfo(proposedPath).absolutePath(),
                       filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A desktop's own file dialog takes no check box; Qt's own does.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(QFileInfo(proposedPath).fileName());
    auto* box = new QCheckBox(choice, &dialog);
    // checked is read here and written only on acceptance, so it must point to a valid bool and
    // keeps its value when the dialog is cancelled.
    box->setChecked(*checked);
    // Qt's own file dialog lays out its widgets in a grid; the box goes on a new row spanning all
    // columns, and without a grid it is not shown.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
      grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    *checked = box->isChecked();
    return dialog.selectedFiles().constFirst();
  }

  QString chooseFolder(QWidget* parent, const QString& title, const QString& startDir) override {
    return QFileDialog::getExistingDirectory(parent, title, startDir);
  }

  std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) override {
    const QColor c = QColorDialog::getColor(initial, parent);
    // QColorDialog returns an invalid colour when cancelled.
    if (!c.isValid()) return std::nullopt;
    return c;
  }

  bool printSetup(QWidget* parent, QPrinter& printer) override {
    QPrintDialog dialog(&printer, parent);
    // On acceptance the dialog writes the chosen settings into printer.
    return dialog.exec() == QDialog::Accepted;
  }
};

}  // namespace

std::unique_ptr<Dialogs> makeQtDialogs() {
  return std::make_unique<QtDialogs>();
}

}  // namespace zelk
