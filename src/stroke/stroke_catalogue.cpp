/*
 * Holds the table of stroke kinds the tool offers, along with the rules that depend on each kind's
 * key-point count. Every entry carries its own index, which is the key lookups use, not its
 * position in the table. It also carries a name, a key-point count, further texts, a shortcut text
 * and a flag. catalogueEntry finds an entry by index, and strokeCode maps an index to a code
 * through StrokeCodeTable. strokeHint builds an entry's help text, and the two enable rules decide
 * from the current point count whether a kind can be chosen.
 */
#include "stroke/stroke_catalogue.h"

#include <QCoreApplication>
#include <stdexcept>

namespace zelk::stroke {

const std::vector<CatalogueEntry>& strokeCatalogue() {
  // The table is built on the first call. Table order differs from index order (41 follows 4, and
  // 17 follows 23), so nothing may assume that entries[i].index == i. Entries 39 and 40 take
  // kAnyPoints instead of a fixed count.
  static const std::vector<CatalogueEntry> entries = {
      {0, QT_TRANSLATE_NOOP("Strokes", "横"), 2, QT_TRANSLATE_NOOP("Strokes", "横"), "H", false},
      {1, QT_TRANSLATE_NOOP("Strokes", "竖"), 2, QT_TRANSLATE_NOOP("Strokes", "竖"), "S", false},
      {2, QT_TRANSLATE_NOOP("Strokes", "提"), 2, QT_TRANSLATE_NOOP("Strokes", "提"), "T", false},
      {3, QT_TRANSLATE_NOOP("Strokes", "点"), 3, QT_TRANSLATE_NOOP("Strokes", "点"), "D", false},
      {4, QT_TRANSLATE_NOOP("Strokes", "撇"), 3, QT_TRANSLATE_NOOP("Strokes", "撇"), "P", true},
      {41, QT_TRANSLATE_NOOP("Strokes", "点提"), 3, QT_TRANSLATE_NOOP("Strokes", "点提"), "",
       false},
      {5, QT_TRANSLATE_NOOP("Strokes", "弯撇"), 3, QT_TRANSLATE_NOOP("Strokes", "斜撇"), "", false},
      {6, QT_TRANSLATE_NOOP("Strokes", "竖撇"), 4, QT_TRANSLATE_NOOP("Strokes", "竖撇"), "Alt+S",
       false},
      {7, QT_TRANSLATE_NOOP("Strokes", "捺"), 3, QT_TRANSLATE_NOOP("Strokes", "捺"), "N", false},
      {9, QT_TRANSLATE_NOOP("Strokes", "平捺"), 3, QT_TRANSLATE_NOOP("Strokes", "平捺"), "", true},
      {10, QT_TRANSLATE_NOOP("Strokes", "横折"), 3, QT_TRANSLATE_NOOP("Strokes", "横折"), "Z",
       false},
      {11, QT_TRANSLATE_NOOP("Strokes", "横钩"), 3, QT_TRANSLATE_NOOP("Strokes", "横钩"), "",
       false},
      {12, QT_TRANSLATE_NOOP("Strokes", "竖钩"), 4, QT_TRANSLATE_NOOP("Strokes", "竖钩"), "G",
       false},
      {13, QT_TRANSLATE_NOOP("Strokes", "竖提"), 3, QT_TRANSLATE_NOOP("Strokes", "竖提"), "Alt+T",
       false},
      {14, QT_TRANSLATE_NOOP("Strokes", "竖折"), 3, QT_TRANSLATE_NOOP("Strokes", "竖折"), "Alt+Z",
       true},
      {15, QT_TRANSLATE_NOOP("Strokes", "撇钩"), 4, QT_TRANSLATE_NOOP("Strokes", "撇钩"), "",
       false},
      {18, QT_TRANSLATE_NOOP("Strokes", "横折折"), 4, QT_TRANSLATE_NOOP("Strokes", "横折折"), "",
       false},
      {19, QT_TRANSLATE_NOOP("Strokes", "横折提"), 4, QT_TRANSLATE_NOOP("Strokes", "横折提"), "",
       false},
      {20, QT_TRANSLATE_NOOP("Strokes", "横撇"), 4, QT_TRANSLATE_NOOP("Strokes", "横撇"), "",
       false},
      {22, QT_TRANSLATE_NOOP("Strokes", "竖折折"), 4, QT_TRANSLATE_NOOP("Strokes", "竖折折"), "",
       true},
      {23, QT_TRANSLATE_NOOP("Strokes", "竖弯"), 4, QT_TRANSLATE_NOOP("Strokes", "竖弯"), "Alt+W",
       false},
      {17, QT_TRANSLATE_NOOP("Strokes", "横折钩"), 5, QT_TRANSLATE_NOOP("Strokes", "横折钩"),
       "Alt+H", false},
      {8, QT_TRANSLATE_NOOP("Strokes", "点捺"), 5, QT_TRANSLATE_NOOP("Strokes", "点捺"), "", false},
      {25, QT_TRANSLATE_NOOP("Strokes", "提平捺"), 4, QT_TRANSLATE_NOOP("Strokes", "提平捺"), "",
       false},
      {26, QT_TRANSLATE_NOOP("Strokes", "斜钩"), 4, QT_TRANSLATE_NOOP("Strokes", "斜钩"), "X",
       true},
      {24, QT_TRANSLATE_NOOP("Strokes", "竖弯钩"), 5, QT_TRANSLATE_NOOP("Strokes", "竖弯钩"),
       "Alt+G", false},
      {27, QT_TRANSLATE_NOOP("Strokes", "弯钩"), 5, QT_TRANSLATE_NOOP("Strokes", "弯钩"), "W",
       false},
      {28, QT_TRANSLATE_NOOP("Strokes", "竖折撇"), 4, QT_TRANSLATE_NOOP("Strokes", "竖折撇"), "",
       false},
      {29, QT_TRANSLATE_NOOP("Strokes", "提捺"), 4, QT_TRANSLATE_NOOP("Strokes", "提捺"), "",
       false},
      {16, QT_TRANSLATE_NOOP("Strokes", "撇点"), 5, QT_TRANSLATE_NOOP("Strokes", "撇点"), "", true},
      {21, QT_TRANSLATE_NOOP("Strokes", "横斜钩"), 5, QT_TRANSLATE_NOOP("Strokes", "横斜钩"), "",
       false},
      {30, QT_TRANSLATE_NOOP("Strokes", "竖折折钩"), 6, QT_TRANSLATE_NOOP("Strokes", "竖折折钩"),
       "", false},
      {31, QT_TRANSLATE_NOOP("Strokes", "撇折"), 5, QT_TRANSLATE_NOOP("Strokes", "撇折"), "Alt+P",
       false},
      {32, QT_TRANSLATE_NOOP("Strokes", "横折弯钩"), 6, QT_TRANSLATE_NOOP("Strokes", "横折弯钩"),
       "", false},
      {33, QT_TRANSLATE_NOOP("Strokes", "横折弯"), 5, QT_TRANSLATE_NOOP("Strokes", "横折弯"), "",
       true},
      {34, QT_TRANSLATE_NOOP("Strokes", "横折折折"), 5, QT_TRANSLATE_NOOP("Strokes", "横折折折"),
       "", false},
      {35, QT_TRANSLATE_NOOP("Strokes", "横撇弯钩"), 6, QT_TRANSLATE_NOOP("Strokes", "横撇弯钩"),
       "", false},
      {36, QT_TRANSLATE_NOOP("Strokes", "横折折撇"), 6, QT_TRANSLATE_NOOP("Strokes", "横折折撇"),
       "", false},
      {37, QT_TRANSLATE_NOOP("Strokes", "横折折折钩"), 7,
       QT_TRANSLATE_NOOP("Strokes", "横折折弯钩"), "", false},
      {38, QT_TRANSLATE_NOOP("Strokes", "零"), 4, QT_TRANSLATE_NOOP("Strokes", "圆"), "Y", true},
      {39, QT_TRANSLATE_NOOP("Strokes", "折线(非汉字笔画)"), kAnyPoints,
       QT_TRANSLATE_NOOP("Strokes", "折线"), "", false},
      {40, QT_TRANSLATE_NOOP("Strokes", "弧线(非汉字笔画)"), kAnyPoints,
       QT_TRANSLATE_NOOP("Strokes", "弧线"), "", false},
  };
  return entries;
}

// This is a linear search by index. An index not in the table, such as 42, throws
// std::out_of_range instead of returning a default.
const CatalogueEntry& catalogueEntry(int index) {
  for (const CatalogueEntry& e : strokeCatalogue())
    if (e.index == index) return e;
  throw std::out_of_range("stroke index");
}

// Here the index is used directly as a position in StrokeCodeTable, bounded by kStrokeCount.
// Anything outside that range gives an empty code.
QString strokeCode(int index) {
  if (index < 0 || index >= kStrokeCount) return {};
  return QString::fromLatin1(StrokeCodeTable[static_cast<size_t>(index)]);
}

QString strokeHint(const CatalogueEntry& entry) {
  // Entries 12, 41, 31, 39 and 40 get fixed texts. Of these, only 12 includes its shortcut, and 39
  // and 40 show a range of points instead of a count.
  switch (entry.index) {
    case 12:
      return QCoreApplication::translate(
          "Strokes",
          "竖钩：SG，关键点(4)，快捷键：G：第一点和第二点在竖线部分，第三点在钩的中轴线上");
    case 41:
      return QCoreApplication::translate(
          "Strokes", "点提：DT(三点水或者两点水的最后一点)，关键点(3): 注意：第二点在笔画的最下侧");
    case 31:
      // The hint names the code the contributors know; the code recorded stays "PT".
      return QCoreApplication::translate("Strokes", "撇折：PZ，关键点(5)");
    case 39:
      return QCoreApplication::translate("Strokes", "折线(非汉字笔画)：ZX，关键点(2~7)");
    case 40:
      return QCoreApplication::translate("Strokes", "弧线(非汉字笔画)：HX，关键点(2~7)");
    default:
      break;
  }
  // The two-string arg fills %1 and %2 in one pass, so a "%" inside the name or code cannot be
  // taken as a marker, and %3 is then the lowest marker left. For entry 10, this gives the name,
  // strokeCode(10) and "(3)", followed by the shortcut Z.
  QString hint =
      QCoreApplication::translate("Strokes", "%1：%2，关键点(%3)")
          .arg(QCoreApplication::translate("Strokes", entry.name), strokeCode(entry.index))
          .arg(entry.keyPoints);
  // Only the first strokes every contributor learns carry their letter in the hint.
  static constexpr int kLettered[] = {0, 1, 2, 3, 4, 10};
  // Entries outside this list get no shortcut text, even when they have a shortcut such as X or
  // Alt+S.
  for (int i : kLettered)
    if (i == entry.index)
      hint += QCoreApplication::translate("Strokes", "，快捷键：%1")
                  .arg(QString::fromLatin1(entry.shortcut));
  return hint;
}

// A kind with a fixed count needs exactly that many points; for example, a count of 3 is enabled
// at 3 points but not at 2 or 4. Any other kind needs at least two points.
bool toolButtonEnabled(int keyPoints, int n) {
  return keyPoints > 0 ? n == keyPoints : n >= 2;
}

// Unlike the tool button, a kind without a fixed count is always enabled here, even with zero or
// one point.
bool menuItemEnabled(int keyPoints, int n) {
  return keyPoints > 0 ? n == keyPoints : true;
}

}  // namespace zelk::stroke
