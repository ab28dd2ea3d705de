// The blit personality's display object: display mode, primary surface and flip chain, off-screen
// surfaces, palettes, simulated loss, and showing the primary through the frame mailbox.
#include "platform/gfx/directdraw.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "platform/gfx/frame_mailbox.h"
#include "platform/gfx/pixel_format.h"
#include "platform/system_info.h"

namespace gfx {

// Holds every surface NewSurface made that ForgetSurface has not yet removed. The pointers are
// weak, and SimulateDisplayLoss walks them.
struct DirectDraw::SurfaceList {
  std::vector<Surface*> items;
};

namespace {
// Process-wide test settings shared by every display object, atomic so one thread may set them
// while another reads.
std::atomic<bool> g_createFailure{false};
std::atomic<Format> g_desktopFormat{Format::X8R8G8B8};
// Bytes a surface counts against video memory: pitch times height, so any row padding counts too.
int64_t SurfaceBytes(const Surface* s) { return static_cast<int64_t>(s->Pitch()) * s->Height(); }
}  // namespace

void DirectDraw::SetCreateFailure(bool fail) { g_createFailure = fail; }
void DirectDraw::SetDesktopFormat(Format f) { g_desktopFormat = f; }
Format DirectDraw::DesktopFormat() { return g_desktopFormat.load(); }

// The surface list is allocated separately. If that fails, the half-made object is deleted here
// directly, which works because the protected destructor is reachable from a member.
Result DirectDraw::Create(DirectDraw** out) {
  if (!out) return kErrInvalidCall;
  *out = nullptr;
  if (g_createFailure) return kErrUnsupported;
  auto* dd = new (std::nothrow) DirectDraw();
  if (!dd) return kErrOutOfMemory;
  dd->m_surfaces = new (std::nothrow) SurfaceList();
  if (!dd->m_surfaces) {
    delete dd;
    return kErrOutOfMemory;
  }
  *out = dd;
  return kOk;
}

DirectDraw::~DirectDraw() { delete m_surfaces; }

Result DirectDraw::SetCooperativeLevel(bool fullScreen) {
  m_fullScreen = fullScreen;
  return kOk;
}

// All checks come before any field is written, so a refused mode leaves the previous one in place.
// Example: (640, 480, 16) gives R5G6B5 at 640 x 480, while 24 bits is refused.
Result DirectDraw::SetDisplayMode(int width, int height, int bitsPerPixel, int refreshRate) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return kErrInvalidCall;
  if (refreshRate != 0 && refreshRate != 60) return kErrUnsupported;
  switch (bitsPerPixel) {
    case 8: m_modeFormat = Format::I8; break;
    case 16: m_modeFormat = Format::R5G6B5; break;
    case 32: m_modeFormat = Format::X8R8G8B8; break;
    default: return kErrUnsupported;
  }
  m_modeWidth = width;
  m_modeHeight = height;
  return kOk;
}

// Only the format is cleared. The old width and height stay, but with the format Unknown the
// primary takes the window size instead.
Result DirectDraw::RestoreDisplayMode() {
  m_modeFormat = Format::Unknown;
  return kOk;
}

Format DirectDraw::DisplayFormat() const {
  return m_modeFormat != Format::Unknown ? m_modeFormat : g_desktopFormat.load();
}

// Surfaces take the display format current at creation, so one made before a mode change keeps the
// old format. Default-pool surfaces add their bytes to the video total, which ForgetSurface takes
// back.
Surface* DirectDraw::NewSurface(int width, int height, Pool pool) {
  auto* s = new (std::nothrow) Surface();
  if (!s) return nullptr;
  if (!s->Allocate(width, height, DisplayFormat(), 0)) {
    delete s;
    return nullptr;
  }
  s->m_pool = pool;
  s->m_ddraw = this;
  Surface::List(m_surfaces->items, s);
  if (pool == Pool::Default) m_videoBytes += SurfaceBytes(s);
  return s;
}

// Undoes NewSurface and clears the weak primary and shown pointers so they cannot dangle. The
// owner reference is released last because that release may destroy this object.
void DirectDraw::ForgetSurface(Surface* s) {
  Surface::Unlist(m_surfaces->items, s);
  if (s->m_pool == Pool::Default) m_videoBytes -= SurfaceBytes(s);
  if (m_primary == s) m_primary = nullptr;
  if (m_shown == s) m_shown = nullptr;
  if (s->m_holdsOwnerRef) Release();
}

Result DirectDraw::CreatePrimarySurface(int backBufferCount, Surface** out, int windowWidth, int windowHeight) {
  if (!out) return kErrInvalidCall;
  *out = nullptr;
  if (m_primary) return kErrInvalidCall;  // one primary per display
  if (backBufferCount < 0 || backBufferCount > 2) return kErrInvalidCall;
  int w = m_modeWidth, h = m_modeHeight;
  // Without full screen or without a set mode, the primary is a plain surface of the window size.
  // In full screen with a mode, the window arguments are ignored.
  if (!m_fullScreen || m_modeFormat == Format::Unknown) {
    w = windowWidth;
    h = windowHeight;
    if (backBufferCount != 0) return kErrInvalidCall;  // a window has no flip chain
  }
  Surface* primary = NewSurface(w, h, Pool::Default);
  if (!primary) return kErrInvalidCall;
  primary->m_isPrimary = true;
  // Only the primary holds a reference on the display object; its back buffers point back at the
  // primary instead.
  primary->m_holdsOwnerRef = true;
  AddRef();
  for (int i = 0; i < backBufferCount; ++i) {
    Surface* b = NewSurface(w, h, Pool::Default);
    if (!b) {
      // m_primary is still null here, so a failed chain leaves the display free for another
      // attempt.
      primary->Release();
      return kErrOutOfVideoMemory;
    }
    b->m_countOn = primary;
    b->m_chainOwner = primary;
    primary->m_backBuffers[primary->m_backBufferCount++] = b;
  }
  m_primary = primary;
  *out = primary;
  return kOk;
}

Result DirectDraw::CreateSurface(int width, int height, Pool pool, Surface** out) {
  if (!out) return kErrInvalidCall;
  *out = nullptr;
  if (width <= 0 || height <= 0) return kErrInvalidCall;
  // Applies only to Default requests while a budget is set. Example: with a budget of 1,000,000
  // and 614,400 used, a 640 x 480 request at 16 bits needs 614,400 more, 1,228,800 in all, and
  // fails.
  if (pool == Pool::Default && m_videoBudget >= 0) {
    const int64_t need = static_cast<int64_t>(width) * height * BytesPerPixel(DisplayFormat());
    if (m_videoBytes + need > m_videoBudget) return kErrOutOfVideoMemory;
  }
  // Managed is stored as SystemMem, so it is never counted against the budget or lost with the
  // display.
  Surface* s = NewSurface(width, height, pool == Pool::Managed ? Pool::SystemMem : pool);
  if (!s) return kErrOutOfMemory;
  s->m_holdsOwnerRef = true;
  AddRef();
  *out = s;
  return kOk;
}

Result DirectDraw::CreatePalette(const PaletteEntry entries[256], Palette** out) {
  if (!out || !entries) return kErrInvalidCall;
  *out = Palette::Create(entries);
  return *out ? kOk : kErrOutOfMemory;
}

void DirectDraw::SetVideoMemoryBudget(int64_t bytes) { m_videoBudget = bytes; }

// With a budget, the free amount is clamped at 0 because the used total can pass the budget.
// Without one, it is clamped to the total. Either pointer may be null.
void DirectDraw::GetAvailableVidMem(int64_t* total, int64_t* free) const {
  int64_t all = 0, left = 0;
  if (m_videoBudget >= 0) {
    all = m_videoBudget;
    left = std::max<int64_t>(0, m_videoBudget - m_videoBytes);
  } else {
    const MemoryInfo memory = ReadMemoryInfo();
    all = static_cast<int64_t>(memory.totalBytes);
    left = std::min(all, static_cast<int64_t>(memory.availableBytes));
  }
  if (total) *total = all;
  if (free) *free = left;
}

// Only Default-pool surfaces are marked and wiped. The primary and its back buffers are made in
// that pool, so they are included.
void DirectDraw::SimulateDisplayLoss() {
  m_displayLost = true;
  for (Surface* s : m_surfaces->items) {
    if (s->m_pool != Pool::Default) continue;
    s->m_lost = true;
    s->WipeContents();
  }
}

// m_shown is set before the wanted check, so a later palette change can re-show this surface even
// when no frame is made now.
void DirectDraw::PresentSurface(const Surface* surface) {
  if (!surface || surface->IsLost()) return;
  m_shown = surface;
  if (!TheFrameMailbox().FramesWanted()) return;
  Frame frame = TheFrameMailbox().Blank(surface->Width(), surface->Height());
  const PaletteEntry* palette = surface->GetPalette() ? surface->GetPalette()->Entries() : nullptr;
  ImageToRgb32(surface->GetFormat(), surface->Bits(), static_cast<size_t>(surface->Pitch()), frame.width, frame.height,
               frame.pixels.data(), palette);
  TheFrameMailbox().Post(std::move(frame));
}

void DirectDraw::CopyAndPresent(Surface* primary, Surface* source) {
  m_shown = primary;
  // Every pixel is replaced: the picture of a frame the primary reads its pixels from is not kept
  // (and that frame, let go before the post, can be reused by it).
  primary->ForgetShownFrame();
  const bool wanted = TheFrameMailbox().FramesWanted();
  // A 32-bit window shown without a flip chain: the source's very bytes are the frame, posted
  // without a copy when the source was drawn in the mailbox's memory, and the primary reads its
  // pixels from that frame.
  if (wanted && primary->m_backBufferCount == 0 && primary->CanShowAsFrame() && source->CanShowAsFrame()) {
    primary->ReadPixelsFromFrame(source->ShowAsFrame());
    return;
  }
  // When nobody looks at frames, this is a plain copy of width times bytes per pixel per row,
  // which leaves any row padding of either surface alone.
  if (!wanted) {
    const size_t rowBytes = static_cast<size_t>(primary->Width()) * BytesPerPixel(primary->GetFormat());
    for (int y = 0; y < primary->Height(); ++y) std::memcpy(primary->Row(y), source->Row(y), rowBytes);
    return;
  }
  Frame frame = TheFrameMailbox().Blank(primary->Width(), primary->Height());
  const PaletteEntry* palette = primary->GetPalette() ? primary->GetPalette()->Entries() : nullptr;
  // One pass per row fills the primary's row and the frame's row together.
  for (int y = 0; y < frame.height; ++y)
    CopyRowToRgb32(primary->GetFormat(), source->Row(y), primary->Row(y),
                   frame.pixels.data() + static_cast<size_t>(y) * frame.width, frame.width, palette);
  TheFrameMailbox().Post(std::move(frame));
}

void DirectDraw::PaletteChanged(Palette* p) {
  // The frame on screen is shown through the palette: re-show it with the new colours.
  if (m_shown && m_shown->GetPalette() == p) PresentSurface(m_shown);
}

}  // namespace gfx
