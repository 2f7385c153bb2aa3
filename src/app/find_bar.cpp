/*
 * Builds the find panel's widgets and relays what the reader does there as signals; the searching
 * itself is left to the owner. The owner fills the hit list with setHits, marks the shown hit with
 * setCurrentHit and reports recognition progress with setProgress. Both list methods raise
 * showing_ while they change the list, so that the list's own currentRowChanged does not come back
 * as hitChosen. Only a row the reader picks is reported. Escape and Enter that reach the bar are
 * turned into close, next or previous requests.
 */
#include "app/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

FindBar::FindBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("plFindBar"));
  edFind = new QLineEdit(this);
  edFind->setObjectName(QStringLiteral("edFind"));
  edFind->setPlaceholderText(tr("查找本书中的文字"));
  edFind->setClearButtonEnabled(true);
  btFindPrior = new QToolButton(this);
  btFindPrior->setObjectName(QStringLiteral("btFindPrior"));
  btFindPrior->setArrowType(Qt::UpArrow);
  btFindPrior->setToolTip(tr("上一处 (Shift+F3)"));
  btFindNext = new QToolButton(this);
  btFindNext->setObjectName(QStringLiteral("btFindNext"));
  btFindNext->setArrowType(Qt::DownArrow);
  btFindNext->setToolTip(tr("下一处 (F3)"));
  btFindClose = new QToolButton(this);
  btFindClose->setObjectName(QStringLiteral("btFindClose"));
  // U+00D7, the multiplication sign, serves as the close glyph.
  btFindClose->setText(QStringLiteral("\u00D7"));
  btFindClose->setToolTip(tr("关闭 (Esc)"));
  lbFindProgress = new QLabel(this);
  lbFindProgress->setObjectName(QStringLiteral("lbFindProgress"));
  lbFindCount = new QLabel(this);
  lbFindCount->setObjectName(QStringLiteral("lbFindCount"));
  lsFindHits = new QListWidget(this);
  lsFindHits->setObjectName(QStringLiteral("lsFindHits"));
  lsFindHits->setWordWrap(true);
  lsFindHits->setUniformItemSizes(false);

  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(edFind, 1);
  row->addWidget(btFindPrior);
  row->addWidget(btFindNext);
  row->addWidget(btFindClose);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->addLayout(row);
  column->addWidget(lbFindProgress);
  column->addWidget(lbFindCount);
  column->addWidget(lsFindHits, 1);

  // textEdited fires only on the reader's edits, not on setText, so filling the edit from code
  // starts no search.
  connect(edFind, &QLineEdit::textEdited, this, &FindBar::queryEdited);
  connect(btFindPrior, &QToolButton::clicked, this, &FindBar::previousRequested);
  connect(btFindNext, &QToolButton::clicked, this, &FindBar::nextRequested);
  connect(btFindClose, &QToolButton::clicked, this, &FindBar::closeRequested);
  // Clearing the list emits row -1, which is dropped here as well.
  connect(lsFindHits, &QListWidget::currentRowChanged, this, [this](int hit) {
    if (!showing_ && hit >= 0) emit hitChosen(hit);
  });
  // The edit is the focus proxy, so giving the bar focus puts the cursor in the edit.
  setFocusProxy(edFind);
}

QString FindBar::query() const {
  return edFind->text();
}

void FindBar::focusQuery() {
  edFind->setFocus(Qt::ShortcutFocusReason);
  edFind->selectAll();
}

void FindBar::setProgress(int done, int total) {
  // No pages (total 0 or less) leaves the label empty.
  if (total <= 0) {
    lbFindProgress->clear();
    return;
  }
  // For (37, 300) the label shows both numbers; for (300, 300), or more done than total, it shows
  // only the total.
  lbFindProgress->setText(done >= total ? tr("已识别全部 %1 页").arg(total)
                                        : tr("识别 %1/%2 页").arg(done).arg(total));
}

void FindBar::setHits(const QList<Row>& rows) {
  showing_ = true;
  lsFindHits->clear();
  int matches = 0;
  for (const Row& hit : rows) {
    auto* item = new QListWidgetItem(
        tr("%1 (%n处)\n%2", nullptr, hit.matches).arg(hit.page, hit.snippet), lsFindHits);
    item->setToolTip(hit.snippet);
    // Matches are summed over the rows for the count line below.
    matches += hit.matches;
  }
  showing_ = false;
  // For 3 rows with 2, 1 and 4 matches, the line reads as 3 pages and 7 matches. A blank query
  // leaves the line empty.
  lbFindCount->setText(query().trimmed().isEmpty()
                           ? QString()
                           //: %1 is "<n> pages" (...页), %2 "<n> matches" (...处).
                           : tr("%1中共%2")
                                 .arg(tr("%n页", nullptr, static_cast<int>(rows.size())),
                                      tr("%n处", nullptr, matches)));
}

void FindBar::setCurrentHit(int hit) {
  showing_ = true;
  // A row of -1 clears the current row; scrolling happens only for an existing item.
  lsFindHits->setCurrentRow(hit);
  if (QListWidgetItem* item = lsFindHits->item(hit)) lsFindHits->scrollToItem(item);
  showing_ = false;
}

int FindBar::currentHit() const {
  return lsFindHits->currentRow();
}

void FindBar::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      emit closeRequested();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Shift+Enter goes backwards, and plain Enter goes forwards.
      if (event->modifiers() & Qt::ShiftModifier)
        emit previousRequested();
      else
        emit nextRequested();
      return;
    default:
      // Every other key gets QWidget's default handling.
      QWidget::keyPressEvent(event);
  }
}

}  // namespace zelk
