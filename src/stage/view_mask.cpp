#include "stage/view_mask.h"

#include "core/log.h"
#include "media/graphics/blit.h"
#include "media/graphics/composite_draw.h"
#include "media/graphics/display.h"
#include "media/graphics/surface.h"
#include "media/graphics/surface_table.h"
#include "objects/hero.h"
#include "shell/startup_media.h"

namespace {

constexpr uint32_t kMaskColour = 16;
constexpr uint32_t kMaskTransparentColour = 0;

// Fills the hole with the transparent colour: the project's own colour where it gives one (in
// Direct3D the transparent black that clears a keyed surface), else palette colour 0.
void FillTransparent(DDSURFACEDATA* surface, int width, int height) {
  if (!ProjectHasOwnTransparentColour()) {
    DDFillRect(surface, 0, 0, width, height, kMaskTransparentColour);
    return;
  }
  uint32_t colour = 0;
  if (!lpDTCon && lpDDCon) {
    const RGBTRIPLE& key = lpDDCon->rgbTransmit;
    colour = (uint32_t{key.rgbtRed} << 16) | (uint32_t{key.rgbtGreen} << 8) | key.rgbtBlue;
  }
  DDFillRectRGB(surface, 0, 0, width, height, colour);
}

// Makes the slot hold a surface of that size. One already there of that size, made for the drawing
// mode in use (its device surface made, not lost), is kept: the mask and the hole are filled whole
// before use, and the hero's mask is rebuilt at every stage set-up, where a new 1280 x 960 surface
// would be allocated and released each time. false when a surface cannot be made.
bool SurfaceOfSize(DDSURFACEDATA* slot, int width, int height) {
  const bool made =
      lpDTCon ? slot->lpDT && slot->lpDT->lpTexture && slot->lpDT->lpSurface : slot->lpDD && slot->lpDD->lpSurface;
  if (made && !slot->bContentsLost && slot->nWidth == width && slot->nHeight == height) return true;
  DDReleaseSurface(slot);
  return DDCreateSurface(slot, width, height, 1, 1, 0, 0, 0);
}

// The mask for a view range (in dots) and a view shape.
void BuildViewMaskFor(int viewRange, int shape) {
  DDSURFACEDATA* mask = &g_SurfaceData[kSlotViewMask];
  DDSURFACEDATA* hole = &g_SurfaceData[kSlotViewHole];
  const int r = ViewMaskRadius(viewRange);
  const int width = 1280 + 2 * r;
  const int height = 960 + 2 * r;
  // The hole's work surface is only kept while a round hole is cut from it.
  if (r == 0 || (shape != 1 && shape != 2)) DDReleaseSurface(hole);
  if (!SurfaceOfSize(mask, width, height)) {
    OutOfMemoryQuit();
    return;
  }
  DDFillRect(mask, 0, 0, width, height, kMaskColour);
  if (r == 0) return;
  if (shape != 1 && shape != 2) {
    DDFillRect(mask, (width >> 1) - r, (height >> 1) - r, 2 * r, 2 * r, kMaskTransparentColour);
    return;
  }
  if (!SurfaceOfSize(hole, 2 * r, 2 * r)) {
    OutOfMemoryQuit();
    return;
  }
  FillTransparent(hole, 2 * r, 2 * r);
  DDBltCircle(mask, width >> 1, height >> 1, width, height, r, 1, hole, r, r, 0);
}

}  // namespace

void RebuildViewMask(const cHero& hero) { BuildViewMaskFor(hero.m_nViewRange, hero.m_Type.m_nViewMode); }

void RequestViewMask(cViewMaskRequest& request, const cHero& hero) {
  request = cViewMaskRequest{1, hero.m_nViewRange, hero.m_Type.m_nViewMode};
}

void BuildRequestedViewMask(cViewMaskRequest& request) {
  if (!request.bPending) return;
  request.bPending = 0;
  BuildViewMaskFor(request.nViewRange, request.nViewMode);
}
