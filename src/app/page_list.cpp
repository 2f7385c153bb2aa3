/*
 * Draws the list's state icons and the clock on 16×16 transparent canvases, and keeps each row's
 * state in the item's user role. PageListView keeps the QTreeWidget in step with ReadingModel
 * through signals: a new book refills the rows, a new current page reselects its row, and a state
 * change redraws one icon. A selection the reader makes goes back to the model through
 * readerSelected. The showing_ flag keeps the list's own echoes of these changes from going back.
 */
#include "app/page_list.h"

#include <QPainter>
#include <QPainterPath>
#include <QTreeWidget>
#include <QVariant>

#include "reading/reading_model.h"

namespace zelk {
namespace {

// The state is kept in column 0's data, so RowStateOf reads it back from the row itself.
constexpr int kStateRole = Qt::UserRole;

QPixmap Canvas() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QPixmap DrawState(int state) {
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Three states are named here; any other value draws the image of figures.
  switch (state) {
    case kRowListed:  // a small page
      p.setPen(QColor(90, 90, 90));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 2.5, 8, 11));
      p.drawLine(QPointF(6, 6), QPointF(11, 6));
      p.drawLine(QPointF(6, 8.5), QPointF(11, 8.5));
      break;
    case kRowShown: {  // a tick
      p.setPen(QPen(QColor(20, 140, 40), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      QPainterPath tick;
      tick.moveTo(3, 8.5);
      tick.lineTo(6.5, 12);
      tick.lineTo(13, 4);
      p.drawPath(tick);
      break;
    }
    case kRowCross:
      p.setPen(QPen(QColor(200, 30, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(4, 4), QPointF(12, 12));
      p.drawLine(QPointF(12, 4), QPointF(4, 12));
      break;
    default:  // coloured shapes: a page with figures
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(230, 60, 60));
      p.drawEllipse(QRectF(1.5, 2, 7, 7));
      p.setBrush(QColor(50, 120, 230));
      p.drawRect(QRectF(8, 7, 7, 7));
      p.setBrush(QColor(250, 190, 30));
      p.drawPolygon(QPolygonF({QPointF(2, 14.5), QPointF(5.5, 8.5), QPointF(9, 14.5)}));
      break;
  }
  return pixmap;
}

}  // namespace

QIcon RowStateImage(int state) {
  // Built once, on the first call, and shared by every row afterwards.
  static const QIcon kIcons[4] = {QIcon(DrawState(0)), QIcon(DrawState(1)), QIcon(DrawState(2)),
                                  QIcon(DrawState(3))};
  // Out-of-range states are clamped: -1 shows image 0 and 7 shows image 3.
  return kIcons[std::clamp(state, 0, 3)];
}

int RowStateOf(const QTreeWidgetItem* row) {
  return row->data(0, kStateRole).toInt();
}

void SetRowState(QTreeWidgetItem* row, int state) {
  row->setData(0, kStateRole, state);
  // The data and the icon are set together, so the stored state and the image shown agree.
  row->setIcon(0, RowStateImage(state));
}

QTreeWidgetItem* SelectedRow(const QTreeWidget* list) {
  // Scans from the top, so when several rows are selected the topmost one is returned.
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->isSelected()) return list->topLevelItem(i);
  }
  return nullptr;
}

PageListView::PageListView(QTreeWidget* list, ReadingModel* model)
    : QObject(list), list_(list), model_(model) {
  connect(model_, &ReadingModel::bookChanged, this, &PageListView::fill);
  connect(model_, &ReadingModel::currentChanged, this, &PageListView::showSelection);
  connect(model_, &ReadingModel::rowStateChanged, this, &PageListView::showState);
  connect(model_, &ReadingModel::typeTextsChanged, this, &PageListView::showTypes);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &PageListView::readerSelected);
  fill();
}

void PageListView::fill() {
  // One batch: the list repaints once.
  showing_ = true;
  list_->setUpdatesEnabled(false);
  list_->clear();
  QList<QTreeWidgetItem*> rows;
  const QStringList& pages = model_->pageNames();
  rows.reserve(pages.size());
  for (int i = 0; i < pages.size(); ++i) {
    auto* row = new QTreeWidgetItem(QStringList{pages[i]});
    // Icons come from the model's state at fill time; later changes arrive one by one through
    // showState.
    SetRowState(row, model_->rowState(i));
    rows.append(row);
  }
  list_->addTopLevelItems(rows);
  list_->setUpdatesEnabled(true);
  showing_ = false;
}

void PageListView::showSelection(int index, bool byName) {
  showing_ = true;
  list_->clearSelection();
  // An index of -1, or one past the last row, leaves the list with no selected row.
  if (QTreeWidgetItem* row = index >= 0 ? list_->topLevelItem(index) : nullptr) {
    // Only a selection by name moves the current item; otherwise only the selection changes.
    if (byName) list_->setCurrentItem(row);
    row->setSelected(true);
    list_->scrollToItem(row);
  }
  showing_ = false;
}

void PageListView::showState(int index) {
  // topLevelItem gives null for an index out of range, so a state change for a row that is not
  // listed is dropped.
  if (QTreeWidgetItem* row = list_->topLevelItem(index)) SetRowState(row, model_->rowState(index));
}

void PageListView::showTypes() {
  list_->setUpdatesEnabled(false);
  // Bounded by both counts, so a list and a model of different sizes never index past either one.
  // Column 1 is the type column.
  for (int i = 0; i < list_->topLevelItemCount() && i < model_->pageCount(); ++i) {
    const QStringList types = model_->typeTexts(i);
    // A page with no type codes keeps whatever its type column already shows.
    if (!types.isEmpty()) list_->topLevelItem(i)->setText(1, types.first());
  }
  list_->setUpdatesEnabled(true);
}

void PageListView::readerSelected() {
  // Skips the selection changes that fill and showSelection cause themselves.
  if (showing_) return;
  QTreeWidgetItem* row = SelectedRow(list_);
  // With no row selected, the model is sent -1.
  model_->select(row ? list_->indexOfTopLevelItem(row) : -1);
}

// Drawn on the same canvas as the state images: a round face with two hands from the centre (8,
// 8), one straight up and one down to the right.
QPixmap ClockPicture() {
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 60, 120), 1.2));
  p.setBrush(QColor(250, 250, 240));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.setPen(QPen(QColor(40, 60, 120), 1.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(8, 8), QPointF(8, 4));
  p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
  return pixmap;
}

}  // namespace zelk
