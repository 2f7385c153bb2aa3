/*
 * Checks that RegsConfigure loads its fields from the "Configure/" group of QSettings and writes
 * them back when the object is destroyed. Each test seeds or clears that group through its own
 * QSettings handles. It then opens a configuration and checks either the fields or what the store
 * holds once the object has gone out of scope. The proxy password goes through a FakeKeyring that
 * writes into the fixture's map, and the keyring can be made unavailable. SetUp and TearDown both
 * clear the store, so no test sees values another test left.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <map>

#include "platform/configure_settings.h"
#include "testkit/fake_keyring.h"

namespace zelk {
namespace {

using test::FakeKeyring;

class RegsConfigureTest : public ::testing::Test {
 protected:
  void SetUp() override { clearStored(); }
  void TearDown() override { clearStored(); }

  // sync() pushes the change out before this handle closes, so the QSettings that RegsConfigure
  // opens next sees it.
  static void clearStored() {
    QSettings s(RegsConfigure::kOrganization, RegsConfigure::kApplication);
    s.clear();
    s.sync();
  }
  static void store(const char* key, const QVariant& value) {
    QSettings s(RegsConfigure::kOrganization, RegsConfigure::kApplication);
    // Fields are kept under the "Configure/" group, as every key these tests read back shows.
    s.setValue(QStringLiteral("Configure/") + QLatin1String(key), value);
    s.sync();
  }
  static QVariant stored(const char* key) {
    QSettings s(RegsConfigure::kOrganization, RegsConfigure::kApplication);
    return s.value(QStringLiteral("Configure/") + QLatin1String(key));
  }
  // Each call is one run of the program: the fields load when the object is built and are saved
  // when the unique_ptr destroys it. With keyringAvailable false, the fake keyring refuses to
  // store anything.
  std::unique_ptr<RegsConfigure> open(bool keyringAvailable = true) {
    return std::make_unique<RegsConfigure>(
        std::make_unique<FakeKeyring>(&keyring_, keyringAvailable));
  }

  // Outlives each RegsConfigure, so a password stored in one run is still there for the next.
  std::map<QString, QString> keyring_;
};

// SetUp has just cleared the store, so every field must come from its default.
TEST_F(RegsConfigureTest, FirstRunGivesEveryDefault) {
  auto c = open();
  EXPECT_EQ(c->ForeColor, 0);
  EXPECT_EQ(c->BackColor, 0xFFFFFF);
  EXPECT_EQ(c->Interval, 100);
  EXPECT_EQ(c->ProxyPort, 8080);
  EXPECT_EQ(c->UseProxy, 0);
  EXPECT_TRUE(c->StartShow);
  EXPECT_EQ(c->DecoderIdx, 0);
  // The default RootURL is checked only by its shape.
  EXPECT_TRUE(c->RootURL.startsWith(QLatin1String("http")));
  EXPECT_TRUE(c->RootURL.endsWith(QLatin1String("/cgi-bin/")));
  for (const QString* text : {&c->Background, &c->Proxy, &c->ProxyUserName, &c->ReadHistory,
                              &c->HistoryAddr, &c->DecoderPath, &c->ContributorName})
    EXPECT_TRUE(text->isEmpty());
  // The password is not a plain field; it is read through proxyPassword() from the keyring.
  EXPECT_TRUE(c->proxyPassword().isEmpty());
}

// The inner scope ends the first run and saves. The values include non-ASCII text, newlines, tabs,
// "=" signs and a negative index, which a text store could split or escape wrongly.
TEST_F(RegsConfigureTest, EveryStoredValueSurvivesAStartAndAStop) {
  {
    auto c = open();
    c->ForeColor = 0x123456;
    c->BackColor = 0x00FFEE;
    c->Interval = 250;
    c->Background = QStringLiteral("/tmp/背景.png");
    c->Proxy = QStringLiteral("proxy.example, inner");  // a comma must not turn it into a list
    c->ProxyUserName = QStringLiteral("reader");
    c->ProxyPort = 3128;
    c->RootURL = QStringLiteral("http://127.0.0.1:8000/cgi-bin/");
    c->UseProxy = 1;
    c->StartShow = false;
    c->ReadHistory = QStringLiteral("第一章\n\t第二节");
    c->HistoryAddr = QStringLiteral("/books/a/000001.pdg\n/books/a/000002.pdg");
    c->DecoderIdx = -7;
    c->DecoderPath = QStringLiteral("样例=/opt/a=b.so\n");
    c->ContributorName = QStringLiteral("张三");
  }
  auto c = open();
  EXPECT_EQ(c->ForeColor, 0x123456);
  EXPECT_EQ(c->BackColor, 0x00FFEE);
  EXPECT_EQ(c->Interval, 250);
  EXPECT_EQ(c->Background, QStringLiteral("/tmp/背景.png"));
  EXPECT_EQ(c->Proxy, QStringLiteral("proxy.example, inner"));
  EXPECT_EQ(c->ProxyUserName, QStringLiteral("reader"));
  EXPECT_EQ(c->ProxyPort, 3128);
  EXPECT_EQ(c->RootURL, QStringLiteral("http://127.0.0.1:8000/cgi-bin/"));
  EXPECT_EQ(c->UseProxy, 1);
  EXPECT_FALSE(c->StartShow);
  EXPECT_EQ(c->ReadHistory, QStringLiteral("第一章\n\t第二节"));
  EXPECT_EQ(c->HistoryAddr, QStringLiteral("/books/a/000001.pdg\n/books/a/000002.pdg"));
  EXPECT_EQ(c->DecoderIdx, -7);
  EXPECT_EQ(c->DecoderPath, QStringLiteral("样例=/opt/a=b.so\n"));
  EXPECT_EQ(c->ContributorName, QStringLiteral("张三"));
}

// A value missing or of the wrong kind keeps its own default; the values after
// it keep what is stored, so the save at exit cannot overwrite them.
TEST_F(RegsConfigureTest, BadValueKeepsItsDefaultAndLaterValuesLoad) {
  // Every key is first stored with a non-default value, then the one named by badKey is replaced
  // or removed.
  struct Case {
    const char* name;
    const char* badKey;
    QVariant badValue;  // invalid QVariant: the value is missing
  };
  // "99999999999" does not fit in 32 bits, so it has to count as a bad Interval rather than be cut
  // down.
  const Case cases[] = {
      {"missing Interval", "Interval", QVariant()},
      {"mistyped Interval", "Interval", QStringLiteral("fast")},
      {"Interval beyond 32 bits", "Interval", QStringLiteral("99999999999")},
      {"missing Proxy text", "Proxy", QVariant()},
      {"ProxyPort stored as a list", "ProxyPort", QStringList{"1", "2"}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    // The cases share one fixture, so each one starts from an empty store.
    clearStored();
    store("ForeColor", 0x0000FF);
    store("BackColor", 0x00FF00);
    store("Interval", 500);
    store("Proxy", QStringLiteral("p.example"));
    store("ProxyPort", 1080);
    store("ReadHistory", QStringLiteral("书签"));
    store("HistoryAddr", QStringLiteral("/b/1.pdg"));
    store("DecoderIdx", 3);
    store("DecoderPath", QStringLiteral("d=/x.so"));
    {
      QSettings s(RegsConfigure::kOrganization, RegsConfigure::kApplication);
      const QString key = QStringLiteral("Configure/") + QLatin1String(tc.badKey);
      // An invalid badValue stands for a missing key, so the key is removed rather than set.
      if (tc.badValue.isValid())
        s.setValue(key, tc.badValue);
      else
        s.remove(key);
    }
    {
      auto c = open();
      EXPECT_EQ(c->ForeColor, 0x0000FF);
      EXPECT_EQ(c->BackColor, 0x00FF00);
      // Only the field named by badKey falls back: Interval to 100, Proxy to empty, ProxyPort to
      // 8080. For "mistyped Interval" that gives Interval 100, Proxy "p.example" and ProxyPort
      // 1080.
      EXPECT_EQ(c->Interval, QLatin1String(tc.badKey) == "Interval" ? 100 : 500);
      EXPECT_EQ(c->Proxy, QLatin1String(tc.badKey) == "Proxy" ? QString() : "p.example");
      EXPECT_EQ(c->ProxyPort, QLatin1String(tc.badKey) == "ProxyPort" ? 8080 : 1080);
      EXPECT_EQ(c->ReadHistory, QStringLiteral("书签"));
      EXPECT_EQ(c->HistoryAddr, QStringLiteral("/b/1.pdg"));
      EXPECT_EQ(c->DecoderIdx, 3);
      EXPECT_EQ(c->DecoderPath, QStringLiteral("d=/x.so"));
    }
    // The save at exit kept the bookmarks and the decoder list.
    EXPECT_EQ(stored("ReadHistory").toString(), QStringLiteral("书签"));
    EXPECT_EQ(stored("DecoderPath").toString(), QStringLiteral("d=/x.so"));
  }
}

// A settings file the reader cannot parse (a lone "[" is enough) stays as it
// was, even when a field changed during the run.
TEST_F(RegsConfigureTest, FileThatCannotBeParsedIsNotWrittenOver) {
  // A fresh QSettings with the same organization and application gives the path that RegsConfigure
  // reads.
  const QString path =
      QSettings(RegsConfigure::kOrganization, RegsConfigure::kApplication).fileName();
  // A lone "[" line comes before an otherwise valid group; the expected bytes are compared exactly
  // afterwards.
  const QByteArray damaged = "[\n[Configure]\nReadHistory=a\\r\\n\\tb\\r\\n\n";
  // The folder may not exist yet, since clearing the store does not make it.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(damaged);
  }
  {
    auto c = open();
    // A changed field would normally be saved at exit; the file must still hold exactly the
    // damaged bytes.
    c->ReadHistory = QStringLiteral("changed");
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), damaged);
}

// Values of a kind the program cannot read, as another program or an older
// version may leave them: each keeps its default in memory and is written
// back at exit as it was stored, unless the user changed that field.
TEST_F(RegsConfigureTest, UnreadableValueIsKeptAtExitUnlessItsFieldChanged) {
  struct Case {
    const char* name;
    const char* key;
    QVariant stored;
  };
  const Case cases[] = {
      {"bookmarks as a list", "ReadHistory", QStringList{"书签一", "书签二"}},
      {"bookmark paths as bytes", "HistoryAddr", QByteArray("/b/1.pdg\r\n")},
      {"decoder list as a rectangle", "DecoderPath", QRect(1, 2, 3, 4)},
      {"colour as bytes", "ForeColor", QByteArray("\x01\x02")},
      {"port as a list", "ProxyPort", QStringList{"80", "81"}},
      {"help flag as a point", "StartShow", QPoint(1, 1)},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    clearStored();
    store(tc.key, tc.stored);
    store("Proxy", QStringLiteral("p.example"));
    { auto c = open(); }
    // The comparison is of QVariants, so the stored type must survive as well as the content.
    EXPECT_EQ(stored(tc.key), tc.stored);
    EXPECT_EQ(stored("Proxy").toString(), QStringLiteral("p.example"));
  }

  // A change by the user is written over it.
  clearStored();
  // A list cannot be read as the bookmark text, so the field loads empty. Once the user sets it,
  // the new string replaces the list.
  store("ReadHistory", QStringList{"a", "b"});
  {
    auto c = open();
    EXPECT_TRUE(c->ReadHistory.isEmpty());
    c->ReadHistory = QStringLiteral("新书签\r\n");
  }
  EXPECT_EQ(stored("ReadHistory"), QVariant(QStringLiteral("新书签\r\n")));
}

// A stored 7 reads as true and is written back as 1; a stored 0 stays 0.
TEST_F(RegsConfigureTest, StartShowReadsAnyNonZeroAsTrueAndWritesZeroOrOne) {
  store("StartShow", 7);
  {
    auto c = open();
    EXPECT_TRUE(c->StartShow);
  }
  EXPECT_EQ(stored("StartShow").toInt(), 1);
  store("StartShow", 0);
  {
    auto c = open();
    EXPECT_FALSE(c->StartShow);
  }
  EXPECT_EQ(stored("StartShow").toInt(), 0);
}

// A password left in the file under "ProxyPassword" must be gone after the save, and the new
// secret must reach only keyring_.
TEST_F(RegsConfigureTest, PasswordGoesToTheKeyringNeverToTheFile) {
  const QString secret = QStringLiteral("s3cr3t-密码");
  store("ProxyPassword", QStringLiteral("left-by-an-old-version"));
  {
    auto c = open();
    EXPECT_EQ(c->setProxyPassword(secret), RegsConfigure::PasswordKept::InKeyring);
  }
  EXPECT_EQ(keyring_[QStringLiteral("ProxyPassword")], secret);
  EXPECT_FALSE(stored("ProxyPassword").isValid());
  QSettings s(RegsConfigure::kOrganization, RegsConfigure::kApplication);
  QFile file(s.fileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The raw file is searched for the secret and for the key name, since stored() only looks at one
  // key.
  const QByteArray content = file.readAll();
  EXPECT_FALSE(content.contains("s3cr3t"));
  EXPECT_FALSE(content.contains("ProxyPassword"));

  // A new run reads the password back from the keyring.
  auto again = open();
  EXPECT_EQ(again->proxyPassword(), secret);
}

// Without a keyring, only the first set in a run returns ForThisRunTellUser and later sets return
// ForThisRun. Nothing is stored, so the next run starts with an empty password.
TEST_F(RegsConfigureTest, WithoutAKeyringThePasswordLastsThisRunAndTheUserIsToldOnce) {
  {
    auto c = open(/*keyringAvailable=*/false);
    EXPECT_EQ(c->setProxyPassword(QStringLiteral("one")),
              RegsConfigure::PasswordKept::ForThisRunTellUser);
    EXPECT_EQ(c->proxyPassword(), QStringLiteral("one"));
    EXPECT_EQ(c->setProxyPassword(QStringLiteral("two")), RegsConfigure::PasswordKept::ForThisRun);
    EXPECT_EQ(c->proxyPassword(), QStringLiteral("two"));
  }
  EXPECT_FALSE(stored("ProxyPassword").isValid());
  EXPECT_TRUE(keyring_.empty());
  auto next = open(false);
  EXPECT_TRUE(next->proxyPassword().isEmpty());
}

// Typing only sets the password for the run; the keyring gets it when it is
// stored or the settings are saved, and then only once.
TEST_F(RegsConfigureTest, EditedPasswordReachesTheKeyringOnStoreOrSave) {
  // The name under which the password sits in keyring_.
  const QString key = QString::fromLatin1(RegsConfigure::kPasswordKey);
  {
    auto c = open();
    // With no pending edit, storeProxyPassword returns an empty optional.
    EXPECT_FALSE(c->storeProxyPassword().has_value());  // nothing edited
    c->editProxyPassword(QStringLiteral("p"));
    c->editProxyPassword(QStringLiteral("pw"));
    EXPECT_EQ(c->proxyPassword(), QStringLiteral("pw"));
    EXPECT_TRUE(keyring_.empty());
    const auto stored = c->storeProxyPassword();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->result(), RegsConfigure::PasswordKept::InKeyring);
    EXPECT_EQ(keyring_[key], QStringLiteral("pw"));
    // Storing clears the pending edit, so a second call without a new edit returns nothing.
    EXPECT_FALSE(c->storeProxyPassword().has_value());

    // This edit is left pending; destroying c stores it, which the check after the scope expects.
    c->editProxyPassword(QStringLiteral("pw2"));
  }
  EXPECT_EQ(keyring_[key], QStringLiteral("pw2"));
  EXPECT_FALSE(stored("ProxyPassword").isValid());

  // Without a keyring the told-once rule holds here too: "x" gets ForThisRunTellUser and "xy" gets
  // ForThisRun.
  auto noKeyring = open(false);
  noKeyring->editProxyPassword(QStringLiteral("x"));
  EXPECT_EQ(noKeyring->storeProxyPassword()->result(),
            RegsConfigure::PasswordKept::ForThisRunTellUser);
  noKeyring->editProxyPassword(QStringLiteral("xy"));
  EXPECT_EQ(noKeyring->storeProxyPassword()->result(), RegsConfigure::PasswordKept::ForThisRun);
  EXPECT_EQ(noKeyring->proxyPassword(), QStringLiteral("xy"));
}

}  // namespace
}  // namespace zelk
