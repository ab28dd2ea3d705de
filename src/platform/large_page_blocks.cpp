#include "platform/large_page_blocks.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

std::atomic<size_t> g_nBlocksHeld{0};

}  // namespace

#if defined(__linux__)

void* AllocateLargePageBlock() {
  // Mapped twice as large and cut to the aligned block: the allocator's aligned blocks of this size
  // are mappings of twice the size, whose unused half stays reserved while the block lives.
  const size_t mapped = 2 * kLargePageBlockBytes;
  void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(area);
  const uintptr_t aligned = (start + kLargePageBlockBytes - 1) & ~(uintptr_t{kLargePageBlockBytes} - 1);
  if (aligned > start) munmap(area, aligned - start);
  const uintptr_t end = start + mapped;
  if (end > aligned + kLargePageBlockBytes)
    munmap(reinterpret_cast<void*>(aligned + kLargePageBlockBytes), end - aligned - kLargePageBlockBytes);
  void* block = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
  // Only a hint: where the kernel has no large page to spare the block is made of small ones.
  madvise(block, kLargePageBlockBytes, MADV_HUGEPAGE);
#endif
  g_nBlocksHeld.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void FreeLargePageBlock(void* block) {
  if (block == nullptr) return;
  munmap(block, kLargePageBlockBytes);
  g_nBlocksHeld.fetch_sub(1, std::memory_order_relaxed);
}

#else

void* AllocateLargePageBlock() {
  void* block = std::aligned_alloc(kLargePageBlockBytes, kLargePageBlockBytes);
  if (block != nullptr) g_nBlocksHeld.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void FreeLargePageBlock(void* block) {
  if (block == nullptr) return;
  std::free(block);
  g_nBlocksHeld.fetch_sub(1, std::memory_order_relaxed);
}

#endif

size_t LargePageBlocksHeld() { return g_nBlocksHeld.load(std::memory_order_relaxed); }
