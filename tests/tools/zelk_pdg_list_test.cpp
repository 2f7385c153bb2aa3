/*
 * Builds books in temporary folders and checks what zelk-pdg's list command reports for them: the
 * JSON object's location, kind, title, author, page count and pages, and the plain-text form of
 * the same listing. One book is a folder, one a ZIP archive made with libzip, and one a folder of
 * images; two inputs cannot be listed at all. Book information is written in GBK through
 * CodePage::toGbk, so the Chinese titles read back only when the tool decodes that code page. The
 * image book's pages are then passed on to render, thumbnail and pdf.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/code_page.h"
#include "testkit/zelk_pdg_run.h"

namespace zelk {
namespace {

using test::TextRun;
using test::ZelkPdgText;

TEST(ZelkPdgList, PrintsTheBookAndItsPagesInListOrder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The files are empty. Only their names matter here, and x.jpg is not among the expected pages.
  for (const char* name : {"000001.pdg", "Cov001.pdg", "cov001.pdg", "!00001.pdg", "x.jpg"}) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QFile info(dir.filePath(QStringLiteral("bookinfo.dat")));
  ASSERT_TRUE(info.open(QIODevice::WriteOnly));
  // The file gives a title and a page count but no author line.
  info.write(CodePage::toGbk(QStringLiteral("[General Information]\n书名=示例\n页数=3\n")));
  info.close();

  const TextRun json = ZelkPdgText({QStringLiteral("list"), QStringLiteral("--json"), dir.path()});
  ASSERT_EQ(json.status, 0) << json.err.toStdString();
  const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
  EXPECT_EQ(o.value("location").toString(), dir.path());
  EXPECT_EQ(o.value("kind").toString(), QStringLiteral("folder"));
  EXPECT_EQ(o.value("title").toString(), QStringLiteral("示例"));
  // A book with no author reports 未知 here, while the ZIP book's reports Unknown.
  EXPECT_EQ(o.value("author").toString(), QStringLiteral("未知"));
  // A default of -2 makes a missing or non-numeric pageCount fail visibly rather than pass as a
  // plausible 0.
  EXPECT_EQ(o.value("pageCount").toInt(-2), 3);
  // Plain byte order would be !00001, 000001, Cov001, cov001, so this expectation pins the tool's
  // own list order.
  EXPECT_EQ(o.value("pages").toArray(),
            QJsonArray({"cov001.pdg", "!00001.pdg", "000001.pdg", "Cov001.pdg"}));

  // Text mode is given a path with a trailing slash. It still lists the book and ends with the
  // pages one per line, in the same order as the JSON.
  const TextRun text = ZelkPdgText({QStringLiteral("list"), dir.path() + QLatin1Char('/')});
  ASSERT_EQ(text.status, 0);
  EXPECT_TRUE(text.out.contains(QStringLiteral("Title: 示例\n")));
  EXPECT_TRUE(
      text.out.endsWith(QStringLiteral("cov001.pdg\n!00001.pdg\n000001.pdg\nCov001.pdg\n")));
}

TEST(ZelkPdgList, ListsZipBooksWithTheirOwnInformation) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString zip = dir.filePath(QStringLiteral("book.zip"));
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(za, nullptr);
  const QByteArray info = CodePage::toGbk(QStringLiteral("书名=压缩之书\r\n页数=2\r\n"));
  const QByteArray cover = CodePage::toGbk(QStringLiteral("书/封面.pdg"));
  const std::pair<QByteArray, QByteArray> entries[] = {
      {"pages/000002.pdg", "b"}, {"000001.pdg", "a"}, {cover, "c"}, {"bookinfo.dat", info}};
  for (const auto& [name, data] : entries) {
    // A freep of 0 leaves the buffers owned by the QByteArrays. They stay alive until zip_close
    // reads them, because entries lives to the end of the test.
    zip_source_t* src =
        zip_source_buffer(za, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
    // ZIP_FL_ENC_CP437 stores the name bytes as they are, without marking them UTF-8, so the tool
    // has to decode the GBK names itself.
    ASSERT_GE(zip_file_add(za, name.constData(), src, ZIP_FL_ENC_CP437), 0);
  }
  ASSERT_EQ(zip_close(za), 0);

  const TextRun json = ZelkPdgText({QStringLiteral("list"), QStringLiteral("--json"), zip});
  ASSERT_EQ(json.status, 0) << json.err.toStdString();
  const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
  EXPECT_EQ(o.value("location").toString(), zip);
  EXPECT_EQ(o.value("kind").toString(), QStringLiteral("zip"));
  EXPECT_EQ(o.value("title").toString(), QStringLiteral("压缩之书"));
  EXPECT_EQ(o.value("author").toString(), QStringLiteral("Unknown"));
  EXPECT_EQ(o.value("pageCount").toInt(-2), 2);
  EXPECT_EQ(o.value("pages").toArray(),
            QJsonArray({"000001.pdg", "000002.pdg", QStringLiteral("封面.pdg")}));
}

TEST(ZelkPdgList, BookThatCannotBeListedGivesOneLineAndStatusOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const TextRun missing =
      ZelkPdgText({QStringLiteral("list"), dir.filePath(QStringLiteral("gone"))});
  // A missing book exits 1 with exactly one stderr line and prints nothing to standard output.
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err.count(u'\n'), 1) << missing.err.toStdString();
  EXPECT_TRUE(missing.out.isEmpty());

  QFile notZip(dir.filePath(QStringLiteral("book.zip")));
  ASSERT_TRUE(notZip.open(QIODevice::WriteOnly));
  notZip.write("this is not an archive");
  notZip.close();
  // A file named .zip that is no archive fails the same way.
  const TextRun broken = ZelkPdgText({QStringLiteral("list"), notZip.fileName()});
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.err.count(u'\n'), 1) << broken.err.toStdString();
}

// A book of images goes through every command that takes a book or a page:
// listed in natural order and titled by its folder, each page rendered,
// thumbnailed and exported.
TEST(ZelkPdgList, ImageBooksListRenderThumbnailAndExport) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString book = dir.filePath(QStringLiteral("Scans"));
  ASSERT_TRUE(QDir().mkpath(book));
  const struct {
    const char* name;
    const char* format;
  } pages[] = {
      {"scan10.png", "PNG"}, {"scan2.bmp", "BMP"}, {"scan3.tif", "TIFF"}, {"scan1.jpg", "JPG"}};
  // Each page is the same 40 x 20 red image, saved in a different format.
  for (const auto& p : pages) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 30));
    ASSERT_TRUE(image.save(book + QLatin1Char('/') + QString::fromLatin1(p.name), p.format));
  }
  const TextRun json = ZelkPdgText({QStringLiteral("list"), QStringLiteral("--json"), book});
  ASSERT_EQ(json.status, 0) << json.err.toStdString();
  const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
  EXPECT_EQ(o.value("title").toString(), QStringLiteral("Scans"));
  EXPECT_EQ(o.value("pages").toArray(),
            QJsonArray({"scan1.jpg", "scan2.bmp", "scan3.tif", "scan10.png"}));

  for (const auto& p : pages) {
    SCOPED_TRACE(p.name);
    const QString page = book + QLatin1Char('/') + QString::fromLatin1(p.name);
    const QString rendered = dir.filePath(QStringLiteral("render.png"));
    const TextRun render =
        ZelkPdgText({QStringLiteral("render"), QStringLiteral("--width"), QStringLiteral("20"),
                     QStringLiteral("-o"), rendered, page});
    ASSERT_EQ(render.status, 0) << render.err.toStdString();
    // A width of 20 halves the 40 x 20 page, so the height follows as 10.
    EXPECT_EQ(QImage(rendered).size(), QSize(20, 10));
    const QRgb shown = QImage(rendered).pixel(10, 5);  // the JPEG page within its loss
    EXPECT_NEAR(qRed(shown), 200, 6);
    EXPECT_NEAR(qGreen(shown), 30, 6);
    EXPECT_NEAR(qBlue(shown), 30, 6);
    const QString thumbnail = dir.filePath(QStringLiteral("thumbnail.png"));
    const TextRun thumb = ZelkPdgText(
        {QStringLiteral("thumbnail"), QStringLiteral("-s"), QStringLiteral("8"), page, thumbnail});
    ASSERT_EQ(thumb.status, 0) << thumb.err.toStdString();
    // A longest side of 8 gives 8 x 4.
    EXPECT_EQ(QImage(thumbnail).size(), QSize(8, 4));
  }

  const QString pdf = dir.filePath(QStringLiteral("scans.pdf"));
  const TextRun exported = ZelkPdgText({QStringLiteral("pdf"), book, QStringLiteral("-o"), pdf});
  ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
  // An empty stderr means the export raised no warnings for any of the four formats.
  EXPECT_TRUE(exported.err.isEmpty()) << exported.err.toStdString();
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5) == "%PDF-");
}

}  // namespace
}  // namespace zelk
