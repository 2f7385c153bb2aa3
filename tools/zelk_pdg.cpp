#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "platform/language.h"
#include "tools/pdg_commands.h"

int main(int argc, char** argv) {
  // QImage, QPainter and the JPEG reader need no window system; a plain core
  // application keeps the tool usable without a display.
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  // Messages follow the viewer's choice: --lang, then the viewer's setting,
  // then the locale.
  const zelk::LanguageArguments arguments = zelk::takeLanguageOption(app.arguments());
  zelk::installTranslators(app,
                           zelk::chooseLanguage(arguments.forced, zelk::storedLanguageSetting(),
                                                zelk::interfaceLocale()));
  if (arguments.problem != zelk::LanguageArguments::Problem::None)
    return zelk::tools::UsageError(err, zelk::languageOptionProblemText(arguments));
  return zelk::tools::RunZelkPdg(arguments.rest.mid(1), out, err);
}
