#pragma once

#include <QString>
#include <array>
#include <vector>

namespace zelk::stroke {

// The codes recorded for strokes, by catalogue index.
inline constexpr std::array<const char*, 42> StrokeCodeTable = {
    "H",   "S",    "T",    "D",    "P",     "WP", "SP",  "N",   "DN",   "PN", "HZ",
    "HG",  "SG",   "ST",   "SZ",   "PG",    "PD", "HZG", "HZZ", "HZT",  "HP", "HXG",
    "SZZ", "SW",   "SWG",  "TPN",  "XG",    "WG", "SZP", "TN",  "SZZG", "PT", "HZWG",
    "HZW", "HZZZ", "HPWG", "HZZP", "HZZZG", "O",  "ZX",  "HX",  "DT"};

inline constexpr int kStrokeCount = 42;
// Key-point count of the two non-character strokes: two to seven points.
inline constexpr int kAnyPoints = -1;
inline constexpr int kMaxKeyPoints = 7;

struct CatalogueEntry {
  int index;         // into StrokeCodeTable and the picture list
  const char* name;  // toolbar name
  int keyPoints;     // kAnyPoints for 折线 and 弧线
  const char* menuCaption;
  const char* shortcut;  // QKeySequence text, empty when none
  bool rowBreakAfter;    // the toolbar starts a new row after this entry
};

// The entries in toolbar and menu order.
const std::vector<CatalogueEntry>& strokeCatalogue();
const CatalogueEntry& catalogueEntry(int index);

QString strokeCode(int index);
// The toolbar hint of an entry.
QString strokeHint(const CatalogueEntry& entry);

// The enabling rule for `n` key points.
bool toolButtonEnabled(int keyPoints, int n);
bool menuItemEnabled(int keyPoints, int n);

}  // namespace zelk::stroke
