#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace zelk::test {

// Takes the place of the browser: install with
// QDesktopServices::setUrlHandler(scheme, &catcher, "open").
class UrlCatcher : public QObject {
  Q_OBJECT
 public slots:
  void open(const QUrl& url) { opened.append(url); }

 public:
  QList<QUrl> opened;
};

}  // namespace zelk::test
