/*
 * Tests ReadPdgFigureTable on zero-filled records with hand-placed entries. Entries start at byte
 * 140 and take 20 bytes each: a 32-bit used flag, four 16-bit rectangle values, then a 32-bit
 * offset and length, all little-endian. The cases cover what ends the table (a used value other
 * than 1, or an offset equal to the record size), what is counted but not drawable (a stream that
 * runs past the end, including through 32-bit wrap), and the limit of ten entries that must lie
 * wholly inside the record.
 */
#include "codecs/pdg_figures.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelk {
namespace {

// `used` must be 1 for the entry to count. `offset` and `length` place the figure's stream within
// the record.
struct Entry {
  uint32_t used;
  uint32_t offset, length;
};

// A record of `size` bytes (at least the whole figure table) with the given
// entries; entry i's rectangle is i, i+1, i+2, i+3.
std::vector<uint8_t> Record(const std::vector<Entry>& entries, size_t size = 1000) {
  std::vector<uint8_t> r(size, 0);
  auto put16 = [&r](size_t at, uint32_t v) {
    r[at] = static_cast<uint8_t>(v);
    r[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  auto put32 = [&](size_t at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    // An entry that does not fit whole is not written, so a short record holds fewer entries.
    const size_t at = 140 + 20 * i;
    if (at + 20 > size) break;
    put32(at, entries[i].used);
    // The rectangle values i through i+3 land in left, top, right, bottom order; for example,
    // entry 1 has top 2 and entry 0 has bottom 3.
    for (uint32_t k = 0; k < 4; ++k) put16(at + 4 + 2 * k, static_cast<uint32_t>(i) + k);
    put32(at + 12, entries[i].offset);
    put32(at + 16, entries[i].length);
  }
  return r;
}

std::vector<bool> Drawable(const PdgFigureTable& t) {
  std::vector<bool> out;
  for (const PdgFigure& f : t.figures) out.push_back(f.drawable);
  return out;
}

TEST(PdgFiguresTest, UsedOtherThanOneEndsTheTable) {
  const auto r = Record({{1, 400, 10}, {2, 500, 10}, {1, 600, 10}});
  const PdgFigureTable t = ReadPdgFigureTable(r.data(), r.size());
  EXPECT_EQ(t.count, 1);
  EXPECT_EQ(Drawable(t), (std::vector<bool>{true}));
  EXPECT_EQ(ReadPdgFigureTable(Record({{0, 400, 10}}).data(), 1000).count, 0);
}

TEST(PdgFiguresTest, OffsetAtTheRecordSizeCountsButEndsTheTable) {
  const auto r = Record({{1, 400, 10}, {1, 1000, 0}, {1, 500, 10}});
  const PdgFigureTable t = ReadPdgFigureTable(r.data(), r.size());
  EXPECT_EQ(t.count, 2);
  EXPECT_EQ(Drawable(t), (std::vector<bool>{true, false}));
  ASSERT_EQ(t.figures.size(), 2u);
  EXPECT_EQ(t.figures[0].left, 0);
  EXPECT_EQ(t.figures[0].bottom, 3);
  EXPECT_EQ(t.figures[0].offset, 400u);
  EXPECT_EQ(t.figures[0].length, 10u);
  EXPECT_EQ(t.figures[1].top, 2);
}

TEST(PdgFiguresTest, StreamPastTheEndIsSkippedAndTheTableGoesOn) {
  // Ends exactly at the size: drawable. One byte over, or a length that
  // would wrap 32 bits: counted, not drawn.
  const auto r = Record({{1, 990, 10}, {1, 990, 11}, {1, 999, 0xFFFFFFFF}, {1, 400, 0}});
  const PdgFigureTable t = ReadPdgFigureTable(r.data(), r.size());
  EXPECT_EQ(t.count, 4);
  EXPECT_EQ(Drawable(t), (std::vector<bool>{true, false, false, true}));
}

TEST(PdgFiguresTest, AtMostTenEntriesEachWhollyInsideTheRecord) {
  std::vector<Entry> eleven(11, Entry{1, 400, 10});
  EXPECT_EQ(ReadPdgFigureTable(Record(eleven).data(), 1000).count, 10);
  // A record that ends inside entry 2 (140 + 60 - 1 bytes) holds entries 0 and 1.
  const auto shortRecord = Record({{1, 100, 10}, {1, 100, 10}, {1, 100, 10}}, 199);
  // 199 bytes end one short of entry 2's last byte, since entry 2 spans bytes 180 to 199. Passing
  // 150 leaves no room even for entry 0, which needs 160.
  EXPECT_EQ(ReadPdgFigureTable(shortRecord.data(), shortRecord.size()).count, 2);
  const auto exact = Record({{1, 100, 10}, {1, 100, 10}, {1, 100, 10}}, 200);
  EXPECT_EQ(ReadPdgFigureTable(exact.data(), exact.size()).count, 3);
  EXPECT_EQ(ReadPdgFigureTable(exact.data(), 150).count, 0);
  EXPECT_EQ(ReadPdgFigureTable(nullptr, 0).count, 0);
}

}  // namespace
}  // namespace zelk
