#include "books/reading_places.h"

#include <QSettings>

namespace zelk {
namespace {

constexpr const char* kEnabledKey = "RememberPlace";
constexpr const char* kBooksKey = "Books";

bool Keepable(const ReadingPlace& place) {
  return !place.location.isEmpty() && !place.page.isEmpty() &&
         place.location.size() <= ReadingPlaces::kMaxTextLength &&
         place.page.size() <= ReadingPlaces::kMaxTextLength &&
         (place.kind == BookKind::Folder || place.kind == BookKind::Zip);
}

}  // namespace

void ReadingPlaces::load(QSettings& settings) {
  places_.clear();
  settings.beginGroup(QString::fromLatin1(kGroup));
  enabled_ = settings.value(QString::fromLatin1(kEnabledKey), true).toBool();
  const int count = settings.beginReadArray(QString::fromLatin1(kBooksKey));
  for (int i = 0; i < count && places_.size() < kMaxBooks; ++i) {
    settings.setArrayIndex(i);
    ReadingPlace place;
    place.location = settings.value(QStringLiteral("location")).toString();
    place.kind = static_cast<BookKind>(settings.value(QStringLiteral("kind")).toInt());
    place.title = settings.value(QStringLiteral("title")).toString();
    place.page = settings.value(QStringLiteral("page")).toString();
    if (Keepable(place) && !find(place.location, place.kind)) places_.append(place);
  }
  settings.endArray();
  settings.endGroup();
}

void ReadingPlaces::save(QSettings& settings) const {
  settings.beginGroup(QString::fromLatin1(kGroup));
  settings.remove(QString());
  settings.setValue(QString::fromLatin1(kEnabledKey), enabled_);
  settings.beginWriteArray(QString::fromLatin1(kBooksKey), static_cast<int>(places_.size()));
  for (int i = 0; i < places_.size(); ++i) {
    settings.setArrayIndex(i);
    const ReadingPlace& place = places_[i];
    settings.setValue(QStringLiteral("location"), place.location);
    settings.setValue(QStringLiteral("kind"), static_cast<int>(place.kind));
    settings.setValue(QStringLiteral("title"), place.title);
    settings.setValue(QStringLiteral("page"), place.page);
  }
  settings.endArray();
  settings.endGroup();
}

void ReadingPlaces::remember(const ReadingPlace& place) {
  if (!Keepable(place)) return;
  for (qsizetype i = 0; i < places_.size(); ++i) {
    if (places_[i].location == place.location && places_[i].kind == place.kind) {
      places_.removeAt(i);
      break;
    }
  }
  places_.prepend(place);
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

QList<ReadingPlace> ReadingPlaces::recent(int count) const {
  return places_.mid(0, count);
}

}  // namespace zelk
