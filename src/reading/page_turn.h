#pragma once

namespace zelk {

// Page turns by tag: where the sender says to go.
enum PageTurnTag : int {
  kTurnFirst = -2,
  kTurnPrevious = -1,
  kTurnNext = 1,
  kTurnLast = 2,
};

// The page list as a page turn sees it: its rows and the selected row.
struct PageListState {
  int rowCount = 0;
  int selected = -1;  // -1: no row selected
};

// What a page turn does to the list.
struct PageTurn {
  bool acts = false;  // false on a list of fewer than 2 rows: nothing at all
  int select = -1;    // the row to select, -1 for none (the selection is cleared)
};

// With no row selected a turn in any direction selects the first row. A turn
// past either end selects nothing, so the turn after it starts at the first
// row again. Tags other than the four select nothing.
PageTurn PageTurnFor(const PageListState& list, int tag);

// The same rule over spreads (see reading/page_layout.h): a turn moves from
// the spread of the selected page to the first page of the spread it names;
// a book of one spread turns nothing.
PageTurn SpreadTurnFor(const PageListState& list, bool coverAlone, int tag);

}  // namespace zelk
