/*
 * Runs the game's palette effects: in Direct3D mode nine entries of the character colour table
 * pulse between black and full strength on each call, and in 8-bit DirectDraw mode a block of
 * palette entries is shifted by the player's palette number when the blend table loads, and groups
 * of four entries cycle slowly. The pulse state lives in one file-local record, which
 * ResetPaletteAnimation returns to zero together with the colour table.
 */
#include "shell/palette_helpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "data/system_data.h"
#include "media/graphics/blit.h"
#include "media/graphics/display.h"
#include "media/graphics/fade.h"
#include "media/graphics/palette.h"
#include "media/graphics/pixel_effects.h"
#include "media/graphics/surface_table.h"
#include "shell/scene_mgr.h"

CHARACOLOURCHANGE g_aCharaColourChange[10];

namespace {
// Surface slot that holds the last finished frame, which RedrawAndPresent shows again.
constexpr int kSavedFrameSlot = 45;

// Per entry 1 to 9 of the colour table: the current strength (0 to 255) and the direction
// PulseValue keeps; colourType picks the colour of entry 9, and ddCount counts calls between
// DirectDraw palette cycles.
struct cPulseState {
  int values[9] = {};
  int directions[9] = {};
  int colourType = 0;
  int ddCount = 0;
};
cPulseState g_pulse;

uint32_t argb(int a, int r, int g, int b) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r & 255) << 16 | static_cast<uint32_t>(g & 255) << 8 |
         static_cast<uint32_t>(b & 255);
}

bool eightBitDirectDraw() { return !lpDTCon && g_nDisplayBpp == 8; }
}  // namespace

void ResetPaletteAnimation() {
  g_pulse = cPulseState{};
  for (auto& e : g_aCharaColourChange) e = CHARACOLOURCHANGE{};
}

void RedrawAndPresent() {
  DDSURFACEDATA& saved = g_SurfaceData[kSavedFrameSlot];
  // Neither mode saved anything in the slot, so there is no frame to show again.
  if (!saved.lpDT && !saved.lpDD) return;
  DDBlt(&g_BackBufferSD, 0, 0, 640, 480, &saved, 0, 0, 0);
  g_SceneMgr.PresentFrame();
}

// Below 12, entries 16 to 207 are rotated left by 16 x n modulo 192 (n 3: entry 64 becomes entry
// 16); from 12 on, the sixteen entries starting at (n - 11) x 16 fill all twelve blocks of that
// range (n 14: entries 48 to 63).
void ShiftPaletteSet(PALETTEENTRY* palette, int n) {
  if (n < 12) {
    const int shift = std::max(0, n) * 16 % 192;
    std::rotate(palette + 16, palette + 16 + shift, palette + 208);
    return;
  }
  PALETTEENTRY block[16];
  // The palette number is the player's option, read from disk: worked out wide so that any number
  // past the palette's last block takes that block.
  const int64_t from = std::min<int64_t>((static_cast<int64_t>(n) - 11) * 16, 240);
  // The block is copied out first because for n 12 to 23 its source lies inside the range the loop
  // overwrites.
  std::memcpy(block, &palette[from], sizeof block);
  for (int b = 16; b <= 192; b += 16) std::memcpy(&palette[b], block, sizeof block);
}

int LoadHbtPalette(int n) {
  // Other modes have no hardware palette to change and count as success.
  if (!eightBitDirectDraw()) return 1;
  char path[64];
  std::snprintf(path, sizeof path, "bmp\\hbt\\hbt%02d.dat", n);
  if (!DDLoadBlendTable(g_BlendTable, path)) {
    ErrorBoxf("%s の読み込みに失敗！", path);
    return 0;
  }
  // The palette is reloaded from the first surface's picture file, so each shift starts from the
  // unshifted colours rather than adding to an earlier one.
  if (!DDLoadPaletteFromFile(g_GamePalette, g_SurfaceInfo[0].szPath, 0)) {
    ECLogPuts("DDLoadPaletteFromFile失敗");
    return 0;
  }
  ShiftPaletteSet(g_GamePalette, n);
  std::memcpy(g_WorkPalette, g_GamePalette, sizeof g_WorkPalette);
  if (g_lpDDPalette) g_lpDDPalette->SetEntries(0, 255, g_WorkPalette);
  return 1;
}

void AnimatePalette() {
  if (lpDTCon) {
    const int step = g_SystemData.m_nPaletteStep;
    for (int i = 0; i < 9; ++i) {
      const int v = g_pulse.values[i];
      CHARACOLOURCHANGE& e = g_aCharaColourChange[i + 1];
      switch (i + 1) {
        case 1: e = {argb(255, v, v, v), 7}; break;
        case 2: e = {argb(255, v, v, v), 10}; break;
        case 3: e = {argb(255, v, 0, 0), 7}; break;
        case 4: e = {argb(255, 0, v, 0), 7}; break;
        case 5: e = {argb(255, 0, 0, v), 7}; break;
        case 6: e = {argb(255, v, v, 0), 7}; break;
        case 7: e = {argb(255, v, 0, v / 4), 7}; break;
        case 8: e = {argb(255, v / 4, 0, v), 7}; break;
        default: {
          static constexpr int kRgb[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
          const int* c = kRgb[g_pulse.colourType & 3];
          e = {argb(255, v * c[0], v * c[1], v * c[2]), 7};
          break;
        }
      }
      // PulseValue returns 1 only when an entry turns back at 0, so entry 9 moves to its next
      // colour of red, green, blue and yellow each time it has faded out.
      if (PulseValue(g_pulse.values[i], g_pulse.directions[i], step, 0, 255) && i == 8)
        g_pulse.colourType = (g_pulse.colourType + 1) % 4;
    }
    return;
  }
  if (eightBitDirectDraw() && g_SystemData.m_nPaletteOpt289) {
    // Only every sixth call turns each of the eight groups of entries 208 to 239 by one place.
    if (++g_pulse.ddCount < 6) return;
    g_pulse.ddCount = 0;
    for (int first = 208; first < 240; first += 4) DDPalRotate(g_WorkPalette, first, first + 3, 1, 1, g_WorkPalette);
    if (g_lpDDPalette) g_lpDDPalette->SetEntries(208, 32, &g_WorkPalette[208]);
  }
}
