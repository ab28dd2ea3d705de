// The bytes of a bitmap file as read into memory. New elements are left unset instead of zeroed:
// reading the file writes every one of them, and zeroing a large file's buffer first was a pass over
// as much memory again.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <class T>
struct UnsetAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <class U>
  UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
  // A default-constructed element is default-initialised (left as it is for bytes).
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using BmpFileBytes = std::vector<uint8_t, UnsetAllocator<uint8_t>>;
