#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

#include "app/page_info.h"
#include "books/book_info.h"

namespace zelk {

// The caption before the first page is shown.
inline constexpr const char* kInitialCaption = "Zelk Viewer (Pemmic)";

// "Zelk Viewer [" + title + "]".
QString PageCaption(const TBookInfo& book);

// The texts of status panels 0 to 7 after a page is shown: file, page count,
// author, size, depth, format, type code, figures.
QStringList PageStatusTexts(const TPageInfo& page, const TBookInfo& book);

// The state image of the shown page's row: 3 with figures, 1 without.
int ShownRowState(const TPageInfo& page);

// The clock text of status panel 8: the time of day in the system's format.
QString ClockText(const QTime& time);

}  // namespace zelk
