/*
 * Serves the secret-store interface from a std::map that the test owns and can seed or inspect
 * through the pointer. When built unavailable, each call returns Unavailable and leaves the map
 * untouched.
 */
#pragma once

#include <QString>
#include <map>

#include "platform/secret_store.h"

namespace zelk::test {

// A keyring held in memory; `available` false acts like a desktop without one.
class FakeKeyring final : public SecretStore {
 public:
  // The map is not owned and must outlive the keyring. Several keyrings may share one map.
  explicit FakeKeyring(std::map<QString, QString>* store, bool available = true)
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
    // Erasing a key that is absent still reports Ok.
    store_->erase(key);
    return Status::Ok;
  }

 private:
  std::map<QString, QString>* store_;
  bool available_;
};

}  // namespace zelk::test
