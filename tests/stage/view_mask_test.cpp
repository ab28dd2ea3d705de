// The hero's view mask as drawn into its surface: a rebuild redraws the whole mask whether its
// surface is made anew or kept from the rebuild before (same size), in both drawing modes: a hole
// of the mask before never shows through the next one.
#include <gtest/gtest.h>

#include "media/graphics/graphics_fixture.h"
#include "media/graphics/surface_table.h"
#include "objects/hero.h"
#include "stage/view_mask.h"

namespace {

using gfxtest::Display;
using gfxtest::Mode;
using gfxtest::ReadRgb;

// The device object behind a slot, to tell a kept surface from a new one.
const void* SurfaceObject(const DDSURFACEDATA& slot) {
  return lpDTCon ? static_cast<const void*>(slot.lpDT) : static_cast<const void*>(slot.lpDD);
}

cHero HeroWithView(int range, int shape) {
  cHero hero;
  hero.m_nViewRange = range;
  hero.m_Type.m_nViewMode = static_cast<int8_t>(shape);
  return hero;
}

}  // namespace

TEST(ViewMask, ARebuildRedrawsTheWholeMaskOnAKeptOrNewSurface) {
  for (const Mode mode : {Mode{0, 16, "DD16"}, Mode{1, 32, "D3D32"}}) {
    SCOPED_TRACE(mode.name);
    Display display(mode);
    ASSERT_TRUE(display.ok);
    DDSURFACEDATA* mask = &g_SurfaceData[kSlotViewMask];
    DDSURFACEDATA* hole = &g_SurfaceData[kSlotViewHole];
    constexpr int r = 48;
    constexpr int cx = (1280 + 2 * r) / 2, cy = (960 + 2 * r) / 2;

    // A round hole: its centre shows through, the corner of its square does not.
    cHero round = HeroWithView(r, 1);
    RebuildViewMask(round);
    ASSERT_EQ(mask->nWidth, 1280 + 2 * r);
    ASSERT_EQ(mask->nHeight, 960 + 2 * r);
    const uint32_t dark = ReadRgb(mask, 0, 0);
    const uint32_t clear = ReadRgb(mask, cx, cy);
    EXPECT_NE(dark, clear);
    EXPECT_EQ(ReadRgb(mask, cx - r + 1, cy - r + 1), dark);
    EXPECT_NE(SurfaceObject(*hole), nullptr);
    const void* kept = SurfaceObject(*mask);

    // A square hole of the same range: the same surface, the square's corner now clear, no work
    // surface kept for a hole that is not round.
    cHero square = HeroWithView(r, 3);
    RebuildViewMask(square);
    EXPECT_EQ(SurfaceObject(*mask), kept);
    EXPECT_EQ(ReadRgb(mask, cx - r + 1, cy - r + 1), clear);
    EXPECT_EQ(ReadRgb(mask, cx - r - 1, cy), dark);
    EXPECT_EQ(SurfaceObject(*hole), nullptr);

    // The round hole again on the same surface: the square is gone, nothing of it left.
    RebuildViewMask(round);
    EXPECT_EQ(SurfaceObject(*mask), kept);
    EXPECT_EQ(ReadRgb(mask, cx, cy), clear);
    EXPECT_EQ(ReadRgb(mask, cx - r + 1, cy - r + 1), dark);
    EXPECT_EQ(ReadRgb(mask, cx - r - 1, cy), dark);

    // No range: no hole anywhere, on a smaller mask.
    cHero blind = HeroWithView(0, 1);
    RebuildViewMask(blind);
    EXPECT_EQ(mask->nWidth, 1280);
    EXPECT_EQ(mask->nHeight, 960);
    EXPECT_EQ(ReadRgb(mask, 640, 480), dark);
    EXPECT_EQ(ReadRgb(mask, 1279, 959), dark);

    // The round hole again, on a surface made anew: the same picture as the first time.
    RebuildViewMask(round);
    EXPECT_EQ(ReadRgb(mask, cx, cy), clear);
    EXPECT_EQ(ReadRgb(mask, cx - r + 1, cy - r + 1), dark);
    EXPECT_EQ(ReadRgb(mask, 0, 0), dark);
  }
}

// The drawing builds the mask for the last view asked, with the range and shape it was asked with,
// as a rebuild at each change would have left it; with nothing asked it builds nothing.
TEST(ViewMask, TheDrawingBuildsTheLastViewAsked) {
  for (const Mode mode : {Mode{0, 16, "DD16"}, Mode{1, 32, "D3D32"}}) {
    SCOPED_TRACE(mode.name);
    Display display(mode);
    ASSERT_TRUE(display.ok);
    DDSURFACEDATA* mask = &g_SurfaceData[kSlotViewMask];
    constexpr int r = 24;
    constexpr int cx = (1280 + 2 * r) / 2, cy = (960 + 2 * r) / 2;

    cViewMaskRequest request;
    cHero hero = HeroWithView(48, 1);
    RequestViewMask(request, hero);
    hero = HeroWithView(r, 3);
    RequestViewMask(request, hero);
    // Changed later without asking: the mask stays the one asked for.
    hero = HeroWithView(100, 1);
    BuildRequestedViewMask(request);
    ASSERT_EQ(mask->nWidth, 1280 + 2 * r);
    ASSERT_EQ(mask->nHeight, 960 + 2 * r);
    const uint32_t dark = ReadRgb(mask, 0, 0);
    EXPECT_NE(ReadRgb(mask, cx - r + 1, cy - r + 1), dark);  // the square's corner
    EXPECT_EQ(ReadRgb(mask, cx - r - 1, cy), dark);

    RebuildViewMask(HeroWithView(0, 1));
    BuildRequestedViewMask(request);
    EXPECT_EQ(mask->nWidth, 1280);
  }
}
