#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <map>
#include <memory>

#include "platform/secret_store.h"

namespace zelk {

// The settings shared by the viewer and the stroke tool. Constructing the
// object reads them from QSettings("Zelk", "Viewer"), group "Configure";
// destroying it writes them back. In between, the fields are the live settings.
//
// The proxy password is not one of the stored values: it lives in the system
// keyring and is reached through proxyPassword() / setProxyPassword().
// Whether the settings file could be read whole when the program started.
// QSettings tells of a damaged file only once in a process, when it first
// parses it, and only to the object that did; so the file is judged once,
// from a parse of its own, before anything else reads it, and the verdict is
// kept for every writer: a file that could not be read whole is never
// written over. The first call judges; main() makes it first of all.
bool settingsFileReadable();
// Where the settings file lies, as QSettings names it.
QString settingsFilePath();
// Forgets the verdict, as a new start would: the next call judges again.
// For tests, which start the window many times in one process.
void forgetSettingsFileVerdict();

class RegsConfigure {
 public:
  static constexpr const char* kOrganization = "Zelk";
  static constexpr const char* kApplication = "Viewer";
  static constexpr const char* kGroup = "Configure";
  static constexpr const char* kKeyringService = "Zelk Viewer";
  static constexpr const char* kPasswordKey = "ProxyPassword";
  static constexpr qint32 kDefaultForeColor = 0;
  static constexpr qint32 kDefaultBackColor = 0xFFFFFF;
  static constexpr qint32 kDefaultInterval = 100;
  static constexpr qint32 kDefaultProxyPort = 8080;
  static constexpr const char* kDefaultRootURL = "http://strokes.zelkviewer.org/cgi-bin/";

  // Shown once per run when the keyring cannot keep the proxy password.
  static constexpr const char* kKeyringUnavailableText = QT_TRANSLATE_NOOP(
      "RegsConfigure", "系统密钥环不可用，代理密码只在本次运行中保留，不会写入磁盘。");

  explicit RegsConfigure(std::unique_ptr<SecretStore> secrets = {});
  ~RegsConfigure();
  RegsConfigure(const RegsConfigure&) = delete;
  RegsConfigure& operator=(const RegsConfigure&) = delete;

  // Writes every stored value, except one that could not be read at start
  // and whose field has not changed; nothing when the file could not be read
  // whole. The destructor calls it; nothing else needs to.
  void save() const;

  // True when the value `key` was stored at start but could not be read.
  bool unreadableAtStart(const char* key) const {
    return unreadable_.count(QLatin1String(key)) != 0;
  }

  // The first call asks the keyring; later calls answer from memory.
  QString proxyPassword();

  enum class PasswordKept {
    InKeyring,
    ForThisRun,         // the keyring did not take it; the user was already told
    ForThisRunTellUser  // the keyring did not take it; tell the user now (once a run)
  };
  PasswordKept setProxyPassword(const QString& password);

  // Fields in the order the program keeps them.
  QString ContributorName;
  QString Background;
  qint32 ForeColor = kDefaultForeColor;  // 00BBGGRR
  qint32 BackColor = kDefaultBackColor;  // 00BBGGRR
  QString Proxy;
  QString ReadHistory;
  QString HistoryAddr;
  qint32 ProxyPort = kDefaultProxyPort;
  qint32 Interval = kDefaultInterval;  // milliseconds per pixel of auto-scroll
  QString ProxyUserName;
  QString RootURL = QString::fromLatin1(kDefaultRootURL);
  bool StartShow = true;
  qint32 UseProxy = 0;
  qint32 DecoderIdx = 0;
  QString DecoderPath;
  // Decoded pages kept for page turns, in megabytes; 0 or less keeps none.

 private:
  void load();

  // Values present at start that could not be read, with their fields'
  // values after loading; save() leaves such a value as stored unless its
  // field changed, so a value another program wrote is not lost.
  std::map<QString, QVariant> unreadable_;
  // The file could not be read at start (damaged or unreadable); it is then
  // never written over, so what it holds is not lost.
  bool fileUnreadable_ = false;
  std::unique_ptr<SecretStore> secrets_;
  QString proxyPassword_;
  bool passwordLoaded_ = false;
  bool keyringWarned_ = false;
};

}  // namespace zelk
