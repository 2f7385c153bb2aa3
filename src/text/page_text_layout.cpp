#include "text/page_text_layout.h"

#include <algorithm>

namespace zelk {
namespace {

char32_t FirstOf(const QString& text) {
  if (text.isEmpty()) return 0;
  const QList<uint> ucs4 = QStringView(text).left(2).toUcs4();
  return ucs4.isEmpty() ? 0 : ucs4.front();
}

char32_t LastOf(const QString& text) {
  if (text.isEmpty()) return 0;
  const QList<uint> ucs4 = QStringView(text).right(2).toUcs4();
  return ucs4.isEmpty() ? 0 : ucs4.back();
}

// Appends `word` after `text` the way PageText::plainText joins the words of
// a line.
void AppendWord(QString& text, const QString& word) {
  if (!text.isEmpty() && !(IsCjkCharacter(LastOf(text)) && IsCjkCharacter(FirstOf(word))))
    text += QLatin1Char(' ');
  text += word;
}

}  // namespace

QTransform PageToViewTransform(const QSize& pageSize, PageOrientation orientation,
                               const QSizeF& viewSize) {
  QTransform t;
  qreal w = pageSize.width();
  qreal h = pageSize.height();
  if (w <= 0 || h <= 0) return t;
  if (orientation.mirrored) t *= QTransform(-1, 0, 0, 1, w, 0);
  for (int turn = 0; turn < ((orientation.quarterTurns % 4) + 4) % 4; ++turn) {
    // A quarter turn clockwise of a page w x h: (x, y) goes to (h - y, x).
    t *= QTransform(0, 1, -1, 0, h, 0);
    std::swap(w, h);
  }
  t *= QTransform::fromScale(viewSize.width() / w, viewSize.height() / h);
  return t;
}

QRectF PageBoxToView(const QRect& box, const QSize& pageSize, PageOrientation orientation,
                     const QSizeF& viewSize) {
  return PageToViewTransform(pageSize, orientation, viewSize).mapRect(QRectF(box));
}

std::vector<int> WordsInRect(const PageText& text, const QRectF& pageRect) {
  std::vector<int> found;
  const QRectF area = pageRect.normalized();
  for (size_t i = 0; i < text.words.size(); ++i) {
    if (area.contains(QRectF(text.words[i].box).center())) found.push_back(static_cast<int>(i));
  }
  return found;
}

QString TextInReadingOrder(const PageText& text, const std::vector<int>& words) {
  std::vector<int> order;
  for (const int i : words)
    if (i >= 0 && static_cast<size_t>(i) < text.words.size()) order.push_back(i);
  auto box = [&](int i) { return QRectF(text.words[static_cast<size_t>(i)].box); };
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return box(a).center().y() < box(b).center().y(); });
  // Lines top to bottom: a word whose middle lies within the height of the
  // line's first word belongs to that line.
  std::vector<std::vector<int>> lines;
  QRectF band;
  for (const int i : order) {
    const qreal middle = box(i).center().y();
    if (lines.empty() || middle > band.bottom() || middle < band.top()) {
      lines.emplace_back();
      band = box(i);
    }
    lines.back().push_back(i);
  }
  QString result;
  for (std::vector<int>& line : lines) {
    std::stable_sort(line.begin(), line.end(),
                     [&](int a, int b) { return box(a).left() < box(b).left(); });
    QString row;
    for (const int i : line) AppendWord(row, text.words[static_cast<size_t>(i)].text);
    if (!result.isEmpty()) result += QLatin1Char('\n');
    result += row;
  }
  return result;
}

std::vector<int> MatchWords(const PageText& text, const QString& query) {
  const QString wanted = query.trimmed();
  std::vector<int> found;
  if (wanted.isEmpty() || text.words.empty()) return found;
  std::vector<qsizetype> offsets;
  const QString plain = text.searchText(&offsets);
  std::vector<bool> marked(text.words.size(), false);
  for (qsizetype at = plain.indexOf(wanted, 0, Qt::CaseInsensitive); at >= 0;
       at = plain.indexOf(wanted, at + wanted.size(), Qt::CaseInsensitive)) {
    const qsizetype end = at + wanted.size();
    // The last word that begins at or before the match, then those after it
    // that begin inside it.
    auto first = std::upper_bound(offsets.begin(), offsets.end(), at);
    size_t i = first == offsets.begin() ? 0 : static_cast<size_t>(first - offsets.begin()) - 1;
    for (; i < offsets.size() && offsets[i] < end; ++i) {
      // A word ends where it does in the text, or where the next begins (a
      // hyphenated word's first half has lost its hyphen).
      qsizetype wordEnd = offsets[i] + text.words[i].text.size();
      if (i + 1 < offsets.size()) wordEnd = std::min(wordEnd, offsets[i + 1]);
      if (wordEnd > at) marked[i] = true;
    }
  }
  for (size_t i = 0; i < marked.size(); ++i)
    if (marked[i]) found.push_back(static_cast<int>(i));
  return found;
}

}  // namespace zelk
