#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <vector>

#include "pages/page_orientation.h"
#include "text/page_text.h"

namespace zelk {

// Where a page's pixels land on screen: a page of `pageSize` (its own
// pixels, upright) mirrored and turned as `orientation` says, then stretched
// to `viewSize`, as the page view draws it. Maps word boxes onto the shown
// page; inverted, maps a rectangle dragged on the page back to page pixels.
QTransform PageToViewTransform(const QSize& pageSize, PageOrientation orientation,
                               const QSizeF& viewSize);

// A word box of the page as it lies on screen.
QRectF PageBoxToView(const QRect& box, const QSize& pageSize, PageOrientation orientation,
                     const QSizeF& viewSize);

// The words whose box centre lies inside `pageRect` (page pixels), by their
// index in `text.words`, in the page's word order.
std::vector<int> WordsInRect(const PageText& text, const QRectF& pageRect);

// The chosen words as text in reading order: the words are gathered into
// lines by where they stand (a word joins a line when its middle lies within
// the line's height), the lines taken top to bottom and each line's words
// left to right; a line break between lines, and between two words of a line
// a space unless both sides are CJK characters. Text set in vertical
// columns comes out column-wise in rows, not in its own reading order.
QString TextInReadingOrder(const PageText& text, const std::vector<int>& words);

// The words that hold each match of `query` in the page's text as find
// looks through it (PageText::searchText, where a phrase may run on from one
// line to the next), letters matching without regard to case, by their
// index in `text.words`, each word once, in the page's word order.
std::vector<int> MatchWords(const PageText& text, const QString& query);

}  // namespace zelk
