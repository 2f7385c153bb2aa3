/*
 * Checks ReadingPlaces, the list of books last read with the page reached in each. remember() puts
 * a book first and replaces any earlier entry with the same location and kind, holding at most
 * kMaxBooks. recent() gives the newest ten. save() and load() go through a QSettings group. They
 * drop entries that cannot be used and look at no more than kMaxBooks stored entries. They also
 * keep keys they do not know, both in the group and inside each entry.
 */
#include "books/reading_places.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace zelk {
namespace {

// Location and title follow i, and the kind alternates: even i gives BookKind 0, which the find
// calls below treat as a folder. Equal arguments give equal places.
ReadingPlace Place(int i, const char* page = "000001.pdg") {
  return {QStringLiteral("/books/%1").arg(i),
          static_cast<BookKind>(i % 2),
          QStringLiteral("书%1").arg(i),
          QString::fromLatin1(page),
          {}};
}

TEST(ReadingPlaces, TheLastBookReadComesFirstAndEachBookOnce) {
  ReadingPlaces places;
  places.remember(Place(1));
  places.remember(Place(2));
  // Book 1 moves back to the front with its new page, so two entries remain.
  places.remember(Place(1, "000007.pdg"));
  ASSERT_EQ(places.all().size(), 2);
  EXPECT_EQ(places.last()->page, QStringLiteral("000007.pdg"));
  EXPECT_EQ(places.all()[1], Place(2));
  // The same location as another kind of book is another book.
  places.remember(
      {QStringLiteral("/books/2"), BookKind::Zip, QString(), QStringLiteral("a.pdg"), {}});
  // /books/2 as a ZIP is an entry separate from /books/2 as a folder, making three.
  EXPECT_EQ(places.all().size(), 3);
  ASSERT_NE(places.find(QStringLiteral("/books/2"), BookKind::Folder), nullptr);
  EXPECT_EQ(places.find(QStringLiteral("/books/2"), BookKind::Folder)->page,
            QStringLiteral("000001.pdg"));
  EXPECT_EQ(places.find(QStringLiteral("/books/2"), BookKind::Zip)->page, QStringLiteral("a.pdg"));
  EXPECT_EQ(places.find(QStringLiteral("/books/3"), BookKind::Zip), nullptr);
}

// After 250 books newest-first, the 200 kept run from /books/249 down to /books/50 (249 - 199).
// recent() takes the first ten, ending at /books/240.
TEST(ReadingPlaces, KeepsTwoHundredBooksAndListsTenRecent) {
  ReadingPlaces places;
  for (int i = 0; i < 250; ++i) places.remember(Place(i));
  ASSERT_EQ(places.all().size(), ReadingPlaces::kMaxBooks);
  EXPECT_EQ(places.last()->location, QStringLiteral("/books/249"));
  EXPECT_EQ(places.all().back().location, QStringLiteral("/books/50"));
  const QList<ReadingPlace> recent = places.recent();
  ASSERT_EQ(recent.size(), 10);
  EXPECT_EQ(recent[9].location, QStringLiteral("/books/240"));
}

TEST(ReadingPlaces, StoredThenLoadedGivesTheSameListAndSwitch) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("places.ini"));
  ReadingPlaces places;
  for (int i = 0; i < 5; ++i) places.remember(Place(i));
  // The enabled switch must be saved and restored along with the list.
  places.setEnabled(false);
  {
    // The inner scope ends this QSettings, which writes the file before it is opened again.
    QSettings settings(file, QSettings::IniFormat);
    places.save(settings);
  }
  QSettings settings(file, QSettings::IniFormat);
  ReadingPlaces loaded;
  loaded.load(settings);
  EXPECT_EQ(loaded.all(), places.all());
  EXPECT_FALSE(loaded.enabled());
}

TEST(ReadingPlaces, EntriesThatCannotBeUsedAreDroppedOnLoadAndNeverKept) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QSettings settings(dir.filePath(QStringLiteral("places.ini")), QSettings::IniFormat);
  // Rows go into a Books array in kGroup, and every row except /a and /d breaks a rule.
  settings.beginGroup(QString::fromLatin1(ReadingPlaces::kGroup));
  settings.beginWriteArray(QStringLiteral("Books"));
  const struct {
    QString location;
    QVariant kind;
    QString page;
  } rows[] = {
      {QStringLiteral("/a"), 0, QStringLiteral("1.pdg")},
      {QString(), 0, QStringLiteral("1.pdg")},                        // no location
      {QStringLiteral("/b"), 0, QString()},                           // no page
      {QStringLiteral("/c"), 7, QStringLiteral("1.pdg")},             // no such kind
      {QStringLiteral("/a"), 0, QStringLiteral("9.pdg")},             // a second entry of /a
      {QString(5000, QLatin1Char('x')), 1, QStringLiteral("1.pdg")},  // too long
      {QStringLiteral("/d"), 1, QStringLiteral("2.pdg")},
  };
  int i = 0;
  for (const auto& r : rows) {
    settings.setArrayIndex(i++);
    settings.setValue(QStringLiteral("location"), r.location);
    settings.setValue(QStringLiteral("kind"), r.kind);
    settings.setValue(QStringLiteral("page"), r.page);
  }
  settings.endArray();
  settings.endGroup();

  ReadingPlaces places;
  places.load(settings);
  // Only the first /a row survives, with page 1.pdg, together with /d. The rows that are empty,
  // have no page, have an unknown kind, repeat /a or are 5000 characters long are dropped.
  ASSERT_EQ(places.all().size(), 2);
  EXPECT_EQ(places.all()[0].page, QStringLiteral("1.pdg"));
  EXPECT_EQ(places.all()[1].location, QStringLiteral("/d"));
  EXPECT_TRUE(places.enabled());  // no switch stored: on

  // remember() refuses an entry without a location, just as load() does.
  places.remember({QString(), BookKind::Folder, QString(), QStringLiteral("x.pdg"), {}});
  EXPECT_EQ(places.all().size(), 2);
}

// A hand-edited or damaged count is no reason to read two thousand million
// entries: only the first kMaxBooks are looked at.
TEST(ReadingPlaces, AStoredCountPastWhatIsKeptIsNotFollowed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("places.ini"));
  {
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(QString::fromLatin1(ReadingPlaces::kGroup));
    for (int i : {1, 2, 3, ReadingPlaces::kMaxBooks + 1}) {
      const QString entry = QStringLiteral("Books/%1/").arg(i);
      settings.setValue(entry + QStringLiteral("location"), QStringLiteral("/books/%1").arg(i));
      settings.setValue(entry + QStringLiteral("kind"), 0);
      settings.setValue(entry + QStringLiteral("page"), QStringLiteral("1.pdg"));
    }
    settings.setValue(QStringLiteral("Books/size"), 2147483647);
    settings.endGroup();
  }
  // The stored size is overwritten before each load. The largest qint32 value yields only the
  // three entries present, and a negative size yields none.
  for (const int size : {2147483647, -5}) {
    SCOPED_TRACE(size);
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Reading/Books/size"), size);
    ReadingPlaces places;
    places.load(settings);
    QStringList locations;
    for (const ReadingPlace& place : places.all()) locations << place.location;
    EXPECT_EQ(locations,
              size < 0 ? QStringList() : QStringList({"/books/1", "/books/2", "/books/3"}));
  }
}

// Keys of the group that this version does not know, in the group or in an
// entry, outlive a load and a save, also when the entry's book is read again.
TEST(ReadingPlaces, KeysThisVersionDoesNotKnowAreKept) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("places.ini"));
  {
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(QString::fromLatin1(ReadingPlaces::kGroup));
    // The group keys ShelfView and Sync/Server, and each entry's zoom, are unknown to
    // ReadingPlaces but must survive.
    settings.setValue(QStringLiteral("ShelfView"), QStringLiteral("grid"));
    settings.setValue(QStringLiteral("Sync/Server"), QStringLiteral("https://example.org"));
    settings.beginWriteArray(QStringLiteral("Books"));
    for (int i = 0; i < 3; ++i) {
      settings.setArrayIndex(i);
      settings.setValue(QStringLiteral("location"), QStringLiteral("/books/%1").arg(i));
      settings.setValue(QStringLiteral("kind"), 0);
      settings.setValue(QStringLiteral("page"), QStringLiteral("1.pdg"));
      settings.setValue(QStringLiteral("zoom"), 100 + i);
    }
    settings.endArray();
    settings.endGroup();
  }
  {
    QSettings settings(file, QSettings::IniFormat);
    ReadingPlaces places;
    places.load(settings);
    // Book 2 is read again and moves to the front; a list without book 1 is
    // saved, so its entry and everything in it goes.
    places.remember(
        {QStringLiteral("/books/2"), BookKind::Folder, QString(), QStringLiteral("7.pdg"), {}});
    // fewer holds only books 2 and 0, in that order, so book 1 and its keys must disappear when it
    // is saved.
    ReadingPlaces fewer;
    fewer.remember(places.all()[1]);
    fewer.remember(places.all()[0]);
    fewer.save(settings);
  }
  QSettings settings(file, QSettings::IniFormat);
  settings.beginGroup(QString::fromLatin1(ReadingPlaces::kGroup));
  EXPECT_EQ(settings.value(QStringLiteral("ShelfView")).toString(), QStringLiteral("grid"));
  EXPECT_EQ(settings.value(QStringLiteral("Sync/Server")).toString(),
            QStringLiteral("https://example.org"));
  // The third entry of the old array is removed with its zoom, rather than left behind the shorter
  // array.
  EXPECT_FALSE(settings.contains(QStringLiteral("Books/3/zoom")));
  ASSERT_EQ(settings.beginReadArray(QStringLiteral("Books")), 2);
  const struct {
    const char* location;
    const char* page;
    int zoom;
  } expected[] = {{"/books/2", "7.pdg", 102}, {"/books/0", "1.pdg", 100}};
  for (int i = 0; i < 2; ++i) {
    settings.setArrayIndex(i);
    EXPECT_EQ(settings.value(QStringLiteral("location")).toString(),
              QLatin1String(expected[i].location));
    EXPECT_EQ(settings.value(QStringLiteral("page")).toString(), QLatin1String(expected[i].page));
    EXPECT_EQ(settings.value(QStringLiteral("zoom")).toInt(), expected[i].zoom);
  }
  settings.endArray();
}

}  // namespace
}  // namespace zelk
