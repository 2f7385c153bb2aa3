#pragma once

#include <QString>
#include <QtGlobal>

namespace zelk {

// Why a PDG page shows no picture of its own though its file was read: the
// built-in decoder refused the record, or took its header but could not
// decode its rows (the page then holds the rows as the decoder left them).
enum class PageDamage { None, Refused, RowsFailed };

// The current page record: the page the viewer last loaded. Only the page
// loader writes it; the status bar, printing and bookmarks read it.
struct TPageInfo {
  QString folder;    // folder part of the page path, ending with the delimiter
  QString fileName;  // name part of the page path
  qint32 width = 0;
  qint32 height = 0;
  qint32 bitsPerPixel = 0;               // 1 PDG, 8 GIF, 24 JPEG
  qint32 figureCount = 0;                // 1 for GIF and JPEG; figure entries counted for PDG
  quint8 typeCode = 0;                   // byte 15 of the page file, whatever its format
  QString formatName;                    // "PDG", "GIF" or "JPG"
  PageDamage damage = PageDamage::None;  // of the page last decoded
  // The ZIP book entry the page was read from when it was loaded as a listed
  // page (ListedPage::entry); -1 when it was found by its name.
  qint64 entry = -1;

  bool operator==(const TPageInfo&) const = default;
};

}  // namespace zelk
