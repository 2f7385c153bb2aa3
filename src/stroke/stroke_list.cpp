/*
 * Implements the list edits. Each one builds the new rows and selection and passes them to
 * RowList::update, which alone stores them and emits changed.
 */
#include "stroke/stroke_list.h"

#include "stroke/key_points.h"
#include "stroke/stroke_catalogue.h"

#include <utility>

namespace zelk::stroke {

void RowList::update(QStringList rows, int selected) {
  // An out-of-range selection becomes -1 before the comparison, so it counts as none; an unchanged
  // list emits nothing.
  if (selected < 0 || selected >= rows.size()) selected = -1;
  if (rows == rows_ && selected == selected_) return;
  rows_ = std::move(rows);
  selected_ = selected;
  emit changed();
}

void RowList::select(int row) {
  update(rows_, row);
}

void RowList::setRows(const QStringList& rows) {
  // The selection keeps its index, not its row's text, and is dropped when the new list is too
  // short to hold it.
  update(rows, selected_);
}

void RowList::clear() {
  update({}, -1);
}

bool KeyPointList::add(const QString& entry) {
  if (count() >= kMaxKeyPoints) return false;
  update(rows() + QStringList{entry}, selected());
  return true;
}

bool KeyPointList::removeLast() {
  if (count() == 0) return false;
  removeAt(count() - 1);
  return true;
}

bool KeyPointList::removeSelected() {
  if (selected() < 0) return false;
  removeAt(selected());
  return true;
}

void KeyPointList::removeAt(int row) {
  QStringList rows = this->rows();
  rows.removeAt(row);
  int selected = this->selected();
  // Example: with rows a, b, c, c selected and row 2 removed, two rows remain and row equals the
  // new size, so the selection moves back to b. With b selected and row 1 removed, the index stays
  // 1, which is now c.
  if (selected > row || (selected == row && row == rows.size())) --selected;
  update(std::move(rows), selected);
}

bool StrokeList::removeSelected() {
  if (selected() < 0) return false;
  QStringList rows = this->rows();
  rows.removeAt(selected());
  update(std::move(rows), -1);
  return true;
}

bool StrokeList::add(const QString& code, const QStringList& keyPoints) {
  const std::optional<QString> entry = strokeEntry(code, keyPoints);
  if (!entry) return false;
  update(rows() + QStringList{*entry}, selected());
  return true;
}

bool StrokeList::finishStroke(const QString& code, KeyPointList& points) {
  // The stroke is added first, so a refused stroke leaves its key points in place.
  if (!add(code, points.rows())) return false;
  points.clear();
  return true;
}

bool StrokeList::moveSelected(int to) {
  if (selected() < 0 || to < 0 || to >= count()) return false;
  QStringList rows = this->rows();
  rows.move(selected(), to);
  update(std::move(rows), to);
  return true;
}

bool StrokeList::moveSelectedUp() {
  return moveSelected(selected() - 1);
}

bool StrokeList::moveSelectedDown() {
  // The guard is needed: with none selected, -1 + 1 would give row 0, a valid target.
  return selected() < 0 ? false : moveSelected(selected() + 1);
}

bool StrokeList::markSelectedTaiwan() {
  if (selected() < 0) return false;
  const QString marked = markedTaiwan(rows()[selected()]);
  if (marked == rows()[selected()]) return false;
  return renameSelected(marked);
}

bool StrokeList::renameSelected(const QString& text) {
  if (selected() < 0 || text.isEmpty()) return false;
  QStringList rows = this->rows();
  rows[selected()] = text;
  update(std::move(rows), selected());
  return true;
}

}  // namespace zelk::stroke
