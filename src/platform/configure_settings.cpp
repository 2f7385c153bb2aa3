#include "platform/configure_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>
#include <optional>

namespace zelk {
namespace {

std::optional<bool>& settingsVerdict() {
  static std::optional<bool> verdict;
  return verdict;
}

// Parses a copy of the file under a name no QSettings object of this process
// has seen, so the parse is fresh and its status is this caller's. No file
// (the first start) is read whole.
bool parsesWhole(const QString& path) {
  if (!QFileInfo(path).isFile()) return !QFileInfo::exists(path);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  QTemporaryDir dir;
  if (!dir.isValid()) return false;
  const QString copyPath = dir.filePath(QStringLiteral("check.conf"));
  QFile copy(copyPath);
  if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.flush())
    return false;
  copy.close();
  QSettings parsed(copyPath, QSettings::IniFormat);
  // Sections are parsed on first access, and only then is an error known.
  parsed.allKeys();
  return parsed.status() == QSettings::NoError;
}

// Each value is read on its own: one that is missing or of the wrong kind
// keeps its own default and does not stop the values after it from loading.
// (Stopping at the first bad value would make the next save overwrite good
// bookmarks and decoder lists with defaults.) A missing value of either kind
// keeps its default, which for the texts other than RootURL is empty. Both
// return false for a value that is there but could not be read.
bool readNumber(const QSettings& s, const char* key, qint32& field) {
  const QVariant v = s.value(QLatin1String(key));
  if (!v.isValid()) return true;
  if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::Int &&
      v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::UInt)
    return false;
  bool ok = false;
  const qint32 n = v.toString().trimmed().toInt(&ok);
  if (ok) field = n;
  return ok;
}

bool readText(const QSettings& s, const char* key, QString& field) {
  const QVariant v = s.value(QLatin1String(key));
  if (!v.isValid()) return true;
  if (v.typeId() != QMetaType::QString) return false;
  field = v.toString();
  return true;
}

}  // namespace

QString settingsFilePath() {
  const QSettings s{QString::fromLatin1(RegsConfigure::kOrganization),
                    QString::fromLatin1(RegsConfigure::kApplication)};
  // Where the settings live in the system's own store (the registry), this
  // names a key, which is no file and needs no parse.
  return s.fileName();
}

bool settingsFileReadable() {
  std::optional<bool>& verdict = settingsVerdict();
  if (!verdict) verdict = parsesWhole(settingsFilePath());
  return *verdict;
}

void forgetSettingsFileVerdict() {
  settingsVerdict().reset();
}

RegsConfigure::RegsConfigure(std::unique_ptr<SecretStore> secrets)
    : secrets_(secrets ? std::move(secrets)
                       : makeSystemKeyring(QString::fromLatin1(kKeyringService))) {
  passwordStores_.setMaxThreadCount(1);
  load();
}

RegsConfigure::~RegsConfigure() {
  save();
  waitForPasswordStores();
}

void RegsConfigure::load() {
  const bool readable = settingsFileReadable();
  QSettings s{QString::fromLatin1(kOrganization), QString::fromLatin1(kApplication)};
  s.beginGroup(QLatin1String(kGroup));
  // A value that is there but unreadable is remembered with the field's value
  // after loading, so that save() leaves it alone unless the field changed.
  auto number = [&](const char* key, qint32& field) {
    if (!readNumber(s, key, field)) unreadable_[QLatin1String(key)] = field;
  };
  auto text = [&](const char* key, QString& field) {
    if (!readText(s, key, field)) unreadable_[QLatin1String(key)] = field;
  };
  number("ForeColor", ForeColor);
  number("BackColor", BackColor);
  number("Interval", Interval);
  text("Background", Background);
  text("Proxy", Proxy);
  text("ProxyUserName", ProxyUserName);
  number("ProxyPort", ProxyPort);
  text("RootURL", RootURL);
  number("UseProxy", UseProxy);
  qint32 startShow = 1;
  number("StartShow", startShow);
  StartShow = startShow != 0;
  if (unreadable_.count(QStringLiteral("StartShow")))
    unreadable_[QStringLiteral("StartShow")] = StartShow ? 1 : 0;
  text("ReadHistory", ReadHistory);
  text("HistoryAddr", HistoryAddr);
  number("DecoderIdx", DecoderIdx);
  text("DecoderPath", DecoderPath);
  text("ContributorName", ContributorName);
  // Known only now that the values have been read, and only when this object
  // parsed the file; the verdict taken at start holds either way.
  fileUnreadable_ = !readable || s.status() != QSettings::NoError;
}

void RegsConfigure::save() {
  storeProxyPassword();
  QSettings s{QString::fromLatin1(kOrganization), QString::fromLatin1(kApplication)};
  if (fileUnreadable_ || s.status() != QSettings::NoError) return;
  s.beginGroup(QLatin1String(kGroup));
  auto put = [&](const char* key, const QVariant& value) {
    const auto unread = unreadable_.find(QLatin1String(key));
    // Left as it was stored (a list, a byte array, ...) unless changed since.
    if (unread != unreadable_.end() && unread->second == value) return;
    s.setValue(QLatin1String(key), value);
  };
  put("ForeColor", ForeColor);
  put("BackColor", BackColor);
  put("Interval", Interval);
  put("Background", Background);
  put("Proxy", Proxy);
  put("ProxyUserName", ProxyUserName);
  // The password belongs to the keyring; drop any copy an older file may hold.
  s.remove(QLatin1String(kPasswordKey));
  put("ProxyPort", ProxyPort);
  put("RootURL", RootURL);
  put("UseProxy", UseProxy);
  put("StartShow", StartShow ? 1 : 0);
  put("ReadHistory", ReadHistory);
  put("HistoryAddr", HistoryAddr);
  put("DecoderIdx", DecoderIdx);
  put("DecoderPath", DecoderPath);
  put("ContributorName", ContributorName);
  s.endGroup();
  s.sync();
}

QString RegsConfigure::proxyPassword() {
  if (!passwordLoaded_) {
    passwordLoaded_ = true;
    const SecretStore::ReadResult r = secrets_->read(QLatin1String(kPasswordKey));
    if (r.status == SecretStore::Status::Ok) proxyPassword_ = r.value;
  }
  return proxyPassword_;
}

RegsConfigure::PasswordKept RegsConfigure::setProxyPassword(const QString& password) {
  editProxyPassword(password);
  return storeProxyPassword()->result();
}

void RegsConfigure::editProxyPassword(const QString& password) {
  passwordLoaded_ = true;
  passwordEdited_ = true;
  proxyPassword_ = password;
}

std::optional<QFuture<RegsConfigure::PasswordKept>> RegsConfigure::storeProxyPassword() {
  if (!passwordEdited_) return std::nullopt;
  passwordEdited_ = false;
  auto promise = std::make_shared<QPromise<PasswordKept>>();
  QFuture<PasswordKept> future = promise->future();
  promise->start();
  passwordStores_.start([this, promise, password = proxyPassword_] {
    promise->addResult(keepPassword(password));
    promise->finish();
  });
  return future;
}

void RegsConfigure::waitForPasswordStores() {
  passwordStores_.waitForDone();
}

// Runs on the store thread.
RegsConfigure::PasswordKept RegsConfigure::keepPassword(const QString& password) {
  const SecretStore::Status st = password.isEmpty()
                                     ? secrets_->remove(QLatin1String(kPasswordKey))
                                     : secrets_->write(QLatin1String(kPasswordKey), password);
  if (st != SecretStore::Status::Unavailable) return PasswordKept::InKeyring;
  return keyringWarned_.exchange(true) ? PasswordKept::ForThisRun
                                       : PasswordKept::ForThisRunTellUser;
}

}  // namespace zelk
