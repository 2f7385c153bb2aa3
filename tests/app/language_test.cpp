// The interface language: which one the option, the setting and the locale
// choose, and the language option taken off the command line.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTranslator>

#include "app/language.h"
#include "platform/configure_settings.h"

namespace zelk {
namespace {

TEST(LanguageChoice, OptionBeatsSettingBeatsLocale) {
  const QLocale china(QLocale::Chinese, QLocale::China);
  const QLocale taiwan(QLocale::Chinese, QLocale::Taiwan);
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  const QLocale germany(QLocale::German, QLocale::Germany);
  const QLocale cLocale = QLocale::c();
  struct Case {
    const char* option;
    const char* setting;
    QLocale locale;
    Language expected;
  } cases[] = {
      // Nothing forced: Chinese locales keep the source texts, all others are English.
      {"", "", china, Language::Chinese},
      {"", "", taiwan, Language::Chinese},
      {"", "", us, Language::English},
      {"", "", germany, Language::English},
      {"", "", cLocale, Language::English},
      // The setting forces either way.
      {"", "en", china, Language::English},
      {"", "zh", us, Language::Chinese},
      {"", " EN ", china, Language::English},
      // The option wins over the setting.
      {"zh", "en", us, Language::Chinese},
      {"en", "zh", china, Language::English},
      // Unknown values count as not given.
      {"fr", "", china, Language::Chinese},
      {"fr", "en", china, Language::English},
      {"", "klingon", us, Language::English},
      {"", "klingon", china, Language::Chinese},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        chooseLanguage(QString::fromLatin1(c.option), QString::fromLatin1(c.setting), c.locale),
        c.expected)
        << "option '" << c.option << "' setting '" << c.setting << "' locale "
        << c.locale.name().toStdString();
  }
}

TEST(LanguageChoice, TheOptionIsTakenOffTheCommandLineAndAPagePathStaysFirst) {
  struct Case {
    QStringList arguments;
    QStringList rest;
    const char* forced;
  } cases[] = {
      {{"zelk-viewer"}, {"zelk-viewer"}, ""},
      {{"zelk-viewer", "/b/1.pdg"}, {"zelk-viewer", "/b/1.pdg"}, ""},
      {{"zelk-viewer", "--lang", "en", "/b/1.pdg"}, {"zelk-viewer", "/b/1.pdg"}, "en"},
      {{"zelk-viewer", "/b/1.pdg", "--lang", "zh"}, {"zelk-viewer", "/b/1.pdg"}, "zh"},
      {{"zelk-viewer", "--lang=zh", "/b/1.pdg"}, {"zelk-viewer", "/b/1.pdg"}, "zh"},
      // An option without its value is dropped and forces nothing.
      {{"zelk-viewer", "--lang"}, {"zelk-viewer"}, ""},
      // The program's own name is never read as the option.
      {{"--lang", "/b/1.pdg"}, {"--lang", "/b/1.pdg"}, ""},
  };
  for (const Case& c : cases) {
    const LanguageArguments taken = takeLanguageOption(c.arguments);
    EXPECT_EQ(taken.rest, c.rest) << c.arguments.join(u' ').toStdString();
    EXPECT_EQ(taken.forced, QString::fromLatin1(c.forced)) << c.arguments.join(u' ').toStdString();
  }
}

TEST(LanguageChoice, TheSettingIsReadFromItsOwnGroupBesideTheConfiguration) {
  QSettings s{QString::fromLatin1(RegsConfigure::kOrganization),
              QString::fromLatin1(RegsConfigure::kApplication)};
  s.clear();
  EXPECT_EQ(storedLanguageSetting(), QString());
  s.setValue(QStringLiteral("Configure/Language"), QStringLiteral("zh"));
  s.setValue(QStringLiteral("Interface/Language"), QStringLiteral("en"));
  s.sync();
  EXPECT_EQ(storedLanguageSetting(), QStringLiteral("en"));
  s.clear();
}

// Removes the translators a test installed, so the next test sees the
// source texts again.
struct TranslatorsRemoved {
  ~TranslatorsRemoved() {
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  }
};

TEST(LanguageChoice, EnglishLoadsTheViewersTranslationAndChineseLoadsQtsOwn) {
  {
    TranslatorsRemoved removed;
    ASSERT_TRUE(installTranslators(*qApp, Language::English));
    EXPECT_EQ(QCoreApplication::translate("Commands", "文件"), QStringLiteral("&File"));
    // Qt's own texts stay English: they are its source texts.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  }
  {
    TranslatorsRemoved removed;
    ASSERT_TRUE(installTranslators(*qApp, Language::Chinese));
    EXPECT_EQ(QCoreApplication::translate("Commands", "文件"), QStringLiteral("文件"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
  }
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace zelk
