// Makes the pages of the bundled sample book: bi-level text pages as PNG
// files for `zelk-pdg encode`, the JPEG figures of one of them, a JPEG page
// and a GIF page (both already named *.pdg, as a book lists only those) and
// the book's bookinfo.dat in code page 936.
//
// usage: make_sample_pages OUT_DIR

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

#include "page_writers.h"
#include "platform/code_page.h"

namespace {

// A4 at 150 dpi keeps the sample small and still reads well.
constexpr int kPageWidth = 1240;
constexpr int kPageHeight = 1754;
constexpr int kMargin = 140;

const char* const kParagraphs[] = {
    "子曰：学而时习之，不亦说乎？有朋自远方来，不亦乐乎？人不知而不愠，不亦君子乎？",
    "有子曰：其为人也孝弟，而好犯上者，鲜矣；不好犯上，而好作乱者，未之有也。君子务本，"
    "本立而道生。",
    "曾子曰：吾日三省吾身：为人谋而不忠乎？与朋友交而不信乎？传不习乎？",
    "子曰：道千乘之国，敬事而信，节用而爱人，使民以时。",
    "子曰：弟子入则孝，出则弟，谨而信，泛爱众，而亲仁。行有余力，则以学文。",
    "子夏曰：贤贤易色；事父母，能竭其力；事君，能致其身；与朋友交，言而有信。虽曰未学，"
    "吾必谓之学矣。",
    "子曰：君子不重则不威，学则不固。主忠信，无友不如己者，过则勿惮改。",
    "曾子曰：慎终追远，民德归厚矣。",
    "子曰：温故而知新，可以为师矣。",
    "子曰：学而不思则罔，思而不学则殆。",
};

QFont TextFont(int pixels, bool bold = false) {
  QFont font(QStringLiteral("Noto Serif CJK SC"));
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(pixels);
  font.setBold(bold);
  // Bi-level pages: no grey edges to threshold away.
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

QImage BlankPage() {
  QImage page(kPageWidth, kPageHeight, QImage::Format_RGB32);
  page.fill(Qt::white);
  return page;
}

// Lays text out one character at a time (Chinese needs no word breaks) and
// returns the y below the last line.
int DrawParagraph(QPainter& p, const QString& text, int y, int width) {
  const QFontMetrics fm(p.font());
  const int line = fm.height() + fm.height() / 2;
  int x = kMargin + 2 * fm.horizontalAdvance(QStringLiteral("中"));
  for (const QChar c : text) {
    const int w = fm.horizontalAdvance(c);
    // Closing punctuation never starts a line: it hangs into the margin.
    const bool hangs = QStringLiteral("，。、；：？！）》”").contains(c);
    if (x + w > kMargin + width && !hangs) {
      x = kMargin;
      y += line;
    }
    p.drawText(x, y, QString(c));
    x += w;
  }
  return y + line;
}

QImage TextPage(int number, int firstParagraph, int count, int stopAt = kPageHeight - kMargin) {
  QImage page = BlankPage();
  QPainter p(&page);
  p.setPen(Qt::black);
  p.setFont(TextFont(44, true));
  int y = kMargin + 40;
  if (firstParagraph == 0) {
    p.drawText(QRect(0, kMargin - 20, kPageWidth, 80), Qt::AlignHCenter,
               QString::fromUtf8("学而第一"));
    y += 100;
  }
  p.setFont(TextFont(36));
  const int width = kPageWidth - 2 * kMargin;
  for (int i = 0; i < count; ++i) {
    const int paragraph = (firstParagraph + i) % static_cast<int>(std::size(kParagraphs));
    y = DrawParagraph(p, QString::fromUtf8(kParagraphs[paragraph]), y, width);
    if (y > stopAt) break;
  }
  p.setFont(TextFont(28));
  p.drawText(QRect(0, kPageHeight - kMargin + 40, kPageWidth, 50), Qt::AlignHCenter,
             QString::number(number));
  return page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

QImage Picture(int w, int h, QColor from, QColor to, QColor sun) {
  QImage image(w, h, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, h);
  sky.setColorAt(0, from);
  sky.setColorAt(1, to);
  p.fillRect(image.rect(), sky);
  QRadialGradient glow(w * 0.7, h * 0.3, h * 0.25);
  glow.setColorAt(0, sun);
  glow.setColorAt(1, Qt::transparent);
  p.fillRect(image.rect(), glow);
  p.setBrush(QColor(40, 70, 50));
  p.setPen(Qt::NoPen);
  QPolygonF hills;
  hills << QPointF(0, h) << QPointF(0, h * 0.7) << QPointF(w * 0.3, h * 0.45)
        << QPointF(w * 0.55, h * 0.65) << QPointF(w * 0.8, h * 0.5) << QPointF(w, h * 0.62)
        << QPointF(w, h);
  p.drawPolygon(hills);
  return image;
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_pages OUT_DIR\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.path())) return 1;

  bool ok = true;
  // Text pages for the encoder.
  for (int i = 0; i < 4; ++i) {
    ok =
        ok && TextPage(i + 1, i * 3, 6).save(out.filePath(QStringLiteral("text%1.png").arg(i + 1)));
  }
  // A text page with room for two figures at its foot.
  ok = ok && TextPage(5, 7, 3, 760).save(out.filePath(QStringLiteral("figures.png")));
  ok = ok && Write(out.filePath(QStringLiteral("figure1.jpg")),
                   zelk::samples::WriteJpeg(Picture(440, 330, QColor(90, 150, 230),
                                                    QColor(250, 210, 160), QColor(255, 240, 180))));
  ok = ok && Write(out.filePath(QStringLiteral("figure2.jpg")),
                   zelk::samples::WriteJpeg(Picture(440, 330, QColor(40, 30, 90),
                                                    QColor(230, 110, 70), QColor(255, 200, 120))));
  // The cover: a JPEG page, and the foreword: a GIF page.
  {
    QImage cover = Picture(kPageWidth / 2, kPageHeight / 2, QColor(120, 30, 30),
                           QColor(200, 150, 90), QColor(255, 230, 160));
    QPainter p(&cover);
    p.setPen(QColor(250, 240, 220));
    QFont title = TextFont(64, true);
    title.setStyleStrategy(QFont::PreferAntialias);
    p.setFont(title);
    p.drawText(cover.rect().adjusted(0, 120, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
               QString::fromUtf8("论语选读"));
    p.end();
    ok = ok &&
         Write(out.filePath(QStringLiteral("cov001.pdg")), zelk::samples::WriteJpeg(cover, 88));
  }
  {
    QImage foreword(kPageWidth / 2, kPageHeight / 2, QImage::Format_RGB32);
    foreword.fill(QColor(250, 246, 230));
    QPainter p(&foreword);
    p.setPen(QColor(30, 60, 120));
    QFont font = TextFont(30, true);
    p.setFont(font);
    p.drawText(foreword.rect().adjusted(40, 60, -40, 0), Qt::AlignHCenter | Qt::AlignTop,
               QString::fromUtf8("前言"));
    font.setBold(false);
    font.setPixelSize(22);
    p.setFont(font);
    p.drawText(foreword.rect().adjusted(50, 140, -50, -40), Qt::TextWordWrap,
               QString::fromUtf8("本书为示例图书，收录《论语·学而》数章，"
                                 "用来演示页面的显示、放缩、旋转和颜色设置。"));
    p.end();
    ok = ok && Write(out.filePath(QStringLiteral("fow001.pdg")), zelk::samples::WriteGif(foreword));
  }
  ok = ok && Write(out.filePath(QStringLiteral("bookinfo.dat")),
                   zelk::CodePage::toGbk(QString::fromUtf8(
                       "[General Information]\r\n书名=论语选读\r\n作者=孔子弟子\r\n"
                       "SS号=00000001\r\n页数=7\r\n下载位置=本机\r\n")));
  return ok ? 0 : 1;
}
