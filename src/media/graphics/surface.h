#pragma once
// Surface creation and release in both back ends, the registry that the Direct3D recovery walks, the
// container helpers for lists of surfaces and the scoped pixel lock.
#include <cstdint>
#include <list>
#include <vector>

#include "media/graphics/surface_data.h"

// Codes of DDCreateSurfaceFromFile besides 0 (done) and a failing device result.
constexpr int DDSFF_MIRROR_ERR = 1;
constexpr int DDSFF_CREATESURFACE_ERR = 4;
constexpr int DDSFF_LOADIMAGE_ERR = 8;

// How a new blank surface starts. kFilledByMaker: its maker fills the whole surface with palette
// colour 0 (DDFillSurface) before anything reads it, as a message window's text does (but in 8-bit
// Direct3D mode): the surface is then not cleared at its making too where that fill alone writes
// every pixel it holds, so that its pixels are written once (a DirectDraw surface; a keyed Direct3D
// render target of 16 or 32 bits without texture rounding).
enum class eNewSurfaceStart { kCleared, kFilledByMaker };

// bAlias non-zero: in Direct3D mode no texture is made (the record draws from its alias).
bool DDCreateSurface(DDSURFACEDATA* lpSD, int width, int height, int bColorKey, int memoryType, int memoryKind,
                     int bAlias, int bReuse, eNewSurfaceStart start = eNewSurfaceStart::kCleared);
int DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* path, int bColorKey, int bpp, int memoryType,
                            int memoryKind, int bAlias, int bPalMap, int mirrorX, int mirrorY, int bReuse);
bool DDCheckResult(int code);
void DDReleaseSurface(DDSURFACEDATA* lpSD);
inline void DDFreeSurface(DDSURFACEDATA* lpSD) { DDReleaseSurface(lpSD); }

void DDReleaseSurfaceVec(std::vector<DDSURFACEDATA>& v);
void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& l);
DDSURFACEDATA& VecAtSurfaceData(std::vector<DDSURFACEDATA>& v, int i);
DDSURFACEDATA& ListAtSurfaceData(std::list<DDSURFACEDATA>& l, int i);
bool DDPushSurface(std::vector<DDSURFACEDATA>& surfaces, std::vector<DDSURFACEINFO>& infos, int width, int height,
                   int bColorKey, int memoryType, int memoryKind, int bAlias);
bool DDPushSurfaceList(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEINFO>& infos, int width, int height,
                       int bColorKey, int memoryType, int memoryKind, int bAlias,
                       eNewSurfaceStart start = eNewSurfaceStart::kCleared);
bool DDInsertSurface(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEINFO>& infos, int index, int width,
                     int height, int bColorKey, int memoryType, int memoryKind, int bAlias);
int DDEraseSurface(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEINFO>& infos, DDSURFACEDATA* lpSD);
struct DTCONTEXT;
extern DTCONTEXT* lpDTCon;
// In Direct3D mode an alias slot draws as the slot it stands for. Inline: every blit asks it twice.
inline void DDFollowAlias(DDSURFACEDATA*& lpSD) {
  if (lpDTCon && lpSD && lpSD->lpAlias) lpSD = lpSD->lpAlias;
}

// DirectDraw: locks the whole surface; the caller unlocks with the surface's UnlockRect.
bool DDLock(DDSURFACEDATA* lpSD, gfx::LockedRect* desc, uint8_t** bits, int bpp);

// The registry of Direct3D surfaces (everything made outside reuse mode), in the order they were
// registered, which a device's restore makes them again in. A record is registered and leaves the
// registry in constant time: its Direct3D half holds its entry.
const std::list<DDSURFACEDATA*>& DDSurfaceRegistry();
// Registers a record with a Direct3D half (nothing without one); a record already registered stays
// in its place, at its address now.
void DDRegisterSurface(DDSURFACEDATA* lpSD);
// Empties the registry (a new display starts afresh): the records still in it are no longer
// registered.
void DDClearSurfaceRegistry();

// The texture size a Direct3D surface of width x height gets on this device (power-of-two and
// square-only rounding), with the size-limit messages; `path` null for a blank surface.
void DDRoundTextureSize(int& width, int& height, const char* path);
// The largest blank surface DDCreateSurface can make in the current drawing mode: the longest side
// of a surface, in Direct3D mode also the device's largest texture, rounded down to what its
// power-of-two and square-only rounding keeps within it.
void DDLargestSurfaceSize(int* width, int* height);
// The most pixels a surface sized by a game's data is made with: the largest surface's, at most
// gfx::kMaxDataSurfacePixels. Such a surface is cut to it as to the largest sides.
int64_t DDLargestSurfacePixels();
// Stops the game after a texture that must exist could not be made.
void DDFatalTextureFailure();

// Scoped pixel lock of a surface in either back end.
class cSurfaceLock {
 public:
  cSurfaceLock() = default;
  explicit cSurfaceLock(DDSURFACEDATA* lpSD) { Lock(lpSD); }
  ~cSurfaceLock() { Unlock(); }
  cSurfaceLock(const cSurfaceLock&) = delete;
  cSurfaceLock& operator=(const cSurfaceLock&) = delete;

  // The pixel pointer, or null when the lock failed.
  uint8_t* Lock(DDSURFACEDATA* lpSD);
  // The same for a caller that reads or writes only rows top .. bottom - 1 (cut to the surface):
  // only those of a picture made when read are made (rows_when_read.h). The pointer is still row
  // 0's.
  uint8_t* LockRows(DDSURFACEDATA* lpSD, int64_t top, int64_t bottom);
  void Unlock();
  bool IsLocked() const { return m_lpSD != nullptr; }
  uint8_t* Bits() const { return m_pBits; }
  int Pitch() const { return m_nPitch; }  // in pixels
  int Bpp() const { return m_nBpp; }
  int BytesPerPixel() const { return m_nBytes; }
  DDSURFACEDATA* Surface() const { return m_lpSD; }
  uint16_t* Row16(int y) const { return reinterpret_cast<uint16_t*>(m_pBits) + static_cast<intptr_t>(y) * m_nPitch; }
  uint32_t* Row32(int y) const { return reinterpret_cast<uint32_t*>(m_pBits) + static_cast<intptr_t>(y) * m_nPitch; }
  uint8_t* Row8(int y) const { return m_pBits + static_cast<intptr_t>(y) * m_nPitch; }
  uint8_t* PixelAddress(int x, int y) const { return m_pBits + (static_cast<intptr_t>(y) * m_nPitch + x) * m_nBytes; }

 private:
  DDSURFACEDATA* m_lpSD = nullptr;
  uint8_t* m_pBits = nullptr;
  int m_nPitch = 0;
  int m_nBpp = 32;
  int m_nBytes = 4;
};
