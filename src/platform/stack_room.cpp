#include "platform/stack_room.h"

#include <pthread.h>

#include <cstdint>
#include <mutex>

namespace {

// Where the calling thread's stack ends below (0: not looked up yet on this thread). The stack grows
// downward on every machine the program runs on.
thread_local uintptr_t t_stackLimit = 0;

// Room assumed below the frame that first asks when the system cannot say where the stack ends:
// less than any thread's stack has.
constexpr uintptr_t kUnknownStackRoom = uintptr_t{256} << 10;

uintptr_t LookUpStackLimit(uintptr_t frame) {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return frame - kUnknownStackRoom;
  void* base = nullptr;
  size_t size = 0;
  size_t guard = 0;
  const bool known = pthread_attr_getstack(&attr, &base, &size) == 0 && base != nullptr && size != 0;
  pthread_attr_getguardsize(&attr, &guard);
  pthread_attr_destroy(&attr);
  if (!known) return frame - kUnknownStackRoom;
  // The guard pages at the low end are not stack, whether the system counts them in or not.
  const uintptr_t limit = reinterpret_cast<uintptr_t>(base) + guard;
  return limit < frame ? limit : frame;
}

std::mutex& DefaultStackSizeLock() {
  static std::mutex lock;
  return lock;
}

bool SetDefaultStackSize(size_t bytes, size_t* previous) {
  pthread_attr_t attr;
  if (pthread_getattr_default_np(&attr) != 0) return false;
  bool set = true;
  if (previous) set = pthread_attr_getstacksize(&attr, previous) == 0;
  set = set && pthread_attr_setstacksize(&attr, bytes) == 0 && pthread_setattr_default_np(&attr) == 0;
  pthread_attr_destroy(&attr);
  return set;
}

}  // namespace

size_t StackRoomLeft() {
  const auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (t_stackLimit == 0) t_stackLimit = LookUpStackLimit(frame);
  return frame > t_stackLimit ? frame - t_stackLimit : 0;
}

ThreadStackSize::ThreadStackSize(size_t bytes) {
  DefaultStackSizeLock().lock();
  m_bSet = SetDefaultStackSize(bytes, &m_nPrevious);
}

ThreadStackSize::~ThreadStackSize() {
  if (m_bSet) SetDefaultStackSize(m_nPrevious, nullptr);
  DefaultStackSizeLock().unlock();
}
