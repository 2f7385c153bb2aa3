#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dialogs.h"
#include "testkit/qt_printers.h"

namespace zelk::test {

// Dialogs that never open a window: every call is recorded, and the answer
// comes from a queue that the test fills beforehand. A call with nothing
// queued fails the test and answers as if cancelled.
class ScriptedDialogs final : public Dialogs {
 public:
  enum class Kind { Message, Input, EditText, OpenFile, SaveFile, Folder, Colour, Print };

  struct Shown {
    Kind kind;
    QString title;
    QString text;         // message text, input label, or file dialog title
    QString initial;      // input initial text, start folder, or proposed path
    QStringList filters;  // file dialog filters
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    QString choice = {};  // a save dialog's check box, and how it was offered
    bool choiceChecked = false;
  };

  // One queued answer. For messages `answer`; for input boxes `text` (nullopt
  // cancels); for file and folder dialogs `text` (nullopt or empty cancels);
  // for colours `colour`; for printing `accept`, and for a save dialog's
  // check box its state when a file is chosen.
  struct Reply {
    Answer answer = Answer::Ok;
    std::optional<QString> text;
    std::optional<QColor> colour;
    bool accept = false;
  };

  void queue(Reply reply) { replies_.push_back(std::move(reply)); }
  void queueAnswer(Answer a) { queue(Reply{a, std::nullopt, std::nullopt, false}); }
  void queueText(std::optional<QString> t) {
    queue(Reply{Answer::Ok, std::move(t), std::nullopt, false});
  }
  void queueColour(std::optional<QColor> c) { queue(Reply{Answer::Ok, std::nullopt, c, false}); }
  void queuePrint(bool accept) { queue(Reply{Answer::Ok, std::nullopt, std::nullopt, accept}); }
  // A file chosen in a save dialog whose check box is left `checked`.
  void queueSave(const QString& path, bool checked) {
    queue(Reply{Answer::Ok, path, std::nullopt, checked});
  }

  // When set, a call with nothing queued answers OK / cancel quietly instead of failing.
  void setLenient(bool lenient) { lenient_ = lenient; }

  const std::vector<Shown>& shown() const { return shown_; }
  // The texts of the message boxes shown, in order.
  QStringList messages() const;
  size_t pending() const { return replies_.size(); }
  void clear() {
    shown_.clear();
    replies_.clear();
  }

  Answer message(QWidget* parent, const QString& title, const QString& text, Buttons buttons,
                 Icon icon) override;
  std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& label,
                                   const QString& initial) override;
  QString editText(QWidget* parent, const QString& title, const QString& initial) override;
  QString openFile(QWidget* parent, const QString& title, const QString& dir,
                   const QStringList& filters, QString* selectedFilter) override;
  QString saveFile(QWidget* parent, const QString& title, const QString& proposedPath,
                   const QStringList& filters) override;
  QString saveFileWithChoice(QWidget* parent, const QString& title, const QString& proposedPath,
                             const QStringList& filters, const QString& choice,
                             bool* checked) override;
  QString chooseFolder(QWidget* parent, const QString& title, const QString& startDir) override;
  std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) override;
  bool printSetup(QWidget* parent, QPrinter& printer) override;

 private:
  std::optional<Reply> next(const Shown& shown);

  std::deque<Reply> replies_;
  std::vector<Shown> shown_;
  bool lenient_ = false;
};

// Installs scripted dialogs for the life of a test and puts the previous ones back.
class ScopedScriptedDialogs {
 public:
  ScopedScriptedDialogs();
  ~ScopedScriptedDialogs();
  ScriptedDialogs& operator*() { return *dialogs_; }
  ScriptedDialogs* operator->() { return dialogs_; }

 private:
  ScriptedDialogs* dialogs_;
  std::unique_ptr<Dialogs> previous_;
};

}  // namespace zelk::test
