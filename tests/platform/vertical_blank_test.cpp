// The 60 Hz refresh on the virtual clock: a wait ends at the first ms of the next refresh.
#include "platform/window/vertical_blank.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/clock.h"

namespace {

TEST(VerticalBlank, WaitEndsWhereTheNextRefreshBegins) {
  SetVirtualClock(true);
  // Refresh k begins at ceil(k x 1000 / 60) ms: 17, 34, 50, 67, ... 1000, 1017.
  const struct {
    uint32_t start, end;
  } cases[] = {{0, 17}, {16, 17}, {17, 34}, {33, 34}, {34, 50}, {49, 50}, {50, 67}, {999, 1000}, {1000, 1017}};
  for (const auto& c : cases) {
    SetVirtualTime(c.start);
    WaitForVerticalBlank();
    EXPECT_EQ(timeGetTime(), c.end) << c.start;
  }
  SetVirtualClock(false);
}

}  // namespace
