#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <vector>

#include "platform/code_page.h"
#include "testkit/page_fixtures.h"

namespace zelk::test {

// One page of the export fixture book: its file name and bytes, and the
// pixel size its PDF page must have at 72 dpi.
struct BookPage {
  QString name;
  QByteArray bytes;
  int width = 0, height = 0;
};

// Where a figure lies on the figure page, and its colour.
struct FigureRect {
  uint16_t left, top, right, bottom;
};
inline constexpr FigureRect kFigureRect{20, 30, 100, 90};
inline constexpr QRgb kFigureColour = qRgb(220, 30, 30);

inline bool Pattern(int x, int y) {
  return (x * 7 + y * 13) % 11 < 3 || (x / 5 + y / 3) % 4 == 0;
}

// Every kind of page, in the order the book lists them: a JPEG cover, a GIF
// foreword, then bi-level pages of odd and small sizes, one with a figure and
// one all white.
inline std::vector<BookPage> FixturePages() {
  QImage cover(120, 90, QImage::Format_RGB32);
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) cover.setPixel(x, y, qRgb(x * 2, y * 2, 128));
  QImage foreword(80, 60, QImage::Format_RGB32);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x)
      foreword.setPixel(x, y, (x / 20 + y / 15) % 2 ? qRgb(10, 120, 200) : qRgb(250, 240, 10));
  PdgEncodeOptions withFigure;
  PdgFigureSource figure;
  figure.left = kFigureRect.left;
  figure.top = kFigureRect.top;
  figure.right = kFigureRect.right;
  figure.bottom = kFigureRect.bottom;
  figure.jpeg = JpegBytes(Solid(40, 30, kFigureColour));
  withFigure.figures.push_back(figure);
  return {
      {QStringLiteral("cov001.pdg"), samples::WriteJpeg(cover, 90), 120, 90},
      {QStringLiteral("fow001.pdg"), samples::WriteGif(foreword), 80, 60},
      {QStringLiteral("000001.pdg"), PdgPage(BiLevel(333, 217, Pattern)), 333, 217},
      {QStringLiteral("000002.pdg"), PdgPage(BiLevel(9, 5, Pattern)), 9, 5},
      {QStringLiteral("000003.pdg"), PdgPage(BiLevel(200, 150, Pattern), withFigure), 200, 150},
      {QStringLiteral("000004.pdg"), PdgPage(BiLevel(64, 40, [](int, int) { return false; })), 64,
       40},
  };
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray FixtureBookInfo() {
  return CodePage::toGbk(QString::fromUtf8(
      "[General Information]\r\n书名=测试图书\r\n作者=某人\r\nSS号=00000042\r\n页数=6\r\n"));
}

// Writes the fixture book into `folder` (created), with its bookinfo.dat.
inline void WriteFixtureBook(const QString& folder, const std::vector<BookPage>& pages) {
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const BookPage& page : pages) WriteFile(folder + QLatin1Char('/') + page.name, page.bytes);
  WriteFile(folder + QStringLiteral("/bookinfo.dat"), FixtureBookInfo());
}

}  // namespace zelk::test
