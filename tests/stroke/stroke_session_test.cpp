/*
 * Checks StrokeSession's static helpers against real files in temporary folders. It covers the
 * name proposed for a character code and the suffix added to a chosen path. It checks that a save
 * writes exactly the bytes encodeLines makes of strokeFileLines and reads back to the same code
 * and strokes, and that a creator on the first line is cut to twenty characters. Oversized,
 * missing and unwritable paths must raise Error.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/errors.h"
#include "stroke/stroke_file.h"
#include "stroke/stroke_session.h"

namespace zelk::stroke {
namespace {

TEST(StrokeSession, FileNames) {
  // An empty code gives an empty name, not a name built around nothing.
  EXPECT_EQ(QStringLiteral("U6C38.csi"), StrokeSession::proposedFileName(QStringLiteral("6C38")));
  EXPECT_EQ(QString(), StrokeSession::proposedFileName(QString()));
  // Each case pairs a path as picked in a dialog with the path the session should save to; ".csi"
  // is added only when the last path component has no suffix.
  const struct {
    const char* chosen;
    const char* saved;
  } cases[] = {
      {"", ""},
      {"/d/U6C38", "/d/U6C38.csi"},
      {"/d/U6C38.csi", "/d/U6C38.csi"},
      {"/d/strokes.txt", "/d/strokes.txt"},  // a suffix of the user's own stays
      {"/d.old/U6C38", "/d.old/U6C38.csi"},  // a dot in a folder is no suffix
  };
  // The chosen path is streamed on failure so the failing case can be told apart.
  for (const auto& c : cases)
    EXPECT_EQ(QString::fromUtf8(c.saved),
              StrokeSession::withFileSuffix(QString::fromUtf8(c.chosen)))
        << c.chosen;
}

TEST(StrokeSession, SavedFileOpensToTheSameStrokes) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("U6C38.csi"));
  const QStringList strokes = {QStringLiteral("H,0.1000;0.5000,0.9000;0.5000"),
                               QStringLiteral("TW:N,0.1000;0.1000,0.9000;0.9000")};
  // A fixed time keeps the date line fixed, so the file can be compared byte for byte.
  const QDateTime when(QDate(2004, 6, 1), QTime(8, 9, 10));
  StrokeSession::save(path, {QStringLiteral("6C38"), QStringLiteral("张三"), strokes}, when);

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Comparing with encodeLines(strokeFileLines(...)) ties save to the same line builder and
  // encoding the loader reads.
  EXPECT_EQ(encodeLines(strokeFileLines(QStringLiteral("6C38"), QStringLiteral("张三"),
                                        strokeDateText(when), strokes)),
            file.readAll());

  const OpenedStrokeFile opened = StrokeSession::open(path);
  EXPECT_EQ(QStringLiteral("6C38"), opened.unicode);
  EXPECT_FALSE(opened.contributor.has_value());  // the creator is not on the first line
  EXPECT_FALSE(opened.contributorCut);
  EXPECT_EQ(strokes, opened.strokes);

  // Saving again replaces the file whole.
  StrokeSession::save(path, {QStringLiteral("4E00"), QString(), {}}, when);
  const OpenedStrokeFile again = StrokeSession::open(path);
  EXPECT_EQ(QStringLiteral("4E00"), again.unicode);
  EXPECT_TRUE(again.strokes.isEmpty());
}

TEST(StrokeSession, CreatorOnTheFirstLineIsCutToTheNameLimit) {
  QTemporaryDir dir;
  const struct {
    QString name;
    QString kept;
    bool cut;
  } cases[] = {
      {QString(20, QChar(0x5F20)), QString(20, QChar(0x5F20)), false},
      {QString(30, QChar(0x5F20)), QString(20, QChar(0x5F20)), true},
      {QString(21, QLatin1Char('a')), QString(20, QLatin1Char('a')), true},
  };
  for (const auto& c : cases) {
    const QString path = dir.filePath(QStringLiteral("creator.csi"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(encodeLines({QStringLiteral("%CREATOR: ") + c.name, QStringLiteral("H,0.1;0.1")}));
    file.close();
    const OpenedStrokeFile opened = StrokeSession::open(path);
    EXPECT_EQ(c.kept, opened.contributor) << c.name.toStdString();
    EXPECT_EQ(c.cut, opened.contributorCut) << c.name.toStdString();
    EXPECT_FALSE(opened.unicode.has_value());
    EXPECT_EQ(QStringList{QStringLiteral("H,0.1;0.1")}, opened.strokes);
  }
}

TEST(StrokeSession, FilesThatCannotBeUsedRaise) {
  QTemporaryDir dir;
  // Far larger than any stroke file: refused before it is read.
  const QString large = dir.filePath(QStringLiteral("large.csi"));
  {
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // resize makes a file one byte past kMaxFileSize without writing content, so only its size can
    // make open refuse it.
    ASSERT_TRUE(file.resize(StrokeSession::kMaxFileSize + 1));
  }
  try {
    StrokeSession::open(large);
    ADD_FAILURE() << "a file over the limit opened";
  } catch (const Error& e) {
    EXPECT_EQ(QStringLiteral("\"%1\" is too large for a stroke file.").arg(large), e.message());
  }
  EXPECT_THROW(StrokeSession::open(dir.filePath(QStringLiteral("missing.csi"))), Error);

  // Nowhere to write: an error, and nothing left behind.
  const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/U1.csi"));
  EXPECT_THROW(StrokeSession::save(nowhere, {QStringLiteral("1"), QString(), {}}, {}), Error);
  // Only large.csi is left: a failed save leaves no partial or side file in the folder.
  EXPECT_EQ(QStringList{QStringLiteral("large.csi")}, QDir(dir.path()).entryList(QDir::Files));
}

}  // namespace
}  // namespace zelk::stroke
