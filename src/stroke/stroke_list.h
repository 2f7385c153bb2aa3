#pragma once

#include <QString>
#include <QStringList>

namespace zelk::stroke {

// The strokes of the glyph being analysed, in writing order, with the one
// selected stroke the edits act on. A stroke is held as the row the list
// shows and the files store: "code,x;y,x;y...", perhaps marked "TW:".
class StrokeList {
 public:
  int count() const { return static_cast<int>(rows_.size()); }
  const QStringList& rows() const { return rows_; }
  // The selected row, -1 when none.
  int selected() const { return selected_; }
  // A row outside the list selects none.
  void select(int row);

  // Replaces every stroke, as a loaded file or the view's own rows do; the
  // selection stays when its row still exists.
  void setRows(const QStringList& rows);
  void clear();
  // Appends the stroke `code` through `keyPoints`; false, and no change, when
  // either is empty.
  bool add(const QString& code, const QStringList& keyPoints);

  // The edits of the selected stroke; each returns false when it changed nothing.
  bool removeSelected();
  bool moveSelectedUp();
  bool moveSelectedDown();
  bool markSelectedTaiwan();
  // An empty text is refused: a row must name its stroke.
  bool renameSelected(const QString& text);

 private:
  bool moveSelected(int to);

  QStringList rows_;
  int selected_ = -1;
};

}  // namespace zelk::stroke
