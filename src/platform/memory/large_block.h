#pragma once
// Memory for the game's largest tables: the block table of a large stage holds a record for every
// cell of the map, tens of megabytes filled at once by the stage's set-up. From the ordinary heap
// such a table is faulted in one 4 KiB page at a time; here it is mapped on 2 MiB boundaries,
// advised onto the system's large pages where it offers them and made present in one call, so that
// its first fill costs a few page faults instead of thousands. Meant for tables that are filled
// whole when made: every page of a block is made at once. Builds with the address sanitizer keep
// every table on the heap, where the sanitizer checks it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

// Blocks of at least this many bytes are mapped; smaller ones come from the heap.
constexpr size_t kLargeBlockBytes = size_t{2} << 20;

// A mapping of at least bytes (rounded up to 2 MiB), starting on a 2 MiB boundary; null when the
// system refuses it.
void* MapLargeBlock(size_t bytes);
// Gives back a block of MapLargeBlock, with the byte count it was asked for.
void UnmapLargeBlock(void* block, size_t bytes);
// Whether blocks are mapped in this build (false under the address sanitizer).
bool LargeBlocksAreMapped();

// A standard allocator that maps its large blocks (MapLargeBlock) and takes the rest from the heap.
template <class T>
class cLargeBlockAllocator {
 public:
  using value_type = T;
  cLargeBlockAllocator() noexcept = default;
  template <class U>
  cLargeBlockAllocator(const cLargeBlockAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    if (!Mapped(n)) return std::allocator<T>().allocate(n);
    void* block = MapLargeBlock(n * sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (Mapped(n))
      UnmapLargeBlock(p, n * sizeof(T));
    else
      std::allocator<T>().deallocate(p, n);
  }
  friend bool operator==(const cLargeBlockAllocator&, const cLargeBlockAllocator&) noexcept { return true; }

 private:
  static bool Mapped(size_t n) { return n * sizeof(T) >= kLargeBlockBytes && LargeBlocksAreMapped(); }
};
