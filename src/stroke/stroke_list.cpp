#include "stroke/stroke_list.h"

#include "stroke/key_points.h"

namespace zelk::stroke {

void StrokeList::select(int row) {
  selected_ = row >= 0 && row < count() ? row : -1;
}

void StrokeList::setRows(const QStringList& rows) {
  rows_ = rows;
  select(selected_);
}

void StrokeList::clear() {
  rows_.clear();
  selected_ = -1;
}

bool StrokeList::add(const QString& code, const QStringList& keyPoints) {
  const std::optional<QString> entry = strokeEntry(code, keyPoints);
  if (!entry) return false;
  rows_.append(*entry);
  return true;
}

bool StrokeList::removeSelected() {
  if (selected_ < 0) return false;
  rows_.removeAt(selected_);
  selected_ = -1;
  return true;
}

bool StrokeList::moveSelected(int to) {
  if (selected_ < 0 || to < 0 || to >= count()) return false;
  rows_.move(selected_, to);
  selected_ = to;
  return true;
}

bool StrokeList::moveSelectedUp() {
  return moveSelected(selected_ - 1);
}

bool StrokeList::moveSelectedDown() {
  return selected_ < 0 ? false : moveSelected(selected_ + 1);
}

bool StrokeList::markSelectedTaiwan() {
  if (selected_ < 0) return false;
  const QString marked = markedTaiwan(rows_[selected_]);
  if (marked == rows_[selected_]) return false;
  rows_[selected_] = marked;
  return true;
}

bool StrokeList::renameSelected(const QString& text) {
  if (selected_ < 0 || text.isEmpty()) return false;
  rows_[selected_] = text;
  return true;
}

}  // namespace zelk::stroke
