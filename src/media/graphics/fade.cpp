// Scene fades and palette effects.
#include "media/graphics/fade.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/log.h"
#include "media/graphics/blit.h"
#include "media/graphics/display.h"
#include "media/graphics/draw_trace.h"
#include "media/graphics/surface.h"

namespace {

// Converts degrees to radians: the fade phases are kept in degrees and passed to std::sin.
constexpr double kDegree = 0.017453292519943295;

// Phases in degrees, one pair for each back end. A fade out runs from 90 down to 0 and a fade in
// from 0 up to 90, and each goes back to its start value when it finishes.
double g_dFadeOutPhaseD3D = 90;
double g_dFadeOutPhaseDD = 90;
double g_dFadeInPhaseD3D = 0;
double g_dFadeInPhaseDD = 0;

// Draws the black quad of a Direct3D fade step; false when the scene or the target failed.
bool DrawFadeQuad(int alpha) {
  // Only the back buffer is darkened. A missing vertex buffer or a failed lock returns true, so
  // the fade still advances without drawing; only a failed scene or target stops it.
  DDSURFACEDATA* target = &g_BackBufferSD;
  DDMapVirtualBackBuffer(target);
  if (!target->lpDT || !target->lpDT->lpVertexBuffer) return true;
  gfx::VertexBuffer* vb = target->lpDT->lpVertexBuffer;
  void* data = nullptr;
  if (gfx::Failed(vb->Lock(0, 0, &data))) return true;
  const int w = target->nWidth, h = target->nHeight;
  // The quad is black with the fade's alpha in the top byte; the stage below selects the diffuse
  // colour for colour and alpha, so no texture is sampled.
  DDMakeQuad(static_cast<gfx::Vertex*>(data), 0, 0, w, h, static_cast<gfx::Colour>(alpha) << 24, 0, 0,
             static_cast<float>(w) / target->nTexWidth, static_cast<float>(h) / target->nTexHeight);
  vb->Unlock();
  if (!DDBeginScene() || !DDSetTarget(target)) return false;
  gfx::Device* d = g_lpDevice;
  d->SetTextureStageState(0, gfx::kTssColorOp, gfx::kOpSelectArg2);
  d->SetTextureStageState(0, gfx::kTssColorArg2, gfx::kTaDiffuse);
  d->SetTextureStageState(0, gfx::kTssAlphaOp, gfx::kOpSelectArg2);
  d->SetTextureStageState(0, gfx::kTssAlphaArg2, gfx::kTaDiffuse);
  d->SetStreamSource(0, vb, 0, sizeof(gfx::Vertex));
  d->SetFVF(gfx::kFvfXyzrhwDiffuseTex1);
  d->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2);
  return DDSetTarget(lpDTCon->lpIdleTarget);
}

// DirectDraw: the picture at the given weight (0-256) of the colour, by depth.
void DirectDrawFadeStep(PALETTEENTRY* work, int first, int last, uint8_t red, uint8_t green, uint8_t blue,
                        const PALETTEENTRY* source, int strength) {
  // At 8 bits the blend works on palette entries, and only the blended range is uploaded, when it
  // lies within 0-255; at higher depths the picture is blended from the snapshot in g_ScreenWorkSD
  // into the back buffer.
  if (g_nDisplayBpp == 8) {
    DDPalBlend(work, first, last, strength, red, green, blue, source);
    if (g_lpDDPalette && first <= last && first >= 0 && last <= 255) {
      g_lpDDPalette->SetEntries(first, last - first + 1, work + first);
    }
  } else if (g_nDisplayBpp == 16 || g_nDisplayBpp == 24 || g_nDisplayBpp == 32) {
    DDFade_UnPal(&g_BackBufferSD, strength, red, green, blue, &g_ScreenWorkSD);
  }
}

bool FadeStep(bool out, PALETTEENTRY* work, int first, int last, uint8_t red, uint8_t green, uint8_t blue, double step,
              const PALETTEENTRY* source, int reset) {
  // Only the low byte of reset counts.
  const bool doReset = (reset & 0xFF) != 0;
  double& phase =
      lpDTCon ? (out ? g_dFadeOutPhaseD3D : g_dFadeInPhaseD3D) : (out ? g_dFadeOutPhaseDD : g_dFadeInPhaseDD);
  if (lpDTCon) {
    // A reset jumps to the finished phase (0 for out, 90 for in); the stepping below then sees the
    // end, restores the start value and returns true, so a reset completes the fade in one call.
    if (doReset) phase = out ? 0 : 90;
    // Alpha runs from 0 at phase 90 (no darkening) to 255 at phase 0 (opaque black). With step 30,
    // a fade out draws alpha 0, 35, 128 and 255 over four calls and returns true on the fourth.
    int alpha = 255 - static_cast<int>(255 * std::sin(phase * kDegree));
    // A failed scene returns before the phase moves, so the next call repeats the same step.
    if (!DrawFadeQuad(alpha)) return false;
  } else {
    // On the first step of a fade, checked before any reset, the back buffer is copied to
    // g_ScreenWorkSD; above 8 bits each step blends from that snapshot rather than from its own
    // earlier output.
    if (phase == (out ? 90.0 : 0.0) && g_nDisplayBpp != 8) {
      DDBlt(&g_ScreenWorkSD, 0, 0, g_ScreenWorkSD.nWidth, g_ScreenWorkSD.nHeight, &g_BackBufferSD, 0, 0, 0);
    }
    if (doReset) phase = out ? 0 : 90;
    // Strength 256 at phase 90 keeps the picture, and 0 at phase 0 gives the plain colour; phase
    // 30 gives 128.
    int strength = static_cast<int>(256 * std::sin(phase * kDegree));
    DirectDrawFadeStep(work, first, last, red, green, blue, source, strength);
  }
  // The step is drawn before the phase moves, and the clamp lands the phase exactly on 0 or 90, so
  // the call that returns true has drawn the finished fade.
  if (out) {
    if (phase > 0) {
      phase = phase - step < 0 ? 0 : phase - step;
      return false;
    }
    phase = 90;
    return true;
  }
  if (phase < 90) {
    phase = phase + step > 90 ? 90 : phase + step;
    return false;
  }
  phase = 0;
  return true;
}

}  // namespace

// Puts every phase back to its start value, so the next fade on either back end begins from the
// start.
void DDResetFadePhases() {
  g_dFadeOutPhaseD3D = g_dFadeOutPhaseDD = 90;
  g_dFadeInPhaseD3D = g_dFadeInPhaseDD = 0;
}

bool DDFadeOut(PALETTEENTRY* work, int first, int last, uint8_t red, uint8_t green, uint8_t blue, double step,
               const PALETTEENTRY* source, int reset) {
  return FadeStep(true, work, first, last, red, green, blue, step, source, reset);
}

bool DDFadeIn(PALETTEENTRY* work, int first, int last, uint8_t red, uint8_t green, uint8_t blue, double step,
              const PALETTEENTRY* source, int reset) {
  return FadeStep(false, work, first, last, red, green, blue, step, source, reset);
}

void DDPalBlend(PALETTEENTRY* dst, int first, int last, int strength, uint8_t red, uint8_t green, uint8_t blue,
                const PALETTEENTRY* src) {
  // The range is clamped to 0-255 rather than rejected; an empty range writes nothing.
  if (first < 0) first = 0;
  if (last > 255) last = 255;
  if (first > last) return;
  for (int i = first; i <= last; ++i) {
    PALETTEENTRY s = src[i];
    // The source is weighted by strength/256 and the colour by the rest: source red 200, colour 0
    // and strength 128 give 25600 >> 8 = 100, and strength 256 returns the source unchanged.
    dst[i].red = static_cast<uint8_t>((s.red * strength + red * (256 - strength)) >> 8);
    dst[i].green = static_cast<uint8_t>((s.green * strength + green * (256 - strength)) >> 8);
    dst[i].blue = static_cast<uint8_t>((s.blue * strength + blue * (256 - strength)) >> 8);
    dst[i].flags = 1;
  }
}

void DDPalRotate(PALETTEENTRY* dst, int first, int last, int n, int direction, const PALETTEENTRY* src) {
  if (g_nDisplayBpp != 8 && g_nDisplayBpp != 16 && g_nDisplayBpp != 32) return;
  // The whole 256-entry palette is copied first, so entries outside the range match the source;
  // memmove allows dst and src to overlap.
  if (dst != src) std::memmove(dst, src, 256 * sizeof(PALETTEENTRY));
  if (first < 0 || last > 255 || first > last) return;
  const int count = last - first + 1;
  // n is reduced into 0..count-1, so a negative shift turns the other way: with a range of 4, n =
  // 5 gives 1 and n = -1 gives 3.
  n %= count;
  if (n < 0) n += count;
  if (n == 0 || (direction != 0 && direction != 1)) return;
  // The range is copied aside because rotating in place would overwrite entries not yet moved.
  std::vector<PALETTEENTRY> range(dst + first, dst + last + 1);
  for (int i = 0; i < count; ++i) {
    // Direction 0 moves every entry n places up; 1 moves it n places down.
    int to = direction == 0 ? (i + n) % count : (i - n + count) % count;
    // Example: range 10..13, n = 1, direction 0: entry 10 goes to 11, and entry 13 wraps round to
    // 10.
    dst[first + to] = range[i];
  }
}

int DDFade_UnPal(DDSURFACEDATA* dst, int strength, uint8_t red, uint8_t green, uint8_t blue, DDSURFACEDATA* src) {
  // Returns 1 both on success and when there is nothing to do; 0 only when a surface cannot be
  // locked.
  if (lpDTCon) {
    ECLogPrintf("D3DではDDFade_UnPalは未対応");
    return 1;
  }
  if (g_nDisplayBpp != 16 && g_nDisplayBpp != 32) return 1;
  gfx::LockedRect dl, sl;
  uint8_t* dbits = nullptr;
  uint8_t* sbits = nullptr;
  if (!DDLock(dst, &dl, &dbits, g_nDisplayBpp)) return 0;
  // The destination is already locked here, so it is unlocked before returning.
  if (!DDLock(src, &sl, &sbits, g_nDisplayBpp)) {
    dst->lpDD->lpSurface->UnlockRect();
    return 0;
  }
  const int w = std::min(dst->nWidth, src->nWidth), h = std::min(dst->nHeight, src->nHeight);
  const DDCHANNELLAYOUT& l = g_SurfaceLayout;
  for (int y = 0; y < h; ++y) {
    if (g_nDisplayBpp == 16) {
      auto* d = reinterpret_cast<uint16_t*>(dbits + static_cast<intptr_t>(y) * dl.pitch);
      auto* s = reinterpret_cast<const uint16_t*>(sbits + static_cast<intptr_t>(y) * sl.pitch);
      for (int x = 0; x < w; ++x) {
        auto channel = [&](int shift, int mask, int colour) -> uint32_t {
          // Each field is widened to 0-255 through its mask, blended and narrowed back; a zero
          // mask gives 0 instead of a division by it. With mask 31, field 16 widens to 131, blends
          // with colour 0 at strength 128 to 65, and narrows to 7.
          if (mask == 0) return 0;
          int wide = ((s[x] >> shift) & mask) * 255 / mask;
          int out = (colour * (256 - strength) + strength * wide) >> 8;
          return static_cast<uint32_t>(out * mask / 255) << shift;
        };
        d[x] =
            static_cast<uint16_t>(channel(l.nRedShift, l.nRedMask, red) | channel(l.nGreenShift, l.nGreenMask, green) |
                                  channel(l.nBlueShift, l.nBlueMask, blue));
      }
    } else {
      auto* d = reinterpret_cast<uint32_t*>(dbits + static_cast<intptr_t>(y) * dl.pitch);
      auto* s = reinterpret_cast<const uint32_t*>(sbits + static_cast<intptr_t>(y) * sl.pitch);
      for (int x = 0; x < w; ++x) {
        uint32_t p = s[x];
        // At 32 bits the channels sit at fixed 8-bit places, and the destination's top byte is
        // kept.
        uint32_t r = (red * (256 - strength) + strength * ((p >> 16) & 255)) >> 8;
        uint32_t g = (green * (256 - strength) + strength * ((p >> 8) & 255)) >> 8;
        uint32_t b = (blue * (256 - strength) + strength * (p & 255)) >> 8;
        d[x] = (d[x] & 0xFF000000u) | r << 16 | g << 8 | b;
      }
    }
  }
  src->lpDD->lpSurface->UnlockRect();
  dst->lpDD->lpSurface->UnlockRect();
  return 1;
}

int DDSetPalette_UnPal(PALETTEENTRY* palette, DDSURFACEDATA* lpSD) {
  // Reads a 16 by 16 palette from columns 0-15 of rows 8-23 of lpSD, so the surface needs at least
  // 16 by 24; other depths or smaller surfaces leave the palette unchanged.
  if (g_nDisplayBpp != 16 && g_nDisplayBpp != 32) return 1;
  if (!lpSD || lpSD->nWidth < 16 || lpSD->nHeight < 24) return 1;
  const DDCHANNELLAYOUT& l = g_SurfaceLayout;
  if (lpDTCon) {
    cSurfaceLock lock;
    if (!lock.Lock(lpSD)) {
      ECLogPrintf("DDSetPalette_UnPal Lock Err");
      return 1;
    }
    for (int r = 0; r < 16; ++r) {
      for (int c = 0; c < 16; ++c) {
        PALETTEENTRY& e = palette[r * 16 + c];
        if (g_nDisplayBpp == 16) {
          uint16_t p = lock.Row16(8 + r)[c];
          // A pixel with zero alpha leaves its palette entry as it was.
          if (((p >> l.nAlphaShift) & l.nAlphaMask) == 0) continue;
          e.red = static_cast<uint8_t>(((p >> l.nRedShift) & l.nRedMask) * 255 / l.nRedMask);
          e.green = static_cast<uint8_t>(((p >> l.nGreenShift) & l.nGreenMask) * 255 / l.nGreenMask);
          e.blue = static_cast<uint8_t>(((p >> l.nBlueShift) & l.nBlueMask) * 255 / l.nBlueMask);
        } else {
          uint32_t p = lock.Row32(8 + r)[c];
          if ((p >> 24) == 0) continue;
          e = {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
               static_cast<uint8_t>(p >> 24)};
        }
      }
    }
    return 1;
  }
  gfx::LockedRect lock;
  uint8_t* bits = nullptr;
  if (!DDLock(lpSD, &lock, &bits, g_nDisplayBpp)) return 1;
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      PALETTEENTRY& e = palette[r * 16 + c];
      const uint8_t* row = bits + static_cast<intptr_t>(8 + r) * lock.pitch;
      if (g_nDisplayBpp == 16) {
        uint16_t p = reinterpret_cast<const uint16_t*>(row)[c];
        e.red = static_cast<uint8_t>((p >> l.nRedShift) & l.nRedMask);
        e.green = static_cast<uint8_t>((p >> l.nGreenShift) & l.nGreenMask);
        e.blue = static_cast<uint8_t>((p >> l.nBlueShift) & l.nBlueMask);
      } else {
        uint32_t p = reinterpret_cast<const uint32_t*>(row)[c];
        e = {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
             static_cast<uint8_t>(p >> 24)};
      }
    }
  }
  lpSD->lpDD->lpSurface->UnlockRect();
  return 1;
}

int DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nAlpha, uint8_t bRed,
                  uint8_t bGreen, uint8_t bBlue) {
  if (DDTracing() && DDTraceCall("DDChangeColor", lpDstSD, nullptr,
                                 {double(x), double(y), double(nWidth), double(nHeight), double(nAlpha), double(bRed),
                                  double(bGreen), double(bBlue)}))
    return 1;
  // Only Direct3D tints; under DirectDraw the call logs and returns 1.
  if (!lpDTCon) {
    ECLogPrintf(
        "DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,int nAlpha,"
        "BYTE bRed,BYTE bGreen,BYTE bBlue) は未対応");
    return 1;
  }
  if (!lpDstSD) return 1;
  DDFollowAlias(lpDstSD);
  DDMapVirtualBackBuffer(lpDstSD);
  DTSURFACEDATA* dt = lpDstSD->lpDT;
  if (!dt || !dt->lpVertexBuffer || !dt->lpSurface) return 1;
  // A texture is not drawn onto itself: the tint reads from a copy of the picture taken first.
  gfx::Texture* copy = nullptr;
  // The copy is made at the full texture size, in the surface's format, or in the context's
  // texture format when that is Unknown.
  if (gfx::Failed(
          g_lpDevice->CreateTexture(lpDstSD->nTexWidth, lpDstSD->nTexHeight, 1, gfx::kUsageRenderTarget,
                                    dt->desc.format == gfx::Format::Unknown ? lpDTCon->fmtTexture : dt->desc.format,
                                    gfx::Pool::Default, &copy))) {
    return 1;
  }
  gfx::Surface* copyLevel = copy->Level0();
  bool copied = false;
  {
    gfx::LockedRect from, to;
    if (gfx::Succeeded(dt->lpSurface->LockRect(&from))) {
      if (gfx::Succeeded(copyLevel->LockRect(&to))) {
        const int rowBytes =
            std::min(copyLevel->Width(), dt->lpSurface->Width()) * gfx::BytesPerPixel(copyLevel->GetFormat());
        for (int row = 0; row < std::min(copyLevel->Height(), dt->lpSurface->Height()); ++row) {
          std::memcpy(to.bits + static_cast<intptr_t>(row) * to.pitch,
                      from.bits + static_cast<intptr_t>(row) * from.pitch, rowBytes);
        }
        copyLevel->UnlockRect();
        copied = true;
      }
      dt->lpSurface->UnlockRect();
    }
  }
  void* data = nullptr;
  // If the copy was not filled, the tint is skipped, but the copy is still released below.
  if (copied && gfx::Succeeded(dt->lpVertexBuffer->Lock(0, 0, &data))) {
    const int w = lpDstSD->nWidth, h = lpDstSD->nHeight;
    // The stage multiplies texture by diffuse, so each colour channel is scaled by the given
    // colour over 255 and alpha by (255 - nAlpha)/255: nAlpha 0 keeps the texel's alpha, and 255
    // makes it 0.
    gfx::Colour diffuse = static_cast<gfx::Colour>(255 - nAlpha) << 24 | static_cast<gfx::Colour>(bRed) << 16 |
                          static_cast<gfx::Colour>(bGreen) << 8 | bBlue;
    DDMakeQuad(static_cast<gfx::Vertex*>(data), 0, 0, w, h, diffuse, 0, 0, static_cast<float>(w) / lpDstSD->nTexWidth,
               static_cast<float>(h) / lpDstSD->nTexHeight);
    dt->lpVertexBuffer->Unlock();
    if (DDBeginScene() && DDSetTarget(lpDstSD)) {
      gfx::Device* d = g_lpDevice;
      d->SetTextureStageState(0, gfx::kTssColorOp, gfx::kOpModulate);
      d->SetTextureStageState(0, gfx::kTssColorArg1, gfx::kTaTexture);
      d->SetTextureStageState(0, gfx::kTssColorArg2, gfx::kTaDiffuse);
      d->SetTextureStageState(0, gfx::kTssAlphaOp, gfx::kOpModulate);
      d->SetTextureStageState(0, gfx::kTssAlphaArg1, gfx::kTaTexture);
      d->SetTextureStageState(0, gfx::kTssAlphaArg2, gfx::kTaDiffuse);
      d->SetTexture(0, copy);
      d->SetStreamSource(0, dt->lpVertexBuffer, 0, sizeof(gfx::Vertex));
      d->SetFVF(gfx::kFvfXyzrhwDiffuseTex1);
      d->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2);
      d->SetTexture(0, nullptr);
      DDSetTarget(lpDTCon->lpIdleTarget);
    }
  }
  copy->Release();
  return 1;
}
