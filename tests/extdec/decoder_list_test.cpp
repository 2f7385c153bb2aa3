/*
 * Checks the plain-text form of the decoder list, which holds one name=path entry per line. The
 * tests cover how the whole text is trimmed and split into lines, how a line splits at its first
 * equals sign, and how lines without one are dropped. They also check that entries written back
 * give text that reads back to the same entries, and what counts as a blank for trimming.
 */
#include <gtest/gtest.h>

#include "extdec/decoder_list.h"

namespace zelk {
namespace {

// Each case pairs a raw text with the lines expected. The raw text is streamed into the failure
// message, so a failing case names itself.
TEST(DecoderListTest, SplitsLinesAtEveryKindOfLineEndAfterTrimmingTheWholeText) {
  struct Case {
    const char* text;
    QStringList lines;
  } const cases[] = {
      {"", {}},
      {" \r\n\t ", {}},
      {"a=1", {"a=1"}},
      {"a=1\nb=2", {"a=1", "b=2"}},
      {"a=1\r\nb=2\rc=3", {"a=1", "b=2", "c=3"}},
      // Only the whole text is trimmed: inner blank lines and blanks stay.
      {"\n\n a=1 \n\nb=2 \r\n", {"a=1 ", "", "b=2"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecoderListLines(QString::fromUtf8(c.text)), c.lines) << c.text;
  }
}

// A slash-separated path may hold more equals signs, and they stay in the path. An empty name
// before the sign still gives an entry. A line with no sign at all gives none.
TEST(DecoderListTest, OnlyTheFirstEqualsSignSplitsALine) {
  const auto entry = SplitDecoderLine(QStringLiteral("解码器=/opt/a=b/pdg2.so"));
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->name, QStringLiteral("解码器"));
  EXPECT_EQ(entry->path, QStringLiteral("/opt/a=b/pdg2.so"));

  const auto noName = SplitDecoderLine(QStringLiteral("=/x.so"));
  ASSERT_TRUE(noName.has_value());
  EXPECT_TRUE(noName->name.isEmpty());
  EXPECT_FALSE(SplitDecoderLine(QStringLiteral("no separator")).has_value());
}

TEST(DecoderListTest, EntriesLeaveOutLinesWithoutEqualsSign) {
  const auto entries = DecoderEntries(QStringLiteral("a=/1\njunk\n\nb=/2"));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, QStringLiteral("a"));
  EXPECT_EQ(entries[1].path, QStringLiteral("/2"));
}

// Entries are joined with "\n" and no line end follows the last one, so the text reads back
// unchanged through DecoderEntries. An empty list gives empty text.
TEST(DecoderListTest, StoredFormHasNoLineEndAfterTheLastEntryAndReadsBackWhole) {
  const std::vector<DecoderEntry> entries = {{QStringLiteral("一"), QStringLiteral("/a/pdg2.so")},
                                             {QStringLiteral("two"), QStringLiteral("/b=c/x.so")}};
  const QString text = DecoderListText(entries);
  EXPECT_EQ(text, QStringLiteral("一=/a/pdg2.so\ntwo=/b=c/x.so"));
  const auto back = DecoderEntries(text);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].name, QStringLiteral("two"));
  EXPECT_EQ(back[1].path, QStringLiteral("/b=c/x.so"));
  EXPECT_EQ(DecoderListText({}), QString());
}

// \x01, tab, space, CR and LF are all trimmed from both ends. U+3000, the ideographic space, is
// not removed.
TEST(DecoderListTest, TrimRemovesControlCharactersAndBlanksOnly) {
  EXPECT_EQ(TrimBlanks(QStringLiteral("\x01\t a b \r\n")), QStringLiteral("a b"));
  EXPECT_EQ(TrimBlanks(QStringLiteral("　x　")),
            QStringLiteral("　x　"));  // ideographic space stays
}

}  // namespace
}  // namespace zelk
