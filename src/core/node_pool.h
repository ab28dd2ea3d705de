#pragma once
// Memory for the nodes of the stage's long object lists (the characters, the shots and the shot
// groups). Each pass of a sub-step walks these lists whole, thousands of nodes at a time; taken from
// the general heap they lie scattered over as many 4 kB pages, and the walk waits on an address
// translation for nearly every node. Taken from a pool of 2 MB blocks that the kernel may back with
// large pages, nodes of one size lie together and a walk needs a few translations in all.
//
// Nodes of one size share one pool, whichever list and thread they belong to. A freed node is kept
// for the next node of its size; when the last node of a size goes, every block of that size but
// one is given back, so a stage that once held many objects keeps their memory only until its
// lists are cleared.
#include <cstddef>
#include <memory>

// A node of bytes (at most kMaxPoolNodeBytes), aligned to 16 bytes and, from 64 bytes on, to a
// cache line. Throws std::bad_alloc when there is no memory.
void* TakePoolNode(size_t bytes);
// Gives back a node TakePoolNode made for the same number of bytes.
void GivePoolNode(void* node, size_t bytes) noexcept;

constexpr size_t kMaxPoolNodeBytes = 16 * 1024;

// The nodes of a std::list in the pool; anything else a container asks for (more than one element,
// or elements too large) comes from the general heap as with std::allocator.
template <class T>
class cPoolAllocator {
 public:
  using value_type = T;
  cPoolAllocator() noexcept = default;
  template <class U>
  explicit(false) cPoolAllocator(const cPoolAllocator<U>& /*other*/) noexcept {}

  T* allocate(size_t n) {
    if (n == 1 && InPool()) return static_cast<T*>(TakePoolNode(sizeof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n == 1 && InPool())
      GivePoolNode(p, sizeof(T));
    else
      std::allocator<T>().deallocate(p, n);
  }

  template <class U>
  bool operator==(const cPoolAllocator<U>& /*other*/) const noexcept {
    return true;
  }

 private:
  static constexpr bool InPool() { return sizeof(T) <= kMaxPoolNodeBytes && alignof(T) <= 16; }
};

// The stage's lists splice, swap and move-assign their nodes between one another, which needs
// allocators that are always equal: one with state of its own could not.
static_assert(std::allocator_traits<cPoolAllocator<int>>::is_always_equal::value);
