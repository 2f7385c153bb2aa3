/*
 * Turns a page-turn tag into the row to select. SpreadTurnFor applies the same rule to spreads: it
 * turns pages into spread numbers, applies the rule, and maps the chosen spread back to its first
 * page.
 */
#include "reading/page_turn.h"

#include "reading/page_layout.h"

namespace zelk {

PageTurn PageTurnFor(const PageListState& list, int tag) {
  PageTurn turn;
  if (list.rowCount < 2) return turn;
  turn.acts = true;
  if (list.selected < 0 || list.selected >= list.rowCount) {
    turn.select = 0;
    return turn;
  }
  switch (tag) {
    case kTurnPrevious:
    case kTurnNext: {
      // Previous and next are -1 and +1, so the tag is the step itself; a step past either end
      // clears the selection.
      const int target = list.selected + tag;
      turn.select = (target >= 0 && target < list.rowCount) ? target : -1;
      break;
    }
    case kTurnFirst:
      turn.select = 0;
      break;
    case kTurnLast:
      turn.select = list.rowCount - 1;
      break;
    default:
      turn.select = -1;
      break;
  }
  return turn;
}

PageTurn SpreadTurnFor(const PageListState& list, bool coverAlone, int tag) {
  const bool selected = list.selected >= 0 && list.selected < list.rowCount;
  // Example with the cover alone, five pages and page 2 selected: there are three spreads, page 2
  // is in spread 1, and next picks spread 2, whose first page is 3.
  PageTurn turn = PageTurnFor(
      {SpreadCount(list.rowCount, coverAlone), selected ? SpreadOf(list.selected, coverAlone) : -1},
      tag);
  if (turn.select >= 0) turn.select = SpreadAt(turn.select, list.rowCount, coverAlone).first;
  return turn;
}

}  // namespace zelk
