#include "platform/large_page_blocks.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void* AllocateLargePageBlock() {
  void* block = std::aligned_alloc(kLargePageBlockBytes, kLargePageBlockBytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only a hint: where the kernel has no large page to spare the block is made of small ones.
  if (block != nullptr) madvise(block, kLargePageBlockBytes, MADV_HUGEPAGE);
#endif
  return block;
}

void FreeLargePageBlock(void* block) { std::free(block); }
