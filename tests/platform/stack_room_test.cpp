// The room left on a thread's stack, and threads with a deep stack: the room shrinks as calls go
// deeper, a deep-stack thread has about its whole reserve, and the system's default stack returns
// for threads made afterwards.
#include "platform/stack_room.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <thread>

namespace {

// The room `levels` calls deeper, each holding a kilobyte the compiler cannot drop.
__attribute__((noinline)) size_t RoomLevelsDown(int levels) {
  volatile char frame[1024];
  frame[0] = 0;
  if (levels == 0) return StackRoomLeft();
  // Read after the call, so that the call is not the last act and the frame stays.
  return RoomLevelsDown(levels - 1) + static_cast<size_t>(frame[0]);
}

// The room at the start of a thread made now with std::thread.
size_t RoomOfANewThread() {
  size_t room = 0;
  std::thread([&] { room = StackRoomLeft(); }).join();
  return room;
}

TEST(StackRoom, ShrinksAsCallsGoDeeper) {
  const size_t here = StackRoomLeft();
  const size_t deeper = RoomLevelsDown(100);
  EXPECT_LT(deeper, here);
  EXPECT_GE(here - deeper, size_t{100} * 1024);
  EXPECT_TRUE(StackHasRoom());
}

TEST(StackRoom, ADeepStackThreadHasItsWholeReserveAndTheDefaultReturns) {
  const size_t before = RoomOfANewThread();
  ASSERT_LT(before, kDeepStackBytes / 2) << "the system's default stack is already deep";
  size_t room = 0;
  size_t deepDown = 0;
  std::thread deep = StartDeepStackThread([&] {
    room = StackRoomLeft();
    // 64 MB down, far past a default stack: touched only now.
    deepDown = RoomLevelsDown(64 * 1024);
  });
  deep.join();
  EXPECT_GT(room, kDeepStackBytes - kDeepStackBytes / 16);
  EXPECT_LE(room, kDeepStackBytes);
  EXPECT_LT(deepDown, room - size_t{64} * 1024 * 1024);
  EXPECT_EQ(RoomOfANewThread(), before) << "threads made afterwards get the default stack again";
}

// Deep-stack threads made from several threads at once each get the deep stack, and the default is
// the same afterwards: one thread's setting is never restored over another's.
TEST(StackRoom, DeepStackThreadsMadeAtOnceEachGetTheirs) {
  const size_t before = RoomOfANewThread();
  constexpr int kMakers = 4;
  size_t rooms[kMakers] = {};
  std::thread makers[kMakers];
  for (int i = 0; i < kMakers; ++i)
    makers[i] = std::thread([&rooms, i] {
      for (int round = 0; round < 10; ++round) {
        size_t room = 0;
        StartDeepStackThread([&] { room = StackRoomLeft(); }).join();
        if (round == 0 || room < rooms[i]) rooms[i] = room;
      }
    });
  for (std::thread& maker : makers) maker.join();
  for (const size_t room : rooms) EXPECT_GT(room, kDeepStackBytes / 2);
  EXPECT_EQ(RoomOfANewThread(), before);
}

}  // namespace
