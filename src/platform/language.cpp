/*
 * Decides the interface language and loads its translation: takeLanguageOption() strips the
 * language option from the arguments, chooseLanguage() prefers that option, then the stored
 * setting, then the locale, and installTranslators() loads the result.
 */
#include "platform/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>
#include <optional>

#include "platform/configure_settings.h"

namespace zelk {
namespace {

// The viewer's English translation, built from translations/zelk_en.ts and
// embedded in the program.
constexpr const char* kEnglishTranslation = ":/i18n/zelk_en.qm";

// Case and surrounding spaces are ignored, so " ZH " gives Chinese; any other value gives nullopt,
// and the callers fall through.
std::optional<Language> parseLanguage(const QString& value) {
  const QString v = value.trimmed().toLower();
  if (v == QLatin1String("zh")) return Language::Chinese;
  if (v == QLatin1String("en")) return Language::English;
  return std::nullopt;
}

}  // namespace

LanguageArguments takeLanguageOption(const QStringList& arguments) {
  LanguageArguments result;
  const QString option = QLatin1String(kLanguageOption);
  const QString withValue = option + QLatin1Char('=');
  // A problem, once set, is never reset, so one bad occurrence outlasts later good ones:
  // "--lang=fr --lang en" ends with UnknownValue and no forced language.
  const auto take = [&result](const std::optional<QString>& value) {
    if (!value || value->trimmed().isEmpty()) {
      result.problem = LanguageArguments::Problem::MissingValue;
    } else if (!parseLanguage(*value)) {
      result.problem = LanguageArguments::Problem::UnknownValue;
      result.given = *value;
    } else {
      result.forced = *value;
    }
  };
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments.at(i);
    // The program's own name is never an option.
    if (i > 0 && a == option) {
      // ++i consumes the value so it is not kept in rest; the option as the last argument gets
      // nullopt, a MissingValue.
      take(i + 1 < arguments.size() ? std::optional<QString>(arguments.at(++i)) : std::nullopt);
      continue;
    }
    if (i > 0 && a.startsWith(withValue)) {
      take(a.mid(withValue.size()));
      continue;
    }
    result.rest << a;
  }
  // With a problem nothing is forced, so chooseLanguage() falls back to the setting or the locale.
  if (result.problem != LanguageArguments::Problem::None) result.forced.clear();
  return result;
}

QString languageOptionProblemText(const LanguageArguments& arguments) {
  switch (arguments.problem) {
    case LanguageArguments::Problem::None:
      return {};
    case LanguageArguments::Problem::MissingValue:
      return QCoreApplication::translate("Language", "--lang 后面需要 zh 或 en");
    case LanguageArguments::Problem::UnknownValue:
      return QCoreApplication::translate("Language", "--lang 只接受 zh 或 en，不接受“%1”")
          .arg(arguments.given);
  }
  return {};
}

Language chooseLanguage(const QString& option, const QString& setting, const QLocale& locale) {
  if (const auto forced = parseLanguage(option)) return *forced;
  if (const auto stored = parseLanguage(setting)) return *stored;
  // Any Chinese locale, whatever its country or script, picks Chinese; every other language picks
  // English.
  return locale.language() == QLocale::Chinese ? Language::Chinese : Language::English;
}

QLocale interfaceLocale() {
  const QStringList languages = QLocale::system().uiLanguages();
  // The user's first preferred interface language, or the system locale when the list is empty.
  return languages.isEmpty() ? QLocale::system() : QLocale(languages.first());
}

QString storedLanguageSetting() {
  QSettings s{QString::fromLatin1(RegsConfigure::kOrganization),
              QString::fromLatin1(RegsConfigure::kApplication)};
  s.beginGroup(QLatin1String(kLanguageGroup));
  return s.value(QLatin1String(kLanguageKey)).toString();
}

bool installTranslators(QCoreApplication& app, Language language) {
  // Parented to the application so it lives as long as the application; one that fails to load is
  // deleted here.
  auto* translator = new QTranslator(&app);
  if (language == Language::English) {
    if (!translator->load(QString::fromLatin1(kEnglishTranslation))) {
      delete translator;
      return false;
    }
  } else {
    // Without Qt's translations installed its dialogs stay English; the
    // viewer's own texts are Chinese either way.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      // A missing Qt translation still returns true; only the viewer's own English file failing
      // counts as failure.
      delete translator;
      return true;
    }
  }
  app.installTranslator(translator);
  return true;
}

}  // namespace zelk
