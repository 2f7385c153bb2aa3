#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "platform/configure_settings.h"
#include "platform/secret_store.h"
#include "testkit/fake_keyring.h"

namespace zelk::stroke::test {

using zelk::test::FakeKeyring;

// Settings on a clean store, with the help window off unless a test wants it.
inline std::unique_ptr<RegsConfigure> freshSettings(std::unique_ptr<SecretStore> keyring) {
  QSettings s(QString::fromLatin1(RegsConfigure::kOrganization),
              QString::fromLatin1(RegsConfigure::kApplication));
  s.clear();
  s.sync();
  auto settings = std::make_unique<RegsConfigure>(std::move(keyring));
  settings->StartShow = false;
  settings->RootURL.clear();
  return settings;
}

inline std::unique_ptr<RegsConfigure> freshSettings(std::map<QString, QString>* keyring,
                                                    bool keyringAvailable = true) {
  return freshSettings(std::make_unique<FakeKeyring>(keyring, keyringAvailable));
}

// Acts on the next modal window once it is open (polling, so it does not
// matter whether the window opens before or after this call returns).
inline void whenModal(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start();
}

}  // namespace zelk::stroke::test
