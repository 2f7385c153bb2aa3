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
  // `ocr` and `pdf --text` have a --lang of their own, the recognition
  // languages: after those commands only a --lang before them names the
  // language of the messages.
  QStringList line = app.arguments();
  QStringList ocrArguments;
  const QString languageOption = QLatin1String(zelk::kLanguageOption);
  qsizetype command = 1;
  while (command < line.size()) {
    if (line.at(command) == languageOption) {
      command += 2;
    } else if (line.at(command).startsWith(languageOption + QLatin1Char('='))) {
      command += 1;
    } else {
      break;
    }
  }
  const bool recognises =
      command < line.size() &&
      (line.at(command) == QStringLiteral("ocr") ||
       (line.at(command) == QStringLiteral("pdf") && line.mid(command).contains("--text")));
  if (recognises) {
    ocrArguments = line.mid(command);
    line = line.mid(0, command);
  }
  const zelk::LanguageArguments arguments = zelk::takeLanguageOption(line);
  zelk::installTranslators(app,
                           zelk::chooseLanguage(arguments.forced, zelk::storedLanguageSetting(),
                                                zelk::interfaceLocale()));
  if (arguments.problem != zelk::LanguageArguments::Problem::None)
    return zelk::tools::UsageError(err, zelk::languageOptionProblemText(arguments));
  return zelk::tools::RunZelkPdg(arguments.rest.mid(1) + ocrArguments, out, err);
}
