#pragma once
// The heap in large pages. Start-up makes a few dozen picture, surface and sound buffers of up to a
// few MB each; in pages of 4 kB each of them costs one page fault per 4 kB written, which on a
// virtual machine or a busy one is most of the start-up's time. Kept in one heap whose free memory is
// reused rather than given back, and whose address range the kernel may back with 2 MB pages, the
// same buffers cost a few faults in all.

// Sets the heap up once per process (later calls do nothing); to be called before the first large
// buffer is made. Does nothing under the address and thread checkers, which keep their own heaps.
void UseLargeHeapPages();
