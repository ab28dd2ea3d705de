#pragma once
// Blocks of memory the kernel may back with 2 MB pages: for objects that are walked one after the
// other in every frame, so that a walk over thousands of them needs a few address translations
// rather than one for each 4 kB page.
#include <cstddef>

// The size and alignment of every block.
constexpr size_t kLargePageBlockBytes = size_t{2} << 20;

// A new block of kLargePageBlockBytes, aligned to its size, or nullptr when there is no memory.
void* AllocateLargePageBlock();
// Gives back a block AllocateLargePageBlock made (null: nothing).
void FreeLargePageBlock(void* block);
// The blocks made and not given back: memory the general heap's counts do not show.
size_t LargePageBlocksHeld();
