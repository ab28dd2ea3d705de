// Copying bitmap pixels into surfaces, mirrored sheets and the palette-index map.
#include "media/graphics/bitmap_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "core/numbers.h"
#include "core/thread.h"
#include "media/graphics/bitmap_file.h"
#include "media/graphics/bitmap_row_loops.h"
#include "media/graphics/blit.h"
#include "media/graphics/display.h"
#include "media/graphics/palette.h"
#include "media/graphics/rows_when_read.h"
#include "media/graphics/surface.h"
#include "platform/files.h"
#include "platform/gfx/pixel_format.h"

namespace {

// Where column (or row) i of a picture goes when every cell of size c is mirrored in place.
inline int MirrorIndex(int i, int c) { return c * (i / c + 1) - i % c - 1; }

// The first game-palette entry with exactly this colour (0 when none has it).
uint8_t NearestPaletteIndex(uint32_t rgb) {
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY& e = g_GamePalette[i];
    if (e.red == ((rgb >> 16) & 255) && e.green == ((rgb >> 8) & 255) && e.blue == (rgb & 255)) {
      return static_cast<uint8_t>(i);
    }
  }
  return 0;
}

// How the pixels of a true-colour bitmap become surface pixels.
enum class eTrueColour {
  Low24,     // 32-bit surface: the colour with the top byte 0, as the fills and the colour key have it
  Narrowed,  // each channel narrowed into the surface's format as the device narrows (through tables)
  Keyed16,   // the 16-bit display's own scaling, with the transparent colour turned into the colour key
  Nearest8,  // the 8-bit display: the first palette entry of the colour
};

// Converts a bitmap's rows straight into a locked surface, each row in one loop over its pixels:
// colour-table pictures through a table of the 256 surface pixels, true-colour ones channel by
// channel. Mirroring moves whole cells of `mirrorX` columns and `mirrorY` rows in place.
//
// Which pixels are written: source columns below `m_sourceWidth` and rows below `m_sourceHeight`,
// each landing where mirroring puts it, dropped when that is at or past `m_targetWidth` or
// `m_targetHeight`.
class cSurfaceRows final : public BmpRowSink {
 public:
  struct cPlacement {
    int sourceWidth, sourceHeight, targetWidth, targetHeight, mirrorX, mirrorY;
  };

  cSurfaceRows(uint8_t* bits, int pitch, int bytesPerPixel, const cPlacement& placement)
      : m_bits(bits), m_pitch(pitch), m_bytes(bytesPerPixel), m_place(placement) {
    if (m_place.mirrorX) m_scratch.resize(static_cast<size_t>(std::max(m_place.sourceWidth, 0)) * 4);
  }

  // Colour-table pictures: the surface pixel of each colour-table index.
  void SetColourTable(const uint32_t (&table)[256]) { std::copy(table, table + 256, m_table); }
  // True-colour pictures: the conversion and, for the narrowed ones, each channel's surface bits.
  void SetTrueColour(eTrueColour kind, gfx::Format format) {
    m_kind = kind;
    if (kind == eTrueColour::Narrowed) {
      for (uint32_t c = 0; c < 256; ++c) {
        m_red[c] = gfx::ArgbToPixel(format, 0xFF000000u | c << 16);
        m_green[c] = gfx::ArgbToPixel(format, 0xFF000000u | c << 8);
        m_blue[c] = gfx::ArgbToPixel(format, 0xFF000000u | c);
      }
    } else if (kind == eTrueColour::Keyed16) {
      const DDCHANNELLAYOUT& l = g_SurfaceLayout;
      const RGBTRIPLE exact = lpDDCon ? lpDDCon->rgbTransmitExact : RGBTRIPLE{};
      m_keyed = {static_cast<uint32_t>(l.nRedMask),
                 static_cast<uint32_t>(l.nGreenMask),
                 static_cast<uint32_t>(l.nBlueMask),
                 l.nRedShift,
                 l.nGreenShift,
                 l.nBlueShift,
                 uint32_t{exact.rgbtRed} << 16 | uint32_t{exact.rgbtGreen} << 8 | exact.rgbtBlue,
                 static_cast<uint16_t>(g_dwColorKey)};
    }
  }

  void IndexRow(int y, const uint8_t* indexes) override {
    uint8_t* row = TargetRow(y);
    if (!row) return;
    switch (m_bytes) {
      case 1: Place(row, [&](uint8_t* out, int n) { LookUp(indexes, reinterpret_cast<uint8_t*>(out), n); }); break;
      case 2: Place(row, [&](uint8_t* out, int n) { LookUp(indexes, reinterpret_cast<uint16_t*>(out), n); }); break;
      case 4: Place(row, [&](uint8_t* out, int n) { LookUp(indexes, reinterpret_cast<uint32_t*>(out), n); }); break;
      default: break;
    }
  }

  void PixelRow(int y, const uint32_t* pixels) override {
    uint8_t* row = TargetRow(y);
    if (!row) return;
    switch (m_kind) {
      case eTrueColour::Low24:
      case eTrueColour::Keyed16:
        Place(row, [&](uint8_t* out, int n) { FromWords(reinterpret_cast<const uint8_t*>(pixels), out, n); });
        break;
      case eTrueColour::Narrowed: Place(row, [&](uint8_t* out, int n) { Narrow(pixels, out, n); }); break;
      case eTrueColour::Nearest8:
        Place(row, [&](uint8_t* out, int n) {
          uint32_t last = 0;
          uint8_t lastIndex = NearestPaletteIndex(0);
          for (int x = 0; x < n; ++x) {
            const uint32_t rgb = pixels[x] & 0x00FFFFFFu;
            if (rgb != last) {
              last = rgb;
              lastIndex = NearestPaletteIndex(rgb);
            }
            out[x] = lastIndex;
          }
        });
        break;
    }
  }

  // Rows of a 32-bit file straight into the surface, in one pass, where the columns stay where they are.
  bool RawPixelRow(int y, const uint8_t* pixels) override {
    if (m_place.mirrorX || (m_kind != eTrueColour::Low24 && m_kind != eTrueColour::Keyed16)) return false;
    if (uint8_t* row = TargetRow(y)) FromWords(pixels, row, std::min(m_place.sourceWidth, m_place.targetWidth));
    return true;
  }

 private:
  // The two conversions that never look at a pixel's top byte, from 0x??RRGGBB words.
  void FromWords(const uint8_t* words, uint8_t* out, int n) const {
    if (m_kind == eTrueColour::Low24) {
      bitmap_rows::CopyLow24(reinterpret_cast<uint32_t*>(out), words, n);
    } else {
      bitmap_rows::NarrowKeyed16(reinterpret_cast<uint16_t*>(out), words, n, m_keyed);
    }
  }

  // The surface row source row `y` lands on, or null when it is dropped.
  uint8_t* TargetRow(int y) const {
    if (y >= m_place.sourceHeight) return nullptr;
    const int ty = m_place.mirrorY ? MirrorIndex(y, m_place.mirrorY) : y;
    if (ty >= m_place.targetHeight) return nullptr;
    return m_bits + static_cast<intptr_t>(ty) * m_pitch;
  }

  // Converts the row's first pixels with `convert(out, count)`: straight into the surface row when
  // the columns stay where they are, else into a row of its own, whose cells are then put mirrored.
  template <class Convert>
  void Place(uint8_t* row, Convert&& convert) {
    if (!m_place.mirrorX) {
      convert(row, std::min(m_place.sourceWidth, m_place.targetWidth));
      return;
    }
    convert(m_scratch.data(), m_place.sourceWidth);
    switch (m_bytes) {
      case 1: PutMirrored(reinterpret_cast<const uint8_t*>(m_scratch.data()), reinterpret_cast<uint8_t*>(row)); break;
      case 2: PutMirrored(reinterpret_cast<const uint16_t*>(m_scratch.data()), reinterpret_cast<uint16_t*>(row)); break;
      case 4: PutMirrored(reinterpret_cast<const uint32_t*>(m_scratch.data()), reinterpret_cast<uint32_t*>(row)); break;
      default: break;
    }
  }

  template <class T>
  void PutMirrored(const T* converted, T* row) const {
    const int cell = m_place.mirrorX;
    for (int start = 0; start < m_place.sourceWidth; start += cell) {
      const int end = std::min(start + cell, m_place.sourceWidth);
      for (int x = start; x < end; ++x) {
        const int tx = start + cell - 1 - (x - start);
        if (tx < m_place.targetWidth) row[tx] = converted[x];
      }
    }
  }

  template <class T>
  void LookUp(const uint8_t* indexes, T* out, int n) const {
    for (int x = 0; x < n; ++x) out[x] = static_cast<T>(m_table[indexes[x]]);
  }

  void Narrow(const uint32_t* pixels, uint8_t* out, int n) const {
    auto channels = [&](uint32_t p) { return m_red[(p >> 16) & 255] | m_green[(p >> 8) & 255] | m_blue[p & 255]; };
    if (m_bytes == 2) {
      auto* dst = reinterpret_cast<uint16_t*>(out);
      for (int x = 0; x < n; ++x) dst[x] = static_cast<uint16_t>(channels(pixels[x]));
    } else if (m_bytes == 1) {
      for (int x = 0; x < n; ++x) out[x] = static_cast<uint8_t>(channels(pixels[x]));
    } else {
      auto* dst = reinterpret_cast<uint32_t*>(out);
      for (int x = 0; x < n; ++x) dst[x] = channels(pixels[x]);
    }
  }

  uint8_t* m_bits;
  int m_pitch;
  int m_bytes;
  cPlacement m_place;
  std::vector<uint8_t> m_scratch;
  uint32_t m_table[256] = {};
  eTrueColour m_kind = eTrueColour::Low24;
  uint32_t m_red[256] = {}, m_green[256] = {}, m_blue[256] = {};
  bitmap_rows::cKeyed16 m_keyed{};
};

uint32_t BitmapColour(const BmpColour& c) {
  return 0xFF000000u | uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
}

}  // namespace

bool CopyBitmap(DDSURFACEDATA* lpSD, const char* path, int bpp, int bPalMap, int mirrorX, int mirrorY) {
  if (lpDTCon || !path || !*path) return true;
  auto file = std::make_unique<cBitmapFile>();
  if (!file->Open(path)) return false;
  const BmpRowReader& rows = file->Rows();
  return CopyBitmapRows(lpSD, rows, path, bpp, bPalMap, mirrorX, mirrorY, &file);
}

namespace {
// Whether the record's surface takes a picture of `file` made where it is read: a large picture,
// neither mirrored nor mapped to the palette (both of which read it whole at once).
bool MakesSurfaceRowsWhenRead(const DDSURFACEDATA* lpSD, const cBitmapFile& file, int bPalMap, int mirrorX,
                              int mirrorY) {
  const gfx::Surface* surface = lpSD && lpSD->lpDD ? lpSD->lpDD->lpSurface : nullptr;
  if (!surface || bPalMap || mirrorX || mirrorY) return false;
  const int64_t bytes = int64_t{surface->Pitch()} * surface->Height();
  return DDMakesRowsWhenRead(file, bytes);
}
}  // namespace

bool CopyBitmapRows(DDSURFACEDATA* lpSD, const BmpRowReader& bitmap, const char* path, int bpp, int bPalMap,
                    int mirrorX, int mirrorY, std::unique_ptr<cBitmapFile>* file) {
  if (lpDTCon || !path || !*path) return true;
  if (!lpSD->lpDD || !lpSD->lpDD->lpSurface) return false;
  // A large picture is made where it is read, when `file` can be kept for it.
  std::unique_ptr<cBitmapFile>* rowsWhenRead =
      file && *file && MakesSurfaceRowsWhenRead(lpSD, **file, bPalMap, mirrorX, mirrorY) ? file : nullptr;
  gfx::Surface* surface = lpSD->lpDD->lpSurface;
  const gfx::Format format = surface->GetFormat();
  const int width = bitmap.Width(), height = bitmap.Height();
  const int surfaceWidth = surface->Width(), surfaceHeight = surface->Height();
  gfx::LockedRect lock;
  uint8_t* bits = nullptr;
  // The colour table as surface pixels, for every index (entries past the file's table are never named).
  uint32_t table[256] = {};
  const std::vector<BmpColour>& palette = bitmap.Palette();
  if (bpp == 8) {
    // 8-bit display: palette indexes byte for byte, mirrored cell by cell; targets past the edge dropped.
    if (DDLock(lpSD, &lock, &bits, bpp)) {
      if (width != surfaceWidth || height != surfaceHeight) {
        ECLogPrintf("CopyBitmap Err %s Surface(%d,%d) Bmp(%d,%d)", path, surfaceWidth, surfaceHeight, width, height);
      } else {
        auto rows = std::make_unique<cSurfaceRows>(
            bits, lock.pitch, 1, cSurfaceRows::cPlacement{width, height, width, height, mirrorX, mirrorY});
        for (int i = 0; i < 256; ++i) table[i] = static_cast<uint32_t>(i);
        rows->SetColourTable(table);
        rows->SetTrueColour(eTrueColour::Nearest8, format);
        GiveBitmapRows(surface, bitmap, std::move(rows), rowsWhenRead);
      }
      surface->UnlockRect();
    }
  } else if (bpp == 16 && (bitmap.BitsPerPixel() == 24 || bitmap.BitsPerPixel() == 32)) {
    // 16-bit display, true-colour bitmap: the exact transparent colour becomes the colour key.
    if (DDLock(lpSD, &lock, &bits, bpp)) {
      if (width <= surfaceWidth && height <= surfaceHeight) {
        auto rows = std::make_unique<cSurfaceRows>(
            bits, lock.pitch, 2, cSurfaceRows::cPlacement{width, height, width, height, mirrorX, mirrorY});
        rows->SetTrueColour(eTrueColour::Keyed16, format);
        GiveBitmapRows(surface, bitmap, std::move(rows), rowsWhenRead);
      }
      surface->UnlockRect();
    }
  } else if (DDLock(lpSD, &lock, &bits, bpp)) {
    // The general path (what GDI draws): whole cells mirrored by a negative stretch, columns and rows
    // past the last whole cell left as they are; without mirroring one plain copy. 32-bit pixels keep
    // their top byte 0, as the fills and the colour key have it.
    const int bytes = gfx::BytesPerPixel(format);
    cSurfaceRows::cPlacement place{
        std::min(width, surfaceWidth), std::min(height, surfaceHeight), surfaceWidth, surfaceHeight, mirrorX, mirrorY};
    if (mirrorX || mirrorY) {
      place.sourceWidth = mirrorX ? width / mirrorX * mirrorX : width;
      place.sourceHeight = std::min(mirrorY ? height / mirrorY * mirrorY : height, surfaceHeight);
    }
    auto rows = std::make_unique<cSurfaceRows>(bits, lock.pitch, bytes, place);
    for (size_t i = 0; i < palette.size() && i < 256; ++i) {
      const uint32_t p = BitmapColour(palette[i]);
      table[i] = bytes == 4 ? (p & 0x00FFFFFFu) : gfx::ArgbToPixel(format, p);
    }
    rows->SetColourTable(table);
    rows->SetTrueColour(bytes == 4 ? eTrueColour::Low24 : eTrueColour::Narrowed, format);
    GiveBitmapRows(surface, bitmap, std::move(rows), rowsWhenRead);
    surface->UnlockRect();
  }
  // The bitmap's size, which is the surface's: the surface is made from the bitmap. A file that
  // changed size on disk before a reload is copied clipped as above, and the record keeps the size
  // of the surface it describes, so that no blit, lock or fade reaches past its pixels.
  lpSD->nWidth = lpSD->nTexWidth = surface->Width();
  lpSD->nHeight = lpSD->nTexHeight = surface->Height();
  lpSD->nMirrorX = mirrorX;
  lpSD->nMirrorY = mirrorY;
  if (lpSD->szPath != path) {
    std::strncpy(lpSD->szPath, path, sizeof lpSD->szPath - 1);
    lpSD->szPath[sizeof lpSD->szPath - 1] = '\0';
  }
  if (bPalMap && bpp != 8) {
    if (!DDBuildPaletteMap(&lpSD->lpDD->lpPalMap, lpSD)) return false;
  } else {
    delete[] lpSD->lpDD->lpPalMap;
    lpSD->lpDD->lpPalMap = nullptr;
  }
  return true;
}

bool CreateMirror(DDSURFACEDATA* lpSD, DDSURFACEDATA* lpTemp, int mirrorX, int mirrorY) {
  if (!lpDTCon || mirrorX == 0 || mirrorY != 0) return true;
  // An alias shares its twin's texture: drawing into it would flip the twin in place.
  if (lpSD->lpAlias) return true;
  if (DDSetTarget(lpSD)) {
    g_lpDevice->Clear(0, nullptr, gfx::kClearTarget, lpDTCon->dwTargetClear, 1.0f, 0);
    DDSetIdleTarget();
  }
  const int cw = mirrorX;
  const int cells = lpTemp->nWidth / cw;
  for (int k = 0; k < cells; ++k) {
    DDBltStretch(lpSD, k * cw, 0, cw, lpTemp->nHeight, lpTemp, k * cw + cw, 0, -cw, lpTemp->nHeight, 0);
  }
  return true;
}

bool DDReloadSurface(DDSURFACEDATA* lpSD, int bpp) {
  if (lpDTCon) return true;
  const bool hasMap = lpSD->lpDD && lpSD->lpDD->lpPalMap;
  return CopyBitmap(lpSD, lpSD->szPath, bpp, hasMap, lpSD->nMirrorX, lpSD->nMirrorY);
}

int DDCheckBitmapSize(int* pbTooLarge, const char* path, int width, int height) {
  if (lpDTCon) return 1;
  // A picture that cannot be read answers as a failed load does, its pixel data checked too; the
  // check walks the file's runs without decoding a pixel. A file of hundreds of megabytes gives way
  // to a closing run between chunks of its reading (and answers as one that cannot be read: the stage
  // that asks does not start).
  std::string diskPath;
  BmpFileBytes bytes;
  BmpRowReader rows;
  if (!path || !*path || !FindOnDisk(path, diskPath) ||
      ReadBmpFileBytes(diskPath, bytes, RunClosing) != BmpError::None ||
      rows.Open(bytes.data(), bytes.size()) != BmpError::None) {
    *pbTooLarge = 0;
    return 0;
  }
  *pbTooLarge = rows.Width() > width || rows.Height() > height;
  return 1;
}

int DDBuildPaletteMap(uint8_t** ppMap, DDSURFACEDATA* lpSD) {
  cSurfaceLock lock;
  if (!lock.Lock(lpSD)) {
    OutOfMemoryQuit();
    return 0;
  }
  delete[] * ppMap;
  DDSURFACEDATA* sd = lock.Surface();
  const int width = sd->nWidth, height = sd->nHeight, pitch = lock.Pitch();
  // Zero-filled: a pixel that matches no palette entry reads as entry 0.
  *ppMap = new uint8_t[static_cast<size_t>(height) * static_cast<size_t>(pitch)]();
  uint8_t* map = *ppMap;
  const DDCHANNELLAYOUT& l = g_SurfaceLayout;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int found = -1;
      if (lock.Bpp() == 16) {
        uint16_t p = lock.Row16(y)[x];
        if (lpDTCon) {
          if (sd->lpDT && sd->lpDT->bColorKey && p == 0) {
            found = 0;
          } else {
            int r = ((p >> l.nRedShift) & l.nRedMask) * 255 / l.nRedMask;
            int g = ((p >> l.nGreenShift) & l.nGreenMask) * 255 / l.nGreenMask;
            int b = ((p >> l.nBlueShift) & l.nBlueMask) * 255 / l.nBlueMask;
            for (int i = 0; i < 256 && found < 0; ++i) {
              const PALETTEENTRY& e = g_GamePalette[i];
              if (e.red == r && e.green == g && e.blue == b) found = i;
            }
          }
        } else {
          for (int i = 0; i < 256 && found < 0; ++i) {
            if (DDPalToRGB16(g_GamePalette[i]) == p) found = i;
          }
        }
      } else if (lock.Bpp() == 24 || lock.Bpp() == 32) {
        uint32_t p = lock.Row32(y)[x];
        for (int i = 0; i < 256 && found < 0; ++i) {
          const PALETTEENTRY& e = g_GamePalette[i];
          if (e.red == ((p >> 16) & 255) && e.green == ((p >> 8) & 255) && e.blue == (p & 255)) found = i;
        }
      }
      if (found >= 0) map[static_cast<size_t>(y) * pitch + x] = static_cast<uint8_t>(found);
    }
  }
  return 1;
}

namespace {

// One axis of a mirrored lookup. Worked out wide and held in the int range: a cell a game places at
// the far end of the range stays there, outside every surface, and draws nothing.
void MirrorAxis(int cell, int& pos, int& len) {
  if (cell == 0) return;
  if (len == cell) {
    pos = SaturateToInt(int64_t{pos} + cell);
    len = -cell;
  } else if (len < cell) {
    pos = SaturateToInt(int64_t{pos} + cell - 2 * int64_t{pos % cell});
    len = SaturateToInt(-int64_t{len});
  }
}

}  // namespace

void DDMirrorSource(DDSURFACEDATA* lpSD, int& sx, int& sy, int& sw, int& sh) {
  if (!lpDTCon || !lpSD || !lpSD->lpAlias) return;
  MirrorAxis(lpSD->nMirrorX, sx, sw);
  MirrorAxis(lpSD->nMirrorY, sy, sh);
}
