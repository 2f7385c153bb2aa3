/*
 * Builds the lines of a stroke file or a submission and reads them back. strokeFileLines gives the
 * header and then the stroke rows, and encodeLines turns them into code page 936 bytes with CR LF
 * endings. submissionBody adds the comment block and puts the field name in front, and
 * parseStrokeFile splits such bytes into a code or creator plus the stroke rows.
 */
#include "stroke/stroke_file.h"

#include <QLocale>

#include "platform/code_page.h"
#include "stroke/glyph_text.h"

namespace zelk::stroke {

QStringList strokeFileLines(const QString& unicode, const QString& contributor,
                            const QString& dateText, const QStringList& strokes) {
  QStringList lines;
  // The header always opens with the code, then the format version and the date; the creator line
  // follows only for a non-empty name.
  lines << QStringLiteral("%UNICODE: ") + unicode
        << QStringLiteral("%VERSION: ") + QLatin1String(kStrokeFileVersion)
        << QStringLiteral("%DATE: ") + dateText;
  if (!contributor.isEmpty()) lines << QStringLiteral("%CREATOR: ") + contributor;
  lines << strokes;
  return lines;
}

QString strokeDateText(const QDateTime& when) {
  const QLocale locale = QLocale::system();
  return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         when.time().toString(QStringLiteral("HH:mm:ss"));
}

QByteArray encodeLines(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += CodePage::toGbk(line) + "\r\n";
  return bytes;
}

QByteArray submissionBody(const QStringList& lines, const QString& comment) {
  QStringList all = lines;
  if (!comment.isEmpty()) {
    all << QString() << QStringLiteral("%COMMENT:") << SplitLines(comment)
        << QStringLiteral("%ENDCOMMENT");
  }
  return QByteArray(kBodyField) + encodeLines(all);
}

LoadedStrokes parseStrokeFile(const QByteArray& bytes) {
  LoadedStrokes loaded;
  const QStringList lines = SplitLines(CodePage::fromGbk(bytes));
  if (!lines.isEmpty()) {
    const QString& first = lines.first();
    // Only the first line is examined, and both markers are nine characters long: "%UNICODE: 4E00"
    // gives mid(9) " 4E00", trimmed to "4E00". A file written by strokeFileLines yields its code
    // but not its creator, which sits on a later line.
    if (first.startsWith(QLatin1String("%UNICODE:")))
      loaded.unicode = first.mid(9).trimmed();
    else if (first.startsWith(QLatin1String("%CREATOR:")))
      loaded.contributor = first.mid(9).trimmed();
  }
  for (const QString& line : lines)
    if (!line.startsWith(QLatin1Char('%'))) loaded.strokes << line;
  return loaded;
}

QString cutContributorName(const QString& name) {
  if (name.size() <= kMaxContributorLength) return name;
  // When the last unit kept would be a high surrogate, its low half lies past the limit, so one
  // unit less is kept: 19 letters followed by a two-unit character make 21 units, at(19) is the
  // high half, and 19 are kept.
  const qsizetype keep = name.at(kMaxContributorLength - 1).isHighSurrogate()
                             ? kMaxContributorLength - 1
                             : kMaxContributorLength;
  return name.left(keep);
}

QString cutComment(const QString& text) {
  return text.size() > kMaxCommentLength ? text.left(kMaxCommentLength) : text;
}

}  // namespace zelk::stroke
