#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace zelk {

// Where secrets such as the proxy password live: the desktop's keyring, never
// the settings file. Calls wait for the keyring's answer (up to 10 s when it
// does not answer), so writes are made off the UI thread (RegsConfigure's
// store thread); an object is used by one thread at a time.
class SecretStore {
 public:
  enum class Status { Ok, NotFound, Unavailable };
  struct ReadResult {
    Status status = Status::Unavailable;
    QString value;
  };

  virtual ~SecretStore() = default;
  virtual ReadResult read(const QString& key) = 0;
  virtual Status write(const QString& key, const QString& value) = 0;
  virtual Status remove(const QString& key) = 0;
};

// The system keyring through QtKeychain (Secret Service or KWallet on Linux).
// It never falls back to storing the secret in a plain file.
std::unique_ptr<SecretStore> makeSystemKeyring(const QString& service);

}  // namespace zelk
