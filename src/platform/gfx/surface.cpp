// Surface storage, locking, colour key, loss state, reference counting and the 8-bit palette.
// The blit operations are in surface_blit.cpp.
#include "platform/gfx/surface.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/gfx/d3d_device.h"
#include "platform/gfx/directdraw.h"
#include "platform/gfx/frame_mailbox.h"
#include "platform/large_pages.h"

namespace gfx {

namespace {
std::atomic<int> g_defaultExtraPitch{0};
}  // namespace

int RefCounted::AddRef() {
  if (m_countOn != this) return m_countOn->AddRef();
  return ++m_refs;
}

int RefCounted::Release() {
  if (m_countOn != this) return m_countOn->Release();
  const int left = --m_refs;
  if (left == 0) delete this;
  return left;
}

void Surface::SetDefaultExtraPitch(int bytes) { g_defaultExtraPitch = bytes < 0 ? 0 : bytes; }

Surface* Surface::CreateStandalone(int width, int height, Format format, int extraPitchBytes) {
  auto* s = new (std::nothrow) Surface();
  if (!s) return nullptr;
  if (!s->Allocate(width, height, format, extraPitchBytes)) {
    delete s;
    return nullptr;
  }
  s->m_pool = Pool::SystemMem;
  return s;
}

bool Surface::Allocate(int width, int height, Format format, int extraPitchBytes) {
  const int bpp = BytesPerPixel(format);
  if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide || bpp == 0) return false;
  const int extra = extraPitchBytes + g_defaultExtraPitch.load();
  const int pitch = ((width * bpp + 15) & ~15) + extra;
  const size_t bytes = static_cast<size_t>(pitch) * height;
  // 32-byte aligned rows start: allocate with room to align.
  // Memory is asked for large pages before it is cleared: a clear by calloc would first write fresh
  // memory a small page at a time, which on a virtual machine costs more than the clear. From 16 MB
  // (a picture of four screens and more) calloc leaves memory the system has not given yet for the
  // system to clear when it is first written: a large picture made as its rows are read writes only
  // the rows it shows.
  const bool clearedWhenWritten = bytes + 32 >= kClearedWhenWrittenBytes;
  auto* raw = static_cast<uint8_t*>(clearedWhenWritten ? std::calloc(bytes + 32, 1) : std::malloc(bytes + 32));
  if (!raw) return false;
  PreferLargePages(raw, bytes + 32);
  if (!clearedWhenWritten) std::memset(raw, 0, bytes + 32);
  m_allocation = raw;
  m_bits = OwnBits();
  m_width = width;
  m_height = height;
  m_pitch = pitch;
  m_format = format;
  return true;
}

Surface::~Surface() {
  for (int i = 0; i < m_backBufferCount; ++i) delete m_backBuffers[i];
  if (m_palette) {
    if (m_palette->m_shownBy && m_isPrimary) m_palette->m_shownBy = nullptr;
    m_palette->Release();
  }
  std::free(m_allocation);
  if (m_device) m_device->ForgetSurface(this);
  if (m_ddraw) m_ddraw->ForgetSurface(this);
}

uint8_t* Surface::OwnBits() const {
  return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(m_allocation) + 31) & ~uintptr_t{31});
}

void Surface::ReadPixelsFromFrame(std::shared_ptr<const Frame> frame) {
  m_opaqueKnown = false;
  m_texelsDrawnSinceChange = 0;
  m_shownFrame = std::move(frame);
  m_ownHoldsShownPicture = false;
  // Never written through while shared: every writable access takes the pixels back first.
  m_bits = reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(m_shownFrame->pixels.data()));
}

bool Surface::CanShowAsFrame() const {
  // A picture with rows still to make writes them where its pixels were when it was made: its
  // pixels never move.
  return (m_format == Format::X8R8G8B8 || m_format == Format::A8R8G8B8) && m_pitch == m_width * 4 && !m_locked &&
         !m_lost && m_bits && !m_laterRows;
}

std::shared_ptr<const Frame> Surface::ShowAsFrame() {
  FrameMailbox& mailbox = TheFrameMailbox();
  Frame frame;
  bool ownHoldsPicture = false;
  if (!m_shownFrame && !m_framePixels.empty()) {
    // Drawn in the mailbox's memory: handed over as it is.
    frame.width = m_width;
    frame.height = m_height;
    frame.pixels = std::move(m_framePixels);
    m_framePixels = {};
  } else {
    frame = mailbox.Blank(m_width, m_height);
    std::memcpy(frame.pixels.data(), m_bits, static_cast<size_t>(m_pitch) * m_height);
    ownHoldsPicture = m_shownFrame ? m_ownHoldsShownPicture : true;
  }
  // The frame read until now is let go before the post, which can then reuse its memory.
  m_shownFrame.reset();
  ReadPixelsFromFrame(mailbox.Post(std::move(frame)));
  m_ownHoldsShownPicture = ownHoldsPicture;
  return m_shownFrame;
}

std::shared_ptr<const Frame> Surface::TakeFreshFramePixels() {
  std::shared_ptr<const Frame> shown = std::move(m_shownFrame);
  m_shownFrame.reset();
  if (m_framePixels.empty()) m_framePixels = TheFrameMailbox().Blank(m_width, m_height).pixels;
  m_bits = reinterpret_cast<uint8_t*>(m_framePixels.data());
  m_ownHoldsShownPicture = false;
  m_opaqueKnown = false;
  m_texelsDrawnSinceChange = 0;
  return shown;
}

void Surface::TakeBackOwnPixels(bool keepPicture) {
  if (!m_shownFrame) return;
  if (keepPicture && m_ownHoldsShownPicture) {
    // Nothing has written to the own memory since the picture was copied from it.
    m_shownFrame.reset();
    m_framePixels = {};
    m_bits = OwnBits();
    return;
  }
  const std::shared_ptr<const Frame> shown = TakeFreshFramePixels();
  if (keepPicture) std::memcpy(m_bits, shown->pixels.data(), static_cast<size_t>(m_pitch) * m_height);
}

void Surface::ForgetShownFrame() {
  if (!m_shownFrame) return;
  m_shownFrame.reset();
  m_ownHoldsShownPicture = false;
  m_bits = m_framePixels.empty() ? OwnBits() : reinterpret_cast<uint8_t*>(m_framePixels.data());
  m_opaqueKnown = false;
  m_texelsDrawnSinceChange = 0;
}

void Surface::UseOwnMemory() {
  uint8_t* own = OwnBits();
  if (m_bits != own && !(m_shownFrame && m_ownHoldsShownPicture))
    std::memcpy(own, m_bits, static_cast<size_t>(m_pitch) * m_height);
  m_shownFrame.reset();
  m_ownHoldsShownPicture = false;
  m_framePixels = {};
  m_bits = own;
}

void Surface::WipeContents() {
  // Every row is cleared: none is made later any more.
  m_laterRows.reset();
  m_laterBandMade.clear();
  m_laterBandsLeft = 0;
  PixelsMayChange();
  if (m_bits) std::memset(m_bits, 0, static_cast<size_t>(m_pitch) * m_height);
}

void Surface::MakeRowsWhenRead(std::unique_ptr<LaterRows> maker, int rows) {
  m_laterRows.reset();
  rows = std::min(rows, m_height);
  if (!maker || rows <= 0) return;
  m_laterRowsEnd = rows;
  m_laterBandsLeft = (rows + kLaterRowsBand - 1) / kLaterRowsBand;
  m_laterBandMade.assign(static_cast<size_t>(m_laterBandsLeft), 0);
  m_rowsMadeLater = 0;
  m_laterRows = std::move(maker);
  PixelsMayChange();
}

void Surface::MakeRowsReady(int top, int bottom) const {
  if (!m_laterRows) return;
  top = std::max(top, 0);
  bottom = std::min(bottom, m_laterRowsEnd);
  if (top >= bottom) return;
  for (int band = top / kLaterRowsBand; band <= (bottom - 1) / kLaterRowsBand; ++band) {
    if (m_laterBandMade[static_cast<size_t>(band)]) continue;
    const int first = band * kLaterRowsBand;
    const int end = std::min(first + kLaterRowsBand, m_laterRowsEnd);
    m_laterRows->MakeRows(first, end);
    m_laterBandMade[static_cast<size_t>(band)] = 1;
    m_rowsMadeLater += end - first;
    if (--m_laterBandsLeft == 0) {
      // Every row is there: the maker (and the file it reads) goes.
      m_laterRows.reset();
      m_laterBandMade = {};
      return;
    }
  }
}

namespace {
// Whether every pixel of a row of `width` pixels has full alpha (always so in a format without it).
bool RowOpaque(const uint8_t* row, int width, Format format) {
  if (format == Format::A8R8G8B8) {
    uint32_t all = 0xFFFFFFFFu;
    for (int x = 0; x < width; ++x) {
      uint32_t p;
      std::memcpy(&p, row + 4 * x, 4);
      all &= p;
    }
    return (all >> 24) == 255;
  }
  if (format == Format::A1R5G5B5) {
    uint32_t all = 0xFFFF;
    for (int x = 0; x < width; ++x) {
      uint16_t p;
      std::memcpy(&p, row + 2 * x, 2);
      all &= p;
    }
    return (all & 0x8000) != 0;
  }
  return true;
}
}  // namespace

bool Surface::AllOpaque() const {
  // While locked the pixels may be changing under the caller's pointer.
  if (m_locked || !m_bits) return false;
  // Rows still to be made are not made to answer: a picture drawn a part at a time stays so.
  if (m_laterRows) return m_format != Format::A8R8G8B8 && m_format != Format::A1R5G5B5;
  if (m_opaqueKnown) return m_opaque;
  bool opaque = true;
  for (int y = 0; y < m_height && opaque; ++y) opaque = RowOpaque(Row(y), m_width, m_format);
  m_opaque = opaque;
  m_opaqueKnown = true;
  m_alphaRunsKnown = false;  // the pixels have changed since the rows were looked at
  return opaque;
}

namespace {
// Stretches shorter than this are not worth a stretch of their own: a gap of fewer transparent
// pixels, or fewer opaque ones, between pixels to blend is blended with them (which gives the same
// pixels), so that a row holds at most about width / 4 stretches.
constexpr int kShortestAlphaRun = 8;

enum class AlphaKind { Transparent, Opaque, Partial };

AlphaKind KindOf(const uint8_t* row, int x) {
  uint32_t p;
  std::memcpy(&p, row + 4 * x, 4);
  const uint32_t a = p >> 24;
  return a == 0 ? AlphaKind::Transparent : a == 255 ? AlphaKind::Opaque : AlphaKind::Partial;
}

// Appends the stretches of one A8R8G8B8 row of `width` pixels to `runs`; clears `noPartial` when
// the row holds an alpha other than 0 and 255.
void AddRowAlphaRuns(const uint8_t* row, int width, std::vector<AlphaRun>& runs, bool& noPartial) {
  const size_t rowFirst = runs.size();
  for (int x = 0; x < width;) {
    const AlphaKind kind = KindOf(row, x);
    int end = x + 1;
    while (end < width && KindOf(row, end) == kind) ++end;
    if (kind == AlphaKind::Partial) noPartial = false;
    const bool longRun = end - x >= kShortestAlphaRun;
    const bool atEdge = x == 0 || end == width;
    if (kind == AlphaKind::Transparent && (longRun || atEdge)) {
      x = end;  // skipped
      continue;
    }
    if (kind == AlphaKind::Opaque && longRun) {
      runs.push_back({x, end, true});
    } else if (runs.size() > rowFirst && !runs.back().opaque && runs.back().end == x) {
      runs.back().end = end;  // blended with the stretch before
    } else {
      runs.push_back({x, end, false});
    }
    x = end;
  }
}
}  // namespace

AlphaRunRows Surface::RowAlphaRuns() const {
  if (m_locked || !m_bits || m_laterRows || m_format != Format::A8R8G8B8) return {};
  AllOpaque();
  if (!m_alphaRunsKnown) {
    m_alphaRuns.clear();
    m_alphaRunFirst.resize(static_cast<size_t>(m_height) + 1);
    bool noPartial = true;
    for (int y = 0; y < m_height; ++y) {
      m_alphaRunFirst[static_cast<size_t>(y)] = static_cast<uint32_t>(m_alphaRuns.size());
      AddRowAlphaRuns(Row(y), m_width, m_alphaRuns, noPartial);
    }
    m_noPartialAlpha = noPartial;
    m_alphaRunFirst[static_cast<size_t>(m_height)] = static_cast<uint32_t>(m_alphaRuns.size());
    m_alphaRuns.shrink_to_fit();
    m_alphaRunsKnown = true;
  }
  return {m_alphaRunFirst.data(), m_alphaRuns.data()};
}

bool Surface::RectOpaque(const Rect& rect) const {
  if (AllOpaque()) return true;
  if (rect.left < 0 || rect.top < 0 || rect.right > m_width || rect.bottom > m_height || rect.left >= rect.right ||
      rect.top >= rect.bottom)
    return false;
  const AlphaRunRows runs = RowAlphaRuns();
  if (!runs.runs) return false;
  for (int y = rect.top; y < rect.bottom; ++y) {
    bool covered = false;
    for (uint32_t k = runs.first[y]; k < runs.first[y + 1] && !covered; ++k) {
      const AlphaRun& run = runs.runs[k];
      covered = run.opaque && run.begin <= rect.left && run.end >= rect.right;
    }
    // A stretch to blend may still hold the row's part opaque (runs of a few opaque pixels are
    // folded into it): those pixels are looked at.
    for (int x = rect.left; x < rect.right && !covered; ++x)
      if (KindOf(Row(y), x) != AlphaKind::Opaque) return false;
  }
  return true;
}

AlphaRunRows Surface::RowAlphaRunsForDraw(int64_t texels) const {
  if (m_locked || !m_bits || m_laterRows || m_format != Format::A8R8G8B8) return {};
  const int64_t area = int64_t{m_width} * m_height;
  m_texelsDrawnSinceChange += texels;
  if (texels * 2 >= area || m_texelsDrawnSinceChange >= area || (m_opaqueKnown && m_alphaRunsKnown))
    return RowAlphaRuns();
  return {};
}

SurfaceDesc Surface::GetDesc() const {
  SurfaceDesc d;
  d.format = m_format;
  d.usage = m_usage;
  d.pool = m_pool;
  d.width = m_width;
  d.height = m_height;
  return d;
}

Result Surface::LockRect(LockedRect* out, const Rect* rect, uint32_t) {
  if (!out) return kErrInvalidCall;
  if (m_lost) return kErrSurfaceLost;
  if (m_locked) return kErrSurfaceBusy;
  Rect r{0, 0, m_width, m_height};
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > m_width || rect->bottom > m_height ||
        rect->left >= rect->right || rect->top >= rect->bottom)
      return kErrInvalidRect;
    r = *rect;
  }
  // Only the locked rows are made: the caller reaches no others.
  MakeRowsReady(r.top, r.bottom);
  PixelsMayChange();
  m_locked = true;
  out->pitch = m_pitch;
  out->bits = m_bits + static_cast<intptr_t>(r.top) * m_pitch + r.left * BytesPerPixel(m_format);
  return kOk;
}

Result Surface::UnlockRect() {
  if (!m_locked) return kErrNotLocked;
  m_locked = false;
  PixelsMayChange();  // written through the lock's pointer
  return kOk;
}

void Surface::SetColorKey(uint32_t rawKey) {
  const int bits = BitsPerPixel(m_format);
  m_key = bits >= 32 ? rawKey : (rawKey & ((1u << bits) - 1));
  m_hasKey = true;
}

void Surface::ClearColorKey() {
  m_hasKey = false;
  m_key = 0;
}

Result Surface::Restore() {
  if (!m_lost) return kOk;
  if (m_ddraw) {
    if (m_isPrimary) {
      m_ddraw->m_displayLost = false;
      for (int i = 0; i < m_backBufferCount; ++i) m_backBuffers[i]->m_lost = false;
    } else if (m_ddraw->m_displayLost) {
      return kErrSurfaceLost;
    }
  }
  m_lost = false;
  WipeContents();
  return kOk;
}

Result Surface::GetAttachedBackBuffer(Surface** out) {
  if (!out) return kErrInvalidCall;
  *out = nullptr;
  if (m_backBufferCount == 0) return kErrNotFound;
  *out = m_backBuffers[0];
  AddRef();
  return kOk;
}

Result Surface::SetPalette(Palette* palette) {
  if (palette && m_format != Format::I8) return kErrInvalidCall;
  if (palette) palette->AddRef();
  if (m_palette) {
    if (m_isPrimary) m_palette->m_shownBy = nullptr;
    m_palette->Release();
  }
  m_palette = palette;
  if (palette && m_isPrimary) palette->m_shownBy = m_ddraw;
  return kOk;
}

Palette* Palette::Create(const PaletteEntry entries[256]) {
  auto* p = new (std::nothrow) Palette();
  if (p && entries) std::memcpy(p->m_entries, entries, sizeof p->m_entries);
  return p;
}

Result Palette::SetEntries(int first, int count, const PaletteEntry* entries) {
  if (!entries || first < 0 || count < 0 || first + count > 256) return kErrInvalidCall;
  std::memcpy(m_entries + first, entries, sizeof(PaletteEntry) * count);
  if (m_shownBy) m_shownBy->PaletteChanged(this);
  return kOk;
}

Result Palette::GetEntries(int first, int count, PaletteEntry* out) const {
  if (!out || first < 0 || count < 0 || first + count > 256) return kErrInvalidCall;
  std::memcpy(out, m_entries + first, sizeof(PaletteEntry) * count);
  return kOk;
}

}  // namespace gfx
