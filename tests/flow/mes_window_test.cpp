// The message window: its set-up and surface in the stage's pool, its life countdown, the refresh
// of its codes, its place by each of the eleven anchors with fixing and clamping, and what it draws
// (opening box, text, choice cursor, extra-life icon).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "data/save_data.h"
#include "flow/shown_bounds.h"
#include "media/graphics/draw_trace.h"
#include "media/graphics/surface.h"
#include "media/graphics/surface_table.h"
#include "message_fixture.h"
#include "objects/heap_bytes.h"
#include "test_support/stage_memory_room.h"
#include "test_support/temp_dir.h"

namespace {

using MesWindow = MessageStage;

TEST_F(MesWindow, ATextWindowTakesAPoolSurfaceOfItsMeasuredSize) {
  std::vector<cChoiceEntry> choices;
  MESWINDOWARGS args = TextArgs("ab\nあいう#R3");
  args.bChoices = 1;
  args.lpChoices = &choices;
  cMesWindow& w = h.Stage().m_MesWindows.emplace_back(args);
  // Close mode 1: no choices, so the tag stays as text.
  EXPECT_EQ(w.m_bChoices, 0);
  EXPECT_TRUE(choices.empty());
  EXPECT_EQ(w.m_strText, "ab\nあいう#R3");
  EXPECT_EQ(w.m_nWidth, 6 * 8 + 2);
  EXPECT_EQ(w.m_nHeight, 2 * 16 + 2);
  EXPECT_FALSE(w.m_bOpening);  // only a key-closed window opens
  ASSERT_EQ(h.Stage().m_MesSurfaces.size(), 1u);
  EXPECT_EQ(w.m_lpSurface, &h.Stage().m_MesSurfaces.front());
  EXPECT_EQ(w.m_lpSurface->nWidth, 50);
  EXPECT_EQ(w.m_lpSurface->nHeight, 34);
  // Rendered once: cleared with colour 0, the text at (1, 1).
  ASSERT_EQ(DrawsNamed("DDFillSurface").size(), 1u);
  const std::vector<DDTRACECALL> texts = DrawsNamed("cFont::DrawString");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].lpDst, w.m_lpSurface);
  EXPECT_EQ(texts[0].adArgs[0], 1);
  EXPECT_EQ(texts[0].adArgs[1], 1);
  EXPECT_EQ(texts[0].strText, w.m_strText);

  // A key-closed window with choices formats its tags into the list and opens.
  args.nCloseMode = 0;
  args.strText = "a#R3_C2.";
  cMesWindow& keyed = h.Stage().m_MesWindows.emplace_back(args);
  EXPECT_EQ(keyed.m_bChoices, 1);
  EXPECT_EQ(keyed.m_strText, "a ");
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].nValue, 3);
  EXPECT_TRUE(keyed.m_bOpening);
  EXPECT_EQ(h.Stage().m_MesSurfaces.size(), 2u);
  EXPECT_NE(keyed.m_nHandle, w.m_nHandle);
  EXPECT_EQ(FindMesWindow(h.Stage().m_MesWindows, keyed.m_nHandle)->m_nHandle, keyed.m_nHandle);
  EXPECT_EQ(FindMesWindow(h.Stage().m_MesWindows, 999), h.Stage().m_MesWindows.end());

  // Set up again in place, the window keeps its surface and renders anew.
  h.ClearTraces();
  args.bBox = 1;
  args.bNoOpening = 1;
  keyed.ResetMesWindow(args);
  EXPECT_EQ(h.Stage().m_MesSurfaces.size(), 2u);
  EXPECT_FALSE(keyed.m_bOpening);
  EXPECT_EQ(DrawsNamed("cFont::DrawBoxString").size(), 1u);

  keyed.ReleaseMesSurface();
  EXPECT_EQ(keyed.m_lpSurface, nullptr);
  EXPECT_EQ(h.Stage().m_MesSurfaces.size(), 1u);
  EXPECT_EQ(h.Stage().m_MesSurfaceInfos.size(), 1u);
}

std::string Lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? "\n" : "") + line;
  return text;
}

// A designer's text larger than the largest surface (16384 dots a side, 2^22 pixels) is shown cut at
// that size, a text both wide and long to the rows that fit from the top: the window opens with its
// surface and the game plays on.
TEST_F(MesWindow, ATextPastTheLargestSurfaceIsShownCutAtItsSize) {
  struct cCase {
    const char* name;
    std::string text;
    int width, height;
  };
  const cCase cases[] = {
      {"64 KB on one line", std::string(65536, 'a'), 16384, 16 + 2},
      {"65536 lines", std::string(65535, '\n') + "a", 8 + 2, 16384},
      {"100 lines of 16384 dots", Lines(100, std::string(2048, 'a')), 16384, (1 << 22) / 16384},
  };
  for (const cCase& c : cases) {
    SCOPED_TRACE(c.name);
    cMesWindow& w = h.Stage().m_MesWindows.emplace_back(TextArgs(c.text));
    EXPECT_EQ(g_bQuit.load(), 0);
    EXPECT_EQ(w.m_nWidth, c.width);
    EXPECT_EQ(w.m_nHeight, c.height);
    ASSERT_NE(w.m_lpSurface, nullptr);
    EXPECT_EQ(w.m_lpSurface->nWidth, c.width);
    EXPECT_EQ(w.m_lpSurface->nHeight, c.height);
    w.ReleaseMesSurface();
    h.Stage().m_MesWindows.pop_back();
  }
  g_bQuit.store(0);
}

// A surface that still cannot be made stops the game, and the report log says why.
TEST_F(MesWindow, ASurfaceThatCannotBeMadeIsReportedBeforeTheStop) {
  const std::string log = TestTempPath("mes_window_report.txt");
  ASSERT_EQ(ReportLogInit(log.c_str()), 1);
  cMesWindow& w = h.Stage().m_MesWindows.emplace_back(TextArgs("a"));
  ASSERT_EQ(g_bQuit.load(), 0);
  w.m_nWidth = 16385;
  w.AllocMesSurface(0);
  EXPECT_EQ(g_bQuit.load(), 1);
  g_bQuit.store(0);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("message window surface of 16385 x 18 dots could not be made"), std::string::npos)
      << text.str();
  std::filesystem::remove(log);
}

TEST_F(MesWindow, OtherKindsHaveNoSurface) {
  MESWINDOWARGS args;
  args.nKind = kMesGraphic;
  cMesWindow& graphic = h.Stage().m_MesWindows.emplace_back(args);
  EXPECT_EQ(graphic.m_nWidth, 16);
  EXPECT_EQ(graphic.m_nHeight, 16);
  args.nKind = kMesTimer;
  cMesWindow& timer = h.Stage().m_MesWindows.emplace_back(args);
  EXPECT_EQ(timer.m_nWidth, 0);
  EXPECT_EQ(timer.m_lpSurface, nullptr);
  EXPECT_TRUE(h.Stage().m_MesSurfaces.empty());
}

TEST_F(MesWindow, ATimedWindowEndsAfterItsLifeAndAgesWhileHeldOnlyWhenAsked) {
  for (int countWhileHeld : {0, 1}) {
    MESWINDOWARGS args = TextArgs("x");
    args.nCloseMode = 2;
    args.nLifeFrames = 30;
    args.bCountWhileHeld = countWhileHeld;
    cMesWindow& w = h.Stage().m_MesWindows.emplace_back(args);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(w.AgeMesWindow(1), 0);  // a modal wait, the pause menu
    int frames = 1;
    while (!w.AgeMesWindow(0) && frames < 100) ++frames;
    EXPECT_EQ(frames, countWhileHeld ? 21 : 31);
    EXPECT_EQ(w.m_lpSurface, nullptr);  // the ended window gave its surface back
    h.Stage().m_MesWindows.clear();
  }
  EXPECT_TRUE(h.Stage().m_MesSurfaces.empty());
  // Windows closed by a key or by the stage never end by themselves.
  for (int mode : {0, 1}) {
    MESWINDOWARGS args = TextArgs("x");
    args.nCloseMode = mode;
    cMesWindow w(args);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(w.AgeMesWindow(0), 0);
    w.ReleaseMesSurface();
  }
}

TEST_F(MesWindow, RisingPicturesClimbADotEveryFourFrames) {
  MESWINDOWARGS args;
  args.nKind = kMesExtraLife;
  args.nCloseMode = 2;
  args.nLifeFrames = 30;
  args.nAnchor = 7;
  args.nUnit = 1;
  args.nPosX = 100;
  args.nPosY = 200;
  args.bFixed = 1;
  cMesWindow& w = h.Stage().m_MesWindows.emplace_back(args);
  std::vector<double> ys;
  for (int frame = 0; frame < 9; ++frame) {
    w.AgeMesWindow(0);
    int x = 0, y = 0;
    ASSERT_TRUE(w.PlaceMesWindow(nullptr, x, y));
    w.DrawMesWindow(&g_BackBufferSD, x, y);
  }
  for (const DDTRACECALL& call : DrawsNamed("DDBlt")) {
    EXPECT_EQ(call.lpSrc, &g_GameSurfaces[51]);
    EXPECT_EQ(call.adArgs[0], 100);
    EXPECT_EQ(call.adArgs[4], 48);  // the extra-life cell of the symbol sheet
    ys.push_back(call.adArgs[1]);
  }
  EXPECT_EQ(ys, (std::vector<double>{200, 200, 200, 199, 199, 199, 199, 198, 198}));
}

// The anchors with a window of 34 x 18 dots, offsets (5, -3), the view at (100.7, 50.2), the block
// origin at (10, 10) and the anchor character's graphic at (200, 100)-(231, 131) on the screen.
class MesWindowAnchors : public MessageStage {
 protected:
  MesWindowAnchors() {
    h.Stage().m_ScrollX.m_dPosition = 100.7;
    h.Stage().m_ScrollY.m_dPosition = 50.2;
    h.Stage().m_nBlockOriginX = 10;
    h.Stage().m_nBlockOriginY = 10;
    h.Hero().m_ScreenRect = {200, 100, 231, 131};
  }
  cMesWindow& Window(int anchor, int unit, int fixed = 1, int clamp = 0, int x = 3, int y = 2) {
    MESWINDOWARGS args = TextArgs("abcd");
    args.nAnchor = anchor;
    args.nUnit = unit;
    args.nPosX = x;
    args.nPosY = y;
    args.nOffsetX = 5;
    args.nOffsetY = -3;
    args.bFixed = fixed;
    args.bClampToScreen = clamp;
    return h.Stage().m_MesWindows.emplace_back(args);
  }
};

TEST_F(MesWindowAnchors, EachAnchorPlacesTheWindow) {
  struct Case {
    int anchor, unit, x, y;
  };
  const Case cases[] = {
      {0, 0, 308, 228}, {0, 1, 308, 228},                                        // screen centre
      {1, 0, 204, 79},  {2, 0, 204, 129}, {3, 0, 204, 104},                      // the running character
      {4, 0, 204, 79},  {5, 0, 204, 129}, {6, 0, 204, 104},                      // the hero
      {7, 0, 101, 61},  {7, 1, 8, -1},                                           // screen position
      {8, 0, 100, 68},  {8, 1, -9, -10},                                         // centred on it
      {9, 0, 321, 331}, {9, 1, 228, 269}, {10, 0, 320, 338}, {10, 1, 211, 260},  // map positions
  };
  for (const Case& c : cases) {
    cMesWindow& w = Window(c.anchor, c.unit);
    ASSERT_EQ(w.m_nWidth, 34);
    int x = 0, y = 0;
    ASSERT_TRUE(w.PlaceMesWindow(&h.Hero(), x, y));
    EXPECT_EQ(x, c.x) << c.anchor << "/" << c.unit;
    EXPECT_EQ(y, c.y) << c.anchor << "/" << c.unit;
  }
}

TEST_F(MesWindowAnchors, ScreenPositionsStayAtTheirPlaceInTheMapUnlessFixed) {
  cMesWindow& loose = Window(0, 0, 0);
  cMesWindow& fixed = Window(0, 0, 1);
  cMesWindow& byChara = Window(1, 0, 1);
  cMesWindow& followsChara = Window(1, 0, 0);
  int x = 0, y = 0;
  for (cMesWindow* w : {&loose, &fixed, &byChara, &followsChara}) ASSERT_TRUE(w->PlaceMesWindow(&h.Hero(), x, y));
  EXPECT_EQ(loose.m_nMapX, 409);  // trunc(308 + 100.7 + 0.5)
  EXPECT_EQ(loose.m_nMapY, 278);  // trunc(228 + 50.2 + 0.5)
  // The view scrolls and the character moves.
  h.Stage().m_ScrollX.m_dPosition = 150.0;
  h.Stage().m_ScrollY.m_dPosition = 60.0;
  h.Hero().m_ScreenRect = {300, 200, 331, 231};
  ASSERT_TRUE(loose.PlaceMesWindow(&h.Hero(), x, y));
  EXPECT_EQ(x, 259);  // trunc(409 - (150 - 0.5))
  EXPECT_EQ(y, 218);
  ASSERT_TRUE(fixed.PlaceMesWindow(&h.Hero(), x, y));
  EXPECT_EQ(x, 308);
  EXPECT_EQ(y, 228);
  ASSERT_TRUE(byChara.PlaceMesWindow(&h.Hero(), x, y));  // fixed where it first stood
  EXPECT_EQ(x, 204);
  EXPECT_EQ(y, 79);
  ASSERT_TRUE(followsChara.PlaceMesWindow(&h.Hero(), x, y));
  EXPECT_EQ(x, 304);
  EXPECT_EQ(y, 179);
}

TEST_F(MesWindowAnchors, ClampingKeepsTheWindowOnTheScreenBelowTheStatusLine) {
  struct Case {
    int posX, posY, x, y;
  };
  const Case cases[] = {{-10, 5, 0, 20}, {620, 470, 606, 462}, {600, 458, 606, 455}, {599, 457, 604, 454}};
  for (const Case& c : cases) {
    cMesWindow& w = Window(7, 1, 1, 1, c.posX, c.posY);
    int x = 0, y = 0;
    ASSERT_TRUE(w.PlaceMesWindow(nullptr, x, y));
    EXPECT_EQ(x, c.x) << c.posX;
    EXPECT_EQ(y, c.y) << c.posY;
  }
}

TEST_F(MesWindowAnchors, ATextWindowWithoutItsCharacterEnds) {
  cMesWindow& text = Window(2, 0);
  int x = 0, y = 0;
  EXPECT_FALSE(text.PlaceMesWindow(nullptr, x, y));
  EXPECT_EQ(text.m_lpSurface, nullptr);
  EXPECT_TRUE(h.Stage().m_MesSurfaces.empty());
  // A rising picture keeps its place.
  MESWINDOWARGS args;
  args.nKind = kMesGraphic;
  args.nAnchor = 4;
  args.bFixed = 1;
  cMesWindow& picture = h.Stage().m_MesWindows.emplace_back(args);
  ASSERT_TRUE(picture.PlaceMesWindow(&h.Hero(), x, y));
  EXPECT_EQ(x, 208);  // 200 + 16 - 8
  EXPECT_EQ(y, 84);   // 100 - 16
  x = y = 0;
  EXPECT_TRUE(picture.PlaceMesWindow(nullptr, x, y));
  EXPECT_EQ(x, 208);
  EXPECT_EQ(y, 84);
}

// A window a game placed at the far edge of the coordinates (where placing it saturates) draws its
// growing box, and a rising picture its cell, at that edge: nothing is worked out past it.
TEST_F(MesWindow, WindowsAtTheFarEdgeOfTheCoordinatesStayThere) {
  MESWINDOWARGS args = TextArgs("abcdefghijklmnopqrstuvwx");  // 194 x 18
  args.nCloseMode = 0;
  args.bBox = 1;
  cMesWindow& boxed = h.Stage().m_MesWindows.emplace_back(args);
  MESWINDOWARGS rising;
  rising.nKind = kMesExtraLife;
  rising.nCloseMode = 2;
  rising.nLifeFrames = 30;
  cMesWindow& extraLife = h.Stage().m_MesWindows.emplace_back(rising);
  h.ClearTraces();
  for (int frame = 1; frame <= 10; ++frame) {
    boxed.DrawMesWindow(&g_BackBufferSD, INT32_MAX, INT32_MAX);
    extraLife.AgeMesWindow(0);
    extraLife.DrawMesWindow(&g_BackBufferSD, INT32_MIN, INT32_MIN);
  }
  const std::vector<DDTRACECALL> boxes = DrawsNamed("cFont::DrawBox");
  ASSERT_EQ(boxes.size(), 10u);
  EXPECT_EQ(boxes[9].adArgs, (std::vector<double>{INT32_MAX, INT32_MAX, 97, 9}));
  const std::vector<DDTRACECALL> cells = DrawsNamed("DDBlt");
  ASSERT_EQ(cells.size(), 10u);
  EXPECT_EQ(cells[9].adArgs[1], INT32_MIN);
}

TEST_F(MesWindow, ABoxedKeyWindowGrowsItsBoxFor19FramesThenShowsItsText) {
  MESWINDOWARGS args = TextArgs("abcdefghijklmnopqrstuvwx");  // 194 x 18
  args.nCloseMode = 0;
  args.bBox = 1;
  cMesWindow& w = h.Stage().m_MesWindows.emplace_back(args);
  h.ClearTraces();
  for (int frame = 1; frame <= 21; ++frame) w.DrawMesWindow(&g_BackBufferSD, 100, 200);
  const std::vector<DDTRACECALL> boxes = DrawsNamed("cFont::DrawBox");
  ASSERT_EQ(boxes.size(), 19u);
  // Frame 10: half the size, about the window's centre.
  EXPECT_EQ(boxes[9].adArgs, (std::vector<double>{100 + (194 - 97) / 2, 200 + (18 - 9) / 2, 97, 9}));
  EXPECT_EQ(boxes[18].adArgs[2], 184);  // 194 x 0.95
  const std::vector<DDTRACECALL> blits = DrawsNamed("DDBlt");
  ASSERT_EQ(blits.size(), 2u);  // frames 20 and 21
  EXPECT_EQ(blits[0].lpSrc, w.m_lpSurface);
  EXPECT_EQ(blits[0].adArgs, (std::vector<double>{100, 200, 194, 18, 0, 0, 1}));

  // Without a box the window shows nothing while it opens; an empty text never shows.
  args.bBox = 0;
  cMesWindow& plain = h.Stage().m_MesWindows.emplace_back(args);
  args.strText = "";
  args.bNoOpening = 1;
  cMesWindow& empty = h.Stage().m_MesWindows.emplace_back(args);
  h.ClearTraces();
  for (int frame = 1; frame <= 20; ++frame) {
    plain.DrawMesWindow(&g_BackBufferSD, 0, 0);
    empty.DrawMesWindow(&g_BackBufferSD, 0, 0);
  }
  EXPECT_EQ(h.Draws().size(), 1u);
}

TEST_F(MesWindow, AnOpenChoiceWindowDrawsTheCursorAtTheSelectedTag) {
  std::vector<cChoiceEntry> choices;
  MESWINDOWARGS args = TextArgs("yes #R1\nno  #R2");
  args.nCloseMode = 0;
  args.bNoOpening = 1;
  args.bChoices = 1;
  args.lpChoices = &choices;
  cMesWindow& w = h.Stage().m_MesWindows.emplace_back(args);
  ASSERT_EQ(choices.size(), 2u);
  h.Stage().m_GameWait.m_aChoices = choices;
  struct Case {
    int selection;
    bool cursor;
  };
  for (const Case c : {Case{1, true}, Case{0, true}, Case{2, false}, Case{-1, false}}) {
    h.ClearTraces();
    h.Stage().m_GameWait.m_nSelection = c.selection;
    w.DrawMesWindow(&g_BackBufferSD, 100, 200);
    const std::vector<DDTRACECALL> blits = DrawsNamed("DDBlt");
    ASSERT_EQ(blits.size(), c.cursor ? 2u : 1u) << c.selection;
    if (!c.cursor) continue;
    const cChoiceEntry& chosen = choices[static_cast<size_t>(c.selection)];
    EXPECT_EQ(blits[1].lpSrc, &g_GameSurfaces[51]);
    EXPECT_EQ(blits[1].adArgs, (std::vector<double>{100.0 + chosen.nX, 200.0 + chosen.nY, 16, 16, 64, 0, 1}));
  }
  EXPECT_EQ(choices[1].nX, 64);
  EXPECT_EQ(choices[1].nY, 16);
  // A lost surface is drawn again before it is shown.
  h.ClearTraces();
  w.m_lpSurface->bContentsLost = 1;
  w.DrawMesWindow(&g_BackBufferSD, 0, 0);
  EXPECT_EQ(DrawsNamed("cFont::DrawString").size(), 1u);
  EXPECT_EQ(w.m_lpSurface->bContentsLost, 0);
}

TEST_F(MesWindow, ARefreshKeepsTheValuesCurrentAndResizesTheSurfaceInPlace) {
  g_SaveData.m_anCommonVars[3] = 7;
  MESWINDOWARGS args = TextArgs("#C3");
  args.bExpandCodes = 1;
  args.bRefresh = 1;
  args.nRefreshFrames = 2;
  cMesWindow& other = h.Stage().m_MesWindows.emplace_back(TextArgs("first"));
  cMesWindow& w = h.Stage().m_MesWindows.emplace_back(args);
  EXPECT_EQ(w.m_strText, "7");
  EXPECT_EQ(w.m_nWidth, 10);
  DDSURFACEDATA* surface = w.m_lpSurface;
  EXPECT_EQ(surface, &h.Stage().m_MesSurfaces.back());

  g_SaveData.m_anCommonVars[3] = 1234;
  h.Stage().m_nFrameCount = 3;  // not a refresh frame
  w.RefreshMesText();
  EXPECT_EQ(w.m_strText, "7");
  h.Stage().m_nFrameCount = 4;
  h.ClearTraces();
  w.RefreshMesText();
  EXPECT_EQ(w.m_strText, "1234");
  EXPECT_EQ(w.m_nWidth, 34);
  EXPECT_EQ(w.m_lpSurface, surface);  // the same pool entry, made again at the new size
  EXPECT_EQ(surface->nWidth, 34);
  EXPECT_EQ(h.Stage().m_MesSurfaces.size(), 2u);
  EXPECT_EQ(other.m_lpSurface, &h.Stage().m_MesSurfaces.front());
  EXPECT_EQ(DrawsNamed("cFont::DrawString").size(), 1u);
  // Unchanged text is not drawn again.
  h.ClearTraces();
  h.Stage().m_nFrameCount = 6;
  w.RefreshMesText();
  EXPECT_TRUE(h.Draws().empty());
}

// Drawn for real (no trace), a window's surface holds colour 0 of the palette (the test palette's
// magenta) wherever its text leaves it, both when it is made and when a refresh makes it again at a
// new size: the edges around the text at (1, 1).
TEST_F(MesWindow, ANewOrRemadeSurfaceHoldsColourZeroAroundItsText) {
  const cDrawTraceHooks traced = SetDrawTraceHooks({});
  auto edgesOfColourZero = [](DDSURFACEDATA* surface) {
    cSurfaceLock lock(surface);
    if (!lock.Bits()) return false;
    const int w = surface->nWidth, h = surface->nHeight;
    for (int x = 0; x < w; ++x)
      if ((lock.Row32(0)[x] & 0xFFFFFF) != gfxtest::kMagenta || (lock.Row32(h - 1)[x] & 0xFFFFFF) != gfxtest::kMagenta)
        return false;
    for (int y = 0; y < h; ++y)
      if ((lock.Row32(y)[0] & 0xFFFFFF) != gfxtest::kMagenta || (lock.Row32(y)[w - 1] & 0xFFFFFF) != gfxtest::kMagenta)
        return false;
    return true;
  };
  g_SaveData.m_anCommonVars[3] = 7;
  MESWINDOWARGS args = TextArgs("#C3");
  args.bExpandCodes = 1;
  args.bRefresh = 1;
  args.nRefreshFrames = 1;
  cMesWindow& w = h.Stage().m_MesWindows.emplace_back(args);
  ASSERT_NE(w.m_lpSurface, nullptr);
  EXPECT_TRUE(edgesOfColourZero(w.m_lpSurface));
  g_SaveData.m_anCommonVars[3] = 1234;
  h.Stage().m_nFrameCount = 1;
  StartMesWindowsDraw(h.Stage());
  w.RefreshMesText();
  ASSERT_EQ(w.m_lpSurface->nWidth, 34);
  EXPECT_TRUE(edgesOfColourZero(w.m_lpSurface));
  SetDrawTraceHooks(traced);
}

// A window is charged to the stage's memory for what it holds, as the allocator hands it out, as it
// is made, grows, gives its surface back and goes: its node in the stage's list, its texts (as given
// and as shown, one text when no code changed it), and a text window's surface (its record and descriptor in the pool's
// lists, the back end's record, the surface object) with its pixels at 4 bytes (8 x 16 dots a letter, 2 more each way).
TEST_F(MesWindow, AWindowsChargeFollowsWhatItHolds) {
  const int64_t before = ShownMemoryHeld();
  const int64_t window = ListNodeBytes<cMesWindow>();
  const auto surface = [](int64_t pixels) {
    return ListNodeBytes<DDSURFACEDATA>() + ListNodeBytes<DDSURFACEINFO>() + HeapChunkBytes(sizeof(DDRAWSURFACEDATA)) +
           HeapChunkBytes(sizeof(gfx::Surface)) + HeapChunkBytes(static_cast<size_t>(pixels) * 4);
  };
  g_SaveData.m_anCommonVars[3] = 7;
  MESWINDOWARGS args = TextArgs("#C3");
  args.bExpandCodes = 1;
  args.bRefresh = 1;
  args.nRefreshFrames = 1;
  const int64_t plainBytes = window + surface(18 * 18) + 2;
  EXPECT_EQ(MesWindowBytesFor(TextArgs("ab")), plainBytes);
  EXPECT_EQ(MesWindowBytesFor(args), window + surface(10 * 18) + (3 + 1));
  cMesWindow& plain = h.Stage().m_MesWindows.emplace_back(TextArgs("ab"));
  cMesWindow& counter = h.Stage().m_MesWindows.emplace_back(args);
  EXPECT_EQ(ShownMemoryHeld() - before, plainBytes + window + surface(10 * 18) + (3 + 1));

  g_SaveData.m_anCommonVars[3] = 1234;
  h.Stage().m_nFrameCount = 1;
  StartMesWindowsDraw(h.Stage());
  counter.RefreshMesText();
  EXPECT_EQ(ShownMemoryHeld() - before, plainBytes + window + surface(34 * 18) + (3 + 4));

  counter.ReleaseMesSurface();
  EXPECT_EQ(ShownMemoryHeld() - before, plainBytes + window + (3 + 4));
  h.Stage().m_MesWindows.pop_back();
  EXPECT_EQ(ShownMemoryHeld() - before, plainBytes);
  plain.ReleaseMesSurface();
  h.Stage().m_MesWindows.clear();
  EXPECT_EQ(ShownMemoryHeld(), before);
}

std::string ReportLogText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A refresh that would grow a window past the stage's memory keeps the window's size and text
// length (never cutting a character), said once a stage; one that holds no more takes its text.
TEST_F(MesWindow, ARefreshPastTheStagesMemoryKeepsTheWindowsSize) {
  const std::string log = TestTempPath("mes_window_growth.txt");
  ASSERT_EQ(ReportLogInit(log.c_str()), 1);
  g_SaveData.m_anCommonVars[3] = 7;
  MESWINDOWARGS args = TextArgs("#C3\x82\xa0");  // the value, then a character of two bytes
  args.bExpandCodes = 1;
  args.bRefresh = 1;
  args.nRefreshFrames = 1;
  cMesWindow& w = h.Stage().m_MesWindows.emplace_back(args);
  ASSERT_EQ(w.m_strText, "7\x82\xa0");
  ASSERT_EQ(w.m_nWidth, 18);
  DDSURFACEDATA* surface = w.m_lpSurface;
  const int64_t charged = w.m_Memory.Bytes();
  h.Stage().m_nFrameCount = 1;

  {
    // Room for a byte more of text, not for a wider surface.
    const cStageMemoryRoom room(1);
    StartMesWindowsDraw(h.Stage());
    g_SaveData.m_anCommonVars[3] = -5;
    w.RefreshMesText();
    EXPECT_EQ(w.m_strText, "-5");  // three bytes would end inside the character
    EXPECT_EQ(w.m_nWidth, 18);
    EXPECT_EQ(w.m_lpSurface, surface);
    EXPECT_EQ(surface->nWidth, 18);
    EXPECT_EQ(w.m_Memory.Bytes(), charged - 1);
    g_SaveData.m_anCommonVars[3] = 3;
    w.RefreshMesText();
    EXPECT_EQ(w.m_strText, "3\x82\xa0");  // no larger: taken
    g_SaveData.m_anCommonVars[3] = 12;
    w.RefreshMesText();
    EXPECT_EQ(w.m_strText, "12");
    EXPECT_EQ(w.m_nWidth, 18);
  }
  EXPECT_EQ(Occurrences(ReportLogText(log), "keeps its size"), 1u);

  // With room the window grows.
  StartMesWindowsDraw(h.Stage());
  g_SaveData.m_anCommonVars[3] = 123;
  w.RefreshMesText();
  EXPECT_EQ(w.m_strText, "123\x82\xa0");
  EXPECT_EQ(w.m_nWidth, 4 * 8 + 2);  // the character of two bytes is one letter wide
  std::filesystem::remove(log);
}

// A drawn frame's refreshes are bounded by the bytes they format and the pixels they render: past
// the bound a window keeps its text and picture, and takes its new text in the next drawn frame.
TEST_F(MesWindow, RefreshesPastTheDrawnFramesWorkWaitForTheNextFrame) {
  g_SaveData.m_anCommonVars[3] = 7;
  MESWINDOWARGS args = TextArgs("#C3");
  args.bExpandCodes = 1;
  args.bRefresh = 1;
  args.nRefreshFrames = 1;
  cMesWindow& first = h.Stage().m_MesWindows.emplace_back(args);
  cMesWindow& second = h.Stage().m_MesWindows.emplace_back(args);
  h.Stage().m_nFrameCount = 1;
  g_SaveData.m_anCommonVars[3] = 8;

  StartMesWindowsDraw(h.Stage());
  h.Stage().m_MesWindowsDrawn.nRefreshWork = kMaxMesRefreshWorkPerDraw - 1;
  h.ClearTraces();
  first.RefreshMesText();
  second.RefreshMesText();
  EXPECT_EQ(first.m_strText, "8");
  EXPECT_EQ(second.m_strText, "7");
  ASSERT_EQ(DrawsNamed("cFont::DrawString").size(), 1u);

  StartMesWindowsDraw(h.Stage());
  first.RefreshMesText();
  second.RefreshMesText();
  EXPECT_EQ(second.m_strText, "8");
}

// A refresh that grows a window's surface to seven screens of pixels or more takes a frame to make
// it: on its refresh frame the window keeps its text and size, and on the next frame, whatever its
// period, it shows the text its refresh frame formatted (with a period of one frame, that frame's
// own text, made whatever size it takes, so that a window changing size every frame is shown). A
// window set up again meanwhile owes nothing.
TEST_F(MesWindow, ARefreshGrowingAWindowPastSevenScreensShowsItOnTheNextFrame) {
  std::string line;
  for (int i = 0; i < 100; ++i) line += "#C3";
  std::string source;
  for (int i = 0; i < 40; ++i) source += line + "\n";
  auto expanded = [&](const std::string& value) {
    std::string text = source;
    for (size_t at = 0; (at = text.find("#C3", at)) != std::string::npos; at += value.size())
      text.replace(at, 3, value);
    return text;
  };
  struct Case {
    int period;
    const char* shownOnTheNextFrame;
  };
  auto refreshedArgs = [&](const std::string& text) {
    MESWINDOWARGS args = TextArgs(text);
    args.bExpandCodes = 1;
    args.bRefresh = 1;
    args.nRefreshFrames = 60;
    return args;
  };
  auto refreshAt = [&](cMesWindow& w, int frame, int value) {
    h.Stage().m_nFrameCount = frame;
    g_SaveData.m_anCommonVars[3] = value;
    StartMesWindowsDraw(h.Stage());
    w.RefreshMesText();
  };
  for (const Case c : {Case{60, "77777"}, Case{1, "777777"}}) {
    SCOPED_TRACE(c.period);
    g_SaveData.m_anCommonVars[3] = 7;
    MESWINDOWARGS args = refreshedArgs(source);
    args.nRefreshFrames = c.period;
    cMesWindow& w = h.Stage().m_MesWindows.emplace_back(args);
    const std::string before = w.m_strText;
    const int widthBefore = w.m_nWidth;
    ASSERT_LT(int64_t{w.m_nWidth} * w.m_nHeight, int64_t{1} << 21);

    refreshAt(w, 60, 77777);
    EXPECT_EQ(w.m_strText, before);
    EXPECT_EQ(w.m_nWidth, widthBefore);

    refreshAt(w, 61, 777777);
    EXPECT_EQ(w.m_strText, expanded(c.shownOnTheNextFrame));
    int width = 0, height = 0;
    MeasureText(w.m_strText, width, height);
    EXPECT_EQ(w.m_nWidth, width);
    EXPECT_EQ(w.m_nHeight, height);
    EXPECT_GE(int64_t{width} * height, int64_t{1} << 21);
    EXPECT_EQ(w.m_lpSurface->nWidth, width);

    if (c.period == 60) {
      refreshAt(w, 62, 7);  // neither its period nor owed
      EXPECT_EQ(w.m_strText, expanded(c.shownOnTheNextFrame));
    }
  }

  g_SaveData.m_anCommonVars[3] = 7;
  cMesWindow& again = h.Stage().m_MesWindows.emplace_back(refreshedArgs(source));
  refreshAt(again, 60, 77777);
  again.ResetMesWindow(refreshedArgs("set up again"));
  refreshAt(again, 61, 77777);
  EXPECT_EQ(again.m_strText, "set up again");
}

TEST_F(MesWindow, TheItemPictureRisesOverTheHero) {
  h.Hero().m_nNumber = 12;
  AppendItemMesWindow(h.Hero(), 1, 5, 2);
  ASSERT_EQ(h.Stage().m_MesWindows.size(), 1u);
  const cMesWindow& w = h.Stage().m_MesWindows.back();
  EXPECT_EQ(w.m_nKind, kMesGraphic);
  EXPECT_EQ(std::vector<int32_t>(std::begin(w.m_anGraphic), std::end(w.m_anGraphic)), (std::vector<int32_t>{1, 5, 2}));
  EXPECT_EQ(w.m_nAnchor, 4);
  EXPECT_EQ(w.m_nTarget, 12);
  EXPECT_EQ(w.m_bFixed, 1);
  EXPECT_EQ(w.m_nCloseMode, 2);
  EXPECT_EQ(w.m_nLife, 30);
  EXPECT_EQ(w.m_bCountWhileHeld, 0);
}

// Every item taken shows one (each touch of a rewarding shot among them, thousands a frame): all are
// shown while the stage's memory holds them, twenty thousand of a long stage's coins among them;
// past it none is added, and the report log says so once.
TEST_F(MesWindow, ItemPicturesAreShownWhileTheStagesMemoryHoldsThem) {
  const std::string log = TestTempPath("mes_window_items.txt");
  ASSERT_EQ(ReportLogInit(log.c_str()), 1);
  for (int i = 0; i < 20000; ++i) AppendItemMesWindow(h.Hero(), 1, 5, 2);
  EXPECT_EQ(h.Stage().m_MesWindows.size(), 20000u);
  {
    const cStageMemoryRoom room(3 * ListNodeBytes<cMesWindow>());
    for (int i = 0; i < 10; ++i) AppendItemMesWindow(h.Hero(), 1, 5, 2);
    EXPECT_EQ(h.Stage().m_MesWindows.size(), 20003u);
  }
  EXPECT_EQ(Occurrences(ReportLogText(log), "the rising picture of a taken item not made"), 1u);
  // Those that went give their room back.
  h.Stage().m_MesWindows.clear();
  const cStageMemoryRoom room(3 * ListNodeBytes<cMesWindow>());
  AppendItemMesWindow(h.Hero(), 1, 5, 2);
  EXPECT_EQ(h.Stage().m_MesWindows.size(), 1u);
  std::filesystem::remove(log);
}

}  // namespace
