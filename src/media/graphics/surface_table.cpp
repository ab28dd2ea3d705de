// The game's surface table: 72 slots with their descriptors, loaded by the callers' slot lists.
#include "media/graphics/surface_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "core/thread.h"
#include "media/graphics/display.h"
#include "media/graphics/surface.h"

DDSURFACEDATA g_SurfaceData[kSurfaceTableSize];
DDSURFACEINFO g_SurfaceInfo[kSurfaceTableSize];
// A second name for g_SurfaceData, bound to the same 72 records, so a write through either is seen
// by both.
DDSURFACEDATA (&g_GameSurfaces)[kSurfaceTableSize] = g_SurfaceData;
int g_bMirrorTwins = 1;

namespace {

// Zeroes the descriptor first, so bPalMap and nMirrorY are always 0 and width and height stay 0
// unless given; only the blank "E" rows pass a size. A path longer than the field is cut by
// snprintf.
void Row(int slot, const char* path, int key, int memory, int kind, int alias, int optional, int mirrorX, int width = 0,
         int height = 0) {
  DDSURFACEINFO& info = g_SurfaceInfo[slot];
  std::memset(&info, 0, sizeof info);
  std::snprintf(info.szPath, sizeof info.szPath, "%s", path);
  info.bColorKey = key;
  info.nMemoryType = memory;
  info.nMemoryKind = kind;
  info.bAlias = alias;
  info.bOptional = optional;
  info.nMirrorX = mirrorX;
  info.nWidth = width;
  info.nHeight = height;
}

// Runs at static initialisation through g_TableBuilder, so g_SurfaceInfo is filled before any code
// in main can load from it.
struct cTableBuilder {
  cTableBuilder() {
    Row(0, "bmp\\plt\\Palette.bmp", 0, 1, 0, 0, 0, 0);
    Row(1, "bmp\\Debug.bmp", 1, 0, 0, 0, 0, 0);
    Row(2, "bmp\\Block.bmp", 1, 0, 0, 0, 0, 0);
    Row(3, "bmp\\Block.bmp", 1, 1, 0, 1, 0, 0);
    Row(4, "bmp\\Character1.bmp", 1, 0, 0, 0, 0, 0);
    Row(5, "bmp\\Character1.bmp", 1, 0, 0, 1, 0, 32);
    char path[64];
    // Each character sheet fills four slots: the plain and the 32-wide mirrored pair from 6, and
    // the pair from 24. For example, n = 2 gives slots 6, 7, 24 and 25, and n = 8 gives slots 18,
    // 19, 36 and 37.
    for (int n = 2; n <= 8; ++n) {
      std::snprintf(path, sizeof path, "bmp\\Character%d.bmp", n);
      const int slot = 6 + (n - 2) * 2;
      Row(slot, path, 1, 0, 0, 0, 1, 0);
      Row(slot + 1, path, 1, 0, 0, 1, 1, 32);
      Row(24 + (n - 2) * 2, path, 1, 1, 0, 1, 1, 0);
      Row(25 + (n - 2) * 2, path, 1, 1, 0, 1, 1, 32);
    }
    Row(20, "bmp\\Shot.bmp", 1, 0, 0, 0, 0, 0);
    Row(21, "bmp\\Shot.bmp", 1, 0, 0, 1, 0, 16);
    Row(22, "bmp\\Character1.bmp", 1, 1, 0, 1, 0, 0);
    Row(23, "bmp\\Character1.bmp", 1, 1, 0, 1, 0, 32);
    Row(38, "bmp\\Shot.bmp", 1, 1, 0, 1, 0, 0);
    Row(39, "bmp\\Shot.bmp", 1, 1, 0, 1, 0, 16);
    Row(40, "bmp\\Item.bmp", 1, 0, 0, 0, 0, 0);
    Row(41, "bmp\\Item.bmp", 1, 1, 0, 1, 0, 0);
    Row(42, "bmp\\Item_Mini.bmp", 1, 0, 0, 0, 0, 0);
    Row(43, "bmp\\Mark.bmp", 1, 0, 0, 0, 0, 0);
    Row(44, "bmp\\Mark.bmp", 1, 1, 0, 1, 0, 0);
    Row(45, "bmp\\Loading.bmp", 1, 0, 0, 0, 1, 0);
    Row(46, "bmp\\Window.bmp", 1, 0, 0, 0, 0, 0);
    Row(47, "bmp\\StatusWindow.bmp", 1, 0, 0, 0, 0, 0);
    Row(48, "bmp\\Title.bmp", 0, 0, 0, 0, 0, 0);
    Row(49, "bmp\\GameMode.bmp", 1, 0, 0, 0, 1, 0);
    Row(50, "bmp\\Accessory.bmp", 1, 0, 0, 0, 0, 0);
    Row(51, "bmp\\Symbol.bmp", 1, 0, 0, 0, 0, 0);
    Row(52, "bmp\\Word.bmp", 1, 0, 0, 0, 0, 0);
    Row(53, "bmp\\WorldMapChip.bmp", 1, 0, 0, 0, 0, 0);
    Row(54, "bmp\\WorldEvent.bmp", 1, 1, 0, 0, 0, 0);
    Row(55, "bmp\\WorldBack.bmp", 0, 1, 0, 0, 1, 0);
    // n = 1 to 8 fills slots 56 to 63, all optional backgrounds.
    for (int n = 1; n <= 8; ++n) {
      std::snprintf(path, sizeof path, "背景その%d.bmp", n);
      Row(55 + n, path, 1, 0, 0, 0, 1, 0);
    }
    // The "E" rows are blank surfaces made at the given size rather than read from a file. Kind 2
    // in row 70 is handled as kind 0 in Direct3D mode.
    Row(64, "E", 1, 1, 0, 0, 0, 0, 256, 960);
    Row(65, "E", 1, 1, 0, 0, 0, 0, 256, 960);
    Row(66, "E", 1, 1, 0, 0, 0, 0, 640, 480);
    Row(67, "E", 0, 1, 0, 0, 0, 0, 640, 480);
    Row(68, "E", 1, 0, 0, 0, 0, 0, 640, 480);
    Row(69, "E", 1, 1, 0, 1, 0, 0, 640, 480);
    Row(70, "E", 1, 0, 2, 0, 0, 0, 1024, 1024);
    Row(71, "E", 1, 1, 1, 0, 0, 0, 1024, 1024);
  }
};
const cTableBuilder g_TableBuilder;

}  // namespace

bool DDLoadSurfaces(DDSURFACEDATA* surfaces, const int* slots, int count) {
  for (int i = 0; i < count; ++i) {
    const int n = slots[i];
    // A close during the load ends it between pictures (and within a large one): the pictures not
    // made are no failure of the game's files.
    if (RunClosing()) return false;
    // Slots out of range, or any slot when no table is set, are skipped silently and do not fail
    // the load.
    if (!g_lpSurfaceInfoTable || n < 0 || n >= g_nSurfaceTableCount) continue;
    const DDSURFACEINFO& info = g_lpSurfaceInfoTable[n];
    DDSURFACEDATA* sd = &surfaces[n];
    // Releases the slot first, so loading a slot that is already loaded replaces its picture.
    DDReleaseSurface(sd);
    if (std::strcmp(info.szPath, "E") != 0) {
      int code = DDCreateSurfaceFromFile(sd, info.szPath, info.bColorKey, g_nDisplayBpp, info.nMemoryType,
                                         info.nMemoryKind, info.bAlias, info.bPalMap, info.nMirrorX, info.nMirrorY, 0);
      // A close that came meanwhile may have cut the picture's rows short (a large picture gives way
      // between bands of them): made or not, the picture is let go and the load fails, so that nothing
      // draws or shows a part-made picture.
      if (RunClosing()) {
        DDReleaseSurface(sd);
        return false;
      }
      if (!DDCheckResult(code)) {
        // An optional picture that fails leaves its slot released and empty, and the load goes on
        // with the next slot.
        if (info.bOptional) {
          DDReleaseSurface(sd);
          continue;
        }
        ErrorBoxf("%s の読み込みに失敗！", info.szPath);
        return false;
      }
    } else if (!DDCreateSurface(sd, info.nWidth, info.nHeight, info.bColorKey, info.nMemoryType, info.nMemoryKind,
                                info.bAlias, 0)) {
      if (info.bOptional) {
        DDReleaseSurface(sd);
        continue;
      }
      // A required blank surface that cannot be made ends the game; the false return reaches
      // callers only if OutOfMemoryQuit returns.
      OutOfMemoryQuit();
      return false;
    }
  }
  return true;
}

void LinkMirrorSurfaces() {
  // Only in Direct3D mode; under DirectDraw the aliases are left as they are.
  if (!lpDTCon) return;
  // Each odd slot draws from the even slot before it: 3 from 2, 5 from 4, up to 21 from 20.
  for (int slot = 3; slot <= 21; slot += 2) g_SurfaceData[slot].lpAlias = &g_SurfaceData[slot - 1];
  for (int slot = 22; slot <= 39; ++slot) {
    // Pairs of slots share one base. For example, slot 22 gives 4 + 0 = 4, slot 25 gives 4 + (3 /
    // 2) * 2 = 6, and slot 39 gives 4 + 8 * 2 = 20 (Shot.bmp).
    const int base = 4 + ((slot - 22) / 2) * 2;
    g_SurfaceData[slot].lpAlias = &g_SurfaceData[base];
  }
  g_SurfaceData[41].lpAlias = &g_SurfaceData[40];
  g_SurfaceData[44].lpAlias = &g_SurfaceData[43];
  g_SurfaceData[69].lpAlias = &g_SurfaceData[68];
}

void GetVideoMemoryMB(int* total, int* free) {
  // Only a DirectDraw device has video memory to tell of; Direct3D mode has none.
  int64_t totalBytes = 0, freeBytes = 0;
  if (g_lpDD) g_lpDD->GetAvailableVidMem(&totalBytes, &freeBytes);
  // Bytes are divided down to MiB and capped at INT32_MAX, so 3221225472 bytes gives 3072. Both
  // values stay 0 when no DirectDraw device exists.
  if (total) *total = static_cast<int>(std::min<int64_t>(totalBytes / 1048576, INT32_MAX));
  if (free) *free = static_cast<int>(std::min<int64_t>(freeBytes / 1048576, INT32_MAX));
}
