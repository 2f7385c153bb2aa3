#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace zelk {

// The interface languages. Chinese is the language the texts are written in;
// English comes from the shipped translation.
enum class Language { Chinese, English };

// Where the interface language may be forced: the settings group and key
// (values "zh", "en"; anything else leaves the choice to the locale) and the
// command-line option ("--lang zh|en" or "--lang=zh|en"), shared by the
// viewer and zelk-pdg.
inline constexpr const char* kLanguageGroup = "Interface";
inline constexpr const char* kLanguageKey = "Language";
inline constexpr const char* kLanguageOption = "--lang";

// The command line with the language option taken out, and the value it gave
// (empty without one). The program sees only what is left, so a page path
// after the option is still the first argument. An option without a value,
// or with one other than "zh" or "en", is a mistake on the command line:
// `problem` says which, and `forced` stays empty.
struct LanguageArguments {
  enum class Problem { None, MissingValue, UnknownValue };
  QStringList rest;
  QString forced;
  Problem problem = Problem::None;
  QString given;  // the unknown value
};
LanguageArguments takeLanguageOption(const QStringList& arguments);

// What is wrong with the option, in the interface language (so after the
// translators are in); empty when nothing is.
QString languageOptionProblemText(const LanguageArguments& arguments);

// The option wins over the setting, the setting over the locale; a Chinese
// locale keeps the source texts, any other gets English. Values other than
// "zh" and "en" count as not given.
Language chooseLanguage(const QString& option, const QString& setting, const QLocale& locale);

// The locale whose language the interface follows: the user's first message
// language (LANGUAGE, LC_MESSAGES, ... on Unix), else the system locale.
QLocale interfaceLocale();

// The setting as stored, read from the viewer's settings.
QString storedLanguageSetting();

// Installs the translators for `language` on `app`: the program's English
// translation (compiled into the zelk_language library), or for Chinese Qt's
// own Chinese texts so its dialogs match. Returns false when the English
// translation could not be loaded.
bool installTranslators(QCoreApplication& app, Language language);

}  // namespace zelk
