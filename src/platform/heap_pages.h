#pragma once
// The heap in large pages. Start-up makes a few dozen picture, surface and sound buffers of up to a
// few MB each; in pages of 4 kB each of them costs one page fault per 4 kB written, which on a
// virtual machine or a busy one is most of the start-up's time. Kept in one heap whose free memory is
// reused rather than given back, and whose address range the kernel may back with 2 MB pages, the
// same buffers cost a few faults in all.
#include <cstddef>

// Sets the heap up once per process (later calls do nothing); to be called before the first large
// buffer is made. Does nothing under the address and thread checkers, which keep their own heaps.
void UseLargeHeapPages();
// Once the heap is set up, buffers of this many bytes or more are mappings of their own: fresh
// memory, which the system clears and takes back when they are freed.
constexpr size_t kHeapMappedBytes = size_t{64} << 20;

// Makes fresh heap memory for an allocation of `bytes` about to be made: some memory at the heap's
// end is written once, a byte a page, and given back, so that the allocation made on a later frame
// takes memory the system has already given. On a virtual machine the system's first write of
// fresh memory is most of what a large surface costs, and a frame that makes one can then leave
// that to the frame before. Only a hint: nothing before the heap is set up, for a mapping of its
// own, or under the checkers' heaps.
void WarmHeapFor(size_t bytes);

// Keeps room at the heap's end for a frame's new objects, asked for in large pages: the heap grows, when
// it must, here rather than in the middle of a frame, and what it grew by is asked for in large pages
// before anything is written there. A stage that keeps making objects would otherwise fault each
// 4 kB of them in on its first write, most of such a frame's time on a virtual machine. Called once a
// frame; nothing before the heap is set up, or under the checkers.
void KeepHeapRoomInLargePages();

// Gives the whole pages inside [at, at + bytes) back to the system: a buffer read once from front to
// back need not hold what it has been read past. The pages stay the caller's and read as zeros if
// touched again. Returns how far from at the pages are given back (the last whole page's end), 0
// when none was whole.
size_t ReleaseReadPages(const void* at, size_t bytes);
