#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace zelk {

// Pixel blocks of decoded pages (one-bit rows, a page's pictures), kept for
// the next page of about the same size. A fresh block of a megabyte or more
// comes from the system as untouched memory, and the first write to each of
// its pages faults; turning through a book decodes one page and drops another
// per turn, so handing the dropped page's blocks to the next decode keeps
// those faults away.
//
// A block is an ordinary `new uint8_t[]` array: one the pool never sees back
// is freed as usual. Safe from any thread.
class RowBlockPool {
 public:
  // At most `maxBlocks` blocks of `maxBytes` in all are kept.
  RowBlockPool(int maxBlocks, size_t maxBytes) : maxBlocks_(maxBlocks), maxBytes_(maxBytes) {}
  RowBlockPool(const RowBlockPool&) = delete;
  RowBlockPool& operator=(const RowBlockPool&) = delete;

  // The pool the page decoders share: eight blocks, 64 MiB at most. A turn
  // passes a page's blocks from the page dropped to the page decoded, so it
  // holds about one page between turns.
  static RowBlockPool& Shared();

  // A block of at least `bytes` bytes, its contents undefined: the smallest
  // kept block that fits and is no more than a quarter larger, or a new one. Null when `bytes` is 0
  // or a new block cannot be allocated.
  std::unique_ptr<uint8_t[]> Take(size_t bytes);

  // Keeps `block`, which holds at least `bytes` bytes, for a later Take. When
  // the pool is full the oldest kept block is freed to make room; a block
  // larger than the whole pool is freed at once.
  void GiveBack(std::unique_ptr<uint8_t[]> block, size_t bytes);

  // Frees every kept block.
  void Clear();

  int KeptBlocks() const;
  size_t KeptBytes() const;

 private:
  struct Kept {
    std::unique_ptr<uint8_t[]> block;
    size_t bytes;
  };

  const int maxBlocks_;
  const size_t maxBytes_;
  mutable std::mutex mutex_;
  std::vector<Kept> kept_;  // oldest first
  size_t keptBytes_ = 0;
};

}  // namespace zelk
