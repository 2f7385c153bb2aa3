#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "app/zelk_view.h"

namespace zelk::test {

// The main window with every command handler replaced by one that records
// its name and sender, and optionally runs a test action (to throw).
class RecordingView : public TZelkView {
 public:
  struct Call {
    QString handler;
    QObject* sender;
  };

  explicit RecordingView(const QStringList& arguments = {QStringLiteral("zelk-viewer")})
      : TZelkView(arguments) {}

  std::vector<Call> calls;
  std::function<void(const QString& handler)> onCall;

#define ZELK_RECORD(h)                             \
  void h(QObject* sender) override {               \
    calls.push_back({QStringLiteral(#h), sender}); \
    if (onCall) onCall(QStringLiteral(#h));        \
  }
  ZELK_RECORD(btLoadPDGClick)
  ZELK_RECORD(btOpenZipClick)
  ZELK_RECORD(btLoadBookClick)
  ZELK_RECORD(ToolButton10Click)
  ZELK_RECORD(btNewWinClick)
  ZELK_RECORD(btLoadNewWinClick)
  ZELK_RECORD(btPrintClick)
  ZELK_RECORD(btExitClick)
  ZELK_RECORD(btSmoothClick)
  ZELK_RECORD(AntiAliasSmooth1Click)
  ZELK_RECORD(btFullSizeClick)
  ZELK_RECORD(SetForegroundColor1Click)
  ZELK_RECORD(SetBackgroundColor1Click)
  ZELK_RECORD(foreColorClick)
  ZELK_RECORD(btRot90Click)
  ZELK_RECORD(btFlipHClick)
  ZELK_RECORD(FastMode1Click)
  ZELK_RECORD(FineMode1Click)
  ZELK_RECORD(ToolButton18Click)
  ZELK_RECORD(btFirstClick)
  ZELK_RECORD(ScrollDown1Click)
  ZELK_RECORD(ScrollUp1Click)
  ZELK_RECORD(btAutoScrollClick)
  ZELK_RECORD(AutoScroll1Click)
  ZELK_RECORD(edSpeedChange)
  ZELK_RECORD(btHidePagesClick)
  ZELK_RECORD(btFullScreenClick)
  ZELK_RECORD(FullScreen1Click)
  ZELK_RECORD(Escapefullscreenmode1Click)
  ZELK_RECORD(btBookmarkClick)
  ZELK_RECORD(ZoomIn1Click)
  ZELK_RECORD(RememberPlace1Click)
  ZELK_RECORD(Thumbnails1Click)
  ZELK_RECORD(GotoPage1Click)
  ZELK_RECORD(btShowHistoryClick)
  ZELK_RECORD(btCompressClick)
  ZELK_RECORD(btExportPdfClick)
  ZELK_RECORD(cbDecoderChange)
  ZELK_RECORD(btSSWinClick)
  ZELK_RECORD(Definedecoder1Click)
  ZELK_RECORD(btRegisterClick)
  ZELK_RECORD(btVecClick)
  ZELK_RECORD(btBmpClick)
  ZELK_RECORD(btAboutClick)
  ZELK_RECORD(AboutAuthors1Click)
  ZELK_RECORD(VisitZelkViewhomepage1Click)
#undef ZELK_RECORD

  QStringList handlerNames() const {
    QStringList names;
    for (const Call& c : calls) names << c.handler;
    return names;
  }
};

}  // namespace zelk::test
