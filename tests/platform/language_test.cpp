// The interface language: which one the option, the setting and the locale
// choose, and the language option taken off the command line.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTranslator>

#include "platform/configure_settings.h"
#include "platform/language.h"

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
  using Problem = LanguageArguments::Problem;
  struct Case {
    QStringList arguments;
    QStringList rest;
    const char* forced;
    Problem problem;
  } cases[] = {
      {{"zelk-viewer"}, {"zelk-viewer"}, "", Problem::None},
      {{"zelk-viewer", "/b/1.pdg"}, {"zelk-viewer", "/b/1.pdg"}, "", Problem::None},
      {{"zelk-viewer", "--lang", "en", "/b/1.pdg"},
       {"zelk-viewer", "/b/1.pdg"},
       "en",
       Problem::None},
      {{"zelk-viewer", "/b/1.pdg", "--lang", "zh"},
       {"zelk-viewer", "/b/1.pdg"},
       "zh",
       Problem::None},
      {{"zelk-viewer", "--lang=zh", "/b/1.pdg"}, {"zelk-viewer", "/b/1.pdg"}, "zh", Problem::None},
      // The program's own name is never read as the option.
      {{"--lang", "/b/1.pdg"}, {"--lang", "/b/1.pdg"}, "", Problem::None},
      // An option without its value, or with one that names no language, is
      // a mistake, not a quiet fall-back to the locale: a book path after it
      // would otherwise be taken for the value and never opened.
      {{"zelk-viewer", "--lang"}, {"zelk-viewer"}, "", Problem::MissingValue},
      {{"zelk-viewer", "--lang="}, {"zelk-viewer"}, "", Problem::MissingValue},
      {{"zelk-viewer", "--lang", "/b/book.zip"}, {"zelk-viewer"}, "", Problem::UnknownValue},
      {{"zelk-viewer", "--lang=fr", "/b/1.pdg"},
       {"zelk-viewer", "/b/1.pdg"},
       "",
       Problem::UnknownValue},
  };
  for (const Case& c : cases) {
    const LanguageArguments taken = takeLanguageOption(c.arguments);
    const std::string trace = c.arguments.join(u' ').toStdString();
    EXPECT_EQ(taken.rest, c.rest) << trace;
    EXPECT_EQ(taken.forced, QString::fromLatin1(c.forced)) << trace;
    EXPECT_EQ(taken.problem, c.problem) << trace;
    EXPECT_EQ(languageOptionProblemText(taken).isEmpty(), c.problem == Problem::None) << trace;
  }
  // The unknown value is named, so the user sees what was swallowed.
  EXPECT_TRUE(languageOptionProblemText(takeLanguageOption({"zelk-pdg", "--lang", "book.zip"}))
                  .contains(QStringLiteral("book.zip")));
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
