#include "books/reading_places.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace zelk {
namespace {

ReadingPlace Place(int i, const char* page = "000001.pdg") {
  return {QStringLiteral("/books/%1").arg(i), static_cast<BookKind>(i % 2),
          QStringLiteral("书%1").arg(i), QString::fromLatin1(page)};
}

TEST(ReadingPlaces, TheLastBookReadComesFirstAndEachBookOnce) {
  ReadingPlaces places;
  places.remember(Place(1));
  places.remember(Place(2));
  places.remember(Place(1, "000007.pdg"));
  ASSERT_EQ(places.all().size(), 2);
  EXPECT_EQ(places.last()->page, QStringLiteral("000007.pdg"));
  EXPECT_EQ(places.all()[1], Place(2));
  // The same location as another kind of book is another book.
  places.remember({QStringLiteral("/books/2"), BookKind::Zip, QString(), QStringLiteral("a.pdg")});
  EXPECT_EQ(places.all().size(), 3);
  ASSERT_NE(places.find(QStringLiteral("/books/2"), BookKind::Folder), nullptr);
  EXPECT_EQ(places.find(QStringLiteral("/books/2"), BookKind::Folder)->page,
            QStringLiteral("000001.pdg"));
  EXPECT_EQ(places.find(QStringLiteral("/books/2"), BookKind::Zip)->page, QStringLiteral("a.pdg"));
  EXPECT_EQ(places.find(QStringLiteral("/books/3"), BookKind::Zip), nullptr);
}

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
  places.setEnabled(false);
  {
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
  ASSERT_EQ(places.all().size(), 2);
  EXPECT_EQ(places.all()[0].page, QStringLiteral("1.pdg"));
  EXPECT_EQ(places.all()[1].location, QStringLiteral("/d"));
  EXPECT_TRUE(places.enabled());  // no switch stored: on

  places.remember({QString(), BookKind::Folder, QString(), QStringLiteral("x.pdg")});
  EXPECT_EQ(places.all().size(), 2);
}

}  // namespace
}  // namespace zelk
