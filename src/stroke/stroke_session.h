#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace zelk::stroke {

// What a stroke file records of the window's work.
struct StrokeFileContent {
  QString unicode;
  QString contributor;
  QStringList strokes;
};

// A stroke file read back for the window: the code or the creator its first
// line holds, and its strokes. The creator is already cut to the name edit's
// limit (a longer one would be kept, saved and sent); `contributorCut` tells
// that it was.
struct OpenedStrokeFile {
  std::optional<QString> unicode;
  std::optional<QString> contributor;
  bool contributorCut = false;
  QStringList strokes;
};

// The stroke tool's state beyond its controls, without widgets: the stroke
// files it saves and loads, and the contributor's confirmation of the
// stroke-order reminder. The confirmation holds for the rest of the program
// run, so the viewer keeps one session and hands it to every stroke window it
// opens; a test makes a fresh one.
class StrokeSession {
 public:
  // A stroke file larger than this is refused unread: a real one is a few
  // hundred bytes.
  static constexpr qint64 kMaxFileSize = 1 << 20;

  // Once confirmed, the reminder is not asked again on this session.
  bool orderConfirmed() const { return orderConfirmed_; }
  void confirmOrder() { orderConfirmed_ = true; }

  // The name the save dialog proposes for a character: "U<code>.csi", or
  // none while no code is shown.
  static QString proposedFileName(const QString& unicode);
  // A path as saved: ".csi" added when the name has no suffix of its own.
  static QString withFileSuffix(const QString& path);

  // Writes the strokes with their header (the date is `when`), replacing the
  // file whole or not at all. Throws zelk::Error when it cannot.
  static void save(const QString& path, const StrokeFileContent& content, const QDateTime& when);
  // Reads a stroke file. Throws zelk::Error when it cannot be read or is too
  // large to be one.
  static OpenedStrokeFile open(const QString& path);

 private:
  bool orderConfirmed_ = false;
};

}  // namespace zelk::stroke
