#include "stroke/stroke_catalogue.h"

#include <stdexcept>

namespace zelk::stroke {

const std::vector<CatalogueEntry>& strokeCatalogue() {
  static const std::vector<CatalogueEntry> entries = {
      {0, "横", 2, "横", "H", false},
      {1, "竖", 2, "竖", "S", false},
      {2, "提", 2, "提", "T", false},
      {3, "点", 3, "点", "D", false},
      {4, "撇", 3, "撇", "P", true},
      {41, "点提", 3, "点提", "", false},
      {5, "弯撇", 3, "斜撇", "", false},
      {6, "竖撇", 4, "竖撇", "Alt+S", false},
      {7, "捺", 3, "捺", "N", false},
      {9, "平捺", 3, "平捺", "", true},
      {10, "横折", 3, "横折", "Z", false},
      {11, "横钩", 3, "横钩", "", false},
      {12, "竖钩", 4, "竖钩", "G", false},
      {13, "竖提", 3, "竖提", "Alt+T", false},
      {14, "竖折", 3, "竖折", "Alt+Z", true},
      {15, "撇钩", 4, "撇钩", "", false},
      {18, "横折折", 4, "横折折", "", false},
      {19, "横折提", 4, "横折提", "", false},
      {20, "横撇", 4, "横撇", "", false},
      {22, "竖折折", 4, "竖折折", "", true},
      {23, "竖弯", 4, "竖弯", "Alt+W", false},
      {17, "横折钩", 5, "横折钩", "Alt+H", false},
      {8, "点捺", 5, "点捺", "", false},
      {25, "提平捺", 4, "提平捺", "", false},
      {26, "斜钩", 4, "斜钩", "X", true},
      {24, "竖弯钩", 5, "竖弯钩", "Alt+G", false},
      {27, "弯钩", 5, "弯钩", "W", false},
      {28, "竖折撇", 4, "竖折撇", "", false},
      {29, "提捺", 4, "提捺", "", false},
      {16, "撇点", 5, "撇点", "", true},
      {21, "横斜钩", 5, "横斜钩", "", false},
      {30, "竖折折钩", 6, "竖折折钩", "", false},
      {31, "撇折", 5, "撇折", "Alt+P", false},
      {32, "横折弯钩", 6, "横折弯钩", "", false},
      {33, "横折弯", 5, "横折弯", "", true},
      {34, "横折折折", 5, "横折折折", "", false},
      {35, "横撇弯钩", 6, "横撇弯钩", "", false},
      {36, "横折折撇", 6, "横折折撇", "", false},
      {37, "横折折折钩", 7, "横折折弯钩", "", false},
      {38, "零", 4, "圆", "Y", true},
      {39, "折线(非汉字笔画)", kAnyPoints, "折线", "", false},
      {40, "弧线(非汉字笔画)", kAnyPoints, "弧线", "", false},
  };
  return entries;
}

const CatalogueEntry& catalogueEntry(int index) {
  for (const CatalogueEntry& e : strokeCatalogue())
    if (e.index == index) return e;
  throw std::out_of_range("stroke index");
}

QString strokeCode(int index) {
  if (index < 0 || index >= kStrokeCount) return {};
  return QString::fromLatin1(StrokeCodeTable[static_cast<size_t>(index)]);
}

QString strokeHint(const CatalogueEntry& entry) {
  switch (entry.index) {
    case 12:
      return QStringLiteral(
          "竖钩：SG，关键点(4)，快捷键：G：第一点和第二点在竖线部分，第三点在钩的中轴线上");
    case 41:
      return QStringLiteral(
          "点提：DT(三点水或者两点水的最后一点)，关键点(3): 注意：第二点在笔画的最下侧");
    case 31:
      // The hint names the code the contributors know; the code recorded stays "PT".
      return QStringLiteral("撇折：PZ，关键点(5)");
    case 39:
      return QStringLiteral("折线(非汉字笔画)：ZX，关键点(2~7)");
    case 40:
      return QStringLiteral("弧线(非汉字笔画)：HX，关键点(2~7)");
    default:
      break;
  }
  QString hint = QString::fromUtf8(entry.name) + QStringLiteral("：") + strokeCode(entry.index) +
                 QStringLiteral("，关键点(") + QString::number(entry.keyPoints) +
                 QStringLiteral(")");
  // Only the first strokes every contributor learns carry their letter in the hint.
  static constexpr int kLettered[] = {0, 1, 2, 3, 4, 10};
  for (int i : kLettered)
    if (i == entry.index)
      hint += QStringLiteral("，快捷键：") + QString::fromLatin1(entry.shortcut);
  return hint;
}

bool toolButtonEnabled(int keyPoints, int n) {
  return keyPoints > 0 ? n == keyPoints : n >= 2;
}

bool menuItemEnabled(int keyPoints, int n) {
  return keyPoints > 0 ? n == keyPoints : true;
}

}  // namespace zelk::stroke
