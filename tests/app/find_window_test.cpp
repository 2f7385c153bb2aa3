// Finding and copying the pages' text in the real window, offscreen. The
// book's text is put in the text store beforehand, as recognition would have
// left it, so the window finds it at once and no engine runs.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <memory>

#include "app/find_commands.h"
#include "app/page_text_overlay.h"
#include "app/page_view.h"
#include "app/zelk_view.h"
#include "books/book.h"
#include "shaded_book.h"
#include "testkit/page_fixtures.h"
#include "testkit/text_pages.h"
#include "text/text_recognizer.h"
#include "text/text_store.h"

namespace zelk {
namespace {

TextWord Word(const QString& text, QRect box, bool lineStart = false) {
  TextWord w;
  w.text = text;
  w.box = box;
  w.confidence = 90;
  w.lineStart = lineStart;
  return w;
}

// Characters of one line, each a word of 40 x 40 from (x, y).
std::vector<TextWord> Characters(const QString& line, int x, int y) {
  std::vector<TextWord> words;
  for (const QChar c : line) {
    words.push_back(Word(QString(c), QRect(x, y, 40, 40), words.empty()));
    x += 40;
  }
  return words;
}

// Types `text` into `widget` as key presses that carry it, through the
// window's key preview as a reader's typing goes.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    const Qt::Key key = c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), Qt::NoModifier);
  }
}

class FindWindow : public test::ShadedBookTest {
 protected:
  void SetUp() override {
    ShadedBookTest::SetUp();
    qputenv(TextStore::kPathVariable, dir_.filePath(QStringLiteral("text.sqlite")).toUtf8());
    writeBook(5, {300, 3000});
  }
  void TearDown() override {
    qunsetenv(TextStore::kPathVariable);
    ShadedBookTest::TearDown();
  }

  // Keeps `words` as page `page`'s text; every page of the book gets a text
  // (empty when not given), so nothing is left to recognise.
  void storeTexts(const std::map<int, std::vector<TextWord>>& texts) {
    TextStore store;
    ASSERT_TRUE(store.isOpen()) << store.errorText().toStdString();
    const std::shared_ptr<Book> book = ListBook(book_, BookKind::Folder);
    ASSERT_TRUE(book);
    for (int i = 1; i <= 5; ++i) {
      PageText text;
      if (const auto found = texts.find(i); found != texts.end()) text.words = found->second;
      const PageIdentity identity{book_, pageName(i), *book->stamp(pageName(i))};
      ASSERT_TRUE(store.save(identity, TextEngineName(), TextLanguagesSetting(), text));
    }
  }

  static QDockWidget* pane(const TZelkView& view) { return view.control<QDockWidget>("dkFind"); }
  static PageTextOverlay* overlay(const TZelkView& view) {
    return view.control<PageTextOverlay>("imPageText");
  }
  static QSizeF imageSize(const TZelkView& view) {
    return QSizeF(view.control<PageImageView>("imPDGImage")->size());
  }
  static QColor rowColour(const TZelkView& view, int row) {
    return view.control<QTreeWidget>("lsFileList")->topLevelItem(row)->background(0).color();
  }
};

TEST_F(FindWindow, HitsInListOrderAreVisitedWithF3AndTheirBoxesFollowTheTurnedPage) {
  std::vector<TextWord> third = Characters(QStringLiteral("人民"), 100, 200);
  storeTexts({{2, Characters(QStringLiteral("目录"), 20, 20)},
              {3, third},
              {5, Characters(QStringLiteral("为人民服务"), 20, 20)}});
  auto view = openShown(1);
  view->command("Find1")->trigger();
  ASSERT_TRUE(pane(*view)->isVisible());
  auto* edit = view->control<QLineEdit>("edFind");
  EXPECT_TRUE(edit->hasFocus());
  // Every page comes from the store: the whole book is read at once.
  auto* progress = view->control<QLabel>("lbFindProgress");
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return progress->text() == QStringLiteral("已识别全部 5 页"); }, 10000))
      << progress->text().toStdString();

  // Two characters: hits in the book's order, page and snippet each.
  Type(edit, QStringLiteral("人民"));
  auto* hits = view->control<QListWidget>("lsFindHits");
  ASSERT_TRUE(QTest::qWaitFor([&] { return hits->count() == 2; }, 5000));
  EXPECT_TRUE(hits->item(0)->text().startsWith(pageName(3)));
  EXPECT_TRUE(hits->item(0)->text().contains(QStringLiteral("人民")));
  EXPECT_TRUE(hits->item(1)->text().startsWith(pageName(5)));
  EXPECT_TRUE(hits->item(1)->text().contains(QStringLiteral("为人民服务")));
  // Typing turned no page.
  EXPECT_EQ(view->reading().current(), 0);
  // The hits' rows are marked in the page list, the others not.
  EXPECT_EQ(rowColour(*view, 2), QColor::fromRgb(FindCommands::kHitRowColour));
  EXPECT_EQ(rowColour(*view, 4), QColor::fromRgb(FindCommands::kHitRowColour));
  EXPECT_NE(rowColour(*view, 1), QColor::fromRgb(FindCommands::kHitRowColour));
  // In the thumbnail mode the hit's row shows the mark around its picture.
  {
    view->command("Thumbnails1")->trigger();
    auto* list = view->control<QTreeWidget>("lsFileList");
    list->scrollToItem(list->topLevelItem(2));
    QTest::qWait(50);
    const QRect row = list->visualItemRect(list->topLevelItem(2));
    const QRect other = list->visualItemRect(list->topLevelItem(1));
    const QImage shot = list->viewport()->grab().toImage();
    const QPoint corner = row.topLeft() + QPoint(2, 2);
    EXPECT_EQ(shot.pixelColor(corner * shot.devicePixelRatio()).rgb(),
              QColor::fromRgb(FindCommands::kHitRowColour).rgb());
    EXPECT_NE(shot.pixelColor((other.topLeft() + QPoint(2, 2)) * shot.devicePixelRatio()).rgb(),
              QColor::fromRgb(FindCommands::kHitRowColour).rgb());
    view->command("Thumbnails1")->trigger();
  }

  view->command("FindNext1")->trigger();
  ASSERT_EQ(view->reading().shownIndex(), 2);
  EXPECT_EQ(hits->currentRow(), 0);
  // Upright: the two characters' boxes, scaled to the page as shown (the
  // sheet's frame and shadow make the two scales differ a little).
  {
    const QSizeF size = imageSize(*view);
    const double sx = size.width() / 300.0;
    const double sy = size.height() / 3000.0;
    const QList<QRectF> boxes = overlay(*view)->highlightRects();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_NEAR(boxes[0].left(), 100 * sx, 0.5);
    EXPECT_NEAR(boxes[0].top(), 200 * sy, 0.5);
    EXPECT_NEAR(boxes[1].left(), 140 * sx, 0.5);
    EXPECT_NEAR(boxes[1].width(), 40 * sx, 0.5);
    EXPECT_NEAR(boxes[1].height(), 40 * sy, 0.5);
  }
  // A quarter turn clockwise: page (x, y) lands at (3000 - y, x); the box of
  // "人" (100, 200, 40 x 40) at (2760, 100), that of "民" at (2760, 140).
  view->command("btRot90")->trigger();
  {
    const QSizeF size = imageSize(*view);
    const double sx = size.width() / 3000.0;
    const double sy = size.height() / 300.0;
    const QList<QRectF> boxes = overlay(*view)->highlightRects();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_NEAR(boxes[0].left(), 2760 * sx, 0.5);
    EXPECT_NEAR(boxes[0].top(), 100 * sy, 0.5);
    EXPECT_NEAR(boxes[0].width(), 40 * sx, 0.5);
    EXPECT_NEAR(boxes[1].left(), 2760 * sx, 0.5);
    EXPECT_NEAR(boxes[1].top(), 140 * sy, 0.5);
  }
  // Mirrored left to right as well: x goes to the width less x.
  view->command("btFlipH")->trigger();
  {
    const QSizeF size = imageSize(*view);
    const double sx = size.width() / 3000.0;
    const double sy = size.height() / 300.0;
    const QList<QRectF> boxes = overlay(*view)->highlightRects();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_NEAR(boxes[0].left(), (3000 - 2800) * sx, 0.5);
    EXPECT_NEAR(boxes[0].top(), 100 * sy, 0.5);
  }

  // F3 goes on to page 5, then wraps round to page 3; Shift+F3 back round.
  view->command("FindNext1")->trigger();
  EXPECT_EQ(view->reading().shownIndex(), 4);
  EXPECT_EQ(hits->currentRow(), 1);
  EXPECT_EQ(overlay(*view)->highlightRects().size(), 2);
  view->command("FindNext1")->trigger();
  EXPECT_EQ(view->reading().shownIndex(), 2);
  view->command("FindPrior1")->trigger();
  EXPECT_EQ(view->reading().shownIndex(), 4);
  // Choosing a hit in the list goes to its page.
  hits->setCurrentRow(0);
  EXPECT_EQ(view->reading().shownIndex(), 2);

  // Four characters go through the index.
  edit->clear();
  Type(edit, QStringLiteral("为人民服"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return hits->count() == 1; }, 5000));
  EXPECT_TRUE(hits->item(0)->text().startsWith(pageName(5)));
  EXPECT_NE(rowColour(*view, 2), QColor::fromRgb(FindCommands::kHitRowColour));
  // Enter in the edit is the next hit, not a page turn of the window.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(view->reading().shownIndex(), 4);
  EXPECT_EQ(overlay(*view)->highlightRects().size(), 4);
}

TEST_F(FindWindow, EscClosesTheBarAndItsMarksFromTheEditOrThePage) {
  storeTexts({{2, Characters(QStringLiteral("人民"), 20, 20)}});
  auto view = openShown(1);
  view->command("Find1")->trigger();
  auto* edit = view->control<QLineEdit>("edFind");
  Type(edit, QStringLiteral("人 民"));
  // A space typed is the edit's, not the window's screen-down key.
  EXPECT_EQ(edit->text(), QStringLiteral("人 民"));
  edit->clear();
  Type(edit, QStringLiteral("人民"));
  auto* hits = view->control<QListWidget>("lsFindHits");
  ASSERT_TRUE(QTest::qWaitFor([&] { return hits->count() == 1; }, 5000));
  view->command("FindNext1")->trigger();
  ASSERT_EQ(view->reading().shownIndex(), 1);
  ASSERT_EQ(overlay(*view)->highlightRects().size(), 2);

  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_FALSE(pane(*view)->isVisible());
  EXPECT_TRUE(overlay(*view)->highlightRects().isEmpty());
  EXPECT_NE(rowColour(*view, 1), QColor::fromRgb(FindCommands::kHitRowColour));

  // Opened again, the hit is back; Esc on the page closes it too.
  view->command("Find1")->trigger();
  ASSERT_TRUE(pane(*view)->isVisible());
  EXPECT_EQ(overlay(*view)->highlightRects().size(), 2);
  auto* page = view->control<PageView>("scBookPanel");
  page->setFocus();
  QTest::keyClick(page, Qt::Key_Escape);
  EXPECT_FALSE(pane(*view)->isVisible());
  EXPECT_EQ(view->reading().shownIndex(), 1);
}

TEST_F(FindWindow, ShiftDragChoosesWordsThatCopyInReadingOrderAndThePlainDragStillMoves) {
  // Given out of order; the last word lies outside the dragged rectangle.
  storeTexts({{1,
               {Word(QStringLiteral("中"), QRect(20, 80, 30, 30), true),
                Word(QStringLiteral("world"), QRect(130, 22, 100, 30)),
                Word(QStringLiteral("Hello"), QRect(20, 20, 100, 30), true),
                Word(QStringLiteral("文"), QRect(55, 82, 30, 30)),
                Word(QStringLiteral("far"), QRect(20, 1500, 60, 30), true)}}});
  auto view = openShown(1);
  auto* image = view->control<PageImageView>("imPDGImage");
  QScrollBar* vertical = view->control<PageView>("scBookPanel")->verticalScrollBar();
  ASSERT_GT(vertical->maximum(), 0);
  const double sx = image->width() / 300.0;
  const double sy = image->height() / 3000.0;
  const auto at = [&](int x, int y) { return QPoint(qRound(x * sx), qRound(y * sy)); };
  const int before = vertical->value();

  QTest::mousePress(image, Qt::LeftButton, Qt::ShiftModifier, at(10, 10));
  QTest::mouseMove(image, at(150, 70));
  QTest::mouseMove(image, at(260, 130));
  QTest::mouseRelease(image, Qt::LeftButton, Qt::ShiftModifier, at(260, 130));
  EXPECT_EQ(vertical->value(), before) << "a Shift+drag moved the page";
  EXPECT_EQ(overlay(*view)->selectionRects().size(), 4);

  QGuiApplication::clipboard()->clear();
  view->command("CopyText1")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Hello world\n中文"));
  // The pop-up item copies the whole page.
  view->command("CopyPageText2")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("中 world\nHello 文\nfar"));

  // The plain drag moves the page as before and chooses nothing.
  QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, at(100, 500));
  QTest::mouseMove(image, at(100, 300));
  QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, at(100, 300));
  EXPECT_GT(vertical->value(), before);
  EXPECT_EQ(overlay(*view)->selectionRects().size(), 4);

  // Another page drops the choice.
  view->command("btNext")->trigger();
  EXPECT_TRUE(overlay(*view)->selectionRects().isEmpty());
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  view->command("CopyText1")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

// The whole road with the engine: a book of PDG pages made by our encoder,
// one of them with known words, nothing in the store. The text is found
// while the book is recognised in the background, and the hit's box lies
// where the word was drawn.
TEST_F(FindWindow, FindsWordsTheEngineReadsWhileTheBookIsRecognised) {
  const QStringList lines = {QStringLiteral("Zelk reads scanned books"),
                             QStringLiteral("扫描图书的文字")};
  const test::TextPage text = test::DrawTextPage(QSize(900, 260), lines, 48);
  const QByteArray blank = test::PdgPage(test::BiLevel(900, 260, [](int, int) { return false; }));
  for (int i = 1; i <= 5; ++i) {
    QFile file(pagePath(i));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(i == 4 ? test::PdgPage(text.image) : blank);
  }
  auto view = openShown(1);
  view->command("Find1")->trigger();
  auto* edit = view->control<QLineEdit>("edFind");
  Type(edit, QStringLiteral("scanned"));
  auto* hits = view->control<QListWidget>("lsFindHits");
  ASSERT_TRUE(QTest::qWaitFor([&] { return hits->count() == 1; }, 120000));
  EXPECT_TRUE(hits->item(0)->text().startsWith(pageName(4)));
  auto* progress = view->control<QLabel>("lbFindProgress");
  EXPECT_TRUE(QTest::qWaitFor([&] { return progress->text() == QStringLiteral("已识别全部 5 页"); },
                              120000))
      << progress->text().toStdString();

  view->command("FindNext1")->trigger();
  ASSERT_EQ(view->reading().shownIndex(), 3);
  const QList<QRectF> boxes = overlay(*view)->highlightRects();
  ASSERT_EQ(boxes.size(), 1);
  const QSizeF size = imageSize(*view);
  const QRect drawn = text.words[2].box;
  ASSERT_EQ(text.words[2].text, QStringLiteral("scanned"));
  const double sx = size.width() / 900.0;
  const double sy = size.height() / 260.0;
  EXPECT_NEAR(boxes[0].left(), drawn.left() * sx, 8 * sx);
  EXPECT_NEAR(boxes[0].top(), drawn.top() * sy, 8 * sy);
  EXPECT_NEAR(boxes[0].right(), drawn.right() * sx, 8 * sx);
  EXPECT_NEAR(boxes[0].bottom(), drawn.bottom() * sy, 8 * sy);

  // Chinese, two characters: a scan of the stored texts.
  edit->clear();
  Type(edit, QStringLiteral("图书"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return hits->count() == 1; }, 5000));
  EXPECT_TRUE(hits->item(0)->text().startsWith(pageName(4)));
}

// A page the reader turns to before it was recognised is recognised at once,
// ahead of the pages between: its hit and its marks come while most of the
// book is still to be read.
TEST_F(FindWindow, APageReachedBeforeItWasRecognisedIsRecognisedAtOnce) {
  constexpr int kPages = 30;
  constexpr int kReached = 25;
  const test::TextPage text =
      test::DrawTextPage(QSize(700, 140), {QStringLiteral("Zelk reads scanned books")}, 48);
  const QByteArray page = test::PdgPage(text.image);
  for (int i = 1; i <= kPages; ++i) {
    QFile file(pagePath(i));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(page);
  }
  auto view = openShown(1);
  ASSERT_EQ(view->reading().pageCount(), kPages);
  view->command("Find1")->trigger();
  Type(view->control<QLineEdit>("edFind"), QStringLiteral("scanned"));
  auto* hits = view->control<QListWidget>("lsFindHits");
  ASSERT_TRUE(QTest::qWaitFor([&] { return hits->count() >= 1; }, 120000));

  view->reading().goTo(kReached - 1);
  auto hasReached = [&] {
    for (int i = 0; i < hits->count(); ++i)
      if (hits->item(i)->text().startsWith(pageName(kReached))) return true;
    return false;
  };
  ASSERT_TRUE(QTest::qWaitFor(hasReached, 120000));
  // Only the pages under way when the page was reached came before it (and
  // those read since the hits were last brought up to date): far fewer than
  // the pages between, which an order from the first page would have read
  // first.
  EXPECT_LT(hits->count(), kPages / 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !overlay(*view)->highlightRects().isEmpty(); }, 5000));
  EXPECT_EQ(view->reading().shownIndex(), kReached - 1);
}

// The continuous and spread layouts mark the hits on every page in view, and
// trimmed margins move the marks with the cut page in every layout. Pages of
// 400 x 600 whose ink lies in (50..349, 100..449): trimmed, a page shows
// (42, 92) to (357, 457), a border of 8 pixels round the ink.
TEST_F(FindWindow, HitsAreMarkedOnEveryPageInViewOfEachLayoutAndMoveWithTrimmedMargins) {
  const QByteArray record = test::PdgPage(test::BiLevel(400, 600, [](int x, int y) {
    return x >= 50 && x < 350 && y >= 100 && y < 450 && (y / 8) % 2 == 0;
  }));
  for (int i = 1; i <= 5; ++i) {
    QFile file(pagePath(i));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(record);
  }
  storeTexts({{2, Characters(QStringLiteral("人民"), 100, 200)},
              {3, Characters(QStringLiteral("人民日报"), 60, 300)}});
  auto view = openShown(1);
  view->resize(1000, 700);
  auto* pane = view->control<PageView>("scBookPanel");
  view->command("Find1")->trigger();
  Type(view->control<QLineEdit>("edFind"), QStringLiteral("人民"));
  auto* hits = view->control<QListWidget>("lsFindHits");
  ASSERT_TRUE(QTest::qWaitFor([&] { return hits->count() == 2; }, 5000));

  // Where page `index`'s box `box` (page pixels as decoded) should lie on
  // the pane, the page laid out at its place showing `shown` of the page.
  const auto onPane = [&](int index, QRect box, QRect shown) {
    const PagePlace* place = pane->pageLayout().place(index);
    EXPECT_NE(place, nullptr);
    if (!place) return QRectF();
    const QPointF at(place->rect.topLeft() - pane->viewRect().topLeft());
    const double sx = place->rect.width() / double(shown.width());
    const double sy = place->rect.height() / double(shown.height());
    return QRectF(at.x() + (box.x() - shown.x()) * sx, at.y() + (box.y() - shown.y()) * sy,
                  box.width() * sx, box.height() * sy);
  };
  const auto near = [](const QRectF& a, const QRectF& b) {
    return std::abs(a.left() - b.left()) < 1 && std::abs(a.top() - b.top()) < 1 &&
           std::abs(a.width() - b.width()) < 1 && std::abs(a.height() - b.height()) < 1;
  };
  const QRect whole(0, 0, 400, 600);
  const QRect trimmed(42, 92, 316, 366);

  // The spread of pages 2 and 3: both pages' hits are marked, and painted.
  view->command("Spread1")->trigger();
  view->command("FindNext1")->trigger();
  ASSERT_EQ(view->reading().shownIndex(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return overlay(*view)->highlightRects().size() == 4; }, 5000));
  {
    const QList<QRectF> boxes = overlay(*view)->highlightRects();
    ASSERT_EQ(boxes.size(), 4);
    EXPECT_TRUE(near(boxes[0], onPane(1, QRect(100, 200, 40, 40), whole)));
    EXPECT_TRUE(near(boxes[1], onPane(1, QRect(140, 200, 40, 40), whole)));
    EXPECT_TRUE(near(boxes[2], onPane(2, QRect(60, 300, 40, 40), whole)));
    const QImage shot = pane->viewport()->grab().toImage();
    for (const QRectF& box : boxes) {
      const QColor centre = shot.pixelColor((box.center() * shot.devicePixelRatio()).toPoint());
      EXPECT_GT(centre.red() - centre.blue(), 60) << "a hit not painted at its box";
    }
    const QRectF paper = onPane(2, QRect(300, 500, 20, 20), whole);
    const QColor blank = shot.pixelColor((paper.center() * shot.devicePixelRatio()).toPoint());
    EXPECT_EQ(blank.red(), blank.blue());
  }

  // Trimmed margins: the marks move with the cut pages.
  view->command("TrimMargins1")->trigger();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<QRectF> boxes = overlay(*view)->highlightRects();
        return boxes.size() == 4 && near(boxes[2], onPane(2, QRect(60, 300, 40, 40), trimmed));
      },
      5000));
  EXPECT_TRUE(
      near(overlay(*view)->highlightRects()[0], onPane(1, QRect(100, 200, 40, 40), trimmed)));

  // Shift+drag over page 3's first two words on the pane chooses them.
  {
    const QRectF from = onPane(2, QRect(50, 290, 10, 10), trimmed);
    const QRectF to = onPane(2, QRect(140, 350, 10, 10), trimmed);
    QWidget* surface = pane->viewport();
    QTest::mousePress(surface, Qt::LeftButton, Qt::ShiftModifier, from.center().toPoint());
    QTest::mouseMove(surface, to.center().toPoint());
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::ShiftModifier, to.center().toPoint());
    EXPECT_EQ(overlay(*view)->selectionRects().size(), 2);
    QGuiApplication::clipboard()->clear();
    view->command("CopyText1")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("人民"));
  }

  // The single layout, trimmed: the box in the image's pixels of the cut page.
  view->command("SinglePage1")->trigger();
  ASSERT_EQ(view->reading().shownIndex(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return overlay(*view)->highlightRects().size() == 2; }, 5000));
  {
    const QSizeF size = imageSize(*view);
    const QRectF box = overlay(*view)->highlightRects()[0];
    EXPECT_NEAR(box.left(), (100 - 42) * size.width() / 316, 0.5);
    EXPECT_NEAR(box.top(), (200 - 92) * size.height() / 366, 0.5);
  }

  // Continuous, margins whole, scrolled so that pages 2 and 3 share the
  // view: both are marked; scrolled on to page 5 alone, none is.
  view->command("TrimMargins1")->trigger();
  view->command("Continuous1")->trigger();
  QScrollBar* bar = pane->verticalScrollBar();
  ASSERT_TRUE(QTest::qWaitFor([&] { return pane->pageLayout().place(2) != nullptr; }, 5000));
  bar->setValue(pane->pageLayout().place(1)->rect.bottom() - pane->viewport()->height() / 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return overlay(*view)->highlightRects().size() == 4; }, 5000));
  EXPECT_TRUE(near(overlay(*view)->highlightRects()[3], onPane(2, QRect(100, 300, 40, 40), whole)));
  bar->setValue(bar->maximum());
  EXPECT_TRUE(QTest::qWaitFor([&] { return overlay(*view)->highlightRects().isEmpty(); }, 5000));
}

}  // namespace
}  // namespace zelk
