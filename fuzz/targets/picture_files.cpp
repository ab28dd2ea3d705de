// A game's pictures: every picture file is a Windows bitmap, read whole and row by row, and made into
// a surface of the display as the game makes its pictures, at once and with its rows made when read.
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "core/log.h"
#include "fuzz_targets.h"
#include "media/graphics/blit.h"
#include "media/graphics/display.h"
#include "media/graphics/rows_when_read.h"
#include "media/graphics/surface.h"
#include "media/graphics/surface_table.h"
#include "platform/bmp/bmp_reader.h"
#include "platform/bmp/bmp_rows.h"
#include "platform/message_box.h"
#include "targets/memory_file.h"

namespace {

// Pictures larger than this (256 x 256) are only read by rows, a few bands of them: decoded whole and
// made into three surfaces, a picture of a million pixels took tens of milliseconds an input under
// the address checker, and the fuzzer, which makes such pictures of a few bytes of run-length data,
// ran forty inputs a second. Rows made when read are made the same way at any size.
constexpr int64_t kWholePicturePixels = int64_t{1} << 16;

// Checks every row the row reader hands out against the picture decoded whole.
class cRowsAgainstWhole final : public BmpRowSink {
 public:
  explicit cRowsAgainstWhole(const BmpImage& whole) : m_whole(whole) {}
  void IndexRow(int y, const uint8_t* indexes) override {
    const size_t at = static_cast<size_t>(y) * m_whole.width;
    if (!m_whole.IsPalettised() || y < 0 || y >= m_whole.height ||
        !std::equal(indexes, indexes + m_whole.width, m_whole.indexes.begin() + static_cast<ptrdiff_t>(at)))
      m_bAgree = false;
  }
  void PixelRow(int y, const uint32_t* pixels) override {
    const size_t at = static_cast<size_t>(y) * m_whole.width;
    if (m_whole.IsPalettised() || y < 0 || y >= m_whole.height ||
        !std::equal(pixels, pixels + m_whole.width, m_whole.pixels.begin() + static_cast<ptrdiff_t>(at)))
      m_bAgree = false;
  }
  bool Agree() const { return m_bAgree; }

 private:
  const BmpImage& m_whole;
  bool m_bAgree = true;
};

// Takes the rows of a picture too large to decode whole: only that they come inside the picture.
class cRowsInside final : public BmpRowSink {
 public:
  explicit cRowsInside(int height) : m_nHeight(height) {}
  void IndexRow(int y, const uint8_t*) override { m_bInside = m_bInside && y >= 0 && y < m_nHeight; }
  void PixelRow(int y, const uint32_t*) override { m_bInside = m_bInside && y >= 0 && y < m_nHeight; }
  bool Inside() const { return m_bInside; }

 private:
  int m_nHeight;
  bool m_bInside = true;
};

// A few bands of rows, picked from the file's own bytes, read as a picture drawn in part reads them.
std::vector<std::pair<int, int>> Bands(const uint8_t* data, size_t size, int height) {
  std::vector<std::pair<int, int>> bands;
  for (size_t k = 0; k < 3; ++k) {
    const int pick = size > k ? data[size - 1 - k] : 0;
    const int top = static_cast<int>(int64_t{height} * pick / 256);
    bands.emplace_back(top, std::min(height, top + 1 + pick % 40));
  }
  bands.emplace_back(height - 1, height);
  return bands;
}

// The display the pictures are made for: made once, as stage play's target makes its own.
void DisplayOnce() {
  static const bool made = [] {
    SetMessageBoxHandler([](const char*, const char*, unsigned) { return 1; });
    DDInit(0, nullptr, 640, 480, 16, 1, 1, 1, 60, 0, g_SurfaceData, g_SurfaceInfo, kSurfaceTableSize, 0);
    return true;
  }();
  (void)made;
}

gfx::Surface* SurfaceOf(const DDSURFACEDATA& sd) { return sd.lpDD ? sd.lpDD->lpSurface : nullptr; }

// Rows top .. bottom - 1 of a surface, as bytes, read through a lock of just those rows.
std::vector<uint8_t> LockedRows(gfx::Surface* surface, int top, int bottom) {
  std::vector<uint8_t> bytes;
  const gfx::Rect rect{0, top, surface->Width(), bottom};
  gfx::LockedRect lock;
  if (surface->LockRect(&lock, &rect) != gfx::kOk) return bytes;
  const size_t rowBytes = static_cast<size_t>(surface->Width()) * gfx::BytesPerPixel(surface->GetFormat());
  for (int y = 0; y < bottom - top; ++y) {
    const uint8_t* row = lock.bits + static_cast<ptrdiff_t>(y) * lock.pitch;
    bytes.insert(bytes.end(), row, row + rowBytes);
  }
  surface->UnlockRect();
  return bytes;
}

// Makes the picture of `path` into `sd` as the game makes a picture from a file, at once or with its
// rows made when read; mirrored when asked.
int MakeSurface(DDSURFACEDATA& sd, const std::string& path, bool whenRead, int mirrorX, int mirrorY) {
  const int64_t old = DDRowsWhenReadBytes();
  DDSetRowsWhenReadBytes(whenRead ? 0 : std::numeric_limits<int64_t>::max());
  const int code = DDCreateSurfaceFromFile(&sd, path.c_str(), 1, g_nDisplayBpp, 1, 0, 0, 0, mirrorX, mirrorY, 0);
  DDSetRowsWhenReadBytes(old);
  return code;
}

// The picture made at once and made when read must show the same rows, read in any order and drawn;
// a mirrored sheet of it is made too.
bool SurfacesAgree(const uint8_t* data, size_t size, int height) {
  const cMemoryFile file(data, size);
  if (file.Path().empty()) return true;
  DDSURFACEDATA atOnce{}, whenRead{}, mirrored{};
  const int code = MakeSurface(atOnce, file.Path(), false, 0, 0);
  bool agree = MakeSurface(whenRead, file.Path(), true, 0, 0) == code;
  if (agree && code == 0 && SurfaceOf(atOnce) && SurfaceOf(whenRead)) {
    gfx::Surface* expected = SurfaceOf(atOnce);
    gfx::Surface* lazy = SurfaceOf(whenRead);
    const int rows = std::min(height, lazy->Height());
    // Part of it drawn first, as a stage draws what the screen shows of a large picture.
    DDBlt(&g_BackBufferSD, 0, 0, 320, 240, &whenRead, 0, rows / 2, 0);
    DDBltStretch(&g_BackBufferSD, 0, 240, 640, 240, &whenRead, 0, 0, lazy->Width(), rows, 1);
    for (const auto& [top, bottom] : Bands(data, size, rows))
      agree = agree && LockedRows(lazy, top, bottom) == LockedRows(expected, top, bottom);
    agree = agree && LockedRows(lazy, 0, rows) == LockedRows(expected, 0, rows);
    const uint8_t pick = size > 0 ? data[size / 2] : 0;
    if (MakeSurface(mirrored, file.Path(), false, 1 + (pick & 3), (pick >> 2) & 3) == 0)
      DDBlt(&g_BackBufferSD, 0, 0, 640, 480, &mirrored, 0, 0, 1);
  }
  DDReleaseSurface(&mirrored);
  DDReleaseSurface(&whenRead);
  DDReleaseSurface(&atOnce);
  return agree;
}

}  // namespace

bool FuzzBitmapFile(const uint8_t* data, size_t size) {
  g_bQuit = 0;
  DisplayOnce();
  BmpRowReader rows;
  const BmpError error = rows.Open(data, size);
  const BmpDecodeResult info = ReadBmpInfo(data, size);
  // What the row reader refuses, the whole-picture decoder refuses with the same error.
  if (error != BmpError::None) return DecodeBmp(data, size).error == error;
  // Headers the row reader takes, the header reader takes alike.
  if (!info.ok() || info.image.width != rows.Width() || info.image.height != rows.Height() ||
      info.image.bitsPerPixel != rows.BitsPerPixel() || info.image.palette != rows.Palette())
    return false;
  const int height = rows.Height();
  if (int64_t{rows.Width()} * height > kWholePicturePixels) {
    cRowsInside inside(height);
    for (const auto& [top, bottom] : Bands(data, size, height)) rows.ReadRows(inside, top, bottom);
    return inside.Inside();
  }
  const BmpDecodeResult whole = DecodeBmp(data, size);
  if (!whole.ok()) return false;
  // Every row, then bands of rows in any order, are the rows of the picture decoded whole.
  cRowsAgainstWhole against(whole.image);
  rows.ReadRows(against);
  for (const auto& [top, bottom] : Bands(data, size, height)) rows.ReadRows(against, top, bottom);
  return against.Agree() && SurfacesAgree(data, size, height);
}
