// Surfaces and palettes of the software graphics device.
//
// A `Surface` is a rectangle of pixels in one format with a pitch (bytes per row) that may be wider
// than the row: code that walks pixels must always step by the pitch. It serves both personalities:
// - the blit personality (`DirectDraw`, directdraw.h): off-screen surfaces, the primary and its back
//   buffers, 1:1 and stretched copies with or without the source colour key, colour fills, flips;
// - the quad personality (`Device`, d3d_device.h): texture levels, render targets, the back buffer,
//   system-memory copies used for pixel locks.
//
// Reference counting: every object starts with one reference held by its creator; `AddRef` and
// `Release` count, the last `Release` frees it. A texture's level surface and a flip chain's back
// buffers are parts of their container: their AddRef/Release count on the container.
//
// Threads: a surface is used by one thread at a time (the thread running game frames, or the UI
// thread while that one waits). Nothing here locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/frame_mailbox.h"
#include "platform/gfx/gfx_types.h"

namespace gfx {

class Device;
class DirectDraw;
class Palette;
class Texture;

// Reference-counted base of every device object.
class RefCounted {
 public:
  int AddRef();
  // Drops one reference; at 0 the object is destroyed. Returns the references left.
  int Release();
  int RefCount() const { return m_refs; }

 protected:
  RefCounted() = default;
  virtual ~RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  // Where AddRef/Release go: the object itself, or its container (texture, flip chain).
  RefCounted* m_countOn = this;

 private:
  int m_refs = 1;
};

// What Lock answers.
struct LockedRect {
  int pitch = 0;            // bytes from one row to the next (>= width * bytes per pixel)
  uint8_t* bits = nullptr;  // the first pixel of the locked rectangle
};

// A stretch of one row's pixels, [begin, end): all of full alpha (opaque), or to be blended pixel by
// pixel (partial alphas, or a short mix of transparent and opaque pixels). Between a row's stretches
// every pixel has alpha 0.
struct AlphaRun {
  int32_t begin;
  int32_t end;
  bool opaque;
};

// A surface's stretches row by row: row y's are runs[first[y]] .. runs[first[y + 1] - 1], from left
// to right. Null when not known.
struct AlphaRunRows {
  const uint32_t* first = nullptr;
  const AlphaRun* runs = nullptr;
};

// Description of a surface.
struct SurfaceDesc {
  Format format = Format::Unknown;
  uint32_t usage = 0;  // kUsageRenderTarget, kUsageDynamic
  Pool pool = Pool::Default;
  int width = 0;
  int height = 0;
};

// Surfaces of this many bytes or more (a picture of four screens and more) leave memory the system
// has not given yet untouched until it is written: a large picture made as its rows are read then
// writes only the rows it shows. Smaller ones are cleared when made, in large pages where they fit.
inline constexpr size_t kClearedWhenWrittenBytes = size_t{16} << 20;
// The longest side a surface (or a texture, which lives in one) can have.
inline constexpr int kMaxSurfaceSide = 16384;
// The most pixels a surface sized by a game's data (a message window's text) is made with: 2^22,
// 16 MB at 32 bits a pixel, more than ten screens of the largest game, where two sides at their
// longest would ask for a gigabyte, and a few such windows shown at once must still fit.
inline constexpr int64_t kMaxDataSurfacePixels = int64_t{1} << 22;

// Flags of the blit personality.
inline constexpr uint32_t kBltFastNoColorKey = 0;
inline constexpr uint32_t kBltFastSrcColorKey = 1u << 0;  // BltFast: skip source pixels equal to the key
inline constexpr uint32_t kBltFastWait = 1u << 4;         // accepted, nothing to wait for
inline constexpr uint32_t kBltColorFill = 1u << 10;       // Blt: fill the destination with fillColour
inline constexpr uint32_t kBltKeySrc = 1u << 15;          // Blt: skip source pixels equal to the key
inline constexpr uint32_t kBltWait = 1u << 24;            // accepted

// Makes a surface's pixel rows when they are first read (Surface::MakeRowsWhenRead): a large picture
// read from a file is decoded only where it is drawn, and the rest of its memory is never written.
class LaterRows {
 public:
  virtual ~LaterRows() = default;
  // Writes every pixel of rows top .. bottom - 1 that the surface holds of the picture.
  virtual void MakeRows(int top, int bottom) = 0;
};

// Rows of a surface made later are made in bands of this many rows.
inline constexpr int kLaterRowsBand = 16;

class Surface : public RefCounted {
 public:
  // A free-standing surface (not attached to a device): for tests and tools. Pitch is the row
  // rounded up to 16 bytes plus `extraPitchBytes`. Returns null for a bad size/format.
  static Surface* CreateStandalone(int width, int height, Format format, int extraPitchBytes = 0);
  // Extra bytes added to the pitch of every surface made from now on (devices included), so that
  // tests can run whole paths on rows narrower than the pitch. 0 by default.
  static void SetDefaultExtraPitch(int bytes);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  Format GetFormat() const { return m_format; }
  ChannelLayout Layout() const { return LayoutOf(m_format); }
  int Pitch() const { return m_pitch; }
  Pool GetPool() const { return m_pool; }
  uint32_t Usage() const { return m_usage; }
  bool IsRenderTarget() const { return (m_usage & kUsageRenderTarget) != 0; }
  SurfaceDesc GetDesc() const;
  // The texture this surface is level 0 of, or null.
  Texture* Container() const { return m_texture; }

  // Pixel access. `rect` null locks the whole surface. A surface can be locked once at a time
  // (a second Lock answers kErrSurfaceBusy). A lost surface answers kErrSurfaceLost.
  // Writes through the pointer change the surface immediately (there is no copy).
  Result LockRect(LockedRect* out, const Rect* rect = nullptr, uint32_t flags = 0);
  Result UnlockRect();
  bool IsLocked() const { return m_locked; }

  // ---- source colour key (blit personality): a raw pixel value in the surface's format ----------
  void SetColorKey(uint32_t rawKey);
  void ClearColorKey();
  bool HasColorKey() const { return m_hasKey; }
  uint32_t ColorKey() const { return m_key; }

  // ---- loss (both personalities) -----------------------------------------------------------------
  // A lost surface refuses blits, fills and locks with kErrSurfaceLost until restored.
  bool IsLost() const { return m_lost; }
  // Blit personality: makes a lost surface usable again (its pixels are undefined: zero here).
  // Refused with kErrSurfaceLost while the display itself is still lost (see DirectDraw).
  Result Restore();

  // ---- blit personality ---------------------------------------------------------------------------
  // Copies `srcRect` of `src` (null = the whole source) 1:1 to (x, y). With kBltFastSrcColorKey the
  // pixels equal to the source's colour key are skipped (a source without key copies everything;
  // on X8R8G8B8 the unused top byte takes no part in the comparison).
  // Both surfaces must have the same format. Rectangles are checked on both edges of each axis:
  // an inverted or empty rectangle is refused (kErrInvalidRect); the parts outside the source or the
  // destination are clipped away (so nothing is ever written outside a surface).
  Result BltFast(int x, int y, Surface* src, const Rect* srcRect, uint32_t flags);
  // Copies `srcRect` of `src` onto `dstRect` of this surface, stretched by nearest sampling when the
  // sizes differ (destination pixel j of a run takes source offset (2j + 1) * srcW / (2 * dstW),
  // exact integers). kBltKeySrc skips keyed source pixels. With kBltColorFill (src ignored) the
  // rectangle is filled with the raw pixel `fillColour` (its low BitsPerPixel bits).
  // `dstRect` null = the whole surface. Same checking and clipping rules as BltFast; for stretched
  // copies the clipped destination pixels keep the mapping of the unclipped rectangle.
  Result Blt(const Rect* dstRect, Surface* src, const Rect* srcRect, uint32_t flags, uint32_t fillColour = 0);

  // Flip chain (primary surface of a full-screen DirectDraw display): the next back buffer becomes
  // the front buffer and is shown (present hook); the former front buffer becomes the last back
  // buffer. Back buffers keep their Surface objects: pixel memory rotates through them, so after a
  // Flip the back buffer holds the picture of the frame before last (one back buffer) or of three
  // frames ago (two back buffers), as real page flipping does.
  Result Flip();
  // The first back buffer of a flip chain (AddRef'd), or kErrNotFound.
  Result GetAttachedBackBuffer(Surface** out);

  // Attaches a palette (8-bit surfaces; used to show the primary). Null detaches. AddRefs it.
  Result SetPalette(Palette* palette);
  Palette* GetPalette() const { return m_palette; }

  // Raw access for the device's own code and for tests: valid while the surface lives and is not
  // lost; no lock needed (the device is single-threaded).
  // Writable access forgets what AllOpaque found. Rows still to be made (MakeRowsWhenRead) are made
  // first: a row read, or every row for writable access and for the whole pixels.
  uint8_t* Bits() {
    MakeAllRowsReady();
    PixelsMayChange();
    return m_bits;
  }
  const uint8_t* Bits() const {
    MakeAllRowsReady();
    return m_bits;
  }
  uint8_t* Row(int y) {
    MakeAllRowsReady();
    PixelsMayChange();
    return m_bits + static_cast<intptr_t>(y) * m_pitch;
  }
  const uint8_t* Row(int y) const {
    if (m_laterRows) [[unlikely]]
      MakeRowsReady(y, y + 1);
    return m_bits + static_cast<intptr_t>(y) * m_pitch;
  }
  // The first row's address, nothing made: for a reader that made the rows it reads ready first.
  const uint8_t* RowsStart() const { return m_bits; }

  // ---- rows made when first read ------------------------------------------------------------------
  // Rows 0 .. rows - 1 are made by `maker` when they are first read, a band of kLaterRowsBand rows
  // at a time, and their memory is left unwritten until then; once every band is made the maker is
  // let go. Reading the whole pixels, writable access and a lock make the rows they reach first;
  // what AllOpaque and RowAlphaRuns would find is not looked for meanwhile (they answer as for
  // pixels not known). Rows past `rows` keep what they hold.
  void MakeRowsWhenRead(std::unique_ptr<LaterRows> maker, int rows);
  // Makes the rows top .. bottom - 1 (cut to the surface) that are still to be made.
  void MakeRowsReady(int top, int bottom) const;
  void MakeAllRowsReady() const {
    if (m_laterRows) [[unlikely]]
      MakeRowsReady(0, m_height);
  }
  // Whether rows are still to be made, and how many have been made (tests, reports).
  bool RowsPending() const { return m_laterRows != nullptr; }
  int RowsMadeLater() const { return m_rowsMadeLater; }
  // Whether every pixel has full alpha (always so in a format without alpha). Worked out on the first
  // question after the pixels may have changed (a lock, writable access, a blit into it) and kept
  // until then, so that a picture drawn frame after frame is looked through once.
  bool AllOpaque() const;
  // Whether every pixel of `rect` (inside the surface) has full alpha: AllOpaque, or of an A8R8G8B8
  // surface, its RowAlphaRuns.
  bool RectOpaque(const Rect& rect) const;
  // Whether AllOpaque is known to hold for the pixels as they are (nothing is looked at).
  bool KnownAllOpaque() const { return !m_locked && m_bits && !m_laterRows && m_opaqueKnown && m_opaque; }
  // An A8R8G8B8 surface's rows as stretches of opaque pixels and of pixels to blend (AlphaRun), so
  // that blending it by its alpha copies the first, blends the second and never reads the
  // transparent pixels between them: worked out on the first question after the pixels may have
  // changed and kept until then, as AllOpaque. Empty while locked and in other formats.
  AlphaRunRows RowAlphaRuns() const;
  // RowAlphaRuns for a draw that reads `texels` of the pixels: worked out for a draw of half the
  // surface or more, or once the draws since the pixels last changed have read as many as it holds
  // (so that looking through it costs no more than they did); empty until then.
  AlphaRunRows RowAlphaRunsForDraw(int64_t texels) const;
  // Whether RowAlphaRuns, worked out for the pixels as they are, found every alpha 0 or 255 (keyed
  // pictures): blending such a surface by its alpha writes each texel with its top bit set and
  // leaves the destination under the others. Nothing is looked at.
  bool KnownNoPartialAlpha() const {
    return !m_locked && m_bits && !m_laterRows && m_opaqueKnown && m_alphaRunsKnown && m_noPartialAlpha;
  }

  // ---- shown frames ------------------------------------------------------------------------------
  // Whether ShowAsFrame can post the surface's very bytes: a 32-bit surface of packed rows, neither
  // locked nor lost.
  bool CanShowAsFrame() const;
  // Posts the picture to the frame mailbox as it is (the top byte of each pixel left as it is, which
  // readers of a frame ignore) and answers the frame. A surface drawn in memory taken from the
  // mailbox hands that memory over without copying it; the surface then reads its pixels from the
  // frame until it is next written to (the frame is never written: see WriteAllPixels).
  // Precondition: CanShowAsFrame().
  std::shared_ptr<const Frame> ShowAsFrame();
  // Before a draw that writes every pixel of the surface but those `copyKept(previous, pixels)`
  // copies from the picture as it was (both with this surface's pitch): a surface reading its pixels
  // from a shown frame takes fresh memory without copying the rest of the picture. Anything else is
  // left as it is (copyKept is not called).
  template <typename CopyKept>
  void WriteAllPixels(CopyKept&& copyKept) {
    if (!m_shownFrame) return;
    const std::shared_ptr<const Frame> shown = TakeFreshFramePixels();
    copyKept(reinterpret_cast<const uint8_t*>(shown->pixels.data()), m_bits);
  }
  void WriteAllPixels() {
    WriteAllPixels([](const uint8_t*, uint8_t*) {});
  }

 protected:
  ~Surface() override;

 private:
  friend class Device;
  friend class DirectDraw;
  friend class Texture;
  friend class SurfaceAccess;
  Surface() = default;
  bool Allocate(int width, int height, Format format, int extraPitchBytes);
  void WipeContents();
  // Forgets what was found out about the pixels; pixels read from a shown frame are copied back
  // into the surface's own memory first, since that frame is no longer this surface's to change.
  void PixelsMayChange() {
    m_opaqueKnown = false;
    m_texelsDrawnSinceChange = 0;
    if (m_shownFrame) TakeBackOwnPixels(true);
  }
  // A device's list of the surfaces it wipes or marks lost all together (weak, in no order that
  // matters): each surface keeps its place in it, so that one is listed and taken out in constant
  // time however many a game makes and frees.
  static void List(std::vector<Surface*>& list, Surface* s) {
    s->m_placeInList = list.size();
    list.push_back(s);
  }
  static void Unlist(std::vector<Surface*>& list, Surface* s) {
    const size_t place = s->m_placeInList;
    if (place >= list.size() || list[place] != s) return;
    list[place] = list.back();
    list[place]->m_placeInList = place;
    list.pop_back();
    s->m_placeInList = SIZE_MAX;
  }
  // Where the pixels are: in the surface's own memory (m_allocation); in memory taken from the frame
  // mailbox (m_framePixels), which a present posts without copying; or in a shown frame
  // (m_shownFrame), read-only, shared with whoever shows it, until something writes to the surface.
  //
  // The windowed primary's picture read from the frame it was shown as (its packed rows hold the
  // surface's very bytes): no copy of the picture is kept beside the frame.
  void ReadPixelsFromFrame(std::shared_ptr<const Frame> frame);
  // Leaves the shown frame the pixels are read from for writable memory, first copying the frame's
  // picture into it when `keepPicture` (a caller about to overwrite every pixel passes false): the
  // own memory when it still holds that picture, else memory from the mailbox, so that the next
  // present posts it as it is.
  void TakeBackOwnPixels(bool keepPicture);
  // Lets go of the shown frame the pixels are read from, without copying anything: the pixels are
  // undefined until the caller overwrites every one (the frame is then free to be reused).
  void ForgetShownFrame();
  // Puts the pixels back into the surface's own memory, keeping the picture (a flip chain rotates
  // its surfaces' own memory).
  void UseOwnMemory();
  // Points the pixels at fresh memory from the mailbox (their values undefined) and answers the
  // shown frame they were read from, kept alive for the caller to copy from. Only while m_shownFrame.
  std::shared_ptr<const Frame> TakeFreshFramePixels();
  uint8_t* OwnBits() const;

  Format m_format = Format::Unknown;
  int m_width = 0;
  int m_height = 0;
  int m_pitch = 0;
  uint8_t* m_bits = nullptr;
  uint8_t* m_allocation = nullptr;
  Pool m_pool = Pool::Default;
  uint32_t m_usage = 0;
  bool m_locked = false;
  bool m_lost = false;
  bool m_hasKey = false;
  uint32_t m_key = 0;
  Palette* m_palette = nullptr;
  Texture* m_texture = nullptr;     // container texture
  Device* m_device = nullptr;       // owning quad device (kept alive by a reference)
  DirectDraw* m_ddraw = nullptr;    // owning blit device (kept alive by a reference)
  Surface* m_chainOwner = nullptr;  // primary of a flip chain this back buffer belongs to
  Surface* m_backBuffers[3] = {};   // flip chain of a primary (front excluded)
  int m_backBufferCount = 0;
  bool m_isPrimary = false;
  bool m_holdsOwnerRef = false;        // this surface keeps its device / display alive
  mutable bool m_opaqueKnown = false;  // m_opaque holds for the pixels as they are
  mutable bool m_opaque = false;
  mutable bool m_alphaRunsKnown = false;          // the two below hold while m_opaqueKnown does too
  mutable std::vector<uint32_t> m_alphaRunFirst;  // as RowAlphaRuns gives them
  mutable std::vector<AlphaRun> m_alphaRuns;
  mutable bool m_noPartialAlpha = false;         // every alpha 0 or 255, as RowAlphaRuns found them
  mutable int64_t m_texelsDrawnSinceChange = 0;  // as RowAlphaRunsForDraw counts them
  size_t m_placeInList = SIZE_MAX;               // in its device's list (List), SIZE_MAX when in none
  // Rows made when first read: the maker (null when every row is there), which bands are made, how
  // many bands are still to be made and the rows made so far.
  mutable std::unique_ptr<LaterRows> m_laterRows;
  mutable std::vector<uint8_t> m_laterBandMade;
  mutable int m_laterBandsLeft = 0;
  mutable int m_rowsMadeLater = 0;
  int m_laterRowsEnd = 0;
  // The shown frame whose pixels m_bits points into (read-only: shared with whoever shows it), or
  // null while the pixels are in m_allocation or m_framePixels.
  std::shared_ptr<const Frame> m_shownFrame;
  // While m_shownFrame: whether the own memory still holds the picture of that frame (it was copied
  // from there and nothing has written to it since).
  bool m_ownHoldsShownPicture = false;
  // Pixel memory taken from the frame mailbox, packed rows; m_bits points into it when not empty and
  // no shown frame is read.
  std::vector<uint32_t> m_framePixels;
};

// The 256-entry palette of the 8-bit display. Changing entries of the palette attached to the shown
// primary re-shows the current frame through the new colours (the frame already drawn changes
// colour, as a hardware palette does).
class Palette : public RefCounted {
 public:
  static Palette* Create(const PaletteEntry entries[256]);
  // Copies `count` entries from `entries` into positions first .. first + count - 1. A range past 255
  // is refused (kErrInvalidCall) and nothing changes.
  Result SetEntries(int first, int count, const PaletteEntry* entries);
  Result GetEntries(int first, int count, PaletteEntry* out) const;
  const PaletteEntry* Entries() const { return m_entries; }

 private:
  friend class Surface;
  friend class DirectDraw;
  Palette() = default;
  PaletteEntry m_entries[256] = {};
  DirectDraw* m_shownBy = nullptr;  // the display showing this palette, told about changes
};

}  // namespace gfx
