#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace zelk::test {

// Stored bookmarks of which one half is of a kind the settings cannot read,
// as another program may leave them: the names or the paths.
struct UnreadableBookmarks {
  const char* name;
  QVariant readHistory;
  QVariant historyAddr;

  // Stores both halves as they are.
  void store(QSettings& settings) const {
    settings.setValue(QStringLiteral("Configure/ReadHistory"), readHistory);
    settings.setValue(QStringLiteral("Configure/HistoryAddr"), historyAddr);
  }
  // Whether `settings` holds both halves as stored.
  bool keptIn(const QSettings& settings) const {
    return settings.value(QStringLiteral("Configure/ReadHistory")) == readHistory &&
           settings.value(QStringLiteral("Configure/HistoryAddr")) == historyAddr;
  }
};

inline std::vector<UnreadableBookmarks> UnreadableBookmarkCases() {
  return {
      {"names as a list", QStringList{"a", "b"}, QStringLiteral("/p/1.pdg\r\n/p/2.pdg\r\n")},
      {"paths as bytes", QStringLiteral("a\r\nb\r\n"), QByteArray("/p/1.pdg\r\n/p/2.pdg\r\n")},
  };
}

}  // namespace zelk::test
