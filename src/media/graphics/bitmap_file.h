#pragma once
// Reading the game's picture files: every picture is a Windows bitmap named by a game-relative path
// ("bmp\Title.bmp", Shift-JIS). A file in another format, or one that is missing, is refused.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bmp/bmp_reader.h"
#include "platform/bmp/bmp_rows.h"
#include "platform/gfx/d3d_device.h"

// A bitmap file read whole and checked, ready to have its rows converted into a surface.
class cBitmapFile {
 public:
  cBitmapFile() = default;
  cBitmapFile(const cBitmapFile&) = delete;  // the rows point into the bytes
  cBitmapFile& operator=(const cBitmapFile&) = delete;

  // False for an empty path, a missing file or anything not a bitmap, and for a file of hundreds of
  // megabytes whose reading gave way to a closing run (RunClosing, asked between its chunks).
  bool Open(const char* gamePath);
  const BmpRowReader& Rows() const { return m_rows; }
  // The bytes the file holds in memory.
  size_t Bytes() const { return m_bytes.size(); }

 private:
  BmpFileBytes m_bytes;
  BmpRowReader m_rows;
};

// The top-left pixel of a bitmap read and checked, as an opaque 0xFFRRGGBB (a colour-table picture's
// through its table): only the top row is decoded.
uint32_t TopLeftPixel(const BmpRowReader& bitmap);

// A texture of texW x texH in `format` holding the bitmap (read and checked) at its top-left corner,
// converted row by row without a decoded copy of the whole picture: pixels equal to `colorKey` (an
// opaque 0xFFRRGGBB) become transparent black, the padding stays transparent black, every other pixel
// is narrowed into the format; rows and columns past the texture are left out. With `rowsWhenRead`
// holding the file the bitmap was read from, its rows are converted when the texture's are first
// read instead (rows_when_read.h), and the texture keeps the file (taken from `rowsWhenRead`).
gfx::Result CreateTextureFromBitmap(gfx::Device* device, const BmpRowReader& bitmap, int texW, int texH, uint32_t usage,
                                    gfx::Format format, gfx::Pool pool, gfx::Colour colorKey, gfx::Texture** out,
                                    std::unique_ptr<cBitmapFile>* rowsWhenRead = nullptr);
