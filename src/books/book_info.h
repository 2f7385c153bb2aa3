#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace zelk {

// What the program knows about the book it shows. One record for the whole
// program; every listing of another book replaces it as a whole.
struct TBookInfo {
  QString location;  // the book's folder (for a ZIP book, the folder holding it)
  QString title;
  QString author;
  QString ssNumber;
  qint32 pageCount = 0;
  QString downloadLocation;

  bool operator==(const TBookInfo&) const = default;
};

// The file in a book that carries its information.
inline constexpr const char* kBookInfoFileName = "bookinfo.dat";
// The one section of bookinfo.dat that is read.
inline constexpr const char* kBookInfoSection = "General Information";
// The most of a bookinfo.dat that is read; real ones are under 1 KB, and
// what lies beyond this is ignored.
inline constexpr qint64 kMaxBookInfoBytes = 64 * 1024;
// A book without bookinfo.dat.
inline constexpr const char* kUnknownText = "Unknown";
// A bookinfo.dat without one of the keys.
inline constexpr const char* kMissingKeyText = QT_TRANSLATE_NOOP("Books", "未知");

// The record of a book at `location` that has no bookinfo.dat: every text
// "Unknown", page count -1.
TBookInfo UnknownBookInfo(const QString& location);

// Fills `info` from the GBK text of a bookinfo.dat laid out as an INI file.
// Only the section "General Information" is read; a missing key gives "未知"
// (page count -1), a key with an empty value the empty text, and a page count
// that is not a whole number -1. Section and key names compare without regard
// to ASCII case, as the profile-string reader does.
void ReadBookInfoText(const QByteArray& gbkText, TBookInfo& info);

// The record of the book folder `folder` (no trailing delimiter): the unknown
// record, then bookinfo.dat's values if the folder holds that file as a
// regular file (its first kMaxBookInfoBytes only).
TBookInfo ReadBookFolderInfo(const QString& folder);

}  // namespace zelk
