// The game palette, the transparent colour and palette-number conversion.
#include "media/graphics/palette.h"

#include <vector>

#include "core/log.h"
#include "core/thread.h"
#include "media/graphics/bitmap_file.h"
#include "media/graphics/fade.h"
#include "media/graphics/surface.h"

// Read by PalNumToRGB to turn a palette number into a colour.
PALETTEENTRY g_GamePalette[256];
// The entries DDRestore sets back into the 8-bit display palette after a loss.
PALETTEENTRY g_WorkPalette[256];

bool DDLoadPaletteFromFile(PALETTEENTRY* palette, const char* path, int /*unused*/) {
  // Only the depth and the colour table are looked at: the file is read and checked whole, its pixels
  // are not decoded (a picture of 8192 x 8192 took seconds).
  cBitmapFile file;
  if (!file.Open(path)) return false;
  const int bitsPerPixel = file.Rows().BitsPerPixel();
  const std::vector<BmpColour>& table = file.Rows().Palette();
  bool fromTable = false;
  // Direct3D: an 8-bit file's table is copied with 255 in the fourth field, and entries past the
  // table's size are left as they were.
  if (lpDTCon && bitsPerPixel == 8) {
    for (size_t i = 0; i < 256 && i < table.size(); ++i)
      palette[i] = {table[i].red, table[i].green, table[i].blue, 255};
  }
  // DirectDraw on an 8-bit display fills all 256 entries: 0-9 and 246-255 are flagged explicit,
  // the rest reserved, and entries missing from the table are zero.
  if (!lpDTCon && g_nDisplayBpp == 8 && bitsPerPixel == 8) {
    for (int i = 0; i < 256; ++i) {
      BmpColour c = static_cast<size_t>(i) < table.size() ? table[i] : BmpColour{};
      uint8_t flag = (i >= 10 && i <= 245) ? gfx::kPaletteReserved : gfx::kPaletteExplicit;
      palette[i] = {c.red, c.green, c.blue, flag};
    }
    fromTable = true;
  }
  // Only the 8-bit DirectDraw display has a palette object to set; true-colour displays derive the
  // entries from a decoded copy of the picture instead.
  if (!lpDTCon && g_nDisplayBpp == 8) {
    if (g_lpDDPalette) g_lpDDPalette->SetEntries(0, 256, palette);
  } else if (!fromTable && (g_nDisplayBpp == 16 || g_nDisplayBpp == 24 || g_nDisplayBpp == 32)) {
    DDSURFACEDATA temp{};
    // If the copy cannot be made, the palette is left as it was; the temporary is released either
    // way.
    if (DDCreateSurfaceFromFile(&temp, path, 0, g_nDisplayBpp, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0) == 0) {
      DDSetPalette_UnPal(palette, &temp);
    }
    DDReleaseSurface(&temp);
  }
  return true;
}

// The transparent colour is the top-left pixel of the picture made at display depth. Returns 1
// once it is set, and 0 when the file cannot be made, locked or (Direct3D at 16 bits) reopened.
int DDSetTransmitFromFile(const char* path) {
  DDSURFACEDATA temp{};
  if (DDCreateSurfaceFromFile(&temp, path, 0, g_nDisplayBpp, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0) != 0) {
    if (!RunClosing()) ECLogPrintf("%s 作成失敗！", path);
    DDReleaseSurface(&temp);
    return 0;
  }
  {
    cSurfaceLock lock;
    if (!lock.Lock(&temp)) {
      ECLogPrintf("Lock 失敗！");
      // Unlock is called even after a failed Lock, before the surface is released.
      lock.Unlock();
      DDReleaseSurface(&temp);
      return 0;
    }
    if (lpDTCon && g_nDisplayBpp == 16) {
      // The raw 16-bit pixel becomes the key, while the exact 24-bit colour is kept apart from it
      // in rgbTransmitExact.
      uint16_t first = lock.Row16(0)[0];
      g_dwColorKey = first;
      cBitmapFile file;
      if (!file.Open(path)) {
        lock.Unlock();
        DDReleaseSurface(&temp);
        return 0;
      }
      const std::vector<BmpColour>& table = file.Rows().Palette();
      if (file.Rows().BitsPerPixel() == 8 && !table.empty()) {
        // RGBTRIPLE is filled in blue, green, red order from the colour of index 0.
        lpDTCon->rgbTransmitExact = {table[0].blue, table[0].green, table[0].red};
      } else {
        // A bitmap without a colour table: the exact colour is the top-left pixel itself, so that
        // file textures are keyed with the real transparent colour rather than with black.
        uint32_t p = TopLeftPixel(file.Rows());
        // The low byte of p goes to blue, then green, then red.
        lpDTCon->rgbTransmitExact = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                                     static_cast<uint8_t>(p >> 16)};
      }
      const DDCHANNELLAYOUT& l = g_SurfaceLayout;
      // The layout gives each channel's field value, which runs up to its mask rather than to 255:
      // with red shift 11 and mask 31, the pixel 0xF800 gives red 31. DDSetTransmit then packs
      // these same field values back into wTransmit_16.
      DDSetTransmit(static_cast<uint8_t>((first >> l.nRedShift) & l.nRedMask),
                    static_cast<uint8_t>((first >> l.nGreenShift) & l.nGreenMask),
                    static_cast<uint8_t>((first >> l.nBlueShift) & l.nBlueMask));
      ECLogPrintf("SetTrans(filename) lpDTCon->wTransmit_16 = (%x)", lpDTCon->wTransmit_16);
    } else if (lpDTCon) {
      // The 32-bit pixel holds red at bit 16, green at bit 8 and blue at bit 0.
      uint32_t first = lock.Row32(0)[0];
      DDSetTransmit(static_cast<uint8_t>(first >> 16), static_cast<uint8_t>(first >> 8), static_cast<uint8_t>(first));
    } else {
      if (g_nDisplayBpp == 8) {
        // At 8 bits the key is the palette index itself.
        g_dwColorKey = lock.Row8(0)[0];
      } else if (g_nDisplayBpp == 16) {
        g_dwColorKey = lock.Row16(0)[0];
        // The 16-bit copy of true-colour bitmaps compares pixels with the exact colour: it starts as
        // the picture's own top-left colour (start-up replaces it by the project's colour, if any),
        // so that black pixels are not taken for transparent ones.
        cBitmapFile file;
        if (lpDDCon && file.Open(path)) {
          uint32_t p = TopLeftPixel(file.Rows());
          lpDDCon->rgbTransmitExact = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                                       static_cast<uint8_t>(p >> 16)};
        }
      } else {
        uint32_t first = lock.Row32(0)[0];
        g_dwColorKey = first;
        if (g_nDisplayBpp == 32 && lpDDCon) {
          lpDDCon->rgbTransmit = {static_cast<uint8_t>(first), static_cast<uint8_t>(first >> 8),
                                  static_cast<uint8_t>(first >> 16)};
        }
      }
    }
  }
  DDReleaseSurface(&temp);
  return 1;
}

void DDSetTransmit(uint8_t red, uint8_t green, uint8_t blue) {
  if (lpDTCon) {
    lpDTCon->rgbTransmit = {blue, green, red};
    ECLogPrintf(
        "SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = %d,"
        "lpDTCon->rgbTransmit.rgbtBlue = %d",
        red, green, blue);
    if (g_nDisplayBpp == 32 || g_nDisplayBpp == 16) {
      // At 16 and 32 bits the target clears to zero and the back buffer to the transparent colour
      // at full alpha.
      lpDTCon->dwTargetClear = 0;
      lpDTCon->dwBackBufferClear = gfx::MakeArgb(255, red, green, blue);
      lpDTCon->wTargetClear_16 = 0;
    }
    if (g_nDisplayBpp == 32) {
      lpDTCon->wTransmit_16 = 0;
      // Both the 16-bit key and g_dwColorKey are zeroed in 32-bit Direct3D.
      g_dwColorKey = 0;
    } else if (g_nDisplayBpp == 16) {
      const DDCHANNELLAYOUT& l = g_SurfaceLayout;
      // Channels are masked, not scaled, so callers pass values already within each mask, as
      // DDSetTransmitFromFile does.
      lpDTCon->wTransmit_16 =
          static_cast<uint16_t>(((blue & l.nBlueMask) << l.nBlueShift) | ((green & l.nGreenMask) << l.nGreenShift) |
                                ((red & l.nRedMask) << l.nRedShift) | ((l.nAlphaMask & 1) << l.nAlphaShift));
    }
    return;
  }
  if (g_nDisplayBpp == 16) {
    const DDCHANNELLAYOUT& l = g_SurfaceLayout;
    // DirectDraw at 16 bits scales each 0-255 channel to its field: with red mask 31, red 255
    // gives 31 and red 128 gives 15 (3968 / 255, truncated).
    uint32_t key = ((red * l.nRedMask / 255) << l.nRedShift) | ((green * l.nGreenMask / 255) << l.nGreenShift) |
                   ((blue * l.nBlueMask / 255) << l.nBlueShift);
    g_dwColorKey = key & 0xFFFF;
    ECLogPrintf("※16bit色で　DDSetTransmit(BYTE cbRed,BYTE cbGreen,BYTE cbBlue)　は未対応！");
    // The developer's notice of the conversion (a box in a developer build; here a log line).
    auto widen = [&](int shift, int mask) {
      // Maps a field back to 0-255, so 15 of 31 gives 123; a zero mask gives 0 rather than
      // dividing by zero.
      return mask ? static_cast<int>((g_dwColorKey >> shift) & mask) * 255 / mask : 0;
    };
    ECLogPrintf("Tr %d RGB32(%d,%d,%d) -> RGB16(%d,%d,%d)", static_cast<int>(g_dwColorKey), red, green, blue,
                widen(l.nRedShift, l.nRedMask), widen(l.nGreenShift, l.nGreenMask), widen(l.nBlueShift, l.nBlueMask));
  } else if (g_nDisplayBpp == 32) {
    g_dwColorKey = static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
    if (lpDDCon) lpDDCon->rgbTransmit = {blue, green, red};
  }
}

gfx::Colour DDBackBufferClearColour() {
  if (!lpDTCon) return 0;
  // dwBackBufferClear was built from channel-masked values at 16 bits, so once it is set the exact
  // 24-bit colour is returned instead.
  if (g_nDisplayBpp == 16 && lpDTCon->dwBackBufferClear != 0) {
    const RGBTRIPLE& e = lpDTCon->rgbTransmitExact;
    return gfx::MakeArgb(255, e.rgbtRed, e.rgbtGreen, e.rgbtBlue);
  }
  return lpDTCon->dwBackBufferClear;
}

uint32_t PalNumToRGB(uint32_t n) {
  // Numbers past 255 are logged and give 0.
  if (n > 255) {
    ECLogPrintf("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(n));
    return 0;
  }
  const PALETTEENTRY& e = g_GamePalette[n];
  if (lpDTCon) {
    if (g_nDisplayBpp == 8) return n;
    // In Direct3D number 0 is the target clear colour, which DDSetTransmit zeroes at 16 and 32
    // bits.
    if (n == 0) return lpDTCon->dwTargetClear;
    return gfx::MakeArgb(255, e.red, e.green, e.blue);
  }
  if (g_nDisplayBpp == 8) return n;
  if (g_nDisplayBpp == 16) return DDPalToRGB16(e);
  return static_cast<uint32_t>(e.red) << 16 | static_cast<uint32_t>(e.green) << 8 | e.blue;
}

uint16_t DDPalToRGB16(const PALETTEENTRY& e) {
  if (lpDTCon) {
    ECLogPrintf("DDPalToRGB16はDirect3Dでは未対応");
    return 0;
  }
  const DDCHANNELLAYOUT& l = g_SurfaceLayout;
  // Masks without scaling: with a 5-bit mask of 31, a red of 200 keeps only its low five bits and
  // gives 8.
  return static_cast<uint16_t>(((e.blue & l.nBlueMask) << l.nBlueShift) | ((e.green & l.nGreenMask) << l.nGreenShift) |
                               ((e.red & l.nRedMask) << l.nRedShift));
}

void DDReadChannelLayout(DDCHANNELLAYOUT* layout) {
  if (!g_lpDD) return;
  gfx::ChannelLayout f = gfx::LayoutOf(g_lpDD->DisplayFormat());
  // Formats without a bit count, and the indexed 8-bit format, leave the layout untouched.
  if (gfx::BitsPerPixel(g_lpDD->DisplayFormat()) == 0 || g_lpDD->DisplayFormat() == gfx::Format::I8) return;
  // The layout holds shifts and right-aligned masks, as the pixel format's masks give them.
  layout->nRedShift = f.redShift;
  layout->nGreenShift = f.greenShift;
  layout->nBlueShift = f.blueShift;
  layout->nRedMask = f.redMask;
  layout->nGreenMask = f.greenMask;
  layout->nBlueMask = f.blueMask;
  // With the alpha mask cleared, the alpha bit DDSetTransmit adds is zero under this layout.
  layout->nAlphaShift = 0;
  layout->nAlphaMask = 0;
}
