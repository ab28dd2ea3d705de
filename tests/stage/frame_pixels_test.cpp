// The frame's bound of pixels across its passes: a frame drawn inside another (a wait's) has a whole
// bound of its own and gives the outer frame its bound and its counting back; a lifted pass inside a
// counted one is not counted, and the counted pass goes on after it.
#include <gtest/gtest.h>

#include "stage/frame_pixels.h"

namespace {

TEST(FramePixelsTest, AFrameInsideAnotherHasABoundOfItsOwnAndGivesTheOuterOneBack) {
  cFramePixels pixels;
  const cDrawnFrame outer(pixels, 1);
  const cCountedPass counted(pixels);
  pixels.m_Bound.nLeft -= 1000;  // what the outer frame drew so far
  {
    const cDrawnFrame inner(pixels, 1);
    EXPECT_EQ(pixels.m_lpCounting, nullptr);
    EXPECT_EQ(pixels.m_Bound.nLeft, kMaxPixelsPerFrame);
    const cCountedPass innerCounted(pixels);
    EXPECT_EQ(pixels.m_lpCounting, &pixels.m_Bound);
    pixels.m_Bound.bCut = 1;
  }
  EXPECT_EQ(pixels.m_lpCounting, &pixels.m_Bound);
  EXPECT_EQ(pixels.m_Bound.nLeft, kMaxPixelsPerFrame - 1000);
  EXPECT_EQ(pixels.m_Bound.bCut, 0);
  {
    const cCountedPass lifted(pixels, false);
    EXPECT_EQ(pixels.m_lpCounting, nullptr);
  }
  EXPECT_EQ(pixels.m_lpCounting, &pixels.m_Bound);
}

}  // namespace
