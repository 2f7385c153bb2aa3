#pragma once

#include <QString>
#include <optional>

namespace zelk::stroke {

inline constexpr const char* kNoStrokesText =
    QT_TRANSLATE_NOOP("Strokes", "笔画信息不存在！请完成笔画分析后再发送。");
inline constexpr const char* kTooFewStrokesText =
    QT_TRANSLATE_NOOP("Strokes", "无法发送该汉字，请选择下一个汉字");
inline constexpr const char* kNoUnicodeText =
    QT_TRANSLATE_NOOP("Strokes", "汉字Unicode编码不存在！");
inline constexpr const char* kStrokeCountText = QT_TRANSLATE_NOOP(
    "Strokes",
    "笔画数目与数据库不符，请重新查看。\n若确信你的笔画分析是正确的，请选择菜单中的\""
    "发送结果（不进行笔画数校验）\"。");
inline constexpr const char* kNeedCommentText =
    QT_TRANSLATE_NOOP("Strokes", "发送失败！您必须对当前汉字进行说明。");
inline constexpr const char* kConfirmOrderText = QT_TRANSLATE_NOOP(
    "Strokes",
    "请在发送之前再次查看笔画顺序是否正确。\n请帮助我们最大限度地保证笔画顺序的正确性。谢谢！"
    "\n检查完毕后请点击“确认”");
inline constexpr const char* kStrokeNumberIncorrectText =
    QT_TRANSLATE_NOOP("Strokes", "stroke number is incorrect!");
// Glyphs of this width come from the CNS 11643 font, whose counts follow the database.
inline constexpr int kCheckedGlyphWidth = 40;

// The first refusal of the send's checks before the comment check, or nullopt.
std::optional<QString> sendRefusal(int strokeCount, const QString& unicode,
                                   const QString& strokeNum, int glyphWidth, bool ctrl);

// The rule of the send without the count check: throws zelk::Error with
// kStrokeNumberIncorrectText when the list is too short, or the conversion
// error when the recommended count is not a whole number.
void checkUncheckedSend(int strokeCount, const QString& strokeNum);

}  // namespace zelk::stroke
