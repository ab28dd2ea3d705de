#include "platform/memory/large_block.h"

#include <sys/mman.h>

namespace {

constexpr size_t kLargePage = size_t{2} << 20;

size_t RoundedUp(size_t bytes) { return (bytes + kLargePage - 1) & ~(kLargePage - 1); }

}  // namespace

bool LargeBlocksAreMapped() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return false;
#else
  return true;
#endif
#else
  return true;
#endif
}

void* MapLargeBlock(size_t bytes) {
  if (bytes == 0 || bytes > SIZE_MAX - 2 * kLargePage) return nullptr;
  const size_t length = RoundedUp(bytes);
  // One large page more than needed, so that a 2 MiB boundary lies inside; the ends beyond the
  // aligned block go back at once.
  void* raw = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kLargePage - 1) & ~uintptr_t{kLargePage - 1};
  if (aligned > start) munmap(raw, aligned - start);
  const uintptr_t tail = aligned + length;
  const uintptr_t end = start + length + kLargePage;
  if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
  void* block = reinterpret_cast<void*>(aligned);
  // Only advice: without large pages the block is ordinary memory. Its pages are then made at once,
  // in one call rather than one fault each (the tables are filled whole as soon as they are made);
  // a system without that call makes them as they are first written.
  madvise(block, length, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  madvise(block, length, MADV_POPULATE_WRITE);
#endif
  return block;
}

void UnmapLargeBlock(void* block, size_t bytes) {
  if (block) munmap(block, RoundedUp(bytes));
}
