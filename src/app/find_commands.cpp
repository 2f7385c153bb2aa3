/*
 * Runs text search, highlighting and word selection over the current book's pages. It uses a
 * FindSession that recognises pages on background threads and a PageTextOverlay drawn over the
 * page view. The constructor docks a FindBar on the right, filters mouse events for Shift+drag
 * selection, and wires the bar's signals and the reading model's book and page changes.
 * ensureSession makes the session lazily, and syncBook moves it to the model's book whenever that
 * may have changed. queryTimer_ delays a search after edits, while pages finishing recognition
 * start refreshTimer_ to run the query again. A small cache, texts_, serves page texts to
 * highlighting and selection.
 */
#include "app/find_commands.h"

#include <QClipboard>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTreeWidget>
#include <algorithm>

#include "app/find_bar.h"
#include "app/page_text_overlay.h"
#include "app/page_view.h"
#include "reading/reading_model.h"
#include "text/page_text_layout.h"
#include "text/text_recognizer.h"

namespace zelk {
namespace {

constexpr int kMessageMs = 4000;

// Returns the boxes of the given word indices in the same order; each index must be valid in
// text.words.
std::vector<QRect> BoxesOf(const PageText& text, const std::vector<int>& words) {
  std::vector<QRect> boxes;
  for (const int i : words) boxes.push_back(text.words[static_cast<size_t>(i)].box);
  return boxes;
}

}  // namespace

FindCommands::FindCommands(ReadingModel& model, const Controls& controls)
    : model_(model), controls_(controls) {
  // Made without a parent; setWidget hands it to the dock.
  bar_ = new FindBar;
  dock_ = new QDockWidget(tr("查找"), controls_.window);
  dock_->setObjectName(QStringLiteral("dkFind"));
  // The dock offers no close button, so the bar is hidden only through close().
  dock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  dock_->setWidget(bar_);
  controls_.window->addDockWidget(Qt::RightDockWidgetArea, dock_);
  dock_->hide();
  overlay_ = new PageTextOverlay(controls_.view, &model_);
  // Shift+drag on the single page, or on the pane where the continuous and
  // spread layouts draw their pages.
  controls_.view->imPDGImage->installEventFilter(this);
  // Both the single-page image and the viewport are filtered; eventFilter keeps only the one that
  // matches the current layout.
  controls_.view->viewport()->installEventFilter(this);
  connect(controls_.view, &PageView::viewMoved, this, [this] {
    // In the continuous and spread layouts, highlights are rebuilt only when the set of pages in
    // view has changed.
    if (controls_.view->multiPage() && controls_.view->pagesInView() != markedPages_)
      refreshHighlight();
  });

  queryTimer_.setSingleShot(true);
  queryTimer_.setInterval(kQueryDelayMs);
  refreshTimer_.setSingleShot(true);
  refreshTimer_.setInterval(kRefreshMs);
  connect(&queryTimer_, &QTimer::timeout, this, [this] {
    // A newly typed query drops the current hit, so the next step starts again from the reader's
    // page.
    current_ = -1;
    runQuery();
  });
  // A refresh keeps current_, and runQuery then keeps the same page shown.
  connect(&refreshTimer_, &QTimer::timeout, this, [this] { runQuery(); });
  connect(bar_, &FindBar::queryEdited, this, [this] { queryTimer_.start(); });
  connect(bar_, &FindBar::nextRequested, this, [this] { step(1); });
  connect(bar_, &FindBar::previousRequested, this, [this] { step(-1); });
  connect(bar_, &FindBar::closeRequested, this, &FindCommands::close);
  connect(bar_, &FindBar::hitChosen, this, &FindCommands::choose);
  connect(&model_, &ReadingModel::bookChanged, this, &FindCommands::bookChanged);
  connect(&model_, &ReadingModel::currentChanged, this,
          [this](int index, bool) { currentChanged(index); });
}

FindCommands::~FindCommands() {
  // The session's threads end before the store they write to goes.
  delete session_;
  session_ = nullptr;
}

bool FindCommands::isOpen() const {
  return !dock_->isHidden();
}

void FindCommands::ensureSession() {
  if (!session_) {
    // Store and session are made once; the recognition languages are taken from the setting at
    // that moment.
    store_ = std::make_unique<TextStore>();
    RecognizeOptions options;
    options.languages = TextLanguagesSetting();
    session_ = new FindSession(store_.get(), options, FindSession::BackgroundThreads(), this);
    connect(session_, &FindSession::pageDone, this, &FindCommands::pageDone);
  }
  syncBook();
}

void FindCommands::syncBook() {
  // Nothing is reset while the session already holds the model's book.
  if (!session_ || session_->book() == model_.book()) return;
  std::vector<ListedPage> pages;
  // The session gets a snapshot of the model's page list.
  for (int i = 0; i < model_.pageCount(); ++i) pages.push_back(model_.page(i));
  session_->setBook(model_.book(), std::move(pages));
  hits_.clear();
  current_ = -1;
  ranQuery_.clear();
  markedRows_.clear();  // the rows went with the old book
  forgetPageText();
  selectionIndex_ = -1;
  selection_.clear();
  pendingCopy_ = -1;
  overlay_->clear();
  bar_->setHits({});
  // Progress restarts at zero for the new book's page count.
  bar_->setProgress(0, session_->pageCount());
}

void FindCommands::open() {
  ensureSession();
  dock_->show();
  bar_->focusQuery();
  // Recognition starts from the page being read, falling back to the shown page when no current
  // page is set.
  if (!session_->running() && session_->book()) {
    const int shown = model_.current() >= 0 ? model_.current() : model_.shownIndex();
    session_->start(shown);
  }
  bar_->setProgress(session_->pagesDone(), session_->pageCount());
  // Each showMessage replaces the previous status text, so the last of these messages is the one
  // left showing.
  if (store_ && !store_->isOpen()) showMessage(tr("文字库无法打开：%1").arg(store_->errorText()));
  const QStringList missing = MissingTextLanguages(TextLanguagesSetting());
  if (QString error; !TextEngineLoads(&error))
    showMessage(tr("文字识别模块无法加载：%1").arg(error));
  else if (!missing.isEmpty())
    showMessage(tr("未安装文字识别语言：%1").arg(missing.join(QLatin1Char('+'))));
  // Runs the query at once, so a reopened bar shows hits for the text still in the edit.
  runQuery();
}

void FindCommands::close() {
  queryTimer_.stop();
  refreshTimer_.stop();
  dock_->hide();
  clearRowMarks();
  overlay_->setHighlights({});
  markedPages_.clear();
  // The page keeps the keys once the bar is gone.
  controls_.view->setFocus();
}

void FindCommands::step(int direction) {
  if (!isOpen()) open();
  // A pending or stale query is run first, so that stepping never moves through old hits.
  if (queryTimer_.isActive() || ranQuery_ != bar_->query().trimmed()) {
    queryTimer_.stop();
    current_ = -1;
    runQuery();
  }
  if (hits_.empty()) return;
  const int count = static_cast<int>(hits_.size());
  int next = -1;
  if (current_ >= 0) {
    // Wraps around both ends: with 5 hits, stepping back from hit 0 gives ((−1 % 5) + 5) % 5 = 4.
    next = ((current_ + direction) % count + count) % count;
  } else {
    // From the page the reader is on: the first hit on or after it going
    // forward, on or before it going back, else around the end.
    const int page = model_.current() >= 0 ? model_.current() : model_.shownIndex();
    // With hits on pages 3, 8 and 12 and the reader on page 9, forward picks page 12 and back
    // picks page 8 (rend − at − 1 = 3 − 1 − 1 = 1). Forward from page 13 wraps to page 3; back
    // from page 2 wraps to page 12.
    if (direction > 0) {
      const auto at = std::find_if(hits_.begin(), hits_.end(),
                                   [&](const FindHit& hit) { return hit.index >= page; });
      next = at == hits_.end() ? 0 : static_cast<int>(at - hits_.begin());
    } else {
      const auto at = std::find_if(hits_.rbegin(), hits_.rend(),
                                   [&](const FindHit& hit) { return hit.index <= page; });
      next = at == hits_.rend() ? count - 1 : static_cast<int>(hits_.rend() - at) - 1;
    }
  }
  choose(next);
}

void FindCommands::runQuery() {
  if (!session_) return;
  const QString query = bar_->query().trimmed();
  // Remembers the page of the current hit, so that the same page stays current after the hits are
  // rebuilt.
  const int page = current_ >= 0 && current_ < static_cast<int>(hits_.size())
                       ? hits_[static_cast<size_t>(current_)].index
                       : -1;
  // An empty query clears the hits without asking the session.
  hits_ = query.isEmpty() ? std::vector<FindHit>() : session_->find(query);
  ranQuery_ = query;
  // The hit shown stays the one shown while more pages come in.
  current_ = -1;
  for (size_t i = 0; i < hits_.size(); ++i)
    if (hits_[i].index == page) current_ = static_cast<int>(i);
  QList<FindBar::Row> rows;
  for (const FindHit& hit : hits_) rows.append({hit.page, hit.snippet, hit.matches});
  bar_->setHits(rows);
  bar_->setCurrentHit(current_);
  // List rows are tinted only while the bar is open.
  if (isOpen()) markRows();
  refreshHighlight();
}

void FindCommands::choose(int hit) {
  // Out-of-range rows, including -1, are ignored.
  if (hit < 0 || hit >= static_cast<int>(hits_.size())) return;
  current_ = hit;
  bar_->setCurrentHit(hit);
  const int index = hits_[static_cast<size_t>(hit)].index;
  // goTo is called unless both the current and the shown page are already the hit's page.
  if (model_.current() != index || model_.shownIndex() != index) model_.goTo(index);
  refreshHighlight();
}

void FindCommands::markRows() {
  clearRowMarks();
  QTreeWidget* list = controls_.list;
  for (const FindHit& hit : hits_) {
    // Finds the row by the hit's page index; pages without a top-level row are skipped.
    QTreeWidgetItem* row = list->topLevelItem(hit.index);
    if (!row) continue;
    for (int column = 0; column < list->columnCount(); ++column)
      row->setBackground(column, QColor::fromRgb(kHitRowColour));
    markedRows_.append(hit.index);
  }
}

void FindCommands::clearRowMarks() {
  QTreeWidget* list = controls_.list;
  // Only the rows remembered in markedRows_ are reset.
  for (const int index : std::as_const(markedRows_)) {
    if (QTreeWidgetItem* row = list->topLevelItem(index))
      for (int column = 0; column < list->columnCount(); ++column)
        row->setBackground(column, QBrush());
  }
  markedRows_.clear();
}

void FindCommands::refreshHighlight() {
  markedPages_.clear();
  std::map<int, std::vector<QRect>> boxes;
  if (isOpen() && !ranQuery_.isEmpty()) {
    if (controls_.view->multiPage()) {
      // Every page in view that holds a hit.
      markedPages_ = controls_.view->pagesInView();
      for (const int index : markedPages_) {
        if (std::none_of(hits_.begin(), hits_.end(),
                         [&](const FindHit& hit) { return hit.index == index; }))
          continue;
        if (const std::optional<PageText>& text = pageText(index))
          boxes[index] = BoxesOf(*text, MatchWords(*text, ranQuery_));
      }
    } else {
      const int index = model_.current() >= 0 ? model_.current() : model_.shownIndex();
      if (index >= 0) {
        if (const std::optional<PageText>& text = pageText(index))
          boxes[index] = BoxesOf(*text, MatchWords(*text, ranQuery_));
      }
    }
  }
  overlay_->setHighlights(std::move(boxes));
}

// Entries holding no text are asked for again. The whole cache is dropped once it reaches
// kTextsKept. The returned reference is valid only until a later call clears texts_ or erases this
// entry.
const std::optional<PageText>& FindCommands::pageText(int index) {
  auto it = texts_.find(index);
  if (it == texts_.end() || !it->second) {
    // A few pages' texts are kept: those in view in the continuous layout.
    if (texts_.size() >= kTextsKept) texts_.clear();
    it = texts_.insert_or_assign(index, session_ ? session_->pageText(index) : std::nullopt).first;
  }
  return it->second;
}

void FindCommands::forgetPageText() {
  texts_.clear();
}

void FindCommands::bookChanged() {
  if (!session_) return;
  syncBook();
  // Recognition restarts for the new book only while the bar is open.
  if (isOpen() && session_->book()) {
    const int shown = model_.current() >= 0 ? model_.current() : model_.shownIndex();
    session_->start(shown);
  }
}

void FindCommands::currentChanged(int index) {
  if (session_) {
    syncBook();
    if (session_->running()) {
      // Recognition moves its focus to the page the reader has reached.
      session_->focus(index);
      // Reached before it was read: read it now.
      if (index >= 0 && !session_->isDone(index)) session_->urgent(index);
    }
  }
  // The choice goes with its page; in the continuous and spread layouts it
  // stays while its page may still be in view.
  if (index != selectionIndex_ && !controls_.view->multiPage()) {
    // In the single-page layout, a page change drops the word selection.
    selectionIndex_ = -1;
    selection_.clear();
    overlay_->setSelection(-1, {});
  }
  refreshHighlight();
}

void FindCommands::pageDone(int index, int done, int total) {
  bar_->setProgress(done, total);
  // The page's cached entry is dropped, so its new text is read on the next request.
  texts_.erase(index);
  // The timer is started only when it is idle, so a burst of finished pages runs the query at most
  // once per kRefreshMs.
  if (isOpen() && !ranQuery_.isEmpty() && !refreshTimer_.isActive()) refreshTimer_.start();
  if (index == model_.current() ||
      std::find(markedPages_.begin(), markedPages_.end(), index) != markedPages_.end())
    refreshHighlight();
  if (index == pendingCopy_) {
    pendingCopy_ = -1;
    // A waiting copy is carried out only while the reader is still on that page.
    if (model_.current() == index || model_.shownIndex() == index) copyPageText();
  }
}

void FindCommands::copySelection() {
  if (selectionIndex_ < 0 || selection_.empty()) return;
  const std::optional<PageText>& text = pageText(selectionIndex_);
  if (!text) return;
  // The selected words are copied in reading order, not in the order they were chosen.
  QGuiApplication::clipboard()->setText(TextInReadingOrder(*text, selection_));
}

void FindCommands::copyPageText() {
  const int index = model_.shownIndex();
  if (index < 0) return;
  ensureSession();
  const std::optional<PageText>& text = pageText(index);
  if (text) {
    QGuiApplication::clipboard()->setText(text->plainText());
    // An empty page still sets the clipboard, with empty text, and reports that the page has no
    // text.
    showMessage(text->words.empty() ? tr("本页没有文字") : tr("已复制本页文字"));
    return;
  }
  // Without a text yet, the page is queued for urgent recognition, and pageDone finishes the copy.
  pendingCopy_ = index;
  session_->urgent(index);
  showMessage(tr("正在识别本页文字，识别后即复制"));
}

void FindCommands::showMessage(const QString& text) {
  // The status bar may be null, and then the message is dropped.
  if (controls_.status) controls_.status->showMessage(text, kMessageMs);
}

bool FindCommands::eventFilter(QObject* watched, QEvent* event) {
  PageView* view = controls_.view;
  // Which watched object counts as the page depends on the layout, so only one of the two filters
  // acts at a time.
  const bool onPage = view->multiPage() ? watched == view->viewport() : watched == view->imPDGImage;
  if (!onPage) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Only a left press with Shift starts a selection; every other press passes through to move
      // the page.
      if (mouse->button() != Qt::LeftButton || !(mouse->modifiers() & Qt::ShiftModifier)) break;
      const QPoint at = mouse->position().toPoint();
      // Shift+drag chooses words; the plain drag still moves the page. In
      // the continuous and spread layouts the words are of the page where
      // the drag starts.
      dragIndex_ = view->multiPage() ? view->pageAt(at) : model_.shownIndex();
      // With no page under the pointer, the press passes through.
      if (dragIndex_ < 0) break;
      dragging_ = true;
      dragStart_ = at;
      overlay_->setDragRect(QRect(dragStart_, dragStart_));
      // Swallowing the press keeps the page from panning while words are chosen.
      return true;
    }
    case QEvent::MouseMove:
      if (!dragging_) break;
      // normalized keeps the rectangle's size positive when dragging up or to the left.
      overlay_->setDragRect(
          QRect(dragStart_, static_cast<QMouseEvent*>(event)->position().toPoint()).normalized());
      return true;
    case QEvent::MouseButtonRelease:
      if (!dragging_) break;
      dragging_ = false;
      finishSelection(static_cast<QMouseEvent*>(event)->position().toPoint());
      return true;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void FindCommands::finishSelection(const QPoint& end) {
  overlay_->setDragRect(QRect());
  const int index = dragIndex_;
  QTransform toPage;
  // The dragged rectangle is in view or pane coordinates; inverting the page's transform maps it
  // into page coordinates, where the word boxes lie.
  if (controls_.view->multiPage()) {
    const std::optional<QTransform> map = controls_.view->pageToPane(index);
    if (!map) return;
    toPage = map->inverted();
  } else {
    const PageImageView* image = controls_.view->imPDGImage;
    // The selection is dropped if the page changed during the drag or no page image is loaded.
    if (index < 0 || index != model_.shownIndex() || image->page().IsNull()) return;
    toPage = image->pageToView().inverted();
  }
  ensureSession();
  const std::optional<PageText>& text = pageText(index);
  // Without a text yet, recognition of the page is hurried and the existing selection is left as
  // it was.
  if (!text) {
    session_->urgent(index);
    showMessage(tr("本页文字正在识别，请稍后再选"));
    return;
  }
  const QRectF dragged = QRectF(QPointF(dragStart_), QPointF(end)).normalized();
  selectionIndex_ = index;
  // The words picked are those that WordsInRect finds inside the mapped rectangle.
  selection_ = WordsInRect(*text, toPage.mapRect(dragged));
  overlay_->setSelection(index, BoxesOf(*text, selection_));
}

}  // namespace zelk
