#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <QSettings>
#include <QTest>
#include <map>
#include <memory>

#include "platform/regs_configure.h"
#include "platform/secret_store.h"

namespace zelk::stroke::test {

// A keyring held in memory; `available` false acts like a desktop without one.
class FakeKeyring final : public SecretStore {
 public:
  FakeKeyring(std::map<QString, QString>* store, bool available)
      : store_(store), available_(available) {}
  ReadResult read(const QString& key) override {
    if (!available_) return {Status::Unavailable, {}};
    auto it = store_->find(key);
    if (it == store_->end()) return {Status::NotFound, {}};
    return {Status::Ok, it->second};
  }
  Status write(const QString& key, const QString& value) override {
    if (!available_) return Status::Unavailable;
    (*store_)[key] = value;
    return Status::Ok;
  }
  Status remove(const QString& key) override {
    if (!available_) return Status::Unavailable;
    store_->erase(key);
    return Status::Ok;
  }

 private:
  std::map<QString, QString>* store_;
  bool available_;
};

// Settings on a clean store, with the help window off unless a test wants it.
inline std::unique_ptr<RegsConfigure> freshSettings(std::map<QString, QString>* keyring,
                                                    bool keyringAvailable = true) {
  QSettings s(QString::fromLatin1(RegsConfigure::kOrganization),
              QString::fromLatin1(RegsConfigure::kApplication));
  s.clear();
  s.sync();
  auto settings =
      std::make_unique<RegsConfigure>(std::make_unique<FakeKeyring>(keyring, keyringAvailable));
  settings->StartShow = false;
  settings->RootURL.clear();
  return settings;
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
