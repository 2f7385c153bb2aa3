#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zelk::stroke::test {

// The glyph collection server (zelk-glyph-server) run as a process on
// 127.0.0.1 for one test: started by the constructor, which waits until it
// listens, and stopped by the destructor. Its bodies go to a folder of its own.
// With `openFileLimit`, the server runs under that limit of open files.
class GlyphServerProcess {
 public:
  explicit GlyphServerProcess(const QStringList& arguments = {}, int openFileLimit = 0);
  ~GlyphServerProcess();
  GlyphServerProcess(const GlyphServerProcess&) = delete;
  GlyphServerProcess& operator=(const GlyphServerProcess&) = delete;

  bool listening() const { return port_ != 0; }
  quint16 port() const { return port_; }
  QString rootUrl() const { return QStringLiteral("http://127.0.0.1:%1/cgi-bin/").arg(port_); }
  QString storeDir() const { return store_.path(); }
  // The bodies posted to putchar.cgi, in the order they came.
  QList<QByteArray> stored() const;
  // What the server wrote to its error output so far (its request log).
  QString log() const;

  // The glyph text the server hands out for `code` ("6C38"), from --print.
  static QByteArray printGlyph(const QString& code, const QStringList& arguments = {});
  static QString program();

 private:
  QTemporaryDir store_;
  QTemporaryDir logDir_;
  QProcess process_;
  quint16 port_ = 0;
};

// The picture a glyph text describes, read here on its own terms: an n by n
// white cell, stroke pixels pure blue, the box's lower-left corner x pixels
// right of and max(y, 0) pixels above the cell's lower-left corner.
QImage glyphTextPicture(const QByteArray& text);

}  // namespace zelk::stroke::test
