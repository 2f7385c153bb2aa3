/*
 * Holds the checks that decide whether a stroke analysis may be sent. sendRefusal returns the text
 * of the first failing check, in a fixed order. checkUncheckedSend throws zelk::Error instead.
 */
#include "stroke/send_rules.h"

#include <QCoreApplication>

#include "platform/errors.h"

namespace zelk::stroke {

std::optional<QString> sendRefusal(int strokeCount, const QString& unicode,
                                   const QString& strokeNum, int glyphWidth, bool ctrl) {
  if (strokeCount == 0) return QCoreApplication::translate("Strokes", kNoStrokesText);
  if (strokeCount <= 3) return QCoreApplication::translate("Strokes", kTooFewStrokesText);
  if (unicode.isEmpty()) return QCoreApplication::translate("Strokes", kNoUnicodeText);
  // Counts are compared as text. Because of this, a recommendation of "12 " with 12 strokes is
  // refused; that would not happen if the value were parsed.
  if (!ctrl && !strokeNum.isEmpty() &&
      strokeNum.compare(QString::number(strokeCount), Qt::CaseInsensitive) != 0 &&
      glyphWidth == kCheckedGlyphWidth)
    return QCoreApplication::translate("Strokes", kStrokeCountText);
  return std::nullopt;
}

void checkUncheckedSend(int strokeCount, const QString& strokeNum) {
  if (strokeCount <= 2)
    throw Error(QCoreApplication::translate("Strokes", kStrokeNumberIncorrectText));
  if (strokeNum.isEmpty()) return;
  bool ok = false;
  const int recommended = strokeNum.trimmed().toInt(&ok);
  if (!ok)
    throw Error(
        QCoreApplication::translate("Strokes", "'%1' is not a valid integer value").arg(strokeNum));
  // Widening the value avoids overflow near INT_MIN. For example, a recommendation of 20 refuses
  // 12 strokes or fewer and allows 13.
  if (static_cast<long long>(recommended) - 8 >= strokeCount)
    throw Error(QCoreApplication::translate("Strokes", kStrokeNumberIncorrectText));
}

}  // namespace zelk::stroke
