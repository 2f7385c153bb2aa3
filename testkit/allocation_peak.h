#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#define ZELK_TEST_COUNTS_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELK_TEST_COUNTS_ALLOCATIONS 1
#endif
#endif

#ifdef ZELK_TEST_COUNTS_ALLOCATIONS
// From the sanitizer runtime's allocator interface (GCC ships no header for it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace zelk::test {

// Whether AllocationPeak can measure in this build: it counts through the
// address sanitizer's allocation hooks, which the test build always has.
inline constexpr bool kCountsAllocations =
#ifdef ZELK_TEST_COUNTS_ALLOCATIONS
    true;
#else
    false;
#endif

namespace detail {

inline std::atomic<bool> counting{false};
inline std::atomic<long long> balance{0};
inline std::atomic<long long> peak{0};

#ifdef ZELK_TEST_COUNTS_ALLOCATIONS
inline void OnMalloc(const volatile void*, size_t size) {
  if (!counting.load(std::memory_order_relaxed)) return;
  const long long now =
      balance.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
  long long seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
}

inline void OnFree(const volatile void* p) {
  if (!counting.load(std::memory_order_relaxed)) return;
  balance.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(p)));
}
#endif

}  // namespace detail

// The most heap memory that `work` held at once: bytes it allocated less bytes
// freed while it ran, on every thread. 0 where the build cannot count.
inline long long AllocationPeak(const std::function<void()>& work) {
#ifdef ZELK_TEST_COUNTS_ALLOCATIONS
  static const bool installed =
      __sanitizer_install_malloc_and_free_hooks(detail::OnMalloc, detail::OnFree) != 0;
  if (!installed) {
    work();
    return 0;
  }
  detail::balance = 0;
  detail::peak = 0;
  detail::counting = true;
  work();
  detail::counting = false;
  return detail::peak.load();
#else
  work();
  return 0;
#endif
}

}  // namespace zelk::test
