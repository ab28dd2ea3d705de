#include "platform/heap_pages.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>
#endif

#include "platform/large_pages.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QC4_OWN_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QC4_OWN_HEAP 1
#endif

namespace {
#if defined(__GLIBC__) && !defined(QC4_OWN_HEAP)
constexpr size_t kLargePage = size_t{2} << 20;
// Room made at once: what a start-up of a game at 640 x 480 uses, with some to spare.
constexpr size_t kHeapRoom = size_t{48} << 20;
// What such a start-up writes of it before its first frame.
constexpr size_t kReadyAhead = size_t{16} << 20;

// Set once the heap is the program's own (setUp): WarmHeapFor helps only then.
std::atomic<bool>& HeapSetUp() {
  static std::atomic<bool> s_setUp{false};
  return s_setUp;
}

// Room kept at the heap's end for a frame's new objects: a stage making thousands of them a frame
// takes a few MB.
constexpr size_t kFrameRoom = size_t{16} << 20;
// Where the heap's range asked for in large pages ends (0: nowhere yet).
std::atomic<uintptr_t>& LargePagesEnd() {
  static std::atomic<uintptr_t> s_end{0};
  return s_end;
}

void setUp() {
  // Every thread allocates from the one heap, every buffer below 64 MB from the heap rather than
  // from a mapping of its own (a mapping is new memory, faulted in page by page, each time), and
  // freed memory stays for the next buffer instead of going back to the system.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapMappedBytes));
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  // Later growth comes in steps of this much.
  mallopt(M_TOP_PAD, 16 << 20);
  HeapSetUp().store(true);
  // The heap grows now by the whole room, which stays as its free top once given back; memory that
  // is never written costs nothing.
  void* room = std::malloc(kHeapRoom);
  if (room == nullptr) return;
  const auto start = reinterpret_cast<uintptr_t>(room);
  std::free(room);
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  const uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  // Only when the room came from the heap itself (not from a mapping of its own).
  if (end <= first || end - first > 2 * kHeapRoom) return;
  auto* base = reinterpret_cast<char*>(first);
  madvise(base, end - first, MADV_HUGEPAGE);
  LargePagesEnd().store(end);
  // The kernel clears each page before the heap first uses it, the largest single cost of start-up
  // left: the first pages are made ready on a thread of their own meanwhile, so that the clearing runs
  // beside start-up rather than in its way. Making a page ready writes nothing into it (a page start-up
  // already uses is left as it is), a step at a time so that the process's own mapping calls never
  // wait long behind it.
  // A thread that cannot be made (no memory or threads to spare) only leaves the pages to be cleared
  // as start-up first writes them: never a reason to stop.
  const size_t ready = std::min(kReadyAhead, end - first);
  try {
    std::thread([base, ready] {
      for (size_t done = 0; done < ready; done += kLargePage) madvise(base + done, kLargePage, MADV_POPULATE_WRITE);
    }).detach();
  } catch (const std::system_error&) {}
}
#else
void setUp() {}
#endif
}  // namespace

void UseLargeHeapPages() {
  static std::once_flag s_once;
  std::call_once(s_once, setUp);
}

void WarmHeapFor(size_t bytes) {
#if defined(__GLIBC__) && !defined(QC4_OWN_HEAP)
  if (!HeapSetUp().load() || bytes >= kHeapMappedBytes) return;
  auto* p = static_cast<volatile char*>(std::malloc(bytes));
  if (p == nullptr) return;
  PreferLargePages(const_cast<char*>(p), bytes);
  for (size_t at = 0; at < bytes; at += 4096) p[at] = 0;
  std::free(const_cast<char*>(p));
#else
  (void)bytes;
#endif
}

void KeepHeapRoomInLargePages() {
#if defined(__GLIBC__) && !defined(QC4_OWN_HEAP)
  const uintptr_t done = LargePagesEnd().load();
  if (done == 0) return;
  // Taken and given back unwritten: the heap's end then lies past the room, which stays its free top.
  void* volatile room = std::malloc(kFrameRoom);
  std::free(room);
  const auto start = reinterpret_cast<uintptr_t>(room);
  const auto end = std::min<uintptr_t>(reinterpret_cast<uintptr_t>(sbrk(0)), start + kFrameRoom);
  const uintptr_t from = std::max(done, start) & ~uintptr_t{4095};
  if (room == nullptr || end <= from) return;
  madvise(reinterpret_cast<void*>(from), end - from, MADV_POPULATE_WRITE);
  LargePagesEnd().store(end);
#endif
}

size_t ReleaseReadPages(const void* at, size_t bytes) {
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t start = (reinterpret_cast<uintptr_t>(at) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(at) + bytes) & ~(page - 1);
  if (end <= start) return 0;
  madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
  return end - reinterpret_cast<uintptr_t>(at);
}
