// Writes COUNT PDG pages into FOLDER for speed comparisons: A4 at 300 dpi,
// dense text (different characters on every page) and one or two JPEG
// figures, named 000001.pdg on.
// usage: make_dense_pages COUNT FOLDER

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>
#include <vector>

#include "codecs/pdg_encode.h"
#include "dense_text_page.h"
#include "page_writers.h"

namespace {

std::vector<uint8_t> Figure(int w, int h, int page) {
  QImage picture(w, h, QImage::Format_RGB32);
  QPainter p(&picture);
  QLinearGradient g(0, 0, w, h);
  g.setColorAt(0, QColor::fromHsv((page * 37 % 360 + 360) % 360, 180, 200));
  g.setColorAt(1, QColor(240, 200, 120));
  p.fillRect(picture.rect(), g);
  p.end();
  const QByteArray jpeg = zelk::samples::WriteJpeg(picture, 85);
  return std::vector<uint8_t>(jpeg.begin(), jpeg.end());
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  bool ok = false;
  const int count = argc == 3 ? QString::fromLocal8Bit(argv[1]).toInt(&ok) : 0;
  if (!ok || count < 1) {
    std::fprintf(stderr, "usage: make_dense_pages COUNT FOLDER\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[2]));
  if (!QDir().mkpath(folder.path())) {
    std::fprintf(stderr, "make_dense_pages: cannot create %s\n", argv[2]);
    return 1;
  }
  for (int page = 1; page <= count; ++page) {
    zelk::PdgEncodeOptions options;
    // Every page has a figure at the foot; every other page a second one.
    options.figures.push_back({250, 3200, 1150, 3450, Figure(900, 250, page)});
    if (page % 2 == 0) options.figures.push_back({1330, 3200, 2230, 3450, Figure(900, 250, -page)});
    const std::vector<uint8_t> record =
        zelk::PdgEncode(zelk::bench::RenderDenseTextPage(static_cast<unsigned>(page)), options);
    QFile file(folder.filePath(QStringLiteral("%1.pdg").arg(page, 6, 10, QLatin1Char('0'))));
    if (record.empty() || !file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(record.data()),
                   static_cast<qint64>(record.size())) != static_cast<qint64>(record.size())) {
      std::fprintf(stderr, "make_dense_pages: cannot write page %d\n", page);
      return 1;
    }
  }
  return 0;
}
