#pragma once

#include <QByteArray>
#include <QString>

namespace zelk {

// Texts in page files, book information, archive entry names and stroke files
// are code page 936 (GBK) bytes. These two calls are the only way the program
// crosses between those bytes and Qt's Unicode strings.
class CodePage {
 public:
  // Bytes that are not valid GBK become U+FFFD; never fails.
  static QString fromGbk(const QByteArray& bytes);
  // Characters that GBK cannot hold become '?'; never fails.
  static QByteArray toGbk(const QString& text);
};

}  // namespace zelk
