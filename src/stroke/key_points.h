#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace zelk::stroke {

inline constexpr const char* kNotOnStrokeText =
    QT_TRANSLATE_NOOP("Strokes", "关键点必须在笔画轮廓之内（蓝色像素）！\n请重新选择");
inline constexpr const char* kTooManyPointsText =
    QT_TRANSLATE_NOOP("Strokes", "已经达到最大允许的关键点个数，\n删除当前关键点请用鼠标右键．");

// A key point as the lists hold it: x and y as fractions of the glyph control,
// four decimals each, "x;y".
QString keyPointEntry(double fx, double fy);

// Stroke pixels of a glyph picture are pure blue.
bool isStrokePixel(const QImage& picture, int column, int row);

// What a left click at `pos` (pixels of a control of size `control`) does.
struct LeftClick {
  bool refused = false;          // not on a stroke pixel: show kNotOnStrokeText, nothing else
  std::optional<QString> entry;  // the key point to append
  bool tooMany = false;          // show kTooManyPointsText
};
LeftClick leftClick(const QImage& picture, QSize control, QPoint pos, bool ctrl, int pointCount);

// The stroke entry for `code` and the key points in order; nullopt when either is empty.
std::optional<QString> strokeEntry(const QString& code, const QStringList& keyPoints);

// The entry marked as a Taiwan variant; an entry already marked stays as it is.
QString markedTaiwan(const QString& entry);

}  // namespace zelk::stroke
