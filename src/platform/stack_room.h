#pragma once
// Room on the stack for code that nests as deep as a game's data says: runs started inside runs,
// groups inside groups. Such code takes one call per level, so instead of a fixed depth it asks how
// much of the calling thread's stack is left and refuses a further level only when too little is;
// and the threads that run it get a stack large enough that no game a designer builds comes near
// that point.
#include <cstddef>
#include <system_error>
#include <thread>
#include <utility>

// The stack of a thread that runs game frames: address space reserved when the thread starts, of
// which the system backs with memory only what the nesting touches. Levels of nesting take from a
// few hundred bytes (a group of a code text) to a few kilobytes (a flow's run started inside another,
// in the sanitizers' larger frames): this holds a hundred thousand of the largest, ten times the
// deepest loop a game builds on purpose. A chain that nests without end touches all of it before it
// is cut, so the reserve is also what such a chain costs in memory, and in time to walk down.
constexpr size_t kDeepStackBytes = size_t{256} << 20;

// What a nested level must leave free below it: what the level then calls without nesting further
// (a command's body, which may decode a picture, lay out text or write the report log) takes a few
// tens of kilobytes, several times that in the sanitizers' larger frames.
constexpr size_t kStackSafetyMargin = size_t{1} << 20;

// Bytes of the calling thread's stack below its current frame. The first call on a thread asks the
// system where the thread's stack ends; later ones only compare addresses. The frame is the machine
// stack's, also where a sanitizer keeps local variables elsewhere.
size_t StackRoomLeft();

// True while the calling thread's stack keeps kStackSafetyMargin free: a further nested level may
// be entered.
inline bool StackHasRoom() { return StackRoomLeft() >= kStackSafetyMargin; }

// While one lives, the threads the program makes without attributes of their own (std::thread)
// reserve `bytes` of stack; then the system's default returns. One at a time: a second waits until
// the first has gone, so that neither restores the other's setting. Set() is false when the system
// refused the size (the default stays).
class ThreadStackSize {
 public:
  explicit ThreadStackSize(size_t bytes);
  ~ThreadStackSize();
  ThreadStackSize(const ThreadStackSize&) = delete;
  ThreadStackSize& operator=(const ThreadStackSize&) = delete;

  bool Set() const { return m_bSet; }

 private:
  bool m_bSet = false;
  size_t m_nPrevious = 0;
};

// Starts `run` on a new thread with a stack of kDeepStackBytes, or of the system's default when a
// stack that large cannot be had (the address space or the system's limits refuse it). Throws
// std::system_error as std::thread does when no thread can be made at all.
template <class Run>
std::thread StartDeepStackThread(Run&& run) {
  {
    ThreadStackSize deep(kDeepStackBytes);
    if (deep.Set()) {
      try {
        return std::thread(run);  // a copy: `run` is still needed when this fails
      } catch (const std::system_error&) {}
    }
  }
  return std::thread(std::forward<Run>(run));
}
