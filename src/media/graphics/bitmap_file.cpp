#include "media/graphics/bitmap_file.h"

#include <algorithm>
#include <string>

#include "core/thread.h"
#include "media/graphics/rows_when_read.h"
#include "platform/files.h"
#include "platform/gfx/d3dx.h"
#include "platform/gfx/pixel_format.h"

namespace {

// Converts a bitmap's rows straight into a texture's top-left corner, each row in one loop over its
// pixels (colour-table pictures through a table of the 256 texels): the key colour becomes
// transparent black, every other pixel is kept as it is in A8R8G8B8 and narrowed into any other
// format. Rows and columns past the texture are dropped.
class cTextureRows final : public BmpRowSink {
 public:
  // Writes into `level`'s memory as it is now (rows made later are written by this sink itself).
  cTextureRows(gfx::Surface* level, const BmpRowReader& bitmap, gfx::Format format, gfx::Colour colourKey)
      : m_bits(level->Bits()),
        m_pitch(level->Pitch()),
        m_format(format),
        m_bytes(gfx::BytesPerPixel(format)),
        m_key(colourKey),
        m_columns(std::min(bitmap.Width(), level->Width())),
        m_rows(std::min(bitmap.Height(), level->Height())) {
    const std::vector<BmpColour>& palette = bitmap.Palette();
    for (size_t i = 0; i < palette.size() && i < 256; ++i) {
      const BmpColour& c = palette[i];
      m_table[i] = Texel(0xFF000000u | uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue);
    }
  }

  void IndexRow(int y, const uint8_t* indexes) override {
    if (y >= m_rows) return;
    uint8_t* row = m_bits + static_cast<intptr_t>(y) * m_pitch;
    if (m_bytes == 4) {
      auto* out = reinterpret_cast<uint32_t*>(row);
      for (int x = 0; x < m_columns; ++x) out[x] = m_table[indexes[x]];
    } else if (m_bytes == 2) {
      auto* out = reinterpret_cast<uint16_t*>(row);
      for (int x = 0; x < m_columns; ++x) out[x] = static_cast<uint16_t>(m_table[indexes[x]]);
    } else {
      for (int x = 0; x < m_columns; ++x) gfx::StorePixel(row + x * m_bytes, m_bytes, m_table[indexes[x]]);
    }
  }

  void PixelRow(int y, const uint32_t* pixels) override {
    if (y >= m_rows) return;
    uint8_t* row = m_bits + static_cast<intptr_t>(y) * m_pitch;
    if (m_format == gfx::Format::A8R8G8B8) {
      auto* out = reinterpret_cast<uint32_t*>(row);
      for (int x = 0; x < m_columns; ++x) out[x] = pixels[x] == m_key ? 0u : pixels[x];
      return;
    }
    for (int x = 0; x < m_columns; ++x) gfx::StorePixel(row + x * m_bytes, m_bytes, Texel(pixels[x]));
  }

 private:
  // The texel of an opaque 0xFFRRGGBB pixel.
  uint32_t Texel(uint32_t argb) const {
    if (argb == m_key) return 0;
    return m_format == gfx::Format::A8R8G8B8 ? argb : gfx::ArgbToPixel(m_format, argb);
  }

  uint8_t* m_bits;
  int m_pitch;
  gfx::Format m_format;
  int m_bytes;
  uint32_t m_key;
  int m_columns, m_rows;
  uint32_t m_table[256] = {};
};

// Keeps the first pixel of the top row.
class cTopLeftPixel final : public BmpRowSink {
 public:
  explicit cTopLeftPixel(const std::vector<BmpColour>& palette) : m_palette(palette) {}
  // An index past the table (a run-length picture's undefined pixel with no table) reads as 0, as the
  // whole picture's decoding has it.
  void IndexRow(int, const uint8_t* indexes) override {
    if (indexes[0] >= m_palette.size()) return;
    const BmpColour& c = m_palette[indexes[0]];
    m_pixel = 0xFF000000u | uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
  }
  void PixelRow(int, const uint32_t* pixels) override { m_pixel = pixels[0]; }
  uint32_t Pixel() const { return m_pixel; }

 private:
  const std::vector<BmpColour>& m_palette;
  uint32_t m_pixel = 0;
};

}  // namespace

uint32_t TopLeftPixel(const BmpRowReader& bitmap) {
  cTopLeftPixel sink(bitmap.Palette());
  bitmap.ReadRows(sink, 0, 1);
  return sink.Pixel();
}

bool cBitmapFile::Open(const char* gamePath) {
  if (!gamePath || !*gamePath) return false;
  std::string diskPath;
  if (!FindOnDisk(gamePath, diskPath)) return false;
  if (ReadBmpFileBytes(diskPath, m_bytes, RunClosing) != BmpError::None) return false;
  return m_rows.Open(m_bytes.data(), m_bytes.size()) == BmpError::None;
}

gfx::Result CreateTextureFromBitmap(gfx::Device* device, const BmpRowReader& bitmap, int texW, int texH, uint32_t usage,
                                    gfx::Format format, gfx::Pool pool, gfx::Colour colorKey, gfx::Texture** out,
                                    std::unique_ptr<cBitmapFile>* rowsWhenRead) {
  if (!device || !out) return gfx::kErrInvalidCall;
  *out = nullptr;
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) return gfx::kErrInvalidData;
  gfx::Texture* texture = nullptr;
  const gfx::Result result =
      gfx::CreateTextureHelper(device, texW, texH, 1, usage & gfx::kUsageDynamic, format, pool, &texture);
  if (gfx::Failed(result)) return result;
  // The texture starts as transparent black: only the picture's part is written.
  auto rows = std::make_unique<cTextureRows>(texture->Level0(), bitmap, format, colorKey | 0xFF000000u);
  GiveBitmapRows(texture->Level0(), bitmap, std::move(rows), rowsWhenRead);
  *out = texture;
  return gfx::kOk;
}
