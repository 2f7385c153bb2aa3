/*
 * Stands in for the main window in tests. dispatch is overridden so that a command handler is
 * looked up by handlerName and, when found, recorded in calls with its sender and passed to onCall
 * instead of being run. Handlers missing from the name table, such as window events, go on to
 * TZelkView::dispatch. Tests then read calls directly, or as a list of names through handlerNames.
 */
#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "app/zelk_view.h"

namespace zelk::test {

// The main window whose commands, instead of running their handlers, record
// the handler's name and sender and optionally run a test action (to throw).
class RecordingView : public TZelkView {
 public:
  // One recorded dispatch: the handler's name from the table and the sender pointer exactly as
  // dispatch received it, stored without taking ownership.
  struct Call {
    QString handler;
    QObject* sender;
  };

  explicit RecordingView(const QStringList& arguments = {QStringLiteral("zelk-viewer")})
      : TZelkView(arguments) {}

  // Appended in dispatch order; a command dispatched twice appears twice.
  std::vector<Call> calls;
  // Optional; when set it runs after the call is appended, so a test action that throws still
  // leaves the call recorded.
  std::function<void(const QString& handler)> onCall;

  // Command handlers are recorded instead of run; window events run as usual.
  void dispatch(CommandHandler handler, QObject* sender) override {
    const QString name = handlerName(handler);
    // An empty name means the handler is not a listed command, so it runs normally.
    if (name.isEmpty()) return TZelkView::dispatch(handler, sender);
    calls.push_back({name, sender});
    if (onCall) onCall(name);
  }

  // The name of a command handler; empty for any other handler.
  static QString handlerName(CommandHandler handler) {
// Pairs the member pointer with its name as text, so &TZelkView::btPrintClick maps to
// "btPrintClick".
#define ZELK_HANDLER(h) std::pair<CommandHandler, const char*>(&TZelkView::h, #h)
    static const std::pair<CommandHandler, const char*> kHandlers[] = {
        ZELK_HANDLER(btLoadPDGClick),
        ZELK_HANDLER(btOpenZipClick),
        ZELK_HANDLER(btLoadBookClick),
        ZELK_HANDLER(ToolButton10Click),
        ZELK_HANDLER(btNewWinClick),
        ZELK_HANDLER(btLoadNewWinClick),
        ZELK_HANDLER(btPrintClick),
        ZELK_HANDLER(btExitClick),
        ZELK_HANDLER(btSmoothClick),
        ZELK_HANDLER(AntiAliasSmooth1Click),
        ZELK_HANDLER(btFullSizeClick),
        ZELK_HANDLER(SetForegroundColor1Click),
        ZELK_HANDLER(SetBackgroundColor1Click),
        ZELK_HANDLER(foreColorClick),
        ZELK_HANDLER(btRot90Click),
        ZELK_HANDLER(btFlipHClick),
        ZELK_HANDLER(FastMode1Click),
        ZELK_HANDLER(FineMode1Click),
        ZELK_HANDLER(ToolButton18Click),
        ZELK_HANDLER(btFirstClick),
        ZELK_HANDLER(ScrollDown1Click),
        ZELK_HANDLER(ScrollUp1Click),
        ZELK_HANDLER(btAutoScrollClick),
        ZELK_HANDLER(AutoScroll1Click),
        ZELK_HANDLER(edSpeedChange),
        ZELK_HANDLER(btHidePagesClick),
        ZELK_HANDLER(btFullScreenClick),
        ZELK_HANDLER(FullScreen1Click),
        ZELK_HANDLER(Escapefullscreenmode1Click),
        ZELK_HANDLER(btBookmarkClick),
        ZELK_HANDLER(ZoomIn1Click),
        ZELK_HANDLER(RememberPlace1Click),
        ZELK_HANDLER(Thumbnails1Click),
        ZELK_HANDLER(Find1Click),
        ZELK_HANDLER(FindNext1Click),
        ZELK_HANDLER(CopyText1Click),
        ZELK_HANDLER(CopyPageText1Click),
        ZELK_HANDLER(PageOnly1Click),
        ZELK_HANDLER(Night1Click),
        ZELK_HANDLER(GotoPage1Click),
        ZELK_HANDLER(btShowHistoryClick),
        ZELK_HANDLER(btCompressClick),
        ZELK_HANDLER(btExportPdfClick),
        ZELK_HANDLER(cbDecoderChange),
        ZELK_HANDLER(btSSWinClick),
        ZELK_HANDLER(Definedecoder1Click),
        ZELK_HANDLER(btRegisterClick),
        ZELK_HANDLER(btVecClick),
        ZELK_HANDLER(btBmpClick),
        ZELK_HANDLER(btAboutClick),
        ZELK_HANDLER(AboutAuthors1Click),
        ZELK_HANDLER(VisitZelkViewhomepage1Click),
    };
#undef ZELK_HANDLER
    // A linear scan comparing member pointers; the first matching entry gives the name.
    for (const auto& [h, name] : kHandlers) {
      if (h == handler) return QString::fromLatin1(name);
    }
    return QString();
  }

  // The handler names of calls in the same order, with duplicates kept.
  QStringList handlerNames() const {
    QStringList names;
    for (const Call& c : calls) names << c.handler;
    return names;
  }
};

}  // namespace zelk::test
