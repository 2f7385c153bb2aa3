// Shows the outside decoder pieces and the about box, for looking at them:
//   extdec_demo about PAGE [--animate]   the about box on page 0..4
//   extdec_demo manager                  the decoder manager with the sample plug-in listed
//   extdec_demo ext PAGE.pdg ZOOM        the outside decoder window rendering a page
// Each closes itself after --seconds N (default 60).
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "about/about_window.h"
#include "extdec/decoder_manager.h"
#include "extdec/decoder_registry.h"
#include "extdec/external_render.h"
#include "extdec/outside_decoder_window.h"
#include "platform/configure_settings.h"

using namespace zelk;

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zelk Viewer"));
  const QStringList args = app.arguments();
  const int secondsAt = static_cast<int>(args.indexOf(QStringLiteral("--seconds")));
  const int seconds = secondsAt > 0 ? args.value(secondsAt + 1).toInt() : 60;
  QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
  const QString mode = args.value(1);

  if (mode == QStringLiteral("about")) {
    TAboutme about;
    about.AboutPages->setCurrentIndex(args.value(2).toInt());
    about.show();
    if (args.contains(QStringLiteral("--animate"))) {
      QTest::mouseClick(about.Image1, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier,
                        QPoint(84, 30));
    }
    return app.exec();
  }
  if (mode == QStringLiteral("manager")) {
    RegsConfigure settings;
    settings.DecoderPath = QStringLiteral("样例解码器=%1\n旧解码器=/opt/decoders/pdg1.so")
                               .arg(QString::fromUtf8(ZELK_SAMPLE_PLUGIN));
    TfmDecoder manager(settings);
    manager.lbDecoderName->item(0)->setSelected(true);
    manager.lbDecoderNameClick();
    manager.show();
    return app.exec();
  }
  if (mode == QStringLiteral("ext")) {
    RegisterDecoderDll(QString::fromUtf8(ZELK_SAMPLE_PLUGIN));
    TfmExt fmExt;
    fmExt.setControl(CreateDecoderControl(&fmExt));
    fmExt.tbZoom->setValue(args.value(3, QStringLiteral("100")).toInt());
    fmExt.show();
    QTimer::singleShot(0, [&] {
      fmExt.clearWaitFlag();
      const OutsidePage page = RenderOutsidePage(fmExt, args.value(2));
      qInfo("result %d, bitmap %dx%d", static_cast<int>(page.result), page.image().width(),
            page.image().height());
    });
    return app.exec();
  }
  qWarning("usage: extdec_demo about PAGE | manager | ext PAGE.pdg ZOOM");
  return 2;
}
