#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace zelk::stroke {

inline constexpr const char* kStrokeFileVersion = "1.11bc";
inline constexpr const char* kBodyField = "LNFCSI=";

// The header lines and stroke lines shared by a stroke file and a submission.
QStringList strokeFileLines(const QString& unicode, const QString& contributor,
                            const QString& dateText, const QStringList& strokes);

// The date and time as a stroke file records them: the short date and the
// time with seconds of the user's locale.
QString strokeDateText(const QDateTime& when);

// Code page 936 bytes, every line ending in CR LF.
QByteArray encodeLines(const QStringList& lines);

// The submission body: the field name once, the lines, then the comment block
// when there is a comment; code page 936, CR LF after every line.
QByteArray submissionBody(const QStringList& lines, const QString& comment);

struct LoadedStrokes {
  std::optional<QString> unicode;      // from a first line "%UNICODE:"
  std::optional<QString> contributor;  // from a first line "%CREATOR:"
  QStringList strokes;                 // every line not starting with "%"
};
LoadedStrokes parseStrokeFile(const QByteArray& bytes);

// A contributor name as the name edit takes it: at most 20 characters, never
// half of a surrogate pair.
inline constexpr int kMaxContributorLength = 20;
QString cutContributorName(const QString& name);

// The comment as the editor leaves it: at most 100 characters.
inline constexpr int kMaxCommentLength = 100;
QString cutComment(const QString& text);

}  // namespace zelk::stroke
