#include <gtest/gtest.h>

#include "platform/code_page.h"

namespace zelk {
namespace {

TEST(CodePage, RoundTripsChineseText) {
  const QString text = QStringLiteral("未知 Unknown 页数=320");
  const QByteArray gbk = CodePage::toGbk(text);
  EXPECT_EQ(gbk.left(4), QByteArray("\xCE\xB4\xD6\xAA"));  // 未知
  EXPECT_EQ(CodePage::fromGbk(gbk), text);
}

TEST(CodePage, BadBytesAndUnmappableCharactersAreReplacedNotDropped) {
  // 0x81 0x20 is not a GBK pair; the text after it must survive.
  EXPECT_EQ(CodePage::fromGbk(QByteArray("a\x81 b", 4)), QStringLiteral("a\uFFFD b"));
  EXPECT_EQ(CodePage::toGbk(QStringLiteral("x😀y")), QByteArray("x?y"));
  EXPECT_TRUE(CodePage::fromGbk(QByteArray()).isEmpty());
}

}  // namespace
}  // namespace zelk
