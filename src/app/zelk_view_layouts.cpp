// The main window's layouts: one page, the pages of the book stacked, two
// pages side by side, and pages cut to their ink. The arithmetic lives in
// reading/page_layout.h and the drawing in the page view; these handlers
// keep the view's pages in step with the reading model.

#include <QAction>
#include <QComboBox>
#include <QScrollBar>

#include "app/navigation.h"
#include "app/page_view.h"
#include "app/view_commands.h"
#include "app/zelk_view.h"
#include "pages/page_trim.h"

namespace zelk {

void TZelkView::PageLayout1Click(QObject* sender) {
  const int tag = TagOf(sender);
  if (tag < 0 || tag > 2) return;
  setPageLayout(static_cast<PageLayoutKind>(tag));
}

void TZelkView::CoverAlone1Click(QObject*) {
  viewCommands_->setCoverAlone(!viewCommands_->coverAlone());
  preparePageView();
}

void TZelkView::RightToLeft1Click(QObject*) {
  viewCommands_->setRightToLeft(!viewCommands_->rightToLeft());
}

void TZelkView::TrimMargins1Click(QObject*) {
  viewCommands_->setTrimMargins(!viewCommands_->trimMargins());
  // The page shown is loaded again to be cut, or shown whole.
  if (reading_.shownIndex() >= 0) {
    followingView_ = true;
    const int at = reading_.shownIndex();
    LoadPageFile(reading_.pagePath(at), true, reading_.page(at).entry);
    followingView_ = false;
  }
  preparePageView();
}

void TZelkView::setPageLayout(PageLayoutKind layout) {
  viewCommands_->setLayout(layout);
  preparePageView();
}

void TZelkView::preparePageView() {
  reading_.setSpreads(scBookPanel->layout() == PageLayoutKind::Spread, viewCommands_->coverAlone());
  if (!scBookPanel->multiPage()) {
    if (scBookPanel->hasPage()) viewCommands_->showLoadedPage();
    return;
  }
  scBookPanel->setBookPages(reading_.pageCount());
  const int at = reading_.shownIndex();
  scBookPanel->setShownIndex(at, true);
  if (at >= 0 && scBookPanel->hasPage()) scBookPanel->setPageAt(at, scBookPanel->page());
  viewCommands_->showLoadedPage();
}

PageModel TZelkView::shownPageOf(const PageModel& page, const SessionPage& key) {
  if (!viewCommands_->trimMargins() || page.IsNull()) return page;
  const QString name = key.path + QLatin1Char('#') + QString::number(key.entry);
  auto it = trimRects_.find(name);
  if (it == trimRects_.end()) it = trimRects_.insert(name, TrimmedPageRect(page));
  return CropPage(page, *it);
}

void TZelkView::feedPageView() {
  if (!scBookPanel->multiPage() || feedingView_ || reading_.pageCount() == 0) return;
  feedingView_ = true;
  // The pages in view are decoded now, so that none is painted blank; a page
  // whose size differs from its estimate moves the others, so look again.
  for (int round = 0; round < 4; ++round) {
    bool handed = false;
    for (int index : scBookPanel->pagesInView()) {
      if (scBookPanel->holdsPage(index)) continue;
      scBookPanel->setPageAt(index, viewPage(index, true));
      handed = true;
    }
    if (!handed) break;
  }
  // Those near it from the cache, or decoded ahead on the worker.
  const std::vector<int> near = scBookPanel->pagesNearView();
  QList<SessionPage> ahead;
  for (int index : near) {
    if (scBookPanel->holdsPage(index)) continue;
    const PageModel page = viewPage(index, false);
    if (page.IsNull()) {
      ahead << reading_.sessionPage(index);
    } else {
      scBookPanel->setPageAt(index, page);
    }
  }
  scBookPanel->keepPagesOnly(near);
  // The reading position follows the page filling the view once the reader
  // has scrolled away from where the view put the page shown.
  if (scBookPanel->layout() == PageLayoutKind::Continuous &&
      scBookPanel->verticalScrollBar()->value() != scBookPanel->placedPosition()) {
    const int filling = scBookPanel->pageFillingView();
    if (filling >= 0 && filling != reading_.shownIndex()) {
      followingView_ = true;
      try {
        reading_.goTo(filling);
      } catch (...) {
        followingView_ = false;
        feedingView_ = false;
        throw;
      }
      followingView_ = false;
    }
  }
  if (!ahead.isEmpty() && cbDecoder->currentIndex() <= 0) {
    for (const SessionPage& page : reading_.neighbours())
      if (!ahead.contains(page)) ahead << page;
    PageLoadOptions options;
    reading_.session().prefetchPages(ahead, options);
  }
  feedingView_ = false;
}

PageModel TZelkView::viewPage(int index, bool decode) {
  PageLoadOptions options;
  // Pages the outside decoder draws are drawn one at a time, as it shows them.
  if (cbDecoder->currentIndex() > 0) return {};
  const SessionPage key = reading_.sessionPage(index);
  return shownPageOf(reading_.session().viewPage(key, options, decode), key);
}

void TZelkView::scrollScreen(int direction) {
  QScrollBar* bar = scBookPanel->verticalScrollBar();
  bar->setValue(bar->value() + direction * (scBookPanel->viewport()->height() - kScreenOverlap));
}

}  // namespace zelk
