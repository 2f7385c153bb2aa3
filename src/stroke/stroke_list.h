#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace zelk::stroke {

// Rows of text in order with at most one selected row, as a list control
// shows them. Every edit that changes the rows or the selection emits
// `changed`, so the control only has to show them again.
class RowList : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  int count() const { return static_cast<int>(rows_.size()); }
  const QStringList& rows() const { return rows_; }
  // The selected row, -1 when none.
  int selected() const { return selected_; }
  // A row outside the list selects none.
  void select(int row);

  // Replaces every row, as a loaded file does; the selection stays when its
  // row still exists.
  void setRows(const QStringList& rows);
  void clear();

 signals:
  void changed();

 protected:
  // Every edit ends here; a selection past the rows becomes none.
  void update(QStringList rows, int selected);

 private:
  QStringList rows_;
  int selected_ = -1;
};

// The key points of the stroke being drawn, in the order they were clicked,
// as "x;y" entries (see keyPointEntry).
class KeyPointList : public RowList {
 public:
  using RowList::RowList;
  // Appends a point; false, and no change, when the stroke already has the
  // most key points a stroke may have.
  bool add(const QString& entry);
  // Takes the last point back; false when there is none.
  bool removeLast();
  // Removes the selected point; false when none is selected.
  bool removeSelected();

 private:
  // A removed selected point passes the selection to the point after it, or
  // else to the one before, as the list control does for the user.
  void removeAt(int row);
};

// The strokes of the glyph being analysed, in writing order, with the one
// selected stroke the edits act on. A stroke is held as the row the list
// shows and the files store: "code,x;y,x;y...", perhaps marked "TW:".
class StrokeList : public RowList {
 public:
  using RowList::RowList;
  // Appends the stroke `code` through `keyPoints`; false, and no change, when
  // either is empty.
  bool add(const QString& code, const QStringList& keyPoints);
  // Ends the stroke being drawn: appends it as `code` and empties `points`.
  // False, and neither list changes, when it cannot be added.
  bool finishStroke(const QString& code, KeyPointList& points);

  // The edits of the selected stroke; each returns false when it changed nothing.
  // After a removal nothing is selected.
  bool removeSelected();
  bool moveSelectedUp();
  bool moveSelectedDown();
  bool markSelectedTaiwan();
  // An empty text is refused: a row must name its stroke.
  bool renameSelected(const QString& text);

 private:
  bool moveSelected(int to);
};

}  // namespace zelk::stroke
