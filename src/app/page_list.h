#pragma once

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

namespace zelk {

class ReadingModel;

// State images of the rows (RowState).
QIcon RowStateImage(int state);
int RowStateOf(const QTreeWidgetItem* row);
void SetRowState(QTreeWidgetItem* row, int state);

// The first selected row from the top, or null.
QTreeWidgetItem* SelectedRow(const QTreeWidget* list);

// The page list `lsFileList` as a view of the reading model: one row per page
// of the open book in the book's order, with the page's state image and, in
// the type column, the first type code scanned. The model's selected page is
// the list's one selected row; a row the reader selects becomes the model's
// selected page (the first selected from the top when several are). Rows
// hold nothing of the book: every command asks the model.
class PageListView : public QObject {
 public:
  PageListView(QTreeWidget* list, ReadingModel* model);

 private:
  // Replaces the rows by the book's pages, in one batch.
  void fill();
  void showSelection(int index, bool byName);
  void showState(int index);
  void showTypes();
  void readerSelected();

  QTreeWidget* list_;
  ReadingModel* model_;
  // Set while the list shows the model's selection, so that the list's own
  // selection signals do not go back to the model half-way.
  bool showing_ = false;
};

// Image 19 of the window's image list: the clock before the time.
QPixmap ClockPicture();

}  // namespace zelk
