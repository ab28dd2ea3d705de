#pragma once
// The pixels one drawn frame of the stage may cover on the screen: its pictures, its effects and its
// objects (characters, items, shots) together, the player's hero always drawn. A stage that piles
// thousands of them onto the screen, or stretches them far past it, would otherwise take seconds a
// frame; past the bound the frame draws no more of them, leaving them out of that picture only (what
// their drawing steps, an animation or a picture's display time, goes on for all), and the report
// log says so once a stage. The bound counts pixels clipped to the screen, so it follows from the
// frame's blits alone, on every machine.
#include <cstdint>

#include "media/graphics/pixel_bound.h"

// Some 55 screens of 640 x 480 (a screen packed with 32 x 32 objects holds 300): far above what a
// game's frame draws.
constexpr int64_t kMaxPixelsPerFrame = int64_t{1} << 24;

// The scene's part: the bound of the frame being drawn and the passes it counts.
struct cFramePixels {
  cPixelBound m_Bound;                  // what is left of the frame being drawn
  cPixelBound* m_lpCounting = nullptr;  // the bound the screen's blits count against now, or null
  int32_t m_bSaid = 0;                  // a frame past its bound was reported (set-up clears it)
};

// One drawn frame: its bound whole while the object lives, and the first frame of a stage that cut
// reported when it ends. A frame drawn inside another (a wait's) has a bound of its own and gives the
// outer frame's back.
class cDrawnFrame {
 public:
  cDrawnFrame(cFramePixels& pixels, int frame);
  ~cDrawnFrame();
  cDrawnFrame(const cDrawnFrame&) = delete;
  cDrawnFrame& operator=(const cDrawnFrame&) = delete;

 private:
  cFramePixels& m_Pixels;
  int m_nFrame;
  cPixelBound m_Outer;
  cPixelBound* m_lpOuterCounting;
};

// The screen's blits count against the frame's bound while the object lives (a counted pass), or,
// lifted, do not (a draw made whatever the others took); what was before comes back after it.
class cCountedPass {
 public:
  explicit cCountedPass(cFramePixels& pixels, bool counted = true);
  ~cCountedPass();
  cCountedPass(const cCountedPass&) = delete;
  cCountedPass& operator=(const cCountedPass&) = delete;

 private:
  cFramePixels& m_Pixels;
  cPixelBound* m_lpBefore;
};

// Points the graphics layer's bound at the stage scene's counted passes.
void InstallFramePixels();
