/*
 * Bounds how many pixels one frame may draw to the back buffer. cDrawnFrame gives a frame a fresh
 * budget with counting off, restores the outer state afterwards, and logs when the budget ran out.
 * cCountedPass turns counting on or off for the blits inside it. InstallFramePixels hooks
 * ScreenBound in so blits find the budget to charge.
 */
#include "stage/frame_pixels.h"

#include "core/log.h"
#include "media/graphics/display.h"
#include "stage/scene_stage.h"

namespace {

// Only the screen's blits count, and only while the stage scene draws a counted pass.
cPixelBound* ScreenBound(const DDSURFACEDATA* target) {
  if (target != &g_BackBufferSD) return nullptr;
  const cSceneStage* scene = SceneStage();
  return scene ? scene->m_FramePixels.m_lpCounting : nullptr;
}

}  // namespace

cDrawnFrame::cDrawnFrame(cFramePixels& pixels, int frame)
    : m_Pixels(pixels), m_nFrame(frame), m_Outer(pixels.m_Bound), m_lpOuterCounting(pixels.m_lpCounting) {
  m_Pixels.m_Bound = cPixelBound{kMaxPixelsPerFrame, 0};
  m_Pixels.m_lpCounting = nullptr;
}

cDrawnFrame::~cDrawnFrame() {
  const cPixelBound drawn = m_Pixels.m_Bound;
  m_Pixels.m_Bound = m_Outer;
  m_Pixels.m_lpCounting = m_lpOuterCounting;
  // The log is skipped once m_bSaid is set. Pixels drawn are the budget minus what is left.
  if (!drawn.bCut || m_Pixels.m_bSaid) return;
  m_Pixels.m_bSaid = 1;
  LogPrintf(
      "frame %d drew %lld pixels of pictures, effects and objects, as many as a frame may: those after them are not "
      "drawn in it",
      m_nFrame, static_cast<long long>(kMaxPixelsPerFrame - drawn.nLeft));
}

cCountedPass::cCountedPass(cFramePixels& pixels, bool counted) : m_Pixels(pixels), m_lpBefore(pixels.m_lpCounting) {
  m_Pixels.m_lpCounting = counted ? &m_Pixels.m_Bound : nullptr;
}

cCountedPass::~cCountedPass() { m_Pixels.m_lpCounting = m_lpBefore; }

void InstallFramePixels() {
  cPixelBoundHooks hooks;
  hooks.boundOf = ScreenBound;
  SetPixelBoundHooks(hooks);
}
