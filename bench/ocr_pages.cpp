// Pages with known text for the recognition benchmark, and the error rate of
// a recognised text against them.
//   ocr_pages make COUNT FOLDER   writes FOLDER/pdg/NNNNNN.pdg (our pages),
//                                 FOLDER/png/NNNNNN.png (the same bi-level
//                                 page, 300 dpi) and FOLDER/truth/NNNNNN.txt
//   ocr_pages cer TRUTH OUTPUT    the character error rate of OUTPUT (pages
//                                 separated by form feeds) against the truth
//                                 files in name order, blanks left out
// The pages are A4 at 300 dpi in 10.5-point type (44 pixels): a few English
// lines over Chinese prose, every page starting at another place in it.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "codecs/pdg_encode.h"

namespace {

// Makes benchmark pages whose text is known and scores recognised text against them. Make lays out
// three English lines over wrapped Chinese prose on a white RGB canvas. It thresholds that canvas
// once into two copies with the same bits, the PDG rows and a Format_Mono PNG. It then writes the
// PDG, the PNG and the lines as truth text under one six-digit name. ErrorRate splits the output
// at form feeds, pairs page i with the i-th truth file, and divides the summed edit distances by
// the truth's character count.
constexpr int kWidth = 2480;
constexpr int kHeight = 3508;
constexpr int kMargin = 236;
constexpr int kPixelSize = 44;
// Baseline to baseline; with the margins this gives (3508 - 2 * 236) / 80 = 37 lines per page.
constexpr int kLinePitch = 80;
constexpr int kDotsPerMetre = 11811;  // 300 dpi

// Page p takes entries (p, p+1, p+2) modulo 4, so each page's English lines are shifted by one
// from the page before.
const char* const kEnglish[] = {
    "Chapter three: on reading scanned books at home",
    "The pages of this book were scanned at three hundred dots per inch.",
    "Every line is set in one size, with wide margins around the text.",
    "Notes and figures follow at the end of each chapter.",
};

const char kChinese[] =
    "我们在图书馆里读书的时候，常常会遇到一些很旧的书。这些书的纸已经发黄，字也不太清楚，"
    "但是书里的内容仍然很有价值。为了让更多的人能够读到这些书，图书馆把它们一页一页地扫描下来，"
    "保存成图像文件。读者在电脑上打开这些文件，就可以像翻书一样一页一页地看。可是图像里的字不能"
    "直接查找，也不能复制，这给研究工作带来了很多不便。如果能把图像中的文字识别出来，读者就可以"
    "在全书中查找一个词，找到它出现的每一页，还可以把需要的段落复制下来，写进自己的文章。文字识别"
    "的方法已经发展了很多年，今天的识别程序对印刷清楚的中文书籍已经有很高的准确率。当然，识别的"
    "结果并不完全可靠，遇到模糊的字、生僻的字或者复杂的版面，仍然会出现错误。所以我们在使用识别"
    "结果的时候，最好还是对照原来的页面，仔细核对重要的地方。本书第一部分介绍古代书籍的形式和"
    "制作方法，第二部分讨论印刷技术对文化传播的影响，第三部分讲述近代以来图书馆事业的发展。每一"
    "部分都附有插图和注释，方便读者进一步学习。在写作过程中，作者得到了许多朋友和同事的帮助，"
    "在这里表示衷心的感谢。书中难免有不足之处，希望读者批评指正。";

// Breaks `text` into lines that fit `width` pixels in `metrics`.
QStringList Wrap(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines;
  QString line;
  for (const QChar c : text) {
    // Greedy by character rather than by word, which suits Chinese without spaces. The candidate
    // line is measured whole, and when adding c would overflow, the current line is closed and c
    // starts the next.
    if (metrics.horizontalAdvance(line + c) > width) {
      lines << line;
      line.clear();
    }
    line += c;
  }
  if (!line.isEmpty()) lines << line;
  return lines;
}

int Make(int count, const QDir& folder) {
  for (const char* sub : {"pdg", "png", "truth"}) {
    if (!QDir().mkpath(folder.filePath(QLatin1String(sub)))) {
      std::fprintf(stderr, "ocr_pages: cannot create %s\n", qPrintable(folder.path()));
      return 1;
    }
  }
  QFont font(QStringLiteral("Noto Serif CJK SC"));
  font.setPixelSize(kPixelSize);
  const QFontMetrics metrics(font);
  const QString prose = QString::fromUtf8(kChinese);
  const int lineCount = (kHeight - 2 * kMargin) / kLinePitch;
  for (int page = 1; page <= count; ++page) {
    QStringList lines;
    for (int i = 0; i < 3; ++i)
      lines << QString::fromLatin1(kEnglish[(page + i) % std::size(kEnglish)]);
    // The prose from another place on every page, over and over.
    const qsizetype start = (page * 97) % prose.size();
    // The four whole copies give enough prose after any start; the cut keeps at most 48 characters
    // per line for 37 lines, 1776 characters.
    const QString text = (prose.mid(start) + prose + prose + prose + prose)
                             .left(static_cast<qsizetype>(lineCount) * 48);
    // Only the lines left after the three English ones are kept: 37 - 3 = 34.
    lines += Wrap(text, metrics, kWidth - 2 * kMargin).mid(0, lineCount - lines.size());

    QImage canvas(kWidth, kHeight, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
      QPainter painter(&canvas);
      painter.setFont(font);
      painter.setPen(Qt::black);
      // The first baseline sits one ascent below the top margin, so the tallest glyphs start at
      // the margin.
      int baseline = kMargin + metrics.ascent();
      for (const QString& line : lines) {
        painter.drawText(kMargin, baseline, line);
        baseline += kLinePitch;
      }
    }
    zelk::BiLevelImage image;
    image.width = kWidth;
    image.height = kHeight;
    // Rows padded to whole 32-bit words: (2480 + 31) / 32 * 4 = 312 bytes, for 310 bytes of
    // pixels.
    image.stride = (kWidth + 31) / 32 * 4;
    // Starts all zero, that is all black; the loop below sets the bit of each white pixel.
    image.rows.assign(static_cast<size_t>(image.stride) * kHeight, 0);
    QImage mono(kWidth, kHeight, QImage::Format_Mono);
    // Index 0 black and 1 white, matching the PDG rows, so both copies hold the same bits.
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.setDotsPerMeterX(kDotsPerMetre);
    mono.setDotsPerMeterY(kDotsPerMetre);
    for (int y = 0; y < kHeight; ++y) {
      const auto* in = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
      uint8_t* row = image.rows.data() + static_cast<size_t>(y) * image.stride;
      uchar* out = mono.scanLine(y);
      // QImage does not initialise its pixel data, so each row, padding included, is cleared
      // before bits are set.
      std::fill(out, out + mono.bytesPerLine(), 0);
      for (int x = 0; x < kWidth; ++x) {
        if (qGray(in[x]) >= 128) {
          // Most significant bit first: x = 10 sets bit 0x20 of byte 1.
          row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
          out[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
        }
      }
    }
    const QString name = QStringLiteral("%1").arg(page, 6, 10, QLatin1Char('0'));
    const std::vector<uint8_t> record = zelk::PdgEncode(image);
    QFile pdg(folder.filePath(QStringLiteral("pdg/") + name + QStringLiteral(".pdg")));
    QFile truth(folder.filePath(QStringLiteral("truth/") + name + QStringLiteral(".txt")));
    // The truth ends in a newline; line breaks do not affect the score, since WithoutBlanks drops
    // them.
    const QByteArray text8 = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
    // Short-circuit order: the PNG and truth are written only after the PDG succeeds; earlier
    // pages' files stay on a failure.
    if (record.empty() || !pdg.open(QIODevice::WriteOnly) ||
        pdg.write(reinterpret_cast<const char*>(record.data()),
                  static_cast<qint64>(record.size())) != static_cast<qint64>(record.size()) ||
        !mono.save(folder.filePath(QStringLiteral("png/") + name + QStringLiteral(".png"))) ||
        !truth.open(QIODevice::WriteOnly) || truth.write(text8) != text8.size()) {
      std::fprintf(stderr, "ocr_pages: cannot write page %d\n", page);
      return 1;
    }
  }
  return 0;
}

// Spaces between English words go too, so a recogniser that joins or splits words is not charged
// for it.
std::u32string WithoutBlanks(const QString& text) {
  std::u32string out;
  for (const char32_t c : text.toUcs4())
    if (!QChar::isSpace(c)) out.push_back(c);
  return out;
}

// Levenshtein distance kept in one row: row[j] is the distance from a's first i characters to b's
// first j, and diagonal holds the old row[j-1] before it is overwritten. For "ab" against "b" it
// returns 1.
size_t EditDistance(const std::u32string& a, const std::u32string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

QString ReadText(const QString& path) {
  QFile file(path);
  // A missing or unreadable file reads as empty text.
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int ErrorRate(const QDir& truthFolder, const QString& outputPath) {
  const QStringList truths =
      truthFolder.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
  QStringList pages = ReadText(outputPath).split(QLatin1Char('\f'));
  // A form feed after the last page leaves an empty tail.
  while (pages.size() > truths.size() && pages.last().trimmed().isEmpty()) pages.removeLast();
  if (truths.isEmpty() || pages.size() != truths.size()) {
    std::fprintf(stderr, "ocr_pages: %lld pages of text for %lld pages\n",
                 static_cast<long long>(pages.size()), static_cast<long long>(truths.size()));
    return 1;
  }
  size_t errors = 0, characters = 0;
  for (qsizetype i = 0; i < truths.size(); ++i) {
    const std::u32string truth = WithoutBlanks(ReadText(truthFolder.filePath(truths[i])));
    errors += EditDistance(truth, WithoutBlanks(pages[i]));
    characters += truth.size();
  }
  // Rate, errors, characters; for example 12 errors over 2400 characters prints 0.0050 12 2400.
  // Insertions can push the rate above 1.
  std::printf("%.4f %zu %zu\n", static_cast<double>(errors) / static_cast<double>(characters),
              errors, characters);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  bool ok = false;
  if (args.size() == 3 && args[0] == QStringLiteral("make")) {
    const int count = args[1].toInt(&ok);
    // A count that is not a positive number falls through to the usage line and exit code 2.
    if (ok && count >= 1) return Make(count, QDir(args[2]));
  } else if (args.size() == 3 && args[0] == QStringLiteral("cer")) {
    return ErrorRate(QDir(args[1]), args[2]);
  }
  std::fprintf(stderr, "usage: ocr_pages make COUNT FOLDER\n       ocr_pages cer TRUTH OUTPUT\n");
  return 2;
}
