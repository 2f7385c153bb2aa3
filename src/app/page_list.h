#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <vector>

#include "books/book.h"
#include "books/book_kind.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace zelk {

// The page list `lsFileList` keeps the book it shows on itself: the book's
// location (folder, or ZIP file) as its hint and the book kind as its tag.

QString ListBookLocation(const QTreeWidget* list);
BookKind ListBookKind(const QTreeWidget* list);
void SetListBook(QTreeWidget* list, const QString& location, BookKind kind);

// State images of the rows.
enum RowState { kRowListed = 0, kRowShown = 1, kRowCross = 2, kRowShownWithFigures = 3 };
QIcon RowStateImage(int state);
int RowStateOf(const QTreeWidgetItem* row);
void SetRowState(QTreeWidgetItem* row, int state);

// Replaces the rows by `pages`, in one batch, every row with state 0. A ZIP
// book's rows keep the entry each page was listed from (`entries`, in the
// order of `pages`).
void FillPageList(QTreeWidget* list, const QStringList& pages,
                  const std::vector<qint64>& entries = {});
// The rows of a listed book's pages.
void FillPageList(QTreeWidget* list, const Book& book);
// The archive entry a row reads (ListedPage::entry), -1 when it has none.
qint64 RowEntry(const QTreeWidgetItem* row);
// Every row's entry, in list order.
std::vector<qint64> RowEntries(const QTreeWidget* list);

// The first selected row from the top, or null.
QTreeWidgetItem* SelectedRow(const QTreeWidget* list);
// Book location + delimiter + caption.
QString RowPath(const QTreeWidget* list, const QTreeWidgetItem* row, const QString& delimiter);

// The row naming the page `fileName` of the book folder (or ZIP file)
// `folder` (which ends with the delimiter): the one of `entry` when a row has
// it, else the first of that name; null when the list shows another book or
// has no such row.
QTreeWidgetItem* FindPageRow(const QTreeWidget* list, const QString& folder,
                             const QString& fileName, const QString& delimiter, qint64 entry = -1);

// Clears the selection and selects the first row whose caption equals the
// file name part of `path` (exact comparison), scrolled into view.
void SelectPageRow(QTreeWidget* list, const QString& path);

// Reads every row's type code (byte 15 of its file) and adds its text as a
// further sub-item; the type column shows the first one. A row whose file
// cannot be read, or is shorter than 16 bytes, gets nothing.
void ScanFileTypes(QTreeWidget* list, const QString& delimiter);
// The sub-items a row has collected.
QStringList RowTypeTexts(const QTreeWidgetItem* row);

// Image 19 of the window's image list: the clock before the time.
QPixmap ClockPicture();

}  // namespace zelk
