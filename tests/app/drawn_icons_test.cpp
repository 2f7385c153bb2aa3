// Icons made when first drawn, and the style that gives the bars' extension
// buttons such icons: the same pixels as the icons they stand for.

#include "app/drawn_icons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>
#include <memory>

namespace zelk {
namespace {

QImage Pixels(const QPixmap& pixmap) {
  return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What QIcon::paint() leaves in a transparent square of `side`.
QImage Painted(const QIcon& icon, int side, QIcon::Mode mode) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, QRect(0, 0, side, side), Qt::AlignCenter, mode);
  return image;
}

// `drawn` shows what `real` shows at every size and mode asked for.
void ExpectSamePixels(const QIcon& drawn, const QIcon& real) {
  for (const int side : {8, 12, 16, 24, 32, 48}) {
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
      SCOPED_TRACE(testing::Message() << side << " px, mode " << mode);
      const QSize size(side, side);
      EXPECT_EQ(drawn.actualSize(size, mode), real.actualSize(size, mode));
      EXPECT_EQ(Pixels(drawn.pixmap(size, mode)), Pixels(real.pixmap(size, mode)));
      EXPECT_EQ(Pixels(drawn.pixmap(size, 2.0, mode)), Pixels(real.pixmap(size, 2.0, mode)));
      EXPECT_EQ(Painted(drawn, side, mode), Painted(real, side, mode));
    }
  }
  EXPECT_EQ(drawn.availableSizes(), real.availableSizes());
  EXPECT_EQ(drawn.isNull(), real.isNull());
}

// A two-size icon of coloured squares, so a scaled or wrong pixmap shows.
QIcon Squares() {
  QIcon icon;
  for (const int side : {10, 20}) {
    QPixmap pixmap(side, side);
    pixmap.fill(side == 10 ? Qt::red : Qt::blue);
    icon.addPixmap(pixmap);
  }
  return icon;
}

TEST(IconMadeWhenDrawn, IsMadeOnceAtTheFirstUseAndThenShowsTheIconItStandsFor) {
  int made = 0;
  const QIcon drawn = IconMadeWhenDrawn([&] {
    ++made;
    return Squares();
  });
  // Copied and handed around: nothing made yet.
  QIcon copy = drawn;
  const QIcon another = copy;
  EXPECT_EQ(made, 0);
  EXPECT_FALSE(another.pixmap(20).isNull());
  EXPECT_EQ(made, 1);
  ExpectSamePixels(drawn, Squares());
  EXPECT_EQ(made, 1);
}

TEST(IconMadeWhenDrawn, ANullIconStaysNull) {
  const QIcon drawn = IconMadeWhenDrawn([] { return QIcon(); });
  EXPECT_TRUE(drawn.isNull());
  EXPECT_TRUE(drawn.pixmap(16).isNull());
}

// Over Qt's own Fusion style: the extension and clear button icons (left to
// right and right to left, with an option and without) and any other icon
// are the base's.
TEST(DrawnIconsStyle, GivesTheBaseStylesIcons) {
  std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
  ASSERT_TRUE(base);
  DrawnIconsStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
  QStyleOption rightToLeft;
  rightToLeft.direction = Qt::RightToLeft;
  QStyleOption leftToRight;
  leftToRight.direction = Qt::LeftToRight;
  for (const QStyle::StandardPixmap icon :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
        QStyle::SP_LineEditClearButton}) {
    for (const QStyleOption* option :
         {static_cast<const QStyleOption*>(nullptr), static_cast<const QStyleOption*>(&rightToLeft),
          static_cast<const QStyleOption*>(&leftToRight)}) {
      SCOPED_TRACE(testing::Message()
                   << "icon " << icon << ", direction " << (option ? option->direction : -1));
      ExpectSamePixels(style.standardIcon(icon, option, nullptr),
                       base->standardIcon(icon, option, nullptr));
    }
  }
  for (const int side : {16, 32}) {
    EXPECT_EQ(Pixels(style.standardIcon(QStyle::SP_ArrowBack, nullptr, nullptr).pixmap(side)),
              Pixels(base->standardIcon(QStyle::SP_ArrowBack).pixmap(side)));
  }
  // The two directions do differ, so the comparisons above can fail.
  EXPECT_NE(
      Pixels(
          base->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft).pixmap(16)),
      Pixels(base->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &leftToRight)
                 .pixmap(16)));
}

}  // namespace
}  // namespace zelk
