// zelk-thumbnail-full: the desktop thumbnailer's command for every page,
// `-s SIZE PAGE OUT.png`, run by zelk-thumbnailer for what its own lean path
// leaves (pages other than plain PDG pages, errors, the usage line). It links
// only what a thumbnail needs (the page layer, libjpeg, zlib, Qt's core and
// image classes), not zelk-pdg with its PDF, text and database libraries.
#include <QCoreApplication>
#include <QTextStream>

#include "platform/language.h"
#include "tools/pdg_commands.h"
#include "tools/thumbnail.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream err(stderr);
  const zelk::LanguageArguments arguments = zelk::takeLanguageOption(app.arguments());
  zelk::installTranslators(app,
                           zelk::chooseLanguage(arguments.forced, zelk::storedLanguageSetting(),
                                                zelk::interfaceLocale()));
  const auto usage = [&](const QString& problem) {
    err << "zelk-thumbnailer: " << problem << "\n"
        << QCoreApplication::translate("ZelkPdg", "用法: zelk-thumbnailer -s SIZE PAGE OUT.png\n");
    err.flush();
    return zelk::tools::kExitUsage;
  };
  if (arguments.problem != zelk::LanguageArguments::Problem::None)
    return usage(zelk::languageOptionProblemText(arguments));
  const zelk::tools::ThumbnailArguments parsed =
      zelk::tools::ParseThumbnailArguments(arguments.rest.mid(1));
  if (!parsed.request) return usage(parsed.problem);
  return zelk::tools::WriteThumbnail(*parsed.request, err);
}
