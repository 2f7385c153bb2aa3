#include "app/page_list.h"

#include <QPainter>
#include <QPainterPath>
#include <QTreeWidget>
#include <QVariant>

#include "books/book_folder.h"

namespace zelk {
namespace {

constexpr int kStateRole = Qt::UserRole;
constexpr int kTypesRole = Qt::UserRole + 1;
constexpr int kEntryRole = Qt::UserRole + 2;

QPixmap Canvas() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QPixmap DrawState(int state) {
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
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

QString ListBookLocation(const QTreeWidget* list) {
  return list->property("hint").toString();
}

BookKind ListBookKind(const QTreeWidget* list) {
  return list->property("tag").toInt() == 1 ? BookKind::Zip : BookKind::Folder;
}

void SetListBook(QTreeWidget* list, const QString& location, BookKind kind) {
  list->setProperty("hint", location);
  list->setProperty("tag", static_cast<int>(kind));
}

QIcon RowStateImage(int state) {
  static const QIcon kIcons[4] = {QIcon(DrawState(0)), QIcon(DrawState(1)), QIcon(DrawState(2)),
                                  QIcon(DrawState(3))};
  return kIcons[std::clamp(state, 0, 3)];
}

int RowStateOf(const QTreeWidgetItem* row) {
  return row->data(0, kStateRole).toInt();
}

void SetRowState(QTreeWidgetItem* row, int state) {
  row->setData(0, kStateRole, state);
  row->setIcon(0, RowStateImage(state));
}

void FillPageList(QTreeWidget* list, const QStringList& pages, const std::vector<qint64>& entries) {
  // One batch: the list repaints once.
  list->setUpdatesEnabled(false);
  list->clear();
  QList<QTreeWidgetItem*> rows;
  rows.reserve(pages.size());
  for (qsizetype i = 0; i < pages.size(); ++i) {
    auto* row = new QTreeWidgetItem(QStringList{pages[i]});
    SetRowState(row, kRowListed);
    if (static_cast<size_t>(i) < entries.size())
      row->setData(0, kEntryRole, entries[static_cast<size_t>(i)]);
    rows.append(row);
  }
  list->addTopLevelItems(rows);
  list->setUpdatesEnabled(true);
}

void FillPageList(QTreeWidget* list, const Book& book) {
  std::vector<qint64> entries;
  entries.reserve(book.pages().size());
  for (const ListedPage& page : book.pages()) entries.push_back(page.entry);
  FillPageList(list, book.pageNames(), entries);
}

qint64 RowEntry(const QTreeWidgetItem* row) {
  const QVariant entry = row->data(0, kEntryRole);
  return entry.isValid() ? entry.toLongLong() : -1;
}

std::vector<qint64> RowEntries(const QTreeWidget* list) {
  std::vector<qint64> entries;
  entries.reserve(static_cast<size_t>(list->topLevelItemCount()));
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    entries.push_back(RowEntry(list->topLevelItem(i)));
  return entries;
}

QTreeWidgetItem* SelectedRow(const QTreeWidget* list) {
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->isSelected()) return list->topLevelItem(i);
  }
  return nullptr;
}

QString RowPath(const QTreeWidget* list, const QTreeWidgetItem* row, const QString& delimiter) {
  return ListBookLocation(list) + delimiter + row->text(0);
}

QTreeWidgetItem* FindPageRow(const QTreeWidget* list, const QString& folder,
                             const QString& fileName, const QString& delimiter, qint64 entry) {
  if (ListBookLocation(list) + delimiter != folder) return nullptr;
  QTreeWidgetItem* first = nullptr;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list->topLevelItem(i);
    if (row->text(0) != fileName) continue;
    if (entry < 0 || RowEntry(row) == entry) return row;
    if (!first) first = row;
  }
  return first;
}

void SelectPageRow(QTreeWidget* list, const QString& path) {
  const QString name = path.mid(path.lastIndexOf(QLatin1Char(kPathDelimiter)) + 1);
  list->clearSelection();
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list->topLevelItem(i);
    if (row->text(0) == name) {
      list->setCurrentItem(row);
      row->setSelected(true);
      list->scrollToItem(row);
      return;
    }
  }
}

void ScanFileTypes(QTreeWidget* list, const QString& delimiter) {
  list->setUpdatesEnabled(false);
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list->topLevelItem(i);
    const auto code = ListBookKind(list) == BookKind::Folder
                          ? ReadPageTypeCode(RowPath(list, row, delimiter))
                          : std::nullopt;
    if (!code) continue;
    QStringList types = RowTypeTexts(row);
    types.append(TypeCodeText(*code));
    row->setData(0, kTypesRole, types);
    row->setText(1, types.first());
  }
  list->setUpdatesEnabled(true);
}

QStringList RowTypeTexts(const QTreeWidgetItem* row) {
  return row->data(0, kTypesRole).toStringList();
}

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
