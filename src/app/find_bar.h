#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace zelk {

// The find bar: the text looked for (`edFind`), the recognition's progress
// (`lbFindProgress`), the hits (`lsFindHits`: page and snippet, one row per
// page) and buttons for the previous and next hit and for closing. It only
// shows and reports; FindCommands does the finding. Enter goes to the next
// hit, Shift+Enter to the previous one, Esc closes the bar.
class FindBar : public QWidget {
  Q_OBJECT
 public:
  explicit FindBar(QWidget* parent = nullptr);

  QString query() const;
  // Puts the cursor in the edit with its text selected.
  void focusQuery();
  // "识别 37/300 页"; all pages done shows the count alone; no pages, nothing.
  void setProgress(int done, int total);
  // One row per hit: its page, its matches and the snippet.
  struct Row {
    QString page;
    QString snippet;
    int matches = 0;
  };
  void setHits(const QList<Row>& rows);
  // Marks `row` as the hit shown (-1: none).
  void setCurrentHit(int row);
  int currentHit() const;

 signals:
  void queryEdited(const QString& text);
  void nextRequested();
  void previousRequested();
  void closeRequested();
  // The reader picked a hit in the list.
  void hitChosen(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLineEdit* edFind;
  QLabel* lbFindProgress;
  QLabel* lbFindCount;
  QListWidget* lsFindHits;
  QToolButton* btFindPrior;
  QToolButton* btFindNext;
  QToolButton* btFindClose;
  bool showing_ = false;  // set while the list is being filled or marked
};

}  // namespace zelk
