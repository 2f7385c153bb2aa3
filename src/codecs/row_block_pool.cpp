/*
 * Keeps returned blocks in a vector, oldest first, guarded by one mutex. Take removes the closest
 * kept fit or else allocates without throwing. GiveBack evicts from the front until the count and
 * byte limits leave room, then appends. Blocks dropped by GiveBack and Clear go into a vector
 * declared before the lock guard, so they are freed only after the mutex is released.
 */
#include "codecs/row_block_pool.h"

#include <new>

namespace zelk {

RowBlockPool& RowBlockPool::Shared() {
  static RowBlockPool pool(8, size_t{64} << 20);
  return pool;
}

std::unique_ptr<uint8_t[]> RowBlockPool::Take(size_t bytes) {
  if (bytes == 0) return nullptr;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The closest fit; among equals the newest, the one most likely still
    // in the processor's caches.
    auto best = kept_.end();
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      // Only blocks from `bytes` up to a quarter more qualify: for 1000 bytes, 1000 to 1250 do and
      // 1251 does not.
      if (it->bytes < bytes || it->bytes - bytes > bytes / 4) continue;
      if (best == kept_.end() || it->bytes <= best->bytes) best = it;
    }
    if (best != kept_.end()) {
      std::unique_ptr<uint8_t[]> block = std::move(best->block);
      keptBytes_ -= best->bytes;
      kept_.erase(best);
      return block;
    }
  }
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]);
}

void RowBlockPool::GiveBack(std::unique_ptr<uint8_t[]> block, size_t bytes) {
  // A block larger than the whole pool, or any block when the pool may keep none, is freed here as
  // `block` goes out of scope.
  if (!block || bytes == 0 || bytes > maxBytes_ || maxBlocks_ <= 0) return;
  std::vector<Kept> dropped;  // freed outside the lock
  const std::lock_guard<std::mutex> lock(mutex_);
  while (!kept_.empty() &&
         (static_cast<int>(kept_.size()) >= maxBlocks_ || keptBytes_ + bytes > maxBytes_)) {
    keptBytes_ -= kept_.front().bytes;
    dropped.push_back(std::move(kept_.front()));
    kept_.erase(kept_.begin());
  }
  kept_.push_back({std::move(block), bytes});
  keptBytes_ += bytes;
}

void RowBlockPool::Clear() {
  std::vector<Kept> dropped;
  const std::lock_guard<std::mutex> lock(mutex_);
  dropped.swap(kept_);
  keptBytes_ = 0;
}

int RowBlockPool::KeptBlocks() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(kept_.size());
}

size_t RowBlockPool::KeptBytes() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return keptBytes_;
}

}  // namespace zelk
