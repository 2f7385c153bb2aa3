/*
 * Adapts QtKeychain's asynchronous password jobs to the blocking SecretStore calls. Each read,
 * write or remove builds a job for the service name given at creation and refuses the plain-file
 * fallback. runJob then spins a local event loop until the job finishes or the timeout passes. The
 * job's error is mapped to Ok, NotFound or Unavailable, and a timeout counts as Unavailable.
 */
#include "platform/secret_store.h"

#include <qt6keychain/keychain.h>
#include <QEventLoop>
#include <QTimer>

namespace zelk {
namespace {

// A keyring that is registered on the session bus but never answers must not
// hang the program.
constexpr int kKeyringTimeoutMs = 10000;

// Only a missing entry is told apart from success; every other error, such as a locked or absent
// keyring, reads as Unavailable.
SecretStore::Status statusOf(QKeychain::Error error) {
  switch (error) {
    case QKeychain::NoError:
      return SecretStore::Status::Ok;
    case QKeychain::EntryNotFound:
      return SecretStore::Status::NotFound;
    default:
      return SecretStore::Status::Unavailable;
  }
}

// Runs a keychain job to its end, or gives up after the timeout.
bool runJob(QKeychain::Job& job) {
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(kKeyringTimeoutMs, &loop, &QEventLoop::quit);
  // The job lives on the caller's stack, so it must not delete itself when it finishes.
  job.setAutoDelete(false);
  job.start();
  // The flag covers a job that reports before start() returns: its quit() came before exec(), so
  // entering the loop would wait out the whole timeout.
  if (!finished) loop.exec();
  return finished;
}

class SystemKeyring final : public SecretStore {
 public:
  explicit SystemKeyring(QString service) : service_(std::move(service)) {}

  ReadResult read(const QString& key) override {
    QKeychain::ReadPasswordJob job(service_);
    job.setInsecureFallback(false);
    job.setKey(key);
    // On timeout the value is empty and the status Unavailable, and job.error() is never
    // consulted.
    if (!runJob(job)) return {Status::Unavailable, {}};
    return {statusOf(job.error()), job.textData()};
  }

  Status write(const QString& key, const QString& value) override {
    QKeychain::WritePasswordJob job(service_);
    job.setInsecureFallback(false);
    job.setKey(key);
    job.setTextData(value);
    if (!runJob(job)) return Status::Unavailable;
    return statusOf(job.error());
  }

  Status remove(const QString& key) override {
    QKeychain::DeletePasswordJob job(service_);
    job.setInsecureFallback(false);
    job.setKey(key);
    if (!runJob(job)) return Status::Unavailable;
    return statusOf(job.error());
  }

 private:
  QString service_;
};

}  // namespace

std::unique_ptr<SecretStore> makeSystemKeyring(const QString& service) {
  return std::make_unique<SystemKeyring>(service);
}

}  // namespace zelk
