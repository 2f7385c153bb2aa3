/*
 * Plays back the scripted dialogs. Each override packs its arguments into a Shown record and
 * passes it to next(), which logs it and pops the oldest queued Reply. The override then turns
 * that reply, or its absence, into what the real dialog would return. ScopedScriptedDialogs
 * installs a fresh instance through setDialogs and hands the previous one back on destruction.
 */
#include "testkit/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace zelk::test {

QStringList ScriptedDialogs::messages() const {
  QStringList texts;
  for (const Shown& s : shown_)
    if (s.kind == Kind::Message) texts << s.text;
  return texts;
}

std::optional<ScriptedDialogs::Reply> ScriptedDialogs::next(const Shown& shown) {
  // Recorded before the queue is checked, so shown() also lists dialogs that had no reply.
  shown_.push_back(shown);
  if (replies_.empty()) {
    if (!lenient_)
      ADD_FAILURE() << "unexpected dialog: " << shown.title.toStdString() << " / "
                    << shown.text.toStdString();
    return std::nullopt;
  }
  // Replies are used strictly in the order they were queued, whatever kind of dialog asks.
  Reply r = std::move(replies_.front());
  replies_.pop_front();
  return r;
}

Dialogs::Answer ScriptedDialogs::message(QWidget*, const QString& title, const QString& text,
                                         Buttons buttons, Icon icon) {
  auto r = next(Shown{Kind::Message, title, text, {}, {}, buttons, icon});
  // With no reply, an OK-only box answers Ok and any other set of buttons answers Cancel.
  if (!r) return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
  return r->answer;
}

std::optional<QString> ScriptedDialogs::inputText(QWidget*, const QString& title,
                                                  const QString& label, const QString& initial) {
  auto r = next(Shown{Kind::Input, title, label, initial, {}});
  if (!r) return std::nullopt;
  return r->text;
}

QString ScriptedDialogs::editText(QWidget*, const QString& title, const QString& initial) {
  // A missing reply or a nullopt text leaves the initial text unchanged.
  auto r = next(Shown{Kind::EditText, title, title, initial, {}});
  return r && r->text ? *r->text : initial;
}

QString ScriptedDialogs::openFile(QWidget*, const QString& title, const QString& dir,
                                  const QStringList& filters, QString* selectedFilter) {
  auto r = next(Shown{Kind::OpenFile, title, title, dir, filters});
  // The first filter is reported as chosen whatever the reply, as long as there is one.
  if (selectedFilter && !filters.isEmpty()) *selectedFilter = filters.first();
  return r && r->text ? *r->text : QString();
}

QString ScriptedDialogs::saveFile(QWidget*, const QString& title, const QString& proposedPath,
                                  const QStringList& filters) {
  auto r = next(Shown{Kind::SaveFile, title, title, proposedPath, filters});
  return r && r->text ? *r->text : QString();
}

QString ScriptedDialogs::saveFileWithChoice(QWidget*, const QString& title,
                                            const QString& proposedPath, const QStringList& filters,
                                            const QString& choice, bool* checked) {
  Shown shown{Kind::SaveFile, title, title, proposedPath, filters};
  shown.choice = choice;
  // `checked` is read before any reply, so it must point to a bool; its incoming value is what the
  // dialog offered.
  shown.choiceChecked = *checked;
  auto r = next(shown);
  // Cancelling leaves *checked as it was; only a chosen path takes the reply's accept as the box
  // state.
  if (!r || !r->text || r->text->isEmpty()) return QString();
  *checked = r->accept;
  return *r->text;
}

QString ScriptedDialogs::chooseFolder(QWidget*, const QString& title, const QString& startDir) {
  auto r = next(Shown{Kind::Folder, title, title, startDir, {}});
  return r && r->text ? *r->text : QString();
}

std::optional<QColor> ScriptedDialogs::chooseColour(QWidget*, const QColor& initial) {
  // The initial colour is recorded by its name, as "#rrggbb".
  auto r = next(Shown{Kind::Colour, {}, {}, initial.name(), {}});
  if (!r) return std::nullopt;
  return r->colour;
}

bool ScriptedDialogs::printSetup(QWidget*, QPrinter&) {
  auto r = next(Shown{Kind::Print, {}, {}, {}, {}});
  return r && r->accept;
}

ScopedScriptedDialogs::ScopedScriptedDialogs() {
  auto d = std::make_unique<ScriptedDialogs>();
  dialogs_ = d.get();
  // Ownership moves to the installed dialogs; dialogs_ stays a plain pointer to the same object.
  previous_ = setDialogs(std::move(d));
}

ScopedScriptedDialogs::~ScopedScriptedDialogs() {
  setDialogs(std::move(previous_));
}

}  // namespace zelk::test
