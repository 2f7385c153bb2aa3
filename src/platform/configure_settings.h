#pragma once

#include <QFuture>
#include <QString>
#include <QThreadPool>
#include <QVariant>
#include <QtGlobal>
#include <atomic>
#include <map>
#include <memory>
#include <optional>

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
  // and whose field has not changed, and hands a password edited since its
  // last store to the keyring; nothing when the file could not be read
  // whole. The destructor calls it; nothing else needs to.
  void save();

  // True when the value `key` was stored at start but could not be read.
  bool unreadableAtStart(const char* key) const {
    return unreadable_.count(QLatin1String(key)) != 0;
  }

  // The first call asks the keyring, unless a password was set or edited
  // before; later calls answer from memory.
  QString proxyPassword();

  enum class PasswordKept {
    InKeyring,
    ForThisRun,         // the keyring did not take it; the user was already told
    ForThisRunTellUser  // the keyring did not take it; tell the user now (once a run)
  };
  // Sets the password and waits for the keyring to take it.
  PasswordKept setProxyPassword(const QString& password);

  // Sets the password as the user types it, for this run at once; the keyring
  // gets it only from storeProxyPassword() or save(), so typing never waits
  // for the keyring.
  void editProxyPassword(const QString& password);
  // Hands the password edited since the last store to the keyring on a thread
  // of the settings' own (stores run one at a time, in the order handed over).
  // The future tells how it was kept; nullopt when nothing was edited since.
  std::optional<QFuture<PasswordKept>> storeProxyPassword();
  // Waits until every store handed over has ended.
  void waitForPasswordStores();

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
  // Hands `password` to the keyring; runs on the store thread.
  PasswordKept keepPassword(const QString& password);

  // Values present at start that could not be read, with their fields'
  // values after loading; save() leaves such a value as stored unless its
  // field changed, so a value another program wrote is not lost.
  std::map<QString, QVariant> unreadable_;
  // The file could not be read at start (damaged or unreadable); it is then
  // never written over, so what it holds is not lost.
  bool fileUnreadable_ = false;
  // Read on this object's thread only, and only before the first store, so
  // the store thread is its only user after that.
  std::unique_ptr<SecretStore> secrets_;
  QString proxyPassword_;
  bool passwordLoaded_ = false;
  bool passwordEdited_ = false;
  std::atomic_bool keyringWarned_{false};
  // Declared last: destroyed first, it waits for the stores that use secrets_.
  QThreadPool passwordStores_;
};

}  // namespace zelk
