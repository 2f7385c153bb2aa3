/*
 * Keeps the reading places in memory as one list, most recent first, and moves it to and from one
 * QSettings group. load and save pass over the group's switch and its "Books" array, one array
 * entry per place. remember puts a place at the front and trims the list, while find, last and
 * recent only read it. Keepable is the one test for both loading and remembering, so a place that
 * could not be remembered is never loaded either. load also drops a second entry for the same
 * location and kind, keeping the first, which is the more recent one.
 */
#include "books/reading_places.h"

#include <QSettings>
#include <algorithm>

namespace zelk {
namespace {

constexpr const char* kEnabledKey = "RememberPlace";
constexpr const char* kBooksKey = "Books";
constexpr const char* kLocationKey = "location";
constexpr const char* kKindKey = "kind";
constexpr const char* kTitleKey = "title";
constexpr const char* kPageKey = "page";

QString Key(const char* name) {
  return QString::fromLatin1(name);
}

// The keys an entry's own fields are read from; every other key of the entry goes into `unknown`.
bool Known(const QString& key) {
  for (const char* name : {kLocationKey, kKindKey, kTitleKey, kPageKey})
    if (key == QLatin1String(name)) return true;
  return false;
}

// Kind is checked as well because load casts any stored number to BookKind: a number outside the
// three kinds makes the entry unkeepable rather than a place of some other kind.
bool Keepable(const ReadingPlace& place) {
  return !place.location.isEmpty() && !place.page.isEmpty() &&
         place.location.size() <= ReadingPlaces::kMaxTextLength &&
         place.page.size() <= ReadingPlaces::kMaxTextLength &&
         (place.kind == BookKind::Folder || place.kind == BookKind::Zip ||
          place.kind == BookKind::Tiff);
}

}  // namespace

void ReadingPlaces::load(QSettings& settings) {
  places_.clear();
  settings.beginGroup(QString::fromLatin1(kGroup));
  enabled_ = settings.value(Key(kEnabledKey), true).toBool();
  // The count is whatever the file says (a hand edit, a damaged file); only
  // the first kMaxBooks entries could be kept, so no more are looked at.
  const int count = std::clamp(settings.beginReadArray(Key(kBooksKey)), 0, kMaxBooks);
  for (int i = 0; i < count; ++i) {
    settings.setArrayIndex(i);
    ReadingPlace place;
    place.location = settings.value(Key(kLocationKey)).toString();
    place.kind = static_cast<BookKind>(settings.value(Key(kKindKey)).toInt());
    place.title = settings.value(Key(kTitleKey)).toString();
    place.page = settings.value(Key(kPageKey)).toString();
    // With the array index set, allKeys lists only this entry's keys, so `unknown` holds whatever
    // is stored beside the four known ones.
    for (const QString& key : settings.allKeys())
      if (!Known(key)) place.unknown.insert(key, settings.value(key));
    if (Keepable(place) && !find(place.location, place.kind)) places_.append(place);
  }
  settings.endArray();
  settings.endGroup();
}

void ReadingPlaces::save(QSettings& settings) const {
  settings.beginGroup(QString::fromLatin1(kGroup));
  // Only the list is written anew; other keys of the group may belong to a
  // newer version.
  settings.remove(Key(kBooksKey));
  settings.setValue(Key(kEnabledKey), enabled_);
  settings.beginWriteArray(Key(kBooksKey), static_cast<int>(places_.size()));
  for (int i = 0; i < places_.size(); ++i) {
    settings.setArrayIndex(i);
    const ReadingPlace& place = places_[i];
    // Unknown values go back into the same entry, so they stay with their place; none of them
    // shares a key with the four written after them.
    for (auto it = place.unknown.cbegin(); it != place.unknown.cend(); ++it)
      settings.setValue(it.key(), it.value());
    settings.setValue(Key(kLocationKey), place.location);
    settings.setValue(Key(kKindKey), static_cast<int>(place.kind));
    settings.setValue(Key(kTitleKey), place.title);
    settings.setValue(Key(kPageKey), place.page);
  }
  settings.endArray();
  settings.endGroup();
}

void ReadingPlaces::remember(const ReadingPlace& place) {
  if (!Keepable(place)) return;
  ReadingPlace kept = place;
  for (qsizetype i = 0; i < places_.size(); ++i) {
    if (places_[i].location == place.location && places_[i].kind == place.kind) {
      // A new place that carries its own unknown values replaces the old ones whole; only an empty
      // map takes them over.
      if (kept.unknown.isEmpty()) kept.unknown = places_[i].unknown;
      places_.removeAt(i);
      break;
    }
  }
  places_.prepend(std::move(kept));
  while (places_.size() > kMaxBooks) places_.removeLast();
}

const ReadingPlace* ReadingPlaces::find(const QString& location, BookKind kind) const {
  for (const ReadingPlace& place : places_)
    if (place.location == location && place.kind == kind) return &place;
  return nullptr;
}

const ReadingPlace* ReadingPlaces::last() const {
  return places_.isEmpty() ? nullptr : &places_.first();
}

// A count past the list's size gives the whole list.
QList<ReadingPlace> ReadingPlaces::recent(int count) const {
  return places_.mid(0, count);
}

}  // namespace zelk
