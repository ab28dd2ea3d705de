// Pictures made where they are read: a picture whose rows are converted from its file only when
// first read gives, read a few rows at a time in any order, through locks and through blits, and
// after a lost display is brought back, exactly the pixels of the same file made at once, in every
// display mode and for every kind of file the reader takes; and only the rows read are made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "graphics_fixture.h"
#include "media/graphics/recovery.h"
#include "media/graphics/rows_when_read.h"
#include "media/graphics/shared_pictures.h"
#include "platform/bmp/bmp_reader.h"

using namespace gfxtest;

namespace {

// Makes pictures at once or when read while it lives.
class RowsWhenReadThreshold {
 public:
  explicit RowsWhenReadThreshold(int64_t bytes) : m_old(DDRowsWhenReadBytes()) { DDSetRowsWhenReadBytes(bytes); }
  ~RowsWhenReadThreshold() { DDSetRowsWhenReadBytes(m_old); }

 private:
  int64_t m_old;
};

gfx::Surface* SurfaceOf(const DDSURFACEDATA& sd) {
  if (sd.lpDT) return sd.lpDT->lpSurface;
  return sd.lpDD ? sd.lpDD->lpSurface : nullptr;
}

// The corpus files the reader takes.
std::vector<std::filesystem::path> GoodFiles() {
  const std::filesystem::path suite = std::filesystem::path(QC4_TESTDATA_DIR) / "bmpsuite";
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"g", "q"})
    for (const auto& entry : std::filesystem::directory_iterator(suite / folder))
      if (LoadBmpFile(entry.path().string()).ok()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Makes the picture of `path` into `sd`, at once or when read.
int Make(DDSURFACEDATA& sd, const std::filesystem::path& path, bool whenRead) {
  RowsWhenReadThreshold threshold(whenRead ? 0 : std::numeric_limits<int64_t>::max());
  return DDCreateSurfaceFromFile(&sd, path.c_str(), 1, g_nDisplayBpp, 1, lpDTCon ? DTMEMORYTYPE_SYSTEM : 0, 0, 0, 0, 0,
                                 0);
}

// Rows top .. bottom - 1 of a surface, as bytes, read through a lock of just those rows.
std::vector<uint8_t> LockedRows(gfx::Surface* s, int top, int bottom) {
  const gfx::Rect rect{0, top, s->Width(), bottom};
  gfx::LockedRect lock;
  EXPECT_EQ(s->LockRect(&lock, &rect), gfx::kOk);
  const size_t rowBytes = static_cast<size_t>(s->Width()) * gfx::BytesPerPixel(s->GetFormat());
  std::vector<uint8_t> bytes;
  for (int y = 0; y < bottom - top; ++y)
    bytes.insert(bytes.end(), lock.bits + static_cast<size_t>(y) * lock.pitch,
                 lock.bits + static_cast<size_t>(y) * lock.pitch + rowBytes);
  s->UnlockRect();
  return bytes;
}

// The rows of bands first .. last (whole bands of kLaterRowsBand, cut to `rows`).
int BandRows(int first, int last, int rows) {
  return std::min((last + 1) * gfx::kLaterRowsBand, rows) - first * gfx::kLaterRowsBand;
}

class RowsWhenRead : public ::testing::TestWithParam<Mode> {};

TEST_P(RowsWhenRead, RowsReadInAnyOrderAreThoseOfThePictureMadeAtOnce) {
  Display d(GetParam());
  ASSERT_TRUE(d.ok);
  const std::vector<std::filesystem::path> files = GoodFiles();
  ASSERT_GE(files.size(), 40u);
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    DDSURFACEDATA atOnce{}, whenRead{};
    const int code = Make(atOnce, path, false);
    ASSERT_EQ(Make(whenRead, path, true), code);
    if (code != 0) continue;  // a file this display does not take
    gfx::Surface* expected = SurfaceOf(atOnce);
    gfx::Surface* lazy = SurfaceOf(whenRead);
    ASSERT_TRUE(expected && lazy);
    EXPECT_FALSE(expected->RowsPending());
    ASSERT_TRUE(lazy->RowsPending());
    EXPECT_EQ(lazy->RowsMadeLater(), 0);
    const int rows = std::min(whenRead.nHeight, lazy->Height());
    const int bands = (rows + gfx::kLaterRowsBand - 1) / gfx::kLaterRowsBand;
    // A few rows from the middle make their band alone.
    const int middle = bands / 2 * gfx::kLaterRowsBand;
    EXPECT_EQ(LockedRows(lazy, middle, middle + 1), LockedRows(expected, middle, middle + 1));
    EXPECT_EQ(lazy->RowsMadeLater(), BandRows(bands / 2, bands / 2, rows));
    // Then every row, from the last up, a row at a time and by locks of odd sizes.
    for (int bottom = lazy->Height(); bottom > 0;) {
      const int top = std::max(0, bottom - 1 - (bottom % 7));
      EXPECT_EQ(LockedRows(lazy, top, bottom), LockedRows(expected, top, bottom)) << "rows " << top << " to " << bottom;
      bottom = top;
    }
    EXPECT_FALSE(lazy->RowsPending());
    EXPECT_EQ(lazy->RowsMadeLater(), rows);
    DDReleaseSurface(&whenRead);
    DDReleaseSurface(&atOnce);
  }
}

// Drawn in part, a picture made when read puts on the screen what the picture made at once puts
// there, and makes only the bands of the rows drawn.
TEST_P(RowsWhenRead, ABlitMakesOnlyTheRowsItDraws) {
  Display d(GetParam());
  ASSERT_TRUE(d.ok);
  // 200 x 300, 8 bits a pixel: every row different; its transparent colour (palette 0) here and there.
  std::vector<uint32_t> palette(256);
  for (int i = 0; i < 256; ++i) palette[static_cast<size_t>(i)] = static_cast<uint32_t>(i * 0x010203 + 0x204060);
  const std::filesystem::path path = d.Dir() / "bmp" / "tall.bmp";
  WriteFile(path, MakeBmp(
                      200, 300, [](int x, int y) { return static_cast<uint32_t>((x * 3 + y * 7) % 256); }, palette));
  DDSURFACEDATA atOnce{}, whenRead{};
  ASSERT_EQ(Make(atOnce, path, false), 0);
  ASSERT_EQ(Make(whenRead, path, true), 0);
  for (int flags : {0, 1}) {
    SCOPED_TRACE("flags " + std::to_string(flags));
    std::vector<uint8_t> shown[2];
    for (int k = 0; k < 2; ++k) {
      DDFillSurface(&g_BackBufferSD, 7);
      // Rows 100 to 139 of the picture, twice: 1:1 and stretched.
      DDBlt(&g_BackBufferSD, 10, 20, 150, 40, k ? &whenRead : &atOnce, 30, 100, flags);
      DDBltStretch(&g_BackBufferSD, 0, 100, 300, 80, k ? &whenRead : &atOnce, 0, 100, 200, 40, flags);
      shown[k] = LockedRows(SurfaceOf(g_BackBufferSD), 0, 200);
    }
    EXPECT_EQ(shown[1], shown[0]);
    // Rows 100 to 139 lie in bands 6 to 8 (rows 96 to 143).
    EXPECT_EQ(SurfaceOf(whenRead)->RowsMadeLater(), 48);
  }
  DDReleaseSurface(&whenRead);
  DDReleaseSurface(&atOnce);
}

INSTANTIATE_TEST_SUITE_P(AllModes, RowsWhenRead, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

// A lost display brought back makes its pictures again when read, the same pixels as before: the
// Direct3D device's reset makes every registered record again, DirectDraw reloads lost surfaces.
TEST(RowsWhenReadRecovery, PicturesMadeAgainAfterALostDisplayAreTheSame) {
  RowsWhenReadThreshold threshold(0);
  const std::filesystem::path file = std::filesystem::path(QC4_TESTDATA_DIR) / "bmpsuite" / "g" / "pal8rle.bmp";
  for (const Mode& mode : {kModes[1], kModes[4]}) {
    SCOPED_TRACE(mode.name);
    Display d(mode, true);
    ASSERT_TRUE(d.ok);
    DDSURFACEDATA sd{};
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, file.c_str(), 1, g_nDisplayBpp, 0, 0, 0, 0, 0, 0, 0), 0);
    const int height = sd.nHeight;
    const std::vector<uint8_t> before = LockedRows(SurfaceOf(sd), 0, height);
    ASSERT_FALSE(SurfaceOf(sd)->RowsPending());
    if (lpDTCon) {
      g_lpDevice->SimulateDeviceLoss(0);
      EXPECT_EQ(DDRestoreSurface(), 1);
    } else {
      g_lpDD->SimulateDisplayLoss();
      ASSERT_EQ(SurfaceOf(sd)->Restore(), gfx::kErrSurfaceLost);  // the display first
      g_PrimarySD.lpDD->lpSurface->Restore();
      ASSERT_EQ(SurfaceOf(sd)->Restore(), gfx::kOk);
      EXPECT_TRUE(DDReloadSurface(&sd, g_nDisplayBpp));
    }
    gfx::Surface* again = SurfaceOf(sd);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->RowsPending());
    EXPECT_EQ(LockedRows(again, 0, height), before);
    DDReleaseSurface(&sd);
  }
}

}  // namespace

namespace {

// A picture the game holds that makes its rows when read holds its file until then: what it is
// charged is its pixels and its file; made at once, its pixels alone.
TEST(RowsWhenReadCharge, AHeldPictureMadeWhenReadIsChargedItsFileToo) {
  Display display({0, 32, "DD32"});
  ASSERT_TRUE(display.ok);
  WriteFile(display.Dir() / "bmp/big.bmp",
            MakeBmp(300, 200, [](int x, int y) { return (x + y) % 7u; },
                    {0x101010u, 0x202020u, 0x303030u, 0x404040u, 0x505050u, 0x606060u, 0x707070u}));
  const uint64_t fileBytes = std::filesystem::file_size(display.Dir() / "bmp/big.bmp");
  const int64_t pixelBytes = int64_t{300} * 200 * 4;
  for (const bool whenRead : {false, true}) {
    SCOPED_TRACE(whenRead);
    RowsWhenReadThreshold threshold(whenRead ? 0 : std::numeric_limits<int64_t>::max());
    DDSURFACEDATA sd{};
    ASSERT_EQ(DDCreateSharedSurfaceFromFile(&sd, "bmp\\big.bmp", 1, 32, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(DDSharedPictureBytes(), pixelBytes + (whenRead ? static_cast<int64_t>(fileBytes) : 0));
    DDReleaseSurface(&sd);
    DDReleaseSharedPictures();
  }
}

}  // namespace
