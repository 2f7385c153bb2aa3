#include <QPointer>
#include <cstdio>
#include <cstring>

#include "app/application.h"
#include "app/command_line.h"
#include "app/zelk_view.h"
#include "platform/configure_settings.h"
#include "platform/handler_guard.h"
#include "platform/language.h"
#include "platform/quit_signals.h"
#include "platform/shell.h"
#include "platform/version.h"

int main(int argc, char** argv) {
  // Answered before the application object exists: no display is needed.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("zelk-viewer %s\n", zelk::kZelkVersion);
      return 0;
    }
  }
  zelk::ZelkApplication app(argc, argv);
  // Before anything reads the settings: the file is judged once here, and
  // a file that cannot be read whole is not written this run.
  zelk::settingsFileReadable();
  // A request to end from outside (logout, shutdown, Ctrl+C, a closed
  // terminal) closes the window as the exit command does, so what the
  // window keeps is written. Until the window exists it only stops the start.
  zelk::QuitSignals quitSignals;
  QPointer<zelk::TZelkView> window;
  bool endRequested = false;
  QObject::connect(&quitSignals, &zelk::QuitSignals::received, &app, [&] {
    endRequested = true;
    if (window) {
      window->closeForSessionEnd();
    } else {
      QCoreApplication::exit(0);
    }
  });
  // The translators go in before any window exists, so every text is made
  // in the chosen language.
  const zelk::LanguageArguments arguments = zelk::takeLanguageOption(app.arguments());
  zelk::installTranslators(app,
                           zelk::chooseLanguage(arguments.forced, zelk::storedLanguageSetting(),
                                                zelk::interfaceLocale()));
  // A language option that names none would have swallowed the page path
  // after it; it is refused rather than guessed at.
  if (arguments.problem != zelk::LanguageArguments::Problem::None) {
    std::fprintf(stderr, "zelk-viewer: %s\n",
                 zelk::languageOptionProblemText(arguments).toLocal8Bit().constData());
    return 2;
  }
  // So is a layout that names none; the window takes the view's options.
  if (const QString problem = zelk::takeViewOptions(arguments.rest).problem; !problem.isEmpty()) {
    std::fprintf(stderr, "zelk-viewer: %s\n", problem.toLocal8Bit().constData());
    return 2;
  }
  // New windows keep a language given on the command line.
  if (!arguments.forced.isEmpty())
    zelk::setViewerCopyOptions({QString::fromLatin1(zelk::kLanguageOption), arguments.forced});
  // An error while the window is made is reported and ends the program
  // before the loop runs.
  int status = 1;
  zelk::runGuarded([&] {
    zelk::TZelkView view(arguments.rest);
    window = &view;
    if (endRequested) {
      // Asked to end while the window was being made (a message box of the
      // start was open): close it without ever running the loop.
      view.closeForSessionEnd();
      status = 0;
    } else {
      view.show();
      status = app.exec();
    }
  });
  return status;
}
