// Rows made when first read: a surface whose rows come from a maker makes a band of rows only when
// one of its rows is read (a row, a lock of some rows, a blit from it), makes every row before
// writable access or a read of the whole pixels, answers what it cannot know without its rows as
// unknown rather than making them, and lets its maker go once every row is made or it is given up.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gfx/surface.h"

namespace {

using gfx::Format;
using gfx::Surface;

// Fills each row it makes with the row's number (alpha 255 in the top byte) and logs the calls.
struct RowNumbers final : gfx::LaterRows {
  RowNumbers(Surface* s, std::vector<std::pair<int, int>>* calls, bool* gone)
      : bits(s->Bits()), pitch(s->Pitch()), width(s->Width()), log(calls), released(gone) {}
  ~RowNumbers() override { *released = true; }
  void MakeRows(int top, int bottom) override {
    log->emplace_back(top, bottom);
    for (int y = top; y < bottom; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(bits + static_cast<intptr_t>(y) * pitch);
      for (int x = 0; x < width; ++x) row[x] = 0xFF000000u | static_cast<uint32_t>(y);
    }
  }
  uint8_t* bits;
  int pitch, width;
  std::vector<std::pair<int, int>>* log;
  bool* released;
};

struct LaterSurface {
  explicit LaterSurface(int rows = 100) : s(Surface::CreateStandalone(8, rows, Format::A8R8G8B8)) {
    s->MakeRowsWhenRead(std::make_unique<RowNumbers>(s, &calls, &released), rows);
  }
  ~LaterSurface() { s->Release(); }
  uint32_t Pixel(int x, int y) const {
    uint32_t p;
    std::memcpy(&p, static_cast<const Surface*>(s)->Row(y) + 4 * x, 4);
    return p;
  }
  Surface* s;
  std::vector<std::pair<int, int>> calls;
  bool released = false;
};

TEST(LaterRows, ReadsMakeTheBandsTheyReachAndNoOthers) {
  LaterSurface later;
  EXPECT_TRUE(later.s->RowsPending());
  EXPECT_EQ(later.Pixel(3, 37), 0xFF000025u);  // row 37: band 32 .. 47
  EXPECT_EQ(later.calls, (std::vector<std::pair<int, int>>{{32, 48}}));
  EXPECT_EQ(later.Pixel(0, 40), 0xFF000028u);  // the same band: nothing more
  EXPECT_EQ(later.calls.size(), 1u);
  // A lock of rows 10 .. 17 makes bands 0 .. 15 and 16 .. 31; the last band is cut to the surface.
  const gfx::Rect rows{0, 10, 8, 18};
  gfx::LockedRect lock;
  ASSERT_EQ(later.s->LockRect(&lock, &rows), gfx::kOk);
  EXPECT_EQ(lock.bits[0], 10);
  later.s->UnlockRect();
  EXPECT_EQ(later.Pixel(0, 99), 0xFF000063u);
  EXPECT_EQ(later.calls, (std::vector<std::pair<int, int>>{{32, 48}, {0, 16}, {16, 32}, {96, 100}}));
  EXPECT_EQ(later.s->RowsMadeLater(), 16 * 3 + 4);
  // A blit from it reads the rows of its source rectangle: rows 50 .. 69.
  Surface* target = Surface::CreateStandalone(8, 20, Format::A8R8G8B8);
  const gfx::Rect source{0, 50, 8, 70};
  ASSERT_EQ(target->BltFast(0, 0, later.s, &source, gfx::kBltFastNoColorKey), gfx::kOk);
  for (int y = 0; y < 20; ++y) EXPECT_EQ(reinterpret_cast<const uint32_t*>(target->Row(y))[5], 0xFF000000u + 50 + y);
  EXPECT_EQ(later.calls.back(), (std::pair<int, int>{64, 80}));
  EXPECT_EQ(later.s->RowsMadeLater(), 16 * 5 + 4);
  EXPECT_FALSE(later.released);
  target->Release();
}

TEST(LaterRows, WhatNeedsEveryRowIsUnknownMeanwhile) {
  LaterSurface later;
  EXPECT_FALSE(later.s->AllOpaque());  // every pixel would be opaque: not known without the rows
  EXPECT_FALSE(later.s->KnownAllOpaque());
  EXPECT_EQ(later.s->RowAlphaRuns().runs, nullptr);
  EXPECT_EQ(later.s->RowAlphaRunsForDraw(int64_t{8} * 100).runs, nullptr);
  EXPECT_FALSE(later.s->RectOpaque(gfx::Rect{0, 0, 8, 10}));
  EXPECT_TRUE(later.calls.empty());
  // Once every row is made the maker goes and the answers are found as for any surface.
  static_cast<const Surface*>(later.s)->Bits();
  EXPECT_TRUE(later.released);
  EXPECT_FALSE(later.s->RowsPending());
  EXPECT_EQ(later.s->RowsMadeLater(), 100);
  EXPECT_TRUE(later.s->AllOpaque());
}

TEST(LaterRows, WritableAccessMakesEveryRowFirstAndGivingUpMakesNone) {
  {
    LaterSurface later;
    later.Pixel(0, 0);
    uint8_t* row = later.s->Row(5);  // writable: every row first, so that no write is made over later
    row[0] = 0x77;
    EXPECT_TRUE(later.released);
    EXPECT_EQ(later.calls.size(), 7u);
    EXPECT_EQ(later.Pixel(0, 5), 0xFF000077u);
    EXPECT_EQ(later.Pixel(0, 90), 0xFF00005Au);
  }
  {
    LaterSurface later;
    later.s->MakeRowsWhenRead(nullptr, 0);  // given up: the rows keep what they hold
    EXPECT_TRUE(later.released);
    EXPECT_FALSE(later.s->RowsPending());
    EXPECT_EQ(later.Pixel(0, 50), 0u);
    EXPECT_TRUE(later.calls.empty());
  }
}

}  // namespace
