// Surface records: creation in both back ends, release, the Direct3D registry, the container helpers
// and the scoped pixel lock.
#include "media/graphics/surface.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "core/containers.h"
#include "core/log.h"
#include "core/thread.h"
#include "media/graphics/bitmap_copy.h"
#include "media/graphics/bitmap_file.h"
#include "media/graphics/blit.h"
#include "media/graphics/display.h"
#include "media/graphics/draw_trace.h"
#include "media/graphics/palette.h"
#include "media/graphics/rows_when_read.h"
#include "media/graphics/shared_pictures.h"
#include "platform/gfx/pixel_format.h"
#include "platform/gfx/surface.h"

namespace {

std::list<DDSURFACEDATA*> g_Registry;

void CopyName(char* dst, size_t size, const char* src) {
  std::strncpy(dst, src ? src : "", size - 1);
  dst[size - 1] = '\0';
}

template <class T>
void ReleaseObject(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// Takes the record of this Direct3D half out of the registry, when it is there.
void RegistryRemove(DTSURFACEDATA& dt) {
  if (!dt.bRegistered) return;
  g_Registry.erase(dt.registryEntry);
  dt.bRegistered = false;
}

// The D3D half with the fields a fresh (non-reuse) creation starts from.
bool PrepareDirect3DHalf(DDSURFACEDATA* lpSD, const char* name, const char* path, int memoryKind, int bColorKey,
                         int bAlias, bool logResult) {
  if (!lpSD->lpDT) lpSD->lpDT = new DTSURFACEDATA;
  DTSURFACEDATA& dt = *lpSD->lpDT;
  CopyName(lpSD->szName, sizeof lpSD->szName, name);
  CopyName(lpSD->szPath, sizeof lpSD->szPath, path);
  dt.nMemoryKind = memoryKind;
  dt.lpSurface = nullptr;
  dt.lpSystemSurface = nullptr;
  dt.lpReserved = nullptr;
  dt.lpTexture = nullptr;
  dt.bColorKey = bColorKey == 1;
  if (bAlias) return true;
  dt.nSerial = lpDTCon->nNextSurfaceSerial++;
  gfx::Result hr = g_lpDevice->CreateVertexBuffer(112, gfx::kUsageWriteOnly, gfx::kFvfXyzrhwDiffuseTex1,
                                                  gfx::Pool::Managed, &dt.lpVertexBuffer);
  if (gfx::Failed(hr)) {
    dt.lpVertexBuffer = nullptr;
    if (logResult) {
      LogPrintf("CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
    } else {
      LogPrintf("CreateVertexBuffer Err");
    }
    return false;
  }
  return true;
}

// A new surface starts filled with palette colour 0, unless `cleared` is false: its maker writes
// every pixel at once (a picture read from a file), and a fill first would be a pass over all of it.
bool CreateSurfaceDirectDraw(DDSURFACEDATA* lpSD, int width, int height, int bColorKey, int memoryType,
                             bool cleared = true) {
  if (!g_lpDD) return false;
  if (!lpSD->lpDD) lpSD->lpDD = new DDRAWSURFACEDATA;
  gfx::Surface* surface = nullptr;
  gfx::Pool pool = memoryType == 1 ? gfx::Pool::SystemMem : gfx::Pool::Default;
  if (gfx::Failed(g_lpDD->CreateSurface(width, height, pool, &surface))) {
    if (memoryType == 1) {
      LogPrintf("CreateSurface System Err");
      return false;
    }
    if (gfx::Failed(g_lpDD->CreateSurface(width, height, gfx::Pool::SystemMem, &surface))) {
      LogPrintf("CreateSurface Video -> System Err");
      return false;
    }
    memoryType = 1;
  }
  lpSD->lpDD->lpSurface = surface;
  if (bColorKey == 1) surface->SetColorKey(g_dwColorKey);
  lpSD->nWidth = lpSD->nTexWidth = width;
  lpSD->nHeight = lpSD->nTexHeight = height;
  lpSD->nMemoryType = memoryType;
  // A traced run records the fill as it always did.
  if (cleared || DDTracing()) DDFillRect(lpSD, 0, 0, width, height, 0);
  return true;
}

bool CreateSurfaceDirect3D(DDSURFACEDATA* lpSD, int width, int height, int bColorKey, int memoryType, int memoryKind,
                           int bAlias, int bReuse, eNewSurfaceStart start) {
  if (!lpDTCon || !g_lpDevice) return false;
  if (!bReuse) {
    if (!PrepareDirect3DHalf(lpSD, "OffScreen", "E", memoryKind, bColorKey, bAlias, false)) return false;
  } else if (!lpSD->lpDT) {
    lpSD->lpDT = new DTSURFACEDATA;
  }
  DTSURFACEDATA& dt = *lpSD->lpDT;
  if (bAlias) {
    lpSD->nWidth = lpSD->nTexWidth = width;
    lpSD->nHeight = lpSD->nTexHeight = height;
    lpSD->nMemoryType = memoryType;
    return true;
  }
  int texW = width;
  int texH = height;
  DDRoundTextureSize(texW, texH, nullptr);
  int kind = dt.nMemoryKind == DTMEMORYTYPE_VIDEO_NORT ? DTMEMORYTYPE_VIDEO_RT : dt.nMemoryKind;
  if (kind == DTMEMORYTYPE_VIDEO_RT) {
    dt.bRenderTarget = 1;
    gfx::Result hr = g_lpDevice->CreateTexture(texW, texH, 1, gfx::kUsageRenderTarget, lpDTCon->fmtTexture,
                                               gfx::Pool::Default, &dt.lpTexture);
    if (hr == gfx::kErrOutOfVideoMemory) {
      dt.lpTexture = nullptr;
      LogPrintf("VRAM不足のためシステムメモリにテクスチャを作成します。(空)");
      kind = DTMEMORYTYPE_SYSTEM;
    } else if (gfx::Failed(hr)) {
      dt.lpTexture = nullptr;
      return false;
    }
  }
  dt.nMemoryKind = kind;
  if (kind == DTMEMORYTYPE_SYSTEM && (!bReuse || !dt.lpTexture)) {
    dt.bRenderTarget = 0;
    gfx::Result hr = g_lpDevice->CreateTexture(texW, texH, 1, gfx::kUsageDynamic, lpDTCon->fmtTexture,
                                               gfx::Pool::SystemMem, &dt.lpTexture);
    if (gfx::Failed(hr)) {
      dt.lpTexture = nullptr;
      LogPrintf("D3DXCreateTexture Err hr = %x", static_cast<unsigned>(hr));
      DDFatalTextureFailure();
      return false;
    }
  }
  gfx::Result hr = dt.lpSurface ? gfx::kOk : dt.lpTexture->GetSurfaceLevel(0, &dt.lpSurface);
  if (gfx::Failed(hr)) {
    dt.lpSurface = nullptr;
    LogPrintf("GetSurfaceLevel Err hr = %x", static_cast<unsigned>(hr));
    return false;
  }
  dt.lpTexture->GetLevelDesc(0, &dt.desc);
  // The system-memory copy a pixel lock of a render target goes through is made by the first lock
  // (MakeSystemCopy): most render targets are never locked, and each copy is as large as its target.
  lpSD->nWidth = width;
  lpSD->nHeight = height;
  lpSD->nTexWidth = dt.desc.width;
  lpSD->nTexHeight = dt.desc.height;
  // A new render target starts as BackBuffer shows a transparent pixel: transparent black until the
  // transparent colour is set, then that colour, opaque. At 16 bits the record keeps the colour as
  // 5-bit field values; the clear takes the exact colour, as BackBuffer's clears do. Not so a keyed
  // target of 16 or 32 bits whose maker fills it at once, when its texture is no larger than it: the
  // fill of colour 0 clears every texel of it to transparent black (a traced run keeps the clear).
  const bool filledWhole = start == eNewSurfaceStart::kFilledByMaker && !DDTracing() && dt.bColorKey &&
                           (g_nDisplayBpp == 16 || g_nDisplayBpp == 32) && lpSD->nTexWidth == width &&
                           lpSD->nTexHeight == height;
  if (!filledWhole && DDSetTarget(lpSD)) {
    g_lpDevice->Clear(0, nullptr, gfx::kClearTarget, DDBackBufferClearColour(), 1.0f, 0);
    DDSetIdleTarget();
  }
  if (!bReuse) DDRegisterSurface(lpSD);
  return true;
}

int CreateFromFileDirectDraw(DDSURFACEDATA* lpSD, const char* path, int bColorKey, int bpp, int memoryType, int bPalMap,
                             int mirrorX, int mirrorY) {
  // Read and checked once; its rows then go straight into the new surface.
  auto file = std::make_unique<cBitmapFile>();
  if (!file->Open(path)) {
    if (!RunClosing()) ECLogPrintf("%s", path ? path : "");
    return DDSFF_LOADIMAGE_ERR;
  }
  const BmpRowReader& rows = file->Rows();
  const int width = rows.Width(), height = rows.Height();
  // Unmirrored, the bitmap covers the whole surface made to its size; mirroring may leave columns
  // and rows past the last whole cell as the fill left them.
  const bool coversSurface = mirrorX == 0 && mirrorY == 0;
  if (!CreateSurfaceDirectDraw(lpSD, width, height, bColorKey, memoryType, !coversSurface))
    return DDSFF_CREATESURFACE_ERR;
  if (!CopyBitmapRows(lpSD, rows, path, bpp, bPalMap, mirrorX, mirrorY, &file)) return DDSFF_LOADIMAGE_ERR;
  lpSD->nMirrorX = mirrorX;
  lpSD->nMirrorY = mirrorY;
  lpSD->nWidth = lpSD->nTexWidth = width;
  lpSD->nHeight = lpSD->nTexHeight = height;
  CopyName(lpSD->szPath, sizeof lpSD->szPath, path);
  return 0;
}

int CreateFromBitmapDirect3D(DDSURFACEDATA* lpSD, const BmpRowReader& bitmap, const char* path, int bColorKey, int bpp,
                             int memoryType, int memoryKind, int bAlias, int bPalMap, int mirrorX, int mirrorY,
                             int bReuse, std::unique_ptr<cBitmapFile>* file = nullptr);

// The Direct3D half of a record, as a fresh creation starts it, or the one it keeps when reused.
bool StartDirect3DHalf(DDSURFACEDATA* lpSD, const char* path, int bColorKey, int memoryKind, int bAlias, int bReuse) {
  if (!bReuse) return PrepareDirect3DHalf(lpSD, "OffScreenFromFile", path, memoryKind, bColorKey, bAlias, true);
  if (!lpSD->lpDT) lpSD->lpDT = new DTSURFACEDATA;
  return true;
}

int CreateFromFileDirect3D(DDSURFACEDATA* lpSD, const char* path, int bColorKey, int bpp, int memoryType,
                           int memoryKind, int bAlias, int bPalMap, int mirrorX, int mirrorY, int bReuse) {
  if (!lpDTCon || !g_lpDevice) return DDSFF_CREATESURFACE_ERR;
  if (!StartDirect3DHalf(lpSD, path, bColorKey, memoryKind, bAlias, bReuse)) return DDSFF_CREATESURFACE_ERR;
  // Read and checked once; its rows then go straight into the texture (and into the unmirrored one
  // a mirrored sheet is drawn from).
  auto file = std::make_unique<cBitmapFile>();
  if (!file->Open(path)) {
    // A load cut by a closing run is no fault of the file.
    if (path && *path && !RunClosing()) LogPrintf("LoadImage Err %s", path);
    return DDSFF_LOADIMAGE_ERR;
  }
  const BmpRowReader& rows = file->Rows();
  return CreateFromBitmapDirect3D(lpSD, rows, path, bColorKey, bpp, memoryType, memoryKind, bAlias, bPalMap, mirrorX,
                                  mirrorY, bReuse, &file);
}

// Whether a texture of texW x texH takes the picture of `file` made where it is read: a large picture,
// neither mirrored nor mapped to the palette (both of which read it whole at once).
std::unique_ptr<cBitmapFile>* RowsWhenRead(std::unique_ptr<cBitmapFile>* file, int texW, int texH, int bpp, int bPalMap,
                                           int mirrorX, int mirrorY) {
  if (!file || !*file || (bPalMap && bpp != 8) || mirrorX || mirrorY) return nullptr;
  const int64_t bytes = int64_t{texW} * texH * gfx::BytesPerPixel(lpDTCon->fmtTexture);
  return DDMakesRowsWhenRead(**file, bytes) ? file : nullptr;
}

int CreateFromBitmapDirect3D(DDSURFACEDATA* lpSD, const BmpRowReader& bitmap, const char* path, int bColorKey, int bpp,
                             int memoryType, int memoryKind, int bAlias, int bPalMap, int mirrorX, int mirrorY,
                             int bReuse, std::unique_ptr<cBitmapFile>* file) {
  DTSURFACEDATA& dt = *lpSD->lpDT;
  const int width = bitmap.Width(), height = bitmap.Height();
  if (bAlias) {
    lpSD->nWidth = lpSD->nTexWidth = width;
    lpSD->nHeight = lpSD->nTexHeight = height;
  } else {
    int texW = width;
    int texH = height;
    DDRoundTextureSize(texW, texH, path);
    std::unique_ptr<cBitmapFile>* rowsWhenRead = RowsWhenRead(file, texW, texH, bpp, bPalMap, mirrorX, mirrorY);
    // The colour key is always passed: transparent pixels of a file texture are always transparent.
    const RGBTRIPLE& key = g_nDisplayBpp == 16 ? lpDTCon->rgbTransmitExact : lpDTCon->rgbTransmit;
    gfx::Colour colorKey = gfx::MakeArgb(255, key.rgbtRed, key.rgbtGreen, key.rgbtBlue);
    int kind = dt.nMemoryKind;
    if (kind == DTMEMORYTYPE_VIDEO_NORT) {
      ECLogPrintf(
          "DDCreateSurfaceFromFile Err DTMEMORYTYPE_VIDEO_NORTの指定は未対応です。"
          "DTMEMORYTYPE_VIDEO_RTでテクスチャを作成します。");
      kind = DTMEMORYTYPE_VIDEO_RT;
    }
    if (kind == DTMEMORYTYPE_VIDEO_RT) {
      dt.bRenderTarget = 0;
      gfx::Result hr = CreateTextureFromBitmap(g_lpDevice, bitmap, texW, texH, 0, lpDTCon->fmtTexture,
                                               gfx::Pool::Managed, colorKey, &dt.lpTexture, rowsWhenRead);
      if (hr == gfx::kErrOutOfVideoMemory) {
        LogPrintf("VRAM不足のためシステムメモリにテクスチャを作成します。(%s)", path);
        kind = DTMEMORYTYPE_SYSTEM;
      } else if (gfx::Failed(hr)) {
        LogPrintf("テクスチャの作成に失敗。(%s)", path);
        return hr;
      }
    }
    dt.nMemoryKind = kind;
    if (kind == DTMEMORYTYPE_SYSTEM && (!bReuse || !dt.lpTexture)) {
      dt.bRenderTarget = 0;
      gfx::Result hr = CreateTextureFromBitmap(g_lpDevice, bitmap, texW, texH, gfx::kUsageDynamic, lpDTCon->fmtTexture,
                                               gfx::Pool::SystemMem, colorKey, &dt.lpTexture, rowsWhenRead);
      if (gfx::Failed(hr)) {
        LogPrintf("D3DXCreateTextureFromFileEx Err %x %s", static_cast<unsigned>(hr), path);
        DDFatalTextureFailure();
        return hr;
      }
    }
    if (!dt.lpSurface) dt.lpTexture->GetSurfaceLevel(0, &dt.lpSurface);
    dt.lpTexture->GetLevelDesc(0, &dt.desc);
    lpSD->nWidth = width;
    lpSD->nHeight = height;
    lpSD->nTexWidth = dt.desc.width;
    lpSD->nTexHeight = dt.desc.height;
    // Horizontal mirroring of a file sheet is built into its own texture. An alias draws from the
    // shared texture of its twin and is mirrored when a source rectangle is looked up, so it never
    // runs this step (it would flip the shared texture in place).
    if (mirrorX || mirrorY) {
      DDSURFACEDATA temp{};
      int code = StartDirect3DHalf(&temp, path, bColorKey, memoryKind, 0, 0) ? 0 : DDSFF_CREATESURFACE_ERR;
      if (code == 0)
        code = CreateFromBitmapDirect3D(&temp, bitmap, path, bColorKey, bpp, memoryType, memoryKind, 0, 0, 0, 0, 0);
      bool ok = code == 0 && CreateMirror(lpSD, &temp, mirrorX, mirrorY);
      DDReleaseSurface(&temp);
      if (!ok) {
        LogPrintf("CreateMirror Err");
        return DDSFF_MIRROR_ERR;
      }
    }
  }
  if (!bReuse) DDRegisterSurface(lpSD);
  lpSD->nMirrorX = mirrorX;
  lpSD->nMirrorY = mirrorY;
  lpSD->nMemoryType = memoryType;
  if (bPalMap && bpp != 8 && !bAlias) {
    if (!DDBuildPaletteMap(&dt.lpPalMap, lpSD)) return DDSFF_LOADIMAGE_ERR;
  } else {
    delete[] dt.lpPalMap;
    dt.lpPalMap = nullptr;
  }
  return 0;
}

}  // namespace

const std::list<DDSURFACEDATA*>& DDSurfaceRegistry() { return g_Registry; }

void DDRegisterSurface(DDSURFACEDATA* lpSD) {
  DTSURFACEDATA* dt = lpSD ? lpSD->lpDT : nullptr;
  if (!dt) return;
  if (dt->bRegistered) {
    *dt->registryEntry = lpSD;
    return;
  }
  dt->registryEntry = g_Registry.insert(g_Registry.end(), lpSD);
  dt->bRegistered = true;
}

void DDClearSurfaceRegistry() {
  for (DDSURFACEDATA* sd : g_Registry) {
    if (sd->lpDT) sd->lpDT->bRegistered = false;
  }
  g_Registry.clear();
}

void DDInitSurfaceData(DDSURFACEDATA* lpSD) { std::memset(lpSD, 0, sizeof *lpSD); }

void DDRoundTextureSize(int& width, int& height, const char* path) {
  if (!lpDTCon) return;
  auto roundPow2 = [](int v) {
    if (v > 0 && (v & (v - 1)) == 0) return v;
    int high = 0;
    for (int bit = 30; bit >= 0; --bit) {
      if (v & (1 << bit)) {
        high = 1 << bit;
        break;
      }
    }
    return high ? high * 2 : 2;
  };
  if (lpDTCon->bPow2) {
    width = roundPow2(width);
    height = roundPow2(height);
  }
  if (lpDTCon->bSquareOnly) width = height = width > height ? width : height;
  bool tooBig = false;
  if (width > lpDTCon->caps.maxTextureWidth) {
    LogPrintf("このビデオカードでは横幅%dを超える画像はサポートされていません！", lpDTCon->caps.maxTextureWidth);
    tooBig = true;
  }
  if (height > lpDTCon->caps.maxTextureHeight) {
    LogPrintf("このビデオカードでは縦幅%dを超える画像はサポートされていません！", lpDTCon->caps.maxTextureHeight);
    tooBig = true;
  }
  if (tooBig) {
    if (path) {
      LogPrintf("上記の理由でテクスチャの描画が失敗する可能性があります。(%s)", path);
    } else {
      LogPrintf("上記の理由でテクスチャの描画が失敗する可能性があります。(空)");
    }
  }
}

void DDLargestSurfaceSize(int* width, int* height) {
  int w = gfx::kMaxSurfaceSide;
  int h = gfx::kMaxSurfaceSide;
  if (lpDTCon) {
    w = std::max(1, std::min(w, lpDTCon->caps.maxTextureWidth));
    h = std::max(1, std::min(h, lpDTCon->caps.maxTextureHeight));
    if (lpDTCon->bPow2) {
      w = std::bit_floor(static_cast<unsigned>(w));
      h = std::bit_floor(static_cast<unsigned>(h));
    }
    if (lpDTCon->bSquareOnly) w = h = std::min(w, h);
  }
  if (width) *width = w;
  if (height) *height = h;
}

int64_t DDLargestSurfacePixels() {
  int w = 0, h = 0;
  DDLargestSurfaceSize(&w, &h);
  return std::min(int64_t{w} * h, gfx::kMaxDataSurfacePixels);
}

void DDFatalTextureFailure() {
  if (lpDTCon && !lpDTCon->strTextureError.empty()) ErrorBoxf("%s", lpDTCon->strTextureError.c_str());
  FatalStop();
}

bool DDCreateSurface(DDSURFACEDATA* lpSD, int width, int height, int bColorKey, int memoryType, int memoryKind,
                     int bAlias, int bReuse, eNewSurfaceStart start) {
  if (!lpSD) return false;
  if (lpDTCon)
    return CreateSurfaceDirect3D(lpSD, width, height, bColorKey, memoryType, memoryKind, bAlias, bReuse, start);
  return CreateSurfaceDirectDraw(lpSD, width, height, bColorKey, memoryType, start == eNewSurfaceStart::kCleared);
}

int DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* path, int bColorKey, int bpp, int memoryType,
                            int memoryKind, int bAlias, int bPalMap, int mirrorX, int mirrorY, int bReuse) {
  if (!lpSD) return DDSFF_CREATESURFACE_ERR;
  if (lpDTCon) {
    return CreateFromFileDirect3D(lpSD, path, bColorKey, bpp, memoryType, memoryKind, bAlias, bPalMap, mirrorX, mirrorY,
                                  bReuse);
  }
  return CreateFromFileDirectDraw(lpSD, path, bColorKey, bpp, memoryType, bPalMap, mirrorX, mirrorY);
}

bool DDCheckResult(int code) {
  switch (code) {
    case CREATESURFACE_ERR: ECLogPrintf("CREATESURFACE_ERR"); return false;
    case LOADIMAGE_ERR: ECLogPrintf("LOADIMAGE_ERR"); return false;
    case SETCOLORKEY_ERR: ECLogPrintf("SETCOLORKEY_ERR"); return false;
    default: return true;
  }
}

void DDReleaseSurface(DDSURFACEDATA* lpSD) {
  if (!lpSD) return;
  DDForgetSharedPictureUser(lpSD);
  if (DTSURFACEDATA* dt = lpSD->lpDT) {
    // The record leaves the registry, aliases too: an entry left behind would point at a surface that
    // may be reused or destroyed.
    RegistryRemove(*dt);
    if (!lpSD->lpAlias || dt->lpTexture || dt->lpVertexBuffer) {
      ReleaseObject(dt->lpTexture);
      ReleaseObject(dt->lpReserved);
      ReleaseObject(dt->lpVertexBuffer);
      ReleaseObject(dt->lpSystemSurface);
      ReleaseObject(dt->lpSurface);
    }
    delete[] dt->lpPalMap;
    delete dt;
    lpSD->lpDT = nullptr;
  }
  if (DDRAWSURFACEDATA* dd = lpSD->lpDD) {
    ReleaseObject(dd->lpSurface);
    delete[] dd->lpPalMap;
    delete dd;
    lpSD->lpDD = nullptr;
  }
}

DDSURFACEDATA& VecAtSurfaceData(std::vector<DDSURFACEDATA>& v, int i) { return VecAt(v, i); }
DDSURFACEDATA& ListAtSurfaceData(std::list<DDSURFACEDATA>& l, int i) { return ListAt(l, i); }

void DDReleaseSurfaceVec(std::vector<DDSURFACEDATA>& v) {
  for (int i = 0; i < static_cast<int>(v.size()); ++i) DDReleaseSurface(&VecAtSurfaceData(v, i));
}

void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& l) {
  for (DDSURFACEDATA& sd : l) DDReleaseSurface(&sd);
}

namespace {
DDSURFACEINFO MakeInfo(int bColorKey, int memoryType, int memoryKind, int bAlias) {
  DDSURFACEINFO info{};
  info.bColorKey = bColorKey;
  info.nMemoryType = memoryType;
  info.nMemoryKind = memoryKind;
  info.bAlias = bAlias;
  return info;
}
}  // namespace

bool DDPushSurface(std::vector<DDSURFACEDATA>& surfaces, std::vector<DDSURFACEINFO>& infos, int width, int height,
                   int bColorKey, int memoryType, int memoryKind, int bAlias) {
  // Records are registered by address: when the vector moves its elements, their entries follow.
  DDSURFACEDATA* oldData = surfaces.data();
  const size_t oldSize = surfaces.size();
  surfaces.push_back(DDSURFACEDATA{});
  if (surfaces.data() != oldData) {
    for (size_t i = 0; i < oldSize; ++i) {
      DTSURFACEDATA* dt = surfaces[i].lpDT;
      if (dt && dt->bRegistered && *dt->registryEntry == oldData + i) *dt->registryEntry = &surfaces[i];
    }
  }
  infos.push_back(MakeInfo(bColorKey, memoryType, memoryKind, bAlias));
  return DDCreateSurface(&surfaces.back(), width, height, bColorKey, memoryType, memoryKind, bAlias, 0);
}

bool DDPushSurfaceList(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEINFO>& infos, int width, int height,
                       int bColorKey, int memoryType, int memoryKind, int bAlias, eNewSurfaceStart start) {
  surfaces.push_back(DDSURFACEDATA{});
  infos.push_back(MakeInfo(bColorKey, memoryType, memoryKind, bAlias));
  return DDCreateSurface(&surfaces.back(), width, height, bColorKey, memoryType, memoryKind, bAlias, 0, start);
}

bool DDInsertSurface(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEINFO>& infos, int index, int width,
                     int height, int bColorKey, int memoryType, int memoryKind, int bAlias) {
  if (index >= static_cast<int>(surfaces.size())) {
    return DDPushSurfaceList(surfaces, infos, width, height, bColorKey, memoryType, memoryKind, bAlias);
  }
  if (index < 0) index = 0;
  ListAtSurfaceData(surfaces, index);  // the checked access reports a broken index
  auto where = std::next(surfaces.begin(), index);
  auto infoWhere = index <= static_cast<int>(infos.size()) ? std::next(infos.begin(), index) : infos.end();
  auto inserted = surfaces.insert(where, DDSURFACEDATA{});
  infos.insert(infoWhere, MakeInfo(bColorKey, memoryType, memoryKind, bAlias));
  return DDCreateSurface(&*inserted, width, height, bColorKey, memoryType, memoryKind, bAlias, 0);
}

int DDEraseSurface(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEINFO>& infos, DDSURFACEDATA* lpSD) {
  int i = 0;
  for (auto it = surfaces.begin(); it != surfaces.end(); ++it, ++i) {
    if (&*it != lpSD) continue;
    DDReleaseSurface(&*it);
    surfaces.erase(it);
    if (i < static_cast<int>(infos.size())) infos.erase(std::next(infos.begin(), i));
    return 1;
  }
  return 0;
}

bool DDLock(DDSURFACEDATA* lpSD, gfx::LockedRect* desc, uint8_t** bits, int bpp) {
  if (lpDTCon) {
    ECLogPrintf("D3DではDDLockは未対応");
    return false;
  }
  if (!lpSD || !lpSD->lpDD || !lpSD->lpDD->lpSurface) return false;
  if (gfx::Failed(lpSD->lpDD->lpSurface->LockRect(desc))) return false;
  if (bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32) *bits = desc->bits;
  return true;
}

namespace {
// The system-memory copy of a render target, made on its first pixel lock; its contents are always
// taken from the target before use. false when it cannot be made.
bool MakeSystemCopy(DTSURFACEDATA& dt) {
  if (dt.lpSystemSurface) return true;
  const gfx::Result hr = g_lpDevice->CreateOffscreenPlainSurface(dt.desc.width, dt.desc.height, dt.desc.format,
                                                                 gfx::Pool::SystemMem, &dt.lpSystemSurface);
  if (gfx::Succeeded(hr)) return true;
  dt.lpSystemSurface = nullptr;
  LogPrintf("CreateOffscreenPlainSurface Err hr = %x", static_cast<unsigned>(hr));
  DDFatalTextureFailure();
  return false;
}
}  // namespace

uint8_t* cSurfaceLock::Lock(DDSURFACEDATA* lpSD) { return LockRows(lpSD, 0, INT64_MAX); }

namespace {
// The rectangle of rows top .. bottom - 1 of `surface`, cut to it; null for the whole surface (or
// rows that leave nothing).
const gfx::Rect* RowsRect(const gfx::Surface* surface, int64_t top, int64_t bottom, gfx::Rect& rect) {
  top = std::max<int64_t>(top, 0);
  bottom = std::min<int64_t>(bottom, surface->Height());
  if (top >= bottom || (top == 0 && bottom == surface->Height())) return nullptr;
  rect = gfx::Rect{0, static_cast<int>(top), surface->Width(), static_cast<int>(bottom)};
  return &rect;
}
}  // namespace

uint8_t* cSurfaceLock::LockRows(DDSURFACEDATA* lpSD, int64_t top, int64_t bottom) {
  Unlock();
  if (!lpSD) return nullptr;
  DDFollowAlias(lpSD);
  DDMapVirtualBackBuffer(lpSD);
  m_nBpp = g_nDisplayBpp;
  m_nBytes = g_nDisplayBytesPerPixel;
  gfx::LockedRect lock;
  gfx::Rect rows;
  const gfx::Rect* locked = nullptr;
  if (lpDTCon) {
    DTSURFACEDATA* dt = lpSD->lpDT;
    if (!dt || !dt->lpSurface) return nullptr;
    if (dt->bRenderTarget && lpSD != &g_BackBufferSD && !MakeSystemCopy(*dt)) return nullptr;
    if (dt->bRenderTarget && lpSD != &g_BackBufferSD) {
      if (gfx::Failed(g_lpDevice->GetRenderTargetData(dt->lpSurface, dt->lpSystemSurface))) {
        ECLogPrintf("FAILED( lpDevice->GetRenderTargetData(lpSD->lpDT->lpSurface,lpSD->lpDT->lpSystemSurface) )");
        return nullptr;
      }
      if (gfx::Failed(dt->lpSystemSurface->LockRect(&lock))) {
        ECLogPrintf("FAILED( lpSD->lpDT->lpSystemSurface->LockRect(&lock, NULL, 0) )");
        return nullptr;
      }
    } else {
      locked = RowsRect(dt->lpSurface, top, bottom, rows);
      if (gfx::Failed(dt->lpSurface->LockRect(&lock, locked))) {
        ECLogPrintf("FAILED( lpSD->lpDT->lpSurface->LockRect(&(lock), NULL, 0) )");
        return nullptr;
      }
    }
  } else if (lpSD->lpDD && lpSD->lpDD->lpSurface) {
    locked = RowsRect(lpSD->lpDD->lpSurface, top, bottom, rows);
    if (gfx::Failed(lpSD->lpDD->lpSurface->LockRect(&lock, locked))) return nullptr;
  } else {
    return nullptr;
  }
  m_lpSD = lpSD;
  // Row 0's address also for a lock of some rows: the rows asked for lie where they always do.
  m_pBits = locked ? lock.bits - static_cast<intptr_t>(locked->top) * lock.pitch : lock.bits;
  m_nPitch = m_nBytes > 0 ? lock.pitch / m_nBytes : 0;
  return m_pBits;
}

void cSurfaceLock::Unlock() {
  if (!m_lpSD) return;
  DDSURFACEDATA* sd = m_lpSD;
  m_lpSD = nullptr;
  m_pBits = nullptr;
  if (lpDTCon) {
    DTSURFACEDATA* dt = sd->lpDT;
    if (!dt) return;
    if (sd == &g_BackBufferSD) {
      if (gfx::Failed(dt->lpSurface->UnlockRect()))
        ECLogPrintf("Back :: D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
    } else if (dt->bRenderTarget && dt->lpSystemSurface) {
      if (gfx::Failed(dt->lpSystemSurface->UnlockRect())) {
        ECLogPrintf("D3D_OK != m_lpSD->lpDT->lpSystemSurface->UnlockRect();");
      } else if (gfx::Failed(g_lpDevice->UpdateSurface(dt->lpSystemSurface, nullptr, dt->lpSurface))) {
        ECLogPrintf(
            "FAILED( lpDevice->UpdateSurface(m_lpSD->lpDT->lpSystemSurface, NULL, m_lpSD->lpDT->lpSurface, NULL)");
      }
    } else if (gfx::Failed(dt->lpSurface->UnlockRect())) {
      ECLogPrintf("D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
    }
  } else if (sd->lpDD && sd->lpDD->lpSurface) {
    sd->lpDD->lpSurface->UnlockRect();
  }
}
