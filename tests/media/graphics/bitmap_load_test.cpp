// Bitmaps loaded into DirectDraw surfaces and Direct3D textures: every good file of the bitmap corpus,
// plain and mirrored cell by cell, lands in the surface pixel for pixel as the whole-picture decoder
// reads it, turned into the display's pixels by the display's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "graphics_fixture.h"
#include "media/graphics/bitmap_file.h"
#include "platform/bmp/bmp_reader.h"
#include "platform/bmp/bmp_rows.h"

using namespace gfxtest;

namespace {

// The first game-palette entry of a colour (0 when none has it): how the 8-bit display shows a
// true-colour pixel.
uint32_t FirstPaletteEntry(uint32_t rgb) {
  for (uint32_t i = 0; i < 256; ++i) {
    const PALETTEENTRY& e = g_GamePalette[i];
    if ((uint32_t{e.red} << 16 | uint32_t{e.green} << 8 | e.blue) == (rgb & 0xFFFFFF)) return i;
  }
  return 0;
}

// A decoded pixel as the surface of the current display holds it; false when the display's rule for
// it is the colour key's (the 16-bit display's transparent colour and its neighbours), not checked here.
bool ExpectedRaw(const BmpImage& image, int x, int y, gfx::Format format, uint32_t& raw) {
  const uint32_t argb = image.PixelAt(x, y);
  if (g_nDisplayBpp == 8) {
    raw = image.IsPalettised() ? image.IndexAt(x, y) : FirstPaletteEntry(argb);
  } else if (g_nDisplayBpp == 32) {
    raw = argb & 0xFFFFFF;  // the top byte 0, as the fills and the colour key have it
  } else if (image.bitsPerPixel == 24 || image.bitsPerPixel == 32) {
    // The 16-bit display scales each channel as value * maximum / 255, rounded down.
    const gfx::ChannelLayout l = gfx::LayoutOf(format);
    const uint32_t r = argb >> 16 & 255, g = argb >> 8 & 255, b = argb & 255;
    raw = (r * l.redMask / 255) << l.redShift | (g * l.greenMask / 255) << l.greenShift |
          (b * l.blueMask / 255) << l.blueShift;
    const RGBTRIPLE& exact = lpDDCon->rgbTransmitExact;
    if (raw == (g_dwColorKey & 0xFFFF) || (r == exact.rgbtRed && g == exact.rgbtGreen && b == exact.rgbtBlue)) {
      return false;
    }
  } else {
    raw = gfx::ArgbToPixel(format, argb);  // the device's truncating narrowing
  }
  return true;
}

int MirrorIndex(int i, int cell) { return cell == 0 ? i : cell * (i / cell + 1) - i % cell - 1; }

class BitmapLoad : public ::testing::TestWithParam<Mode> {};

TEST_P(BitmapLoad, EveryGoodFileLandsPixelForPixelPlainAndMirrored) {
  Display d(GetParam());
  ASSERT_TRUE(d.ok);
  const std::filesystem::path suite = std::filesystem::path(QC4_TESTDATA_DIR) / "bmpsuite" / "g";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(suite)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 27u);
  const int mirrors[][2] = {{0, 0}, {3, 0}, {0, 5}, {7, 6}};
  for (const auto& path : files) {
    const BmpDecodeResult decoded = LoadBmpFile(path.string());
    ASSERT_TRUE(decoded.ok()) << path;
    const BmpImage& image = decoded.image;
    for (const auto& mirror : mirrors) {
      SCOPED_TRACE(path.filename().string() + " mirrored " + std::to_string(mirror[0]) + " x " +
                   std::to_string(mirror[1]));
      DDSURFACEDATA sd{};
      ASSERT_EQ(DDCreateSurfaceFromFile(&sd, path.c_str(), 1, g_nDisplayBpp, 1, 1, 0, 0, mirror[0], mirror[1], 0), 0);
      ASSERT_EQ(sd.nWidth, image.width);
      ASSERT_EQ(sd.nHeight, image.height);
      const gfx::Format format = sd.lpDD->lpSurface->GetFormat();
      // Where each source pixel lands. The 8-bit display and the 16-bit display's true-colour copy
      // take every source pixel and drop targets past the edge; the other copies take whole cells.
      const bool everyPixel =
          g_nDisplayBpp == 8 || (g_nDisplayBpp == 16 && (image.bitsPerPixel == 24 || image.bitsPerPixel == 32));
      const int spanX = everyPixel || !mirror[0] ? image.width : image.width / mirror[0] * mirror[0];
      const int spanY = everyPixel || !mirror[1] ? image.height : image.height / mirror[1] * mirror[1];
      std::map<std::pair<int, int>, std::pair<int, int>> from;
      for (int y = 0; y < spanY; ++y)
        for (int x = 0; x < spanX; ++x) {
          const int tx = MirrorIndex(x, mirror[0]), ty = MirrorIndex(y, mirror[1]);
          if (tx < image.width && ty < image.height) from[{tx, ty}] = {x, y};
        }
      int wrong = 0;
      cSurfaceLock lock;
      ASSERT_NE(lock.Lock(&sd), nullptr);
      for (const auto& [target, source] : from) {
        uint32_t expected = 0;
        if (!ExpectedRaw(image, source.first, source.second, format, expected)) continue;
        const uint32_t actual = gfx::LoadPixel(lock.PixelAddress(target.first, target.second), lock.BytesPerPixel());
        if (actual != expected && ++wrong <= 3) {
          ADD_FAILURE() << "pixel (" << target.first << ", " << target.second << ") holds " << std::hex << actual
                        << ", not " << expected;
        }
      }
      EXPECT_EQ(wrong, 0);
      lock.Unlock();
      DDReleaseSurface(&sd);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DirectDrawModes, BitmapLoad, ::testing::Values(kModes[2], kModes[3], kModes[4]),
                         [](const auto& info) { return std::string(info.param.name); });

// The size check of a layer's picture answers as loading the picture would: a file that cannot be
// read, its headers or its pixel data, answers 0 and "not too large"; a readable one answers 1 and
// whether it is larger than the size asked about.
TEST(BitmapSizeCheck, AnswersAsTheLoadWould) {
  Display d(kModes[4]);
  ASSERT_TRUE(d.ok);
  const std::filesystem::path suite = std::filesystem::path(QC4_TESTDATA_DIR) / "bmpsuite";
  int unreadable = 0;
  for (const char* folder : {"g", "b"}) {
    for (const auto& entry : std::filesystem::directory_iterator(suite / folder)) {
      SCOPED_TRACE(entry.path().string());
      const BmpDecodeResult decoded = LoadBmpFile(entry.path().string());
      int tooLarge = -1;
      EXPECT_EQ(DDCheckBitmapSize(&tooLarge, entry.path().c_str(), 100, 50), decoded.ok() ? 1 : 0);
      EXPECT_EQ(tooLarge, decoded.ok() && (decoded.image.width > 100 || decoded.image.height > 50) ? 1 : 0);
      unreadable += decoded.ok() ? 0 : 1;
    }
  }
  EXPECT_GE(unreadable, 10);  // the bad files include truncated pixel data and broken runs
  int tooLarge = -1;
  EXPECT_EQ(DDCheckBitmapSize(&tooLarge, (suite / "no such file.bmp").c_str(), 100, 50), 0);
  EXPECT_EQ(tooLarge, 0);
}

// The top-left pixel the transparent colour is taken from, read from the top row alone, is the whole
// picture's, for every good and questionable file of the corpus (every depth, both row orders, runs).
TEST(BitmapTopLeftPixel, IsTheWholePicturesTopLeftPixel) {
  const std::filesystem::path suite = std::filesystem::path(QC4_TESTDATA_DIR) / "bmpsuite";
  int read = 0;
  for (const char* folder : {"g", "q"}) {
    for (const auto& entry : std::filesystem::directory_iterator(suite / folder)) {
      SCOPED_TRACE(entry.path().string());
      const BmpDecodeResult decoded = LoadBmpFile(entry.path().string());
      if (!decoded.ok()) continue;
      BmpFileBytes bytes;
      ASSERT_EQ(ReadBmpFileBytes(entry.path().string(), bytes), BmpError::None);
      BmpRowReader rows;
      ASSERT_EQ(rows.Open(bytes.data(), bytes.size()), BmpError::None);
      EXPECT_EQ(TopLeftPixel(rows), decoded.image.PixelAt(0, 0));
      ++read;
    }
  }
  EXPECT_GE(read, 40);
}

// Direct3D: the file's texture holds the picture at its top-left corner, the transparent colour as
// transparent black, every other pixel as it is (A8R8G8B8) or narrowed into the texture's format,
// and transparent black past the picture.
class BitmapTexture : public ::testing::TestWithParam<Mode> {};

TEST_P(BitmapTexture, EveryGoodFileLandsTexelForTexel) {
  Display d(GetParam());
  ASSERT_TRUE(d.ok);
  const RGBTRIPLE& t = g_nDisplayBpp == 16 ? lpDTCon->rgbTransmitExact : lpDTCon->rgbTransmit;
  const uint32_t key = 0xFF000000u | uint32_t{t.rgbtRed} << 16 | uint32_t{t.rgbtGreen} << 8 | t.rgbtBlue;
  const std::filesystem::path suite = std::filesystem::path(QC4_TESTDATA_DIR) / "bmpsuite" / "g";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(suite)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 27u);
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    const BmpDecodeResult decoded = LoadBmpFile(path.string());
    ASSERT_TRUE(decoded.ok());
    const BmpImage& image = decoded.image;
    DDSURFACEDATA sd{};
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, path.c_str(), 1, g_nDisplayBpp, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0), 0);
    gfx::Surface* level = sd.lpDT->lpTexture->Level0();
    const gfx::Format format = level->GetFormat();
    const int bytes = gfx::BytesPerPixel(format);
    int wrong = 0;
    for (int y = 0; y < level->Height(); ++y)
      for (int x = 0; x < level->Width(); ++x) {
        uint32_t expected = 0;
        if (x < image.width && y < image.height) {
          const uint32_t argb = image.PixelAt(x, y);
          if (argb != key) expected = format == gfx::Format::A8R8G8B8 ? argb : gfx::ArgbToPixel(format, argb);
        }
        const uint32_t actual = gfx::LoadPixel(level->Row(y) + x * bytes, bytes);
        if (actual != expected && ++wrong <= 3)
          ADD_FAILURE() << "texel (" << x << ", " << y << ") holds " << std::hex << actual << ", not " << expected;
      }
    EXPECT_EQ(wrong, 0);
    DDReleaseSurface(&sd);
  }
}

INSTANTIATE_TEST_SUITE_P(Direct3DModes, BitmapTexture, ::testing::Values(kModes[0], kModes[1]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
