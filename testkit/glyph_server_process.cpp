/*
 * Runs the glyph server binary for one test and reads back what it left behind. The constructor
 * starts it on a temporary store folder and takes the first line of its standard output as the
 * port, and the destructor stops it. stored() and log() read the files it wrote, and printGlyph()
 * runs the same binary once in print mode. glyphTextPicture() turns a glyph text into an image
 * that tests can compare pixel by pixel.
 */
#include "testkit/glyph_server_process.h"

#include <sys/resource.h>
#include <QDeadlineTimer>
#include <QDir>

namespace zelk::stroke::test {
namespace {

// The first start converts the fonts, which takes a few seconds under the sanitizers.
constexpr int kStartTimeoutMs = 60000;

}  // namespace

QString GlyphServerProcess::program() {
  return QStringLiteral(ZELK_GLYPH_SERVER_PATH);
}

GlyphServerProcess::GlyphServerProcess(const QStringList& arguments, int openFileLimit) {
  process_.setStandardErrorFile(logDir_.filePath(QStringLiteral("server.log")));
  if (openFileLimit > 0) {
    // The modifier runs in the child between fork and exec, so the open-file limit binds only the
    // server.
    process_.setChildProcessModifier([openFileLimit] {
      const rlimit limit{rlim_t(openFileLimit), rlim_t(openFileLimit)};
      setrlimit(RLIMIT_NOFILE, &limit);
    });
  }
  process_.setProgram(program());
  process_.setArguments(QStringList{QStringLiteral("--store"), store_.path()} + arguments);
  process_.start();
  // If the process never starts, port_ stays 0 and listening() reports false.
  if (!process_.waitForStarted()) return;
  QByteArray out;
  const QDeadlineTimer deadline(kStartTimeoutMs);
  // Output may arrive in pieces, so reading goes on until a whole line is in, the server exits, or
  // the limit passes.
  while (!out.contains('\n') && process_.state() == QProcess::Running && !deadline.hasExpired()) {
    process_.waitForReadyRead(100);
    out += process_.readAllStandardOutput();
  }
  bool ok = false;
  // Only the first line counts: "8080\n" gives 8080, while an empty, non-numeric or out-of-range
  // value leaves port_ at 0.
  const uint port = out.left(out.indexOf('\n')).trimmed().toUInt(&ok);
  if (ok && port > 0 && port <= 65535) port_ = quint16(port);
}

GlyphServerProcess::~GlyphServerProcess() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  // The server gets five seconds to stop on the terminate signal before it is killed.
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

QList<QByteArray> GlyphServerProcess::stored() const {
  QList<QByteArray> bodies;
  const QDir dir(store_.path());
  // Numbered names sort in the order of arrival.
  for (const QString& name :
       dir.entryList({QStringLiteral("putchar-*.txt")}, QDir::Files, QDir::Name)) {
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::ReadOnly)) bodies.append(file.readAll());
  }
  return bodies;
}

QString GlyphServerProcess::log() const {
  QFile file(logDir_.filePath(QStringLiteral("server.log")));
  return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

QByteArray GlyphServerProcess::printGlyph(const QString& code, const QStringList& arguments) {
  QProcess p;
  p.start(program(), QStringList{QStringLiteral("--print"), code} + arguments);
  // A timeout or a nonzero exit yields an empty array.
  if (!p.waitForFinished(kStartTimeoutMs) || p.exitCode() != 0) return {};
  return p.readAllStandardOutput();
}

QImage glyphTextPicture(const QByteArray& text) {
  int n = 0, w = 0, h = 0, x = 0, y = 0;
  QList<QByteArray> rows;
  bool inBitmap = false;
  for (const QByteArray& line : text.split('\n')) {
    if (line.startsWith("ENDCHAR")) break;
    if (inBitmap) {
      rows.append(line.trimmed());
    } else if (line.startsWith("DWIDTH ")) {
      n = line.split(' ').value(1).toInt();
    } else if (line.startsWith("BBX ")) {
      const QList<QByteArray> p = line.split(' ');
      w = p.value(1).toInt(), h = p.value(2).toInt(), x = p.value(3).toInt();
      y = std::max(0, p.value(4).toInt());
    } else if (line.startsWith("BITMAP")) {
      inBitmap = true;
    }
  }
  // The glyph needs a positive width and exactly as many bitmap rows as the BBX height; otherwise
  // the result is a null image.
  if (n <= 0 || rows.size() != h) return {};
  QImage picture(n, n, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int i = 0; i < h; ++i)
    for (int c = 0; c < w; ++c) {
      // Each row is hex with two digits per byte. Column c sits in byte c/8 at bit c%8 from the
      // top, so c=9 reads digits 2 and 3 and tests 0x40.
      const int byte = rows[i].mid(c / 8 * 2, 2).toInt(nullptr, 16);
      // Row i counts down from the box top, which lies h + y pixels above the cell bottom: with
      // n=16, h=10 and y=2, row 0 lands at py 4.
      const int px = c + x, py = n - h - y + i;
      // Pixels that fall outside the cell are dropped.
      if ((byte & (0x80 >> (c % 8))) && px >= 0 && px < n && py >= 0 && py < n)
        picture.setPixel(px, py, qRgb(0, 0, 255));
    }
  return picture;
}

}  // namespace zelk::stroke::test
