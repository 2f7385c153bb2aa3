// Multi-page TIFF files as books: one page per directory, each read as a
// TIFF file of its own that decodes to the directory's page.

#include "books/tiff_book.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <random>

#include "books/book_folder.h"
#include "books/tiff_file.h"
#include "pages/page_loader.h"
#include "platform/errors.h"
#include "testkit/file_writes.h"
#include "testkit/test_images.h"
#include "testkit/tiff_files.h"

namespace zelk {
namespace {

// Copies the bytes of a vector into a QByteArray, so the output of test::WriteTiff can be written
// to disk and compared with reads.
QByteArray Bytes(const std::vector<uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}
// Copies a QByteArray back into a vector so that test::RawTiffStrips can compare the coded strips
// of two files.
std::vector<uint8_t> Vector(const QByteArray& b) {
  return {b.constData(), b.constData() + b.size()};
}

// Builds one page of eight-bit single-sample pixels, with the compression taken as given. The
// pixel values rise by 5 and wrap through uint8_t: at i = 60 the value is 300, stored as 44.
test::TiffPageFields Grey(int width, int height, uint16_t compression) {
  test::TiffPageFields fields;
  fields.width = width;
  fields.height = height;
  fields.bitsPerSample = 8;
  fields.photometric = 1;
  fields.compression = compression;
  for (int i = 0; i < width * height; ++i) fields.pixels.push_back(static_cast<uint8_t>(i * 5));
  return fields;
}

// Unpacks the plane's rows, eight pixels to a byte with the high bit first. Pixel x = 10 is byte
// 1, shifted right by 7 - 2 = 5. Gives false when there is no plane or when the size differs.
bool SamePixels(const PageModel& page, const BiLevelImage& image) {
  const BiLevelPlane* plane = page.Plane();
  if (!plane || plane->width != image.width || plane->height != image.height) return false;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (((plane->Row(y)[x / 8] >> (7 - x % 8)) & 1) != test::Pixel(image, x, y)) return false;
  return true;
}

class TiffBookTest : public testing::Test {
 protected:
  // Builds a five-directory file from a fixed seed, so every run sees the same pages. The
  // directories are a bi-level page, a reduced thumbnail, a bi-level page with fill order 2 and
  // 50-row strips, and two compressed pages, one grey and one three-sample.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    std::mt19937 rng(2);
    first_ = test::TextLikePage(rng, 700, 300);
    second_ = test::RandomImage(rng, 333, 120, 0.3);
    test::TiffPageFields fax3 = test::BiLevelTiffFields(second_, 3, 1);
    fax3.fillOrder = 2;
    fax3.rowsPerStrip = 50;
    test::TiffPageFields thumbnail = Grey(20, 10, 1);
    thumbnail.reduced = true;
    test::TiffPageFields colour = Grey(30, 20, 5);
    colour.samplesPerPixel = 3;
    colour.photometric = 2;
    // The colour page drops the grey ramp for 30 × 20 × 3 = 1800 values that wrap at 256.
    colour.pixels.clear();
    for (int i = 0; i < 30 * 20 * 3; ++i) colour.pixels.push_back(static_cast<uint8_t>(i));
    // The order fixes the mapping: directory 1 is the thumbnail, so pages 0 to 3 come from
    // directories 0, 2, 3 and 4.
    pages_ = {test::BiLevelTiffFields(first_, 4), thumbnail, fax3, Grey(50, 40, 5), colour};
    file_ = Bytes(test::WriteTiff(pages_));
    ASSERT_FALSE(file_.isEmpty());
    // The space in the name checks that name() and the title keep it and only drop the extension.
    path_ = dir_.filePath("scan book.tif");
    test::WriteFile(path_, file_);
  }

  QTemporaryDir dir_;
  BiLevelImage first_, second_;
  std::vector<test::TiffPageFields> pages_;
  QByteArray file_;
  QString path_;
};

TEST_F(TiffBookTest, ListsOnePagePerDirectoryButThumbnailsAndReadsEachAsItsOwnFile) {
  const std::shared_ptr<Book> book = ListBookAt(path_);
  ASSERT_TRUE(book);
  EXPECT_EQ(book->kind(), BookKind::Tiff);
  EXPECT_EQ(book->location(), path_);
  EXPECT_EQ(book->name(), QStringLiteral("scan book"));
  EXPECT_EQ(book->info().title, QStringLiteral("scan book"));
  // The book's info location is its folder, with a trailing slash.
  EXPECT_EQ(book->info().location, dir_.path() + QLatin1Char('/'));
  EXPECT_EQ(book->pageNames(), QStringList({"0001.tif", "0002.tif", "0003.tif", "0004.tif"}));
  EXPECT_TRUE(FormatBookListing(*book, true).contains("\"kind\":\"tiff\""));
  // The file's directories behind the four pages: the thumbnail is left out.
  const int directories[] = {0, 2, 3, 4};
  for (qsizetype i = 0; i < book->pageCount(); ++i) {
    SCOPED_TRACE(i);
    // A page's entry here is its own index, not the number of the directory it comes from.
    EXPECT_EQ(book->page(i).entry, i);
    const BookRead read = book->readPage(i);
    ASSERT_EQ(read.status, BookRead::Status::Ok) << read.error.toStdString();
    EXPECT_EQ(read.stamp, *LoosePageStamp(path_));
    EXPECT_TRUE(IsTiffData(read.bytes));
    // The directory alone, not the whole file.
    EXPECT_LT(read.bytes.size(), file_.size());
    // The coded data as it is in the book's file.
    EXPECT_EQ(test::RawTiffStrips(Vector(read.bytes), 0),
              test::RawTiffStrips(Vector(file_), directories[i]));
    const DecodedPage page = DecodePage(read.bytes, {}, book->page(i).fileName);
    ASSERT_EQ(page.status, DecodedPage::Status::Decoded) << page.error.toStdString();
    EXPECT_EQ(page.info.damage, PageDamage::None);
    // The bi-level pages are compared bit by bit; the others are checked at one sample pixel, (9,
    // 7).
    if (i < 2) {
      EXPECT_TRUE(SamePixels(page.page, i == 0 ? first_ : second_));
    }
    if (i >= 2) {
      const test::TiffPageFields& fields = pages_[static_cast<size_t>(directories[i])];
      ASSERT_EQ(page.page.Picture().size(), QSize(fields.width, fields.height));
      // The offset of pixel (9, 7) is (7 × width + 9) × samples. The grey 50 × 40 page gives 359,
      // which holds uint8_t(1795) = 3. The colour page gives 657, so its red, green and blue are
      // 145, 146 and 147.
      const uint8_t* p = fields.pixels.data() + (7 * fields.width + 9) * fields.samplesPerPixel;
      const QRgb want =
          fields.samplesPerPixel == 1 ? qRgb(p[0], p[0], p[0]) : qRgb(p[0], p[1], p[2]);
      EXPECT_EQ(page.page.Picture().pixel(9, 7), want);
    }
  }
  // A page by its name alone, and one the file does not have.
  const BookRead byName = book->readPage(QStringLiteral("0002.tif"));
  ASSERT_EQ(byName.status, BookRead::Status::Ok);
  EXPECT_EQ(byName.bytes, book->readPage(qsizetype{1}).bytes);
  EXPECT_EQ(book->readPage(QStringLiteral("0009.tif")).status, BookRead::Status::NotFound);
  // Pages live inside the one file, so no page has a file path of its own.
  EXPECT_TRUE(book->pageFile(book->page(0)).isEmpty());
  EXPECT_EQ(book->files(), QStringList{path_});
}

TEST_F(TiffBookTest, AFileWrittenAnewIsLookedThroughAgain) {
  const std::shared_ptr<Book> book = ListBook(path_, BookKind::Tiff);
  ASSERT_TRUE(book);
  const QByteArray before = book->readPage(qsizetype{2}).bytes;
  ASSERT_FALSE(before.isEmpty());
  // The same file with its first page dropped: page 3 is gone, page 1 is
  // what page 2 was.
  std::vector<test::TiffPageFields> fewer(pages_.begin() + 2, pages_.end());
  test::WriteFile(path_, Bytes(test::WriteTiff(fewer)));
  test::Touch(path_, 5);
  EXPECT_EQ(book->readPage(qsizetype{3}).status, BookRead::Status::NotFound);
  const BookRead first = book->readPage(qsizetype{0});
  ASSERT_EQ(first.status, BookRead::Status::Ok);
  const DecodedPage page = DecodePage(first.bytes, {}, QStringLiteral("0001.tif"));
  EXPECT_TRUE(SamePixels(page.page, second_));
  // The grey page moved from index 2 to index 1 and still reads the same bytes.
  EXPECT_EQ(book->readPage(qsizetype{1}).bytes, before);
}

TEST_F(TiffBookTest, AFolderWhoseOneImageIsAMultiPageTiffIsThatFilesBook) {
  // A folder whose only image is a multi-page TIFF is listed as that TIFF's book, with four pages.
  const std::shared_ptr<Book> alone = ListBook(dir_.path(), BookKind::Folder);
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->kind(), BookKind::Tiff);
  EXPECT_EQ(alone->location(), path_);
  EXPECT_EQ(alone->pageCount(), 4);

  // Beside other images it is one page of an image book, its first.
  test::WriteFile(dir_.filePath("page2.tiff"),
                  Bytes(test::WriteTiff({test::BiLevelTiffFields(second_, 4)})));
  const std::shared_ptr<Book> images = ListBook(dir_.path(), BookKind::Folder);
  ASSERT_TRUE(images);
  EXPECT_EQ(images->kind(), BookKind::Folder);
  EXPECT_EQ(images->pageNames(), QStringList({"page2.tiff", "scan book.tif"}));
  // The folder book reads the whole file, and decoding it yields only its first directory, first_.
  const DecodedPage first = DecodePage(images->readPage(qsizetype{1}).bytes, {}, "scan book.tif");
  EXPECT_TRUE(SamePixels(first.page, first_));
}

TEST_F(TiffBookTest, AFileThatIsNoTiffIsAnErrorAndAMissingOneNoBook) {
  const QString fake = dir_.filePath("fake.tif");
  test::WriteFile(fake, QByteArray("II*\0garbage that is not a directory", 36));
  EXPECT_THROW(ListBook(fake, BookKind::Tiff), Error);
  // Counting pages gives 0 for a bad file, where listing it throws.
  EXPECT_EQ(TiffPageCount(fake), 0);
  EXPECT_EQ(ListBook(dir_.filePath("missing.tif"), BookKind::Tiff), nullptr);
  EXPECT_EQ(TiffPageCount(path_), 4);
  // A listing kept from before reads as the listed book does.
  const std::shared_ptr<Book> kept = MakeListedBook(BookKind::Tiff, path_, TBookInfo{},
                                                    {{TiffPageName(1), 1}, {TiffPageName(0), 0}});
  EXPECT_EQ(kept->readPage(qsizetype{0}).bytes, ListBookAt(path_)->readPage(qsizetype{1}).bytes);
  // Once the file is gone, a kept listing reports Failed with a message, where listing a missing
  // path gives no book at all.
  std::remove(QFile::encodeName(path_).constData());
  const BookRead gone = kept->readPage(qsizetype{0});
  EXPECT_EQ(gone.status, BookRead::Status::Failed);
  EXPECT_FALSE(gone.error.isEmpty());
}

}  // namespace
}  // namespace zelk
