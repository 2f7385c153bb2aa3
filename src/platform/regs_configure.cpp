#include "platform/regs_configure.h"

#include <QSettings>
#include <QVariant>

namespace zelk {
namespace {

// Each value is read on its own: one that is missing or of the wrong kind
// keeps its own default and does not stop the values after it from loading.
// (Stopping at the first bad value would make the next save overwrite good
// bookmarks and decoder lists with defaults.) A missing value of either kind
// keeps its default, which for the texts other than RootURL is empty.
void readNumber(const QSettings& s, const char* key, qint32& field) {
  const QVariant v = s.value(QLatin1String(key));
  if (!v.isValid()) return;
  if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::Int &&
      v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::UInt)
    return;
  bool ok = false;
  const qint32 n = v.toString().trimmed().toInt(&ok);
  if (ok) field = n;
}

void readText(const QSettings& s, const char* key, QString& field) {
  const QVariant v = s.value(QLatin1String(key));
  if (v.typeId() == QMetaType::QString) field = v.toString();
}

}  // namespace

RegsConfigure::RegsConfigure(std::unique_ptr<SecretStore> secrets)
    : secrets_(secrets ? std::move(secrets)
                       : makeSystemKeyring(QString::fromLatin1(kKeyringService))) {
  load();
}

RegsConfigure::~RegsConfigure() {
  save();
}

void RegsConfigure::load() {
  QSettings s{QString::fromLatin1(kOrganization), QString::fromLatin1(kApplication)};
  // Only the first reader of a file in a process sees its format error (the
  // parsed file is kept for later readers), so save() cannot ask again.
  fileUnreadable_ = s.status() != QSettings::NoError;
  s.beginGroup(QLatin1String(kGroup));
  readNumber(s, "ForeColor", ForeColor);
  readNumber(s, "BackColor", BackColor);
  readNumber(s, "Interval", Interval);
  readText(s, "Background", Background);
  readText(s, "Proxy", Proxy);
  readText(s, "ProxyUserName", ProxyUserName);
  readNumber(s, "ProxyPort", ProxyPort);
  readText(s, "RootURL", RootURL);
  readNumber(s, "UseProxy", UseProxy);
  qint32 startShow = 1;
  readNumber(s, "StartShow", startShow);
  StartShow = startShow != 0;
  readText(s, "ReadHistory", ReadHistory);
  readText(s, "HistoryAddr", HistoryAddr);
  readNumber(s, "DecoderIdx", DecoderIdx);
  readText(s, "DecoderPath", DecoderPath);
  readText(s, "ContributorName", ContributorName);
}

void RegsConfigure::save() const {
  QSettings s{QString::fromLatin1(kOrganization), QString::fromLatin1(kApplication)};
  if (fileUnreadable_ || s.status() != QSettings::NoError) return;
  s.beginGroup(QLatin1String(kGroup));
  s.setValue(QLatin1String("ForeColor"), ForeColor);
  s.setValue(QLatin1String("BackColor"), BackColor);
  s.setValue(QLatin1String("Interval"), Interval);
  s.setValue(QLatin1String("Background"), Background);
  s.setValue(QLatin1String("Proxy"), Proxy);
  s.setValue(QLatin1String("ProxyUserName"), ProxyUserName);
  // The password belongs to the keyring; drop any copy an older file may hold.
  s.remove(QLatin1String(kPasswordKey));
  s.setValue(QLatin1String("ProxyPort"), ProxyPort);
  s.setValue(QLatin1String("RootURL"), RootURL);
  s.setValue(QLatin1String("UseProxy"), UseProxy);
  s.setValue(QLatin1String("StartShow"), StartShow ? 1 : 0);
  s.setValue(QLatin1String("ReadHistory"), ReadHistory);
  s.setValue(QLatin1String("HistoryAddr"), HistoryAddr);
  s.setValue(QLatin1String("DecoderIdx"), DecoderIdx);
  s.setValue(QLatin1String("DecoderPath"), DecoderPath);
  s.setValue(QLatin1String("ContributorName"), ContributorName);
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
  passwordLoaded_ = true;
  proxyPassword_ = password;
  const SecretStore::Status st = password.isEmpty()
                                     ? secrets_->remove(QLatin1String(kPasswordKey))
                                     : secrets_->write(QLatin1String(kPasswordKey), password);
  if (st != SecretStore::Status::Unavailable) return PasswordKept::InKeyring;
  if (keyringWarned_) return PasswordKept::ForThisRun;
  keyringWarned_ = true;
  return PasswordKept::ForThisRunTellUser;
}

}  // namespace zelk
