/*
 * Tests a pool that keeps returned byte blocks for reuse. GiveBack stores a block along with its
 * size. Take returns a kept block whose size fits the request, or a new block otherwise; a request
 * for zero bytes gets no block. KeptBlocks and KeptBytes report what the pool holds, and the two
 * constructor limits cap both, dropping the oldest blocks first. Reuse is checked by comparing
 * block addresses, since the addresses are the only sign that a block came from the pool.
 */
#include "codecs/row_block_pool.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelk {
namespace {

// Uninitialised storage is enough, because the tests compare only addresses and sizes and never
// read the contents.
std::unique_ptr<uint8_t[]> Block(size_t bytes) {
  return std::unique_ptr<uint8_t[]>(new uint8_t[bytes]);
}

TEST(RowBlockPool, HandsBackAKeptBlockOfAboutTheSizeAsked) {
  // Four blocks and 1 MiB are far above what this test gives back, so neither limit plays any part
  // here.
  RowBlockPool pool(4, 1 << 20);
  std::unique_ptr<uint8_t[]> block = Block(1000);
  const uint8_t* kept = block.get();
  pool.GiveBack(std::move(block), 1000);
  EXPECT_EQ(pool.KeptBlocks(), 1);
  EXPECT_EQ(pool.KeptBytes(), 1000u);

  // More than a quarter smaller, or larger: a new block, the kept one stays.
  std::unique_ptr<uint8_t[]> small = pool.Take(790);
  // 1001 bytes is one more than the kept block holds, so that block can never serve this request.
  std::unique_ptr<uint8_t[]> large = pool.Take(1001);
  EXPECT_NE(small.get(), kept);
  EXPECT_NE(large.get(), kept);
  EXPECT_EQ(pool.KeptBlocks(), 1);

  // 800 is accepted where 790 was not, so the cut-off for a 1000-byte block lies between them; 800
  // plus a quarter of itself is exactly 1000.
  std::unique_ptr<uint8_t[]> taken = pool.Take(800);
  EXPECT_EQ(taken.get(), kept);
  EXPECT_EQ(pool.KeptBlocks(), 0);
  EXPECT_EQ(pool.KeptBytes(), 0u);
  // A zero-byte request gets no block at all, even though nothing is kept to choose from.
  EXPECT_EQ(pool.Take(0), nullptr);
}

TEST(RowBlockPool, TakesTheClosestFitAndTheNewestAmongEquals) {
  RowBlockPool pool(4, 1 << 20);
  std::unique_ptr<uint8_t[]> wide = Block(1200);
  std::unique_ptr<uint8_t[]> first = Block(1000);
  std::unique_ptr<uint8_t[]> second = Block(1000);
  const uint8_t* wideAt = wide.get();
  const uint8_t* secondAt = second.get();
  pool.GiveBack(std::move(wide), 1200);
  pool.GiveBack(std::move(first), 1000);
  pool.GiveBack(std::move(second), 1000);
  // Both 1000-byte blocks fit 990 more closely than the 1200-byte one; of the two, second was
  // given back last, so it is taken first.
  EXPECT_EQ(pool.Take(990).get(), secondAt);
  // The remaining 1000-byte block, first, still fits more closely than wide.
  EXPECT_NE(pool.Take(990).get(), wideAt);
  // Only wide is left, and 1200 bytes is still close enough to 990 to be reused rather than
  // replaced by a new block.
  EXPECT_EQ(pool.Take(990).get(), wideAt);
}

TEST(RowBlockPool, KeepsWithinItsCountAndBytesDroppingTheOldest) {
  struct Case {
    const char* what;
    int maxBlocks;
    size_t maxBytes;
    std::vector<size_t> given;  // in order
    int kept;
    size_t keptBytes;
  };
  // In the "bytes" case 100 + 200 + 300 = 600 exceeds 450; dropping 100 leaves 500, still too
  // much, so 200 goes as well. A 300-byte block larger than a 250-byte pool is refused and evicts
  // nothing.
  const std::vector<Case> cases = {
      {"count", 2, 10000, {100, 200, 300}, 2, 500},
      {"bytes", 8, 450, {100, 200, 300}, 1, 300},
      {"bytes, two fit", 8, 500, {100, 200, 300}, 2, 500},
      {"block past the whole pool", 8, 250, {100, 300}, 1, 100},
      {"no room at all", 0, 1000, {100}, 0, 0},
  };
  for (const Case& c : cases) {
    RowBlockPool pool(c.maxBlocks, c.maxBytes);
    for (const size_t bytes : c.given) pool.GiveBack(Block(bytes), bytes);
    EXPECT_EQ(pool.KeptBlocks(), c.kept) << c.what;
    EXPECT_EQ(pool.KeptBytes(), c.keptBytes) << c.what;
  }
  // The oldest is the one dropped.
  RowBlockPool pool(2, 10000);
  std::unique_ptr<uint8_t[]> a = Block(100);
  std::unique_ptr<uint8_t[]> b = Block(100);
  std::unique_ptr<uint8_t[]> c = Block(100);
  const uint8_t* aAt = a.get();
  pool.GiveBack(std::move(a), 100);
  pool.GiveBack(std::move(b), 100);
  pool.GiveBack(std::move(c), 100);
  // Only b and c remained after a was dropped, so neither of these takes can return a.
  EXPECT_NE(pool.Take(100).get(), aAt);
  EXPECT_NE(pool.Take(100).get(), aAt);
  EXPECT_EQ(pool.KeptBlocks(), 0);
  pool.GiveBack(Block(100), 100);
  // Clear must empty the pool even while it holds a block.
  pool.Clear();
  EXPECT_EQ(pool.KeptBlocks(), 0);
  EXPECT_EQ(pool.KeptBytes(), 0u);
}

}  // namespace
}  // namespace zelk
