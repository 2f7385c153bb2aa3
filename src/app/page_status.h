#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

#include "books/book_info.h"
#include "pages/page_info.h"

namespace zelk {

// The most characters of a book's own text (title, author, page name) that
// a caption or status panel shows. A book's information comes from anywhere,
// and a window system refuses a caption of megabytes outright.
inline constexpr qsizetype kMaxShownTextLength = 256;

// `text` cut to kMaxShownTextLength characters, ending with "…" when cut.
QString CapShownText(const QString& text);

// A book's title or author as shown: cut by CapShownText(), and the marker
// of a key missing from bookinfo.dat in the interface language.
QString ShownBookText(const QString& value);

// "Zelk Viewer [" + title + "]", the title as ShownBookText() gives it.
QString PageCaption(const TBookInfo& book);

// The texts of status panels 0 to 7 after a page is shown: file, page count,
// author, size, depth, format, type code, figures.
QStringList PageStatusTexts(const TPageInfo& page, const TBookInfo& book);

// The note drawn on a page that could not be decoded: that it could not, on
// one line, and why, on the next. Empty for a page that decoded.
QString DamagedPageNote(PageDamage damage);

// The page counter of the last status panel: page `number` of `count`.
QString PageCounterText(int number, int count);

// The clock text of status panel 8: the time of day in the system's format.
QString ClockText(const QTime& time);

}  // namespace zelk
