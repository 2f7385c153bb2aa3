// Writes COUNT PDG pages into FOLDER for speed comparisons: A4 at 300 dpi,
// dense text (different characters on every page) and one or two JPEG
// figures, named 000001.pdg on.
// usage: make_dense_pages COUNT FOLDER

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <vector>

#include "codecs/pdg_encode.h"
#include "dense_text_page.h"
#include "page_writers.h"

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
    const auto hue = [](int n) { return QColor::fromHsv((n * 37 % 360 + 360) % 360, 180, 200); };
    zelk::bench::AddFootFigures(options, hue(page), page % 2 == 0 ? hue(-page) : QColor());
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
