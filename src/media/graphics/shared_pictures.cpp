// The held pictures: one made record per file and way of making it, which the records of every
// entry naming the file draw from.
#include "media/graphics/shared_pictures.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "core/thread.h"
#include "media/graphics/display.h"
#include "media/graphics/paced_picture_making.h"
#include "media/graphics/surface.h"
#include "platform/files.h"
#include "platform/gfx/gfx_types.h"
#include "platform/gfx/surface.h"

namespace {

// Everything a record made from the file depends on besides the file.
struct cPictureKey {
  FileIdentity file;
  int colourKey = 0;
  int bpp = 0;
  int memoryType = 0;
  int memoryKind = 0;
  int mirrorX = 0;
  int mirrorY = 0;
  bool direct3d = false;
  uint32_t transparentColour = 0;  // the colour the file's transparent pixels are taken by, when made
  auto operator<=>(const cPictureKey&) const = default;
};

// A held picture: the record made from the file (the store's own, which the device's restore finds
// in the registry) and the records drawing from it.
struct cHeldPicture {
  DDSURFACEDATA made{};
  int users = 0;
  int64_t bytes = 0;
};

// A picture being made at a pace: held once whole.
struct cMaking {
  cPictureKey key;
  std::unique_ptr<cHeldPicture> held;
  int64_t whileMade = 0;  // charged when started
  std::unique_ptr<cPacedPictureMaking> making;
};

std::map<cPictureKey, std::unique_ptr<cHeldPicture>> s_Held;
// The pictures being made, in the order they were started. One still being made when the process
// ends (the display's end gives them up before) is left paused for good: resuming it would finish a
// surface among objects already destroyed.
struct cMakings {
  std::list<cMaking> list;
  ~cMakings() {
    for (cMaking& m : list) {
      m.making->Abandon();
      static_cast<void>(m.making.release());
      static_cast<void>(m.held.release());
    }
  }
};
cMakings s_Makings;
cPictureMemoryHooks s_Hooks;

uint32_t TransparentColour() {
  if (!lpDTCon) return g_dwColorKey;
  const RGBTRIPLE& key = g_nDisplayBpp == 16 ? lpDTCon->rgbTransmitExact : lpDTCon->rgbTransmit;
  return (uint32_t{key.rgbtRed} << 16) | (uint32_t{key.rgbtGreen} << 8) | key.rgbtBlue;
}

bool KeyOf(const char* path, int bColorKey, int bpp, int memoryType, int memoryKind, int mirrorX, int mirrorY,
           cPictureKey& key, std::string* found = nullptr) {
  if (!path || !*path) return false;
  std::string diskPath;
  if (!FindOnDisk(path, diskPath) || !IdentifyRegularFile(diskPath, key.file)) return false;
  if (found) *found = diskPath;
  key.colourKey = bColorKey;
  key.bpp = bpp;
  key.memoryType = memoryType;
  key.memoryKind = memoryKind;
  key.mirrorX = mirrorX;
  key.mirrorY = mirrorY;
  key.direct3d = lpDTCon != nullptr;
  key.transparentColour = TransparentColour();
  return true;
}

// The object whose pixels a record shows: its texture, or its DirectDraw surface.
const gfx::RefCounted* PixelsOf(const DDSURFACEDATA& sd) {
  if (sd.lpDT) return sd.lpDT->lpTexture;
  if (sd.lpDD) return sd.lpDD->lpSurface;
  return nullptr;
}

int64_t BytesOf(const DDSURFACEDATA& sd) {
  int bits = g_nDisplayBpp;
  if (lpDTCon) bits = gfx::BitsPerPixel(lpDTCon->fmtTexture);
  const int64_t bytesPerPixel = bits > 0 ? (bits + 7) / 8 : 4;
  return int64_t{sd.nTexWidth} * sd.nTexHeight * bytesPerPixel;
}

// Whether the record's picture makes its rows when they are first read: it holds its file until
// then.
bool MakesRowsLater(const DDSURFACEDATA& sd) {
  const gfx::Surface* surface = sd.lpDT ? sd.lpDT->lpSurface : sd.lpDD ? sd.lpDD->lpSurface : nullptr;
  return surface && surface->RowsPending();
}

// The size the headers of a bitmap file say it has (false when they cannot be read): what decoding it
// takes is known before it starts. The decoder checks the file again.
bool HeaderSize(const std::string& diskPath, int& width, int& height) {
  const int fd = OpenRegularFileForReading(diskPath);
  if (fd < 0) return false;
  uint8_t head[26] = {};
  size_t got = 0;
  while (got < sizeof head) {
    const ssize_t n = read(fd, head + got, sizeof head - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (got < sizeof head || head[0] != 'B' || head[1] != 'M') return false;
  auto u16 = [&](int at) { return int64_t{head[at]} | (int64_t{head[at + 1]} << 8); };
  auto i32 = [&](int at) {
    return static_cast<int32_t>(static_cast<uint32_t>(u16(at)) | (static_cast<uint32_t>(u16(at + 2)) << 16));
  };
  // The old core header holds 16-bit sizes; the later ones 32-bit sizes, a negative height for rows
  // stored top row first.
  int64_t w = 0;
  int64_t h = 0;
  if (i32(14) == 12) {
    w = u16(18);
    h = u16(20);
  } else {
    w = i32(18);
    h = std::abs(int64_t{i32(22)});
  }
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

int64_t HeaderPixels(const std::string& diskPath) {
  int width = 0;
  int height = 0;
  return HeaderSize(diskPath, width, height) ? int64_t{width} * height : 0;
}

// The bytes a picture takes while it is made: its decoded pixels (a colour and an index each) and
// the surface it goes into.
int64_t BytesWhileMade(int64_t pixels) { return pixels * (5 + 4); }
// A picture made at a pace converts a row at a time: for the frames it takes, it holds its surface.
int64_t BytesWhilePaced(int64_t pixels) { return pixels * 4; }

template <class T>
T* Shared(T* object) {
  if (object) object->AddRef();
  return object;
}

// lpSD draws from the held record: its own halves, holding references to the held one's objects.
void ShareInto(DDSURFACEDATA* lpSD, const DDSURFACEDATA& made, const char* path) {
  *lpSD = made;
  lpSD->lpAlias = nullptr;
  std::strncpy(lpSD->szPath, path, sizeof lpSD->szPath - 1);
  lpSD->szPath[sizeof lpSD->szPath - 1] = '\0';
  if (made.lpDT) {
    lpSD->lpDT = new DTSURFACEDATA(*made.lpDT);
    DTSURFACEDATA& dt = *lpSD->lpDT;
    dt.nSerial = lpDTCon ? lpDTCon->nNextSurfaceSerial++ : 0;
    dt.lpTexture = Shared(dt.lpTexture);
    dt.lpSurface = Shared(dt.lpSurface);
    dt.lpVertexBuffer = Shared(dt.lpVertexBuffer);
    dt.lpSystemSurface = Shared(dt.lpSystemSurface);
    dt.lpReserved = nullptr;
    dt.lpPalMap = nullptr;
    dt.bRegistered = false;
  }
  if (made.lpDD) lpSD->lpDD = new DDRAWSURFACEDATA{Shared(made.lpDD->lpSurface), nullptr};
  // Registered as a record of its own, so that a restored device gives it a texture again.
  DDRegisterSurface(lpSD);
}

void Give(int64_t bytes) {
  if (s_Hooks.give && bytes > 0) s_Hooks.give(bytes);
}

void LetGo(cHeldPicture& held) {
  DDReleaseSurface(&held.made);
  Give(held.bytes);
}

// Charges `bytes` for the picture of `path`, once the unused pictures went when they do not fit.
bool Take(int64_t bytes, const char* path) {
  if (!s_Hooks.take || bytes <= 0) return true;
  if (s_Hooks.fits && !s_Hooks.fits(bytes)) DDReleaseUnusedSharedPictures();
  return s_Hooks.take(bytes, path);
}

// The charge of a picture made (with DDCreateSurfaceFromFile's `code`) settled from what making it
// took to what it holds; a picture that could not be made, or does not fit, is released. Returns
// the code the making gives.
int Settle(cHeldPicture& held, int code, int64_t whileMade, const char* path, uint64_t fileBytes) {
  if (code != 0) {
    DDReleaseSurface(&held.made);
    Give(whileMade);
    return code;
  }
  // A picture made when read is charged its file besides its pixels, for as long as it is held.
  held.bytes = BytesOf(held.made) + (MakesRowsLater(held.made) ? static_cast<int64_t>(fileBytes) : 0);
  if (held.bytes > whileMade && !Take(held.bytes - whileMade, path)) {
    DDReleaseSurface(&held.made);
    Give(whileMade);
    return DDSFF_LOADIMAGE_ERR;
  }
  Give(whileMade - held.bytes);
  return 0;
}

bool IsMaking(const cPictureKey& key) {
  for (const cMaking& m : s_Makings.list) {
    if (m.key == key) return true;
  }
  return false;
}

// A making that ended: held when whole, released when it failed or was given up.
void FinishMaking(std::list<cMaking>::iterator it, bool givenUp) {
  cMaking& m = *it;
  const std::string path = m.held->made.szPath;
  if (givenUp) {
    DDReleaseSurface(&m.held->made);
    Give(m.whileMade);
  } else if (Settle(*m.held, m.making->Code(), m.whileMade, path.c_str(), m.key.file.size) == 0) {
    // Made at once meanwhile (a stage's load needs it whole): the copy held already serves.
    if (s_Held.contains(m.key))
      LetGo(*m.held);
    else
      s_Held.emplace(m.key, std::move(m.held));
  }
  s_Makings.list.erase(it);
}

}  // namespace

cPictureMemoryHooks SetPictureMemoryHooks(const cPictureMemoryHooks& hooks) {
  const cPictureMemoryHooks old = s_Hooks;
  s_Hooks = hooks;
  return old;
}

int DDCreateSharedSurfaceFromFile(DDSURFACEDATA* lpSD, const char* path, int bColorKey, int bpp, int memoryType,
                                  int memoryKind, int bAlias, int mirrorX, int mirrorY) {
  cPictureKey key;
  std::string diskPath;
  if (!KeyOf(path, bColorKey, bpp, memoryType, memoryKind, mirrorX, mirrorY, key, &diskPath)) {
    return DDCreateSurfaceFromFile(lpSD, path, bColorKey, bpp, memoryType, memoryKind, bAlias, 0, mirrorX, mirrorY, 0);
  }
  if (bAlias && lpDTCon) {
    // An alias has no pixels of its own: any held picture of the file gives its size.
    for (const auto& [heldKey, held] : s_Held) {
      if (heldKey.file != key.file || heldKey.direct3d != key.direct3d) continue;
      if (!DDCreateSurface(lpSD, held->made.nWidth, held->made.nHeight, bColorKey, memoryType, memoryKind, 1, 0)) break;
      std::strncpy(lpSD->szPath, path, sizeof lpSD->szPath - 1);
      lpSD->szPath[sizeof lpSD->szPath - 1] = '\0';
      lpSD->nMirrorX = mirrorX;
      lpSD->nMirrorY = mirrorY;
      return 0;
    }
    return DDCreateSurfaceFromFile(lpSD, path, bColorKey, bpp, memoryType, memoryKind, 1, 0, mirrorX, mirrorY, 0);
  }
  auto it = s_Held.find(key);
  if (it == s_Held.end()) {
    // Charged before decoding, for what making it takes at once (the decoded pixels too), so that a
    // picture past the memory is refused before it takes any; the surface alone stays charged.
    const int64_t whileMade = BytesWhileMade(HeaderPixels(diskPath));
    if (!Take(whileMade, path)) return DDSFF_LOADIMAGE_ERR;
    auto held = std::make_unique<cHeldPicture>();
    int code =
        DDCreateSurfaceFromFile(&held->made, path, bColorKey, bpp, memoryType, memoryKind, 0, 0, mirrorX, mirrorY, 0);
    // A close that came meanwhile may have cut its rows short (a large picture gives way between bands
    // of them): a picture that may be part made is neither held nor shown.
    if (code == 0 && RunClosing()) code = DDSFF_LOADIMAGE_ERR;
    if (const int settled = Settle(*held, code, whileMade, path, key.file.size); settled != 0) return settled;
    it = s_Held.emplace(key, std::move(held)).first;
  }
  ShareInto(lpSD, it->second->made, path);
  ++it->second->users;
  return 0;
}

bool DDSharedPictureHeld(const char* path, int bColorKey, int bpp, int memoryType, int memoryKind, int mirrorX,
                         int mirrorY) {
  cPictureKey key;
  return KeyOf(path, bColorKey, bpp, memoryType, memoryKind, mirrorX, mirrorY, key) && s_Held.contains(key);
}

int64_t DDSharedPicturePixels(const char* path, int bColorKey, int bpp, int memoryType, int memoryKind, int mirrorX,
                              int mirrorY) {
  cPictureKey key;
  std::string diskPath;
  if (!KeyOf(path, bColorKey, bpp, memoryType, memoryKind, mirrorX, mirrorY, key, &diskPath)) return 0;
  const auto it = s_Held.find(key);
  if (it != s_Held.end()) return int64_t{it->second->made.nWidth} * it->second->made.nHeight;
  return HeaderPixels(diskPath);
}

int DDStartSharedPicture(const char* path, int bColorKey, int bpp, int memoryType, int memoryKind, int mirrorX,
                         int mirrorY) {
  cPictureKey key;
  std::string diskPath;
  if (!KeyOf(path, bColorKey, bpp, memoryType, memoryKind, mirrorX, mirrorY, key, &diskPath))
    return DDSFF_LOADIMAGE_ERR;
  if (s_Held.contains(key) || IsMaking(key)) return 0;
  const int64_t whileMade = BytesWhilePaced(HeaderPixels(diskPath));
  if (!Take(whileMade, path)) return DDSFF_LOADIMAGE_ERR;
  cMaking& m = s_Makings.list.emplace_back();
  m.key = key;
  m.held = std::make_unique<cHeldPicture>();
  m.whileMade = whileMade;
  m.making = std::make_unique<cPacedPictureMaking>(m.held->made, path, bColorKey, bpp, memoryType, memoryKind, mirrorX,
                                                   mirrorY);
  if (!m.making->Finished()) return 0;
  // Read, checked and made up to its rows: a file that cannot be made fails here, as at once.
  const int code = m.making->Code();
  FinishMaking(std::prev(s_Makings.list.end()), false);
  return code;
}

bool DDSharedPictureMaking(const char* path, int bColorKey, int bpp, int memoryType, int memoryKind, int mirrorX,
                           int mirrorY) {
  cPictureKey key;
  return KeyOf(path, bColorKey, bpp, memoryType, memoryKind, mirrorX, mirrorY, key) && IsMaking(key);
}

int64_t DDAdvanceSharedPictures(int64_t pixels) {
  int64_t decoded = 0;
  while (!s_Makings.list.empty() && decoded < pixels) {
    cMaking& m = s_Makings.list.front();
    const int64_t step = m.making->Advance(pixels - decoded);
    decoded += step;
    if (!m.making->Finished()) {
      // Its next row did not fit what is left: the ones after it wait their turn.
      break;
    }
    FinishMaking(s_Makings.list.begin(), false);
  }
  return decoded;
}

void DDGiveUpSharedPictureMakings() {
  while (!s_Makings.list.empty()) {
    s_Makings.list.front().making->GiveUp();
    FinishMaking(s_Makings.list.begin(), true);
  }
}

int DDSharedPictureMakingCount() { return static_cast<int>(s_Makings.list.size()); }

bool DDPictureFileSize(const char* path, int& width, int& height) {
  std::string diskPath;
  return path && *path && FindOnDisk(path, diskPath) && HeaderSize(diskPath, width, height);
}

void DDReleaseUnusedSharedPictures() {
  for (auto it = s_Held.begin(); it != s_Held.end();) {
    if (it->second->users > 0) {
      ++it;
      continue;
    }
    LetGo(*it->second);
    it = s_Held.erase(it);
  }
}

void DDReleaseSharedPictures() {
  DDGiveUpSharedPictureMakings();
  for (auto& [key, held] : s_Held) LetGo(*held);
  s_Held.clear();
}

void DDForgetSharedPictureUser(const DDSURFACEDATA* lpSD) {
  if (s_Held.empty() || !lpSD) return;
  const gfx::RefCounted* pixels = PixelsOf(*lpSD);
  if (!pixels) return;
  for (auto& [key, held] : s_Held) {
    if (&held->made == lpSD || PixelsOf(held->made) != pixels) continue;
    if (held->users > 0) --held->users;
    return;
  }
}

int DDSharedPictureCount() { return static_cast<int>(s_Held.size()); }

int64_t DDSharedPictureBytes() {
  int64_t bytes = 0;
  for (const auto& [key, held] : s_Held) bytes += held->bytes;
  return bytes;
}
