// Surfaces: the surface table loader, bitmaps from the test corpus, device loss and recovery, and
// the container helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/log.h"
#include "graphics_fixture.h"
#include "platform/message_box.h"

using namespace gfxtest;

namespace {

// Builds a 256-entry palette with PaletteColour(i) at index i, so a pixel written with index n
// reads back as PaletteColour(n). The tests compare against that value.
std::vector<uint32_t> TestPalette() {
  std::vector<uint32_t> pal;
  for (int i = 0; i < 256; ++i) pal.push_back(PaletteColour(i));
  return pal;
}

// Writes one 64x32 sheet per number. Columns 0 to 7 hold index 200 and the rest hold 50. An
// unmirrored draw therefore shows 200 at x=0 and 50 at x=31, while a mirrored one would swap them.
void WriteCharacterSheets(const Display& d, std::initializer_list<int> numbers) {
  for (int n : numbers) {
    char name[64];
    std::snprintf(name, sizeof name, "bmp/Character%d.bmp", n);
    WriteFile(d.Dir() / name, MakeBmp(
                                  64, 32, [](int x, int) { return x < 8 ? 200u : 50u; }, TestPalette()));
  }
}

// Each TEST_P of this suite runs once for every entry of kModes.
class SurfaceModes : public ::testing::TestWithParam<Mode> {};

// Slots 6 to 19 are sheets 2 to 8 with their mirrored twins, at 2n+2 and 2n+3. Sheet 5 is not
// written, so its optional slots 12 and 13 stay empty, yet the load as a whole still succeeds.
TEST_P(SurfaceModes, MissingOptionalSheetsStayEmpty) {
  Display d(GetParam());
  ASSERT_TRUE(d.ok);
  WriteCharacterSheets(d, {2, 3, 4, 6, 7, 8});
  std::vector<int> slots;
  for (int s = 6; s <= 19; ++s) slots.push_back(s);
  ASSERT_TRUE(DDLoadSurfaces(g_SurfaceData, slots.data(), static_cast<int>(slots.size())));
  EXPECT_EQ(g_SurfaceData[12].lpDT, nullptr);
  EXPECT_EQ(g_SurfaceData[12].lpDD, nullptr);
  EXPECT_EQ(g_SurfaceData[13].lpDT, nullptr);
  EXPECT_EQ(g_SurfaceData[6].nWidth, 64);
  // Drawing from an empty slot draws nothing.
  DDFillSurface(&g_BackBufferSD, 7);
  // The back buffer was filled with index 7 first, so an unchanged pixel at (1,1) shows that
  // drawing from the empty slot drew nothing.
  DDBlt(&g_BackBufferSD, 0, 0, 32, 32, &g_SurfaceData[12], 0, 0, 1);
  EXPECT_EQ(ReadRgb(&g_BackBufferSD, 1, 1), AsShown(PaletteColour(7)));
}

// Slot 4 is Character1, which is not optional, and no file is written for it. The load fails and
// the captured message names the path in the table's backslash form.
TEST_P(SurfaceModes, AMissingRequiredBitmapStopsTheLoadWithItsMessage) {
  Display d(GetParam());
  ASSERT_TRUE(d.ok);
  std::string shown;
  SetMessageBoxHandler([&](const char* text, const char*, unsigned) {
    shown = text;
    return 1;
  });
  const int slots[] = {4};
  EXPECT_FALSE(DDLoadSurfaces(g_SurfaceData, slots, 1));
  SetMessageBoxHandler(nullptr);
  EXPECT_EQ(shown, "bmp\\Character1.bmp の読み込みに失敗！");
}

// Every file under "g" must load with code 0 and a nonzero width. Files under "b" and "q" may load
// or be refused, but a refusal may only be DDSFF_LOADIMAGE_ERR.
TEST_P(SurfaceModes, TheBitmapCorpusLoadsAndBadFilesAreRefused) {
  Display d(GetParam());
  ASSERT_TRUE(d.ok);
  const std::filesystem::path suite = std::filesystem::path(QC4_TESTDATA_DIR) / "bmpsuite";
  int good = 0;
  for (const auto& entry : std::filesystem::directory_iterator(suite / "g")) {
    DDSURFACEDATA sd{};
    int code = DDCreateSurfaceFromFile(&sd, entry.path().c_str(), 1, g_nDisplayBpp, 1, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(code, 0) << entry.path();
    EXPECT_GT(sd.nWidth, 0);
    DDReleaseSurface(&sd);
    ++good;
  }
  // Without at least one good file, the loop above would pass without checking anything.
  EXPECT_GT(good, 0);
  for (const char* folder : {"b", "q"}) {
    for (const auto& entry : std::filesystem::directory_iterator(suite / folder)) {
      DDSURFACEDATA sd{};
      int code = DDCreateSurfaceFromFile(&sd, entry.path().c_str(), 1, g_nDisplayBpp, 1, 1, 0, 0, 0, 0, 0);
      EXPECT_TRUE(code == 0 || code == DDSFF_LOADIMAGE_ERR) << entry.path();
      DDReleaseSurface(&sd);
    }
  }
  // Another picture format fails before any texture is made.
  WriteFile(d.Dir() / "bmp/Picture.png", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 0});
  DDSURFACEDATA sd{};
  // The file holds only a PNG signature and zero bytes. The loader refuses it with the image
  // error, and the next check confirms no texture was made.
  EXPECT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\Picture.png", 1, g_nDisplayBpp, 0, 0, 0, 0, 0, 0, 0),
            DDSFF_LOADIMAGE_ERR);
  EXPECT_TRUE(sd.lpDT == nullptr || sd.lpDT->lpTexture == nullptr);
  DDReleaseSurface(&sd);
  DDReleaseSurface(&sd);  // a second release does nothing
}

// Names each instance after the mode, so failures show which display mode they ran in.
INSTANTIATE_TEST_SUITE_P(AllModes, SurfaceModes, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

// With pow2Textures, each side of a 640x480 surface is rounded up to the next power of two, giving
// a 1024x512 texture while nWidth stays 640. Adding squareOnlyTextures makes both sides the larger
// one, 1024.
TEST(Surfaces, PowerOfTwoAndSquareTextureSizes) {
  gfx::DeviceCaps caps;
  caps.pow2Textures = true;
  gfx::Direct3D::SetSimulatedCaps(caps);
  {
    Display d(kModes[1]);
    ASSERT_TRUE(d.ok);
    std::list<DDSURFACEDATA> l;
    std::list<DDSURFACEINFO> i;
    ASSERT_TRUE(DDPushSurfaceList(l, i, 640, 480, 1, 0, 0, 0));
    EXPECT_EQ(l.back().nTexWidth, 1024);
    EXPECT_EQ(l.back().nTexHeight, 512);
    EXPECT_EQ(l.back().nWidth, 640);
    DDReleaseSurfaceList(l);
  }
  caps.squareOnlyTextures = true;
  gfx::Direct3D::SetSimulatedCaps(caps);
  {
    Display d(kModes[1]);
    ASSERT_TRUE(d.ok);
    std::list<DDSURFACEDATA> l;
    std::list<DDSURFACEINFO> i;
    ASSERT_TRUE(DDPushSurfaceList(l, i, 640, 480, 1, 0, 0, 0));
    EXPECT_EQ(l.back().nTexWidth, 1024);
    EXPECT_EQ(l.back().nTexHeight, 1024);
    DDReleaseSurfaceList(l);
  }
  // Resets the simulated caps so later tests see the default device.
  gfx::Direct3D::ResetSimulatedCaps();
}

// The largest blank surface is one that can be made: one dot more on either side cannot.
TEST(Surfaces, TheLargestSurfaceCanBeMadeAndOneDotMoreCannot) {
  // One display mode with its simulated caps and the largest width and height that
  // DDLargestSurfaceSize must report for it.
  struct cCase {
    const char* name;
    Mode mode;
    gfx::DeviceCaps caps;
    int width, height;
  };
  gfx::DeviceCaps plain;
  plain.maxTextureWidth = 3000;
  plain.maxTextureHeight = 5000;
  gfx::DeviceCaps pow2 = plain;
  pow2.pow2Textures = true;
  gfx::DeviceCaps square = pow2;
  square.squareOnlyTextures = true;
  // DirectDraw reports 16384 on both sides whatever caps are simulated. Plain Direct3D reports the
  // 3000x5000 limits. Power-of-two textures round those down to 2048 and 4096, and square textures
  // take the smaller, 2048.
  const cCase cases[] = {
      {"DirectDraw", kModes[4], plain, 16384, 16384},
      {"Direct3D", kModes[1], plain, 3000, 5000},
      {"power-of-two textures", kModes[1], pow2, 2048, 4096},
      {"square textures", kModes[1], square, 2048, 2048},
  };
  // For each case, a surface exactly the reported width by 2, or 2 by the reported height, can be
  // made, and one dot more on either side is refused. Every record is released before the next
  // attempt, failed ones included.
  for (const cCase& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::Direct3D::SetSimulatedCaps(c.caps);
    Display d(c.mode);
    ASSERT_TRUE(d.ok);
    int width = 0, height = 0;
    DDLargestSurfaceSize(&width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    DDSURFACEDATA sd{};
    EXPECT_TRUE(DDCreateSurface(&sd, width, 2, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    DDReleaseSurface(&sd);
    EXPECT_TRUE(DDCreateSurface(&sd, 2, height, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    DDReleaseSurface(&sd);
    EXPECT_FALSE(DDCreateSurface(&sd, width + 1, 2, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    DDReleaseSurface(&sd);
    EXPECT_FALSE(DDCreateSurface(&sd, 2, height + 1, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    DDReleaseSurface(&sd);
  }
  gfx::Direct3D::ResetSimulatedCaps();
}

// Blank surfaces in each pool: a video-memory request that does not fit falls back to system
// memory (DirectDraw memory type 1, Direct3D memory kind 1 with its report-log line) and still
// takes blits and fills, through the pixel path in Direct3D mode.
TEST(Surfaces, BlankSurfacesInEveryPool) {
  {
    Display d(kModes[1]);
    ASSERT_TRUE(d.ok);
    // Opens the report log, so the system-memory fallback line can be read back from
    // Report_Game.txt further down.
    ReportLogInit((d.Dir() / "Report_Game.txt").c_str());
    DDSURFACEDATA rt{}, nort{}, sys{}, full{};
    ASSERT_TRUE(DDCreateSurface(&rt, 8, 8, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    EXPECT_EQ(rt.lpDT->bRenderTarget, 1);
    // A render target's system-memory copy waits for its first pixel lock.
    EXPECT_EQ(rt.lpDT->lpSystemSurface, nullptr);
    DDFillRect(&rt, 0, 0, 8, 8, 5);
    const uint32_t filled = ReadRaw(&rt, 7, 7);
    EXPECT_NE(filled, 0xDEADBEEFu);
    EXPECT_NE(rt.lpDT->lpSystemSurface, nullptr);
    EXPECT_EQ(ReadRaw(&rt, 3, 3), filled);
    EXPECT_STREQ(rt.szName, "OffScreen");
    EXPECT_STREQ(rt.szPath, "E");
    ASSERT_TRUE(DDCreateSurface(&nort, 8, 8, 1, 0, DTMEMORYTYPE_VIDEO_NORT, 0, 0));
    EXPECT_EQ(nort.lpDT->bRenderTarget, 1);  // kind 2 is made as kind 0
    EXPECT_EQ(nort.lpDT->nMemoryKind, DTMEMORYTYPE_VIDEO_RT);
    ASSERT_TRUE(DDCreateSurface(&sys, 8, 8, 1, 0, DTMEMORYTYPE_SYSTEM, 0, 0));
    EXPECT_EQ(sys.lpDT->bRenderTarget, 0);
    EXPECT_EQ(sys.lpDT->lpSystemSurface, nullptr);
    // Sets the budget to exactly what is already used, so the next video-memory request cannot
    // fit. The budget is lifted again with -1 straight after, so only that one request falls back.
    g_lpDevice->SetVideoMemoryBudget(g_lpDevice->VideoMemoryUsed());
    ASSERT_TRUE(DDCreateSurface(&full, 8, 8, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    g_lpDevice->SetVideoMemoryBudget(-1);
    EXPECT_EQ(full.lpDT->nMemoryKind, DTMEMORYTYPE_SYSTEM);
    EXPECT_EQ(full.lpDT->bRenderTarget, 0);
    std::ifstream in(d.Dir() / "Report_Game.txt");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "VRAM不足のためシステムメモリにテクスチャを作成します。(空)");
    // Each surface takes the next serial and is registered once.
    EXPECT_EQ(nort.lpDT->nSerial, rt.lpDT->nSerial + 1);
    EXPECT_EQ(full.lpDT->nSerial, rt.lpDT->nSerial + 3);
    int registered = 0;
    // Counts registry entries that point at one of the four records. Each must appear exactly
    // once.
    for (DDSURFACEDATA* sd : DDSurfaceRegistry()) registered += sd == &rt || sd == &nort || sd == &sys || sd == &full;
    EXPECT_EQ(registered, 4);
    DDFillSurface(&rt, 200);
    // Both targets are system-memory surfaces. The blit covers the square from (2,2), so (3,3)
    // takes rt's 200 while (1,1) keeps the fill of 51.
    for (DDSURFACEDATA* target : {&sys, &full}) {
      DDFillSurface(target, 51);
      DDBlt(target, 2, 2, 4, 4, &rt, 0, 0, 1);
      EXPECT_EQ(ReadRgb(target, 3, 3), PaletteColour(200));
      EXPECT_EQ(ReadRgb(target, 1, 1), PaletteColour(51));
    }
    // The pixel lock of DirectDraw does not exist here.
    gfx::LockedRect lock;
    uint8_t* bits = nullptr;
    // In Direct3D mode, DDLock is refused even for a system-memory surface.
    EXPECT_FALSE(DDLock(&sys, &lock, &bits, 32));
    for (DDSURFACEDATA* sd : {&rt, &nort, &sys, &full}) DDReleaseSurface(sd);
    // After release, none of the four records is left in the registry.
    for (DDSURFACEDATA* sd : DDSurfaceRegistry()) EXPECT_TRUE(sd != &rt && sd != &nort && sd != &sys && sd != &full);
    DDReleaseSurface(&rt);  // a second release does nothing
  }
  {
    // In DirectDraw mode the fifth argument chooses the memory type: 0 for video and 1 for system.
    // A full video budget turns a type-0 request into type 1, and blank DirectDraw surfaces carry
    // an empty path rather than the "E" of Direct3D.
    Display d(kModes[4]);
    ASSERT_TRUE(d.ok);
    DDSURFACEDATA video{}, system{}, full{};
    ASSERT_TRUE(DDCreateSurface(&video, 8, 8, 1, 0, 0, 0, 0));
    EXPECT_EQ(video.nMemoryType, 0);
    ASSERT_TRUE(DDCreateSurface(&system, 8, 8, 1, 1, 0, 0, 0));
    EXPECT_EQ(system.nMemoryType, 1);
    g_lpDD->SetVideoMemoryBudget(g_lpDD->VideoMemoryUsed());
    ASSERT_TRUE(DDCreateSurface(&full, 8, 8, 1, 0, 0, 0, 0));
    g_lpDD->SetVideoMemoryBudget(-1);
    EXPECT_EQ(full.nMemoryType, 1);
    EXPECT_EQ(full.szPath[0], '\0');
    // A new DirectDraw surface starts with palette number 0, the transparent colour.
    EXPECT_EQ(ReadRgb(&full, 3, 3), kMagenta);
    DDFillSurface(&video, 200);
    DDBlt(&full, 0, 0, 8, 8, &video, 0, 0, 1);
    EXPECT_EQ(ReadRgb(&full, 3, 3), PaletteColour(200));
    gfx::LockedRect lock;
    uint8_t* bits = nullptr;
    // The DirectDraw lock hands back the same bits pointer as the locked rectangle. The test
    // unlocks through the surface itself.
    ASSERT_TRUE(DDLock(&video, &lock, &bits, 32));
    EXPECT_EQ(bits, lock.bits);
    video.lpDD->lpSurface->UnlockRect();
    for (DDSURFACEDATA* sd : {&video, &system, &full}) DDReleaseSurface(sd);
  }
}

// An insert at index 5 into a three-record list appends, and one at -2 puts the record in front.
// Both lists grow together, and erasing a record already taken out returns 0 and changes neither
// list.
TEST(Surfaces, InsertAndEraseKeepBothListsInStep) {
  Display d(kModes[1]);
  ASSERT_TRUE(d.ok);
  std::list<DDSURFACEDATA> l;
  std::list<DDSURFACEINFO> i;
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(DDPushSurfaceList(l, i, 8 + k, 8, 1, 0, 0, 0));
  ASSERT_TRUE(DDInsertSurface(l, i, 5, 20, 8, 1, 0, 0, 0));
  EXPECT_EQ(l.back().nWidth, 20);
  ASSERT_TRUE(DDInsertSurface(l, i, -2, 30, 8, 1, 0, 0, 0));
  EXPECT_EQ(l.front().nWidth, 30);
  EXPECT_EQ(l.size(), 5u);
  EXPECT_EQ(i.size(), 5u);
  DDSURFACEDATA* second = &*std::next(l.begin());
  EXPECT_EQ(DDEraseSurface(l, i, second), 1);
  EXPECT_EQ(DDEraseSurface(l, i, second), 0);
  EXPECT_EQ(l.size(), 4u);
  EXPECT_EQ(i.size(), 4u);
  DDReleaseSurfaceList(l);
}

TEST(Surfaces, ABlankSurfaceStartsWithTheOpaqueTransparentColourOnceItIsSet) {
  // At 16 bits the colour is the exact transparent colour narrowed once (not its 5-bit fields
  // narrowed again, which would give a near-black pixel).
  for (const auto& [mode, opaqueKey] : {std::pair{kModes[1], 0xFFFF00FFu}, std::pair{kModes[0], 0xFC1Fu}}) {
    // Mode 1 is 32-bit and mode 0 is 16-bit; opaqueKey is the raw value each must hold after
    // creation.
    SCOPED_TRACE(mode.name);
    Display d(mode);
    ASSERT_TRUE(d.ok);
    DDSURFACEDATA sd{};
    ASSERT_TRUE(DDCreateSurface(&sd, 8, 8, 0, 0, 0, 0, 0));
    EXPECT_EQ(ReadRaw(&sd, 3, 3), opaqueKey);
    DDReleaseSurface(&sd);
    // Before the transparent colour is set, a new surface starts transparent black.
    lpDTCon->dwBackBufferClear = 0;
    ASSERT_TRUE(DDCreateSurface(&sd, 8, 8, 0, 0, 0, 0, 0));
    EXPECT_EQ(ReadRaw(&sd, 3, 3), 0u);
    DDReleaseSurface(&sd);
  }
}

// Slot 5 is slot 4's mirrored twin, and slot 23 is a second twin drawing from slot 4. Releasing 5
// must neither find it in the registry nor disturb slot 4, which still shows 200 at x=0 and 50 at
// x=31, unmirrored.
TEST(Surfaces, AliasRecordsLeaveTheRegistryAndTheirTwinUntouched) {
  Display d(kModes[1]);
  ASSERT_TRUE(d.ok);
  WriteCharacterSheets(d, {1});
  const int slots[] = {4, 5, 23};
  ASSERT_TRUE(DDLoadSurfaces(g_SurfaceData, slots, 3));
  EXPECT_EQ(g_SurfaceData[5].lpDT->lpTexture, nullptr);  // draws from slot 4's texture
  DDReleaseSurface(&g_SurfaceData[5]);
  for (DDSURFACEDATA* sd : DDSurfaceRegistry()) EXPECT_NE(sd, &g_SurfaceData[5]);
  // Slot 4 still holds the unmirrored picture.
  DDFillSurface(&g_BackBufferSD, 7);
  DDBlt(&g_BackBufferSD, 0, 0, 32, 32, &g_SurfaceData[4], 0, 0, 1);
  EXPECT_EQ(ReadRgb(&g_BackBufferSD, 0, 0), PaletteColour(200));
  EXPECT_EQ(ReadRgb(&g_BackBufferSD, 31, 0), PaletteColour(50));
}

TEST(Surfaces, ThePaletteIndexMapStartsZeroed) {
  Display d(kModes[1]);
  ASSERT_TRUE(d.ok);
  DDSURFACEDATA sd{};
  // The fifth argument is 1 here, unlike most blank surfaces in this file.
  ASSERT_TRUE(DDCreateSurface(&sd, 4, 4, 1, 0, 1, 0, 0));
  DDFillRectRGB(&sd, 0, 0, 4, 4, 0xFF123456);
  DDFillRectRGB(&sd, 0, 0, 1, 1, 0xFF000000 | PaletteColour(200));
  uint8_t* map = nullptr;
  // Only the top-left pixel matches PaletteColour(200), so map[0] is 200. map[1] stays 0. The
  // caller owns the map and frees it with delete[].
  ASSERT_EQ(DDBuildPaletteMap(&map, &sd), 1);
  EXPECT_EQ(map[0], 200);
  EXPECT_EQ(map[1], 0);
  delete[] map;
  DDReleaseSurface(&sd);
}

// Slot 68 is a blank video surface, so a reset flags it as lost. Slot 4 is reloaded from its file
// and keeps drawing 200, and slot 71 lives in system memory and keeps its pixels.
TEST(Recovery, Direct3DResetRecreatesEverySurface) {
  Display d(kModes[1]);
  ASSERT_TRUE(d.ok);
  WriteCharacterSheets(d, {1});
  const int slots[] = {4, 68, 71};
  ASSERT_TRUE(DDLoadSurfaces(g_SurfaceData, slots, 3));
  DDFillSurface(&g_SurfaceData[71], 200);  // system memory: keeps its pixels
  // A request while the device works (a full-screen window's first activation) leaves it alone.
  EXPECT_EQ(DDRestoreSurface(), 1);
  EXPECT_EQ(g_SurfaceData[68].bContentsLost, 0);
  DDFillSurface(&g_BackBufferSD, 7);
  DDBlt(&g_BackBufferSD, 0, 0, 32, 32, &g_SurfaceData[4], 0, 0, 1);
  EXPECT_EQ(ReadRgb(&g_BackBufferSD, 0, 0), PaletteColour(200));
  // With the loss set up this way, presenting fails, the first restore still reports 0 and the
  // second succeeds.
  g_lpDevice->SimulateDeviceLoss(1);
  EXPECT_EQ(DDPresent(60, 0, nullptr), 0);
  EXPECT_EQ(DDRestoreSurface(), 0);  // still lost
  EXPECT_EQ(DDRestoreSurface(), 1);
  EXPECT_EQ(g_SurfaceData[68].bContentsLost, 1);
  EXPECT_EQ(g_SurfaceData[4].bContentsLost, 0);
  EXPECT_EQ(ReadRgb(&g_SurfaceData[71], 5, 5), PaletteColour(200));
  DDFillSurface(&g_BackBufferSD, 7);
  DDBlt(&g_BackBufferSD, 0, 0, 32, 32, &g_SurfaceData[4], 0, 0, 1);
  EXPECT_EQ(ReadRgb(&g_BackBufferSD, 0, 0), PaletteColour(200));
  EXPECT_EQ(DDPresent(60, 0, nullptr), 1);
}

// In DirectDraw full screen, a restore with nothing lost leaves slot 68 unflagged. After a display
// loss, blank slot 68 is flagged lost, while slot 4 is reloaded from disk and draws 200 again.
TEST(Recovery, DirectDrawReloadsLostPictures) {
  Display d(kModes[3], true);
  ASSERT_TRUE(d.ok);
  WriteCharacterSheets(d, {1});
  const int slots[] = {4, 68};
  ASSERT_TRUE(DDLoadSurfaces(g_SurfaceData, slots, 2));
  EXPECT_TRUE(DDRestore());  // nothing lost: nothing changes
  EXPECT_EQ(g_SurfaceData[68].bContentsLost, 0);
  g_lpDD->SimulateDisplayLoss();
  EXPECT_TRUE(DDRestore());
  EXPECT_EQ(g_SurfaceData[68].bContentsLost, 1);
  DDFillSurface(&g_BackBufferSD, 7);
  DDBlt(&g_BackBufferSD, 0, 0, 32, 32, &g_SurfaceData[4], 0, 0, 1);
  EXPECT_EQ(ReadRgb(&g_BackBufferSD, 0, 0), AsShown(PaletteColour(200)));
}

// Direct3D refuses 24-bit output, and it refuses driver version 8 without leaving a Direct3D
// object behind. The version is set back to 9 before the final release, which clears lpDTCon.
TEST(Display, Direct3DRefusesOtherDepthsAndOldDrivers) {
  Display d(kModes[1]);
  DDRelease();
  EXPECT_FALSE(DDInit(1, nullptr, 640, 480, 24, 1, 1, 1, 60, 0, g_SurfaceData, g_SurfaceInfo, kSurfaceTableSize, 0));
  DDRelease();
  g_nDDIVersion = 8;
  EXPECT_FALSE(DDInit(1, nullptr, 640, 480, 32, 1, 1, 1, 60, 0, g_SurfaceData, g_SurfaceInfo, kSurfaceTableSize, 0));
  EXPECT_EQ(g_lpD3D, nullptr);
  g_nDDIVersion = 9;
  DDRelease();
  EXPECT_EQ(lpDTCon, nullptr);
}

// Turning the virtual back buffer off while it is already off copies nothing. While it is on,
// fills and reads through g_BackBufferSD reach the virtual buffer, and turning it off copies that
// content once and clears bCopyingVirtual.
TEST(Display, VirtualBackBufferIsCopiedOnceWhenSwitchedOff) {
  Display d(kModes[1]);
  ASSERT_TRUE(d.ok);
  DDFillSurface(&g_BackBufferSD, 7);
  DDFillSurface(&g_VirBackBufferSD, 50);
  DDSetVirtualBackBuffer(0);  // already off: nothing is copied
  EXPECT_EQ(ReadRgb(&g_BackBufferSD, 3, 3), PaletteColour(7));
  DDSetVirtualBackBuffer(1);
  DDFillSurface(&g_BackBufferSD, 200);                            // lands on VirBackBuffer
  EXPECT_EQ(ReadRgb(&g_BackBufferSD, 3, 3), PaletteColour(200));  // the lock maps it too
  DDSetVirtualBackBuffer(0);
  EXPECT_EQ(ReadRgb(&g_BackBufferSD, 3, 3), PaletteColour(200));
  EXPECT_EQ(lpDTCon->bCopyingVirtual, 0);
}

}  // namespace

namespace {

// Twenty pushes reallocate the vector and move its records, yet the registry must still find all
// 20 at their current addresses. After loss 0, one restore succeeds and flags the records as lost.
TEST(Surfaces, TheRegistryFollowsAGrowingVectorOfSurfacesAndKeepsTheOrderTheyWereMadeIn) {
  Display d(kModes[1]);
  ASSERT_TRUE(d.ok);
  std::vector<DDSURFACEDATA> v;
  std::vector<DDSURFACEINFO> i;
  for (int k = 0; k < 20; ++k) ASSERT_TRUE(DDPushSurface(v, i, 4, 4, 1, 0, 0, 0));
  int found = 0;
  for (DDSURFACEDATA* sd : DDSurfaceRegistry()) found += sd >= v.data() && sd < v.data() + v.size();
  EXPECT_EQ(found, 20);
  g_lpDevice->SimulateDeviceLoss(0);
  EXPECT_EQ(DDRestoreSurface(), 1);
  EXPECT_EQ(v.back().bContentsLost, 1);
  // A release takes out that record alone, the others keep the order they were made in, and one made
  // again comes last; a restore then finds every record that is made.
  auto madeOrder = [&] {
    std::vector<int> order;
    for (DDSURFACEDATA* sd : DDSurfaceRegistry())
      if (sd >= v.data() && sd < v.data() + v.size()) order.push_back(static_cast<int>(sd - v.data()));
    return order;
  };
  // Releasing v[5] and v[0] leaves 1 to 19 without 5, in the order they were made. Remaking v[5]
  // puts it last.
  DDReleaseSurface(&v[5]);
  DDReleaseSurface(&v[0]);
  std::vector<int> expected;
  for (int k = 1; k < 20; ++k)
    if (k != 5) expected.push_back(k);
  EXPECT_EQ(madeOrder(), expected);
  ASSERT_TRUE(DDCreateSurface(&v[5], 4, 4, 1, 0, 0, 0, 0));
  expected.push_back(5);
  EXPECT_EQ(madeOrder(), expected);
  // Flags are cleared before the second loss, so v[5] coming back as lost comes from this restore.
  // The released v[0] stays unmade and unflagged.
  for (DDSURFACEDATA& sd : v) sd.bContentsLost = 0;
  g_lpDevice->SimulateDeviceLoss(0);
  EXPECT_EQ(DDRestoreSurface(), 1);
  EXPECT_EQ(v[5].bContentsLost, 1);
  EXPECT_EQ(v[0].bContentsLost, 0);
  EXPECT_EQ(v[0].lpDT, nullptr);
  DDReleaseSurfaceVec(v);
}

}  // namespace
