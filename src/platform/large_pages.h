// Large buffers of pixels and file bytes ask the system for 2 MB pages, where it offers them only
// on request: a 64 MB picture otherwise costs 16,384 page faults on its first write, which on a
// virtual machine is most of its load time.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

// Marks the whole 2 MB pages inside [p, p + bytes) of a buffer of 8 MB or more, before it is first
// written. Only a hint: the contents and the allocation stay as they are.
inline void PreferLargePages(void* p, size_t bytes) {
#if defined(MADV_HUGEPAGE)
  constexpr uintptr_t kPage = uintptr_t{2} << 20;
  if (p == nullptr || bytes < 4 * kPage) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kPage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}
