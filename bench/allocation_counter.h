// Heap allocations counted per thread: the benchmarks that have targets for allocations per frame
// include this once (it replaces the global operator new and delete of the program) and read
// ThreadAllocations() on the thread that runs the frames, so that other threads' allocations (the
// harness, audio, a watcher) do not count.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench_alloc {
inline thread_local uint64_t t_allocations = 0;
}  // namespace bench_alloc

// Allocations made on the calling thread so far.
inline uint64_t ThreadAllocations() { return bench_alloc::t_allocations; }

// The replacements pair malloc with free, which GCC cannot see through the operators' names.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(size_t size) {
  ++bench_alloc::t_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  ++bench_alloc::t_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
