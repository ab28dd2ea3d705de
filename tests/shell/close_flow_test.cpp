// When closing asks the quit question and saves the window placement; where a restored window may stand.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/close_flow.h"
#include "shell/scene_mgr.h"
#include "shell/window_data.h"

namespace {
// One row of the close table: the state a close happens in, and whether closing should ask the
// quit question and whether it should save the window placement.
struct CloseCase {
  const char* name;
  cCloseState state;
  bool asks;
  bool saves;
};

// The reference state: a shown window, in window mode, on the world map, after the game started.
// The first table row expects both the question and the save here.
cCloseState base() {
  cCloseState s;
  s.windowed = 1;
  s.currentScene = kSceneWorldMap;
  s.windowMode = 1;
  s.gameStarted = 1;
  return s;
}

// Each row starts from base() and applies a single change, so any difference in the expected
// answers comes from that one field.
cCloseState with(void (*change)(cCloseState&)) {
  cCloseState s = base();
  change(s);
  return s;
}

class CloseFlowTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseFlowTest, Decides) {
  const CloseCase& c = GetParam();
  EXPECT_EQ(CloseAsksQuestion(c.state), c.asks);
  EXPECT_EQ(CloseSavesPlacement(c.state), c.saves);
}

// The lambda names each instance after its `name`, so names must stay unique and hold only
// letters, digits and underscores. Minimised, BeforeGameStarted and Headless still ask but do not
// save; FullScreen, AfterFatalStop and WindowLost do neither.
INSTANTIATE_TEST_SUITE_P(
    Table, CloseFlowTest,
    ::testing::Values(CloseCase{"WindowOutsideTitle", base(), true, true},
                      CloseCase{"Title", with([](cCloseState& s) { s.currentScene = kSceneTitle; }), false, true},
                      CloseCase{"DirectStart", with([](cCloseState& s) { s.directPlay = 1; }), false, true},
                      CloseCase{"TestPlay", with([](cCloseState& s) { s.testPlay = 1; }), false, true},
                      CloseCase{"FullScreen", with([](cCloseState& s) {
                                  s.windowed = 0;
                                  s.windowMode = 0;
                                }),
                                false, false},
                      CloseCase{"AfterFatalStop", with([](cCloseState& s) { s.quit = 1; }), false, false},
                      CloseCase{"AfterYesDuringWait", with([](cCloseState& s) { s.closeConfirmed = 1; }), false, true},
                      CloseCase{"Minimised", with([](cCloseState& s) { s.minimized = 1; }), true, false},
                      CloseCase{"BeforeGameStarted", with([](cCloseState& s) { s.gameStarted = 0; }), true, false},
                      CloseCase{"Headless", with([](cCloseState& s) { s.headless = 1; }), true, false},
                      CloseCase{"WindowLost", with([](cCloseState& s) { s.windowLost = 1; }), false, false},
                      CloseCase{"StageScene", with([](cCloseState& s) { s.currentScene = kSceneStage; }), true, true}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// The corner of a restored window is held to 0 .. the full-screen client size, edges included.
TEST(WindowData, RestoredCornerIsHeldToTheDesktop) {
  // Each coordinate is clamped on its own: {1900, 1021} keeps x and only pulls y back to 1020;
  // {1920, 1020} shows the upper edge itself is allowed.
  struct {
    int x, y, wantX, wantY;
  } cases[] = {{-500, -20, 0, 0},
               {100, 200, 100, 200},
               {5000, 4000, 1920, 1020},
               {1920, 1020, 1920, 1020},
               {1900, 1021, 1900, 1020}};
  for (auto c : cases) {
    cWindowData d;
    d.m_nX = c.x;
    d.m_nY = c.y;
    d.HoldCorner(1920, 1020);
    EXPECT_EQ(d.m_nX, c.wantX);
    EXPECT_EQ(d.m_nY, c.wantY);
  }
}

// The bound is 12800 x 9600, and one pixel over in either dimension fails; a negative width (-5)
// still counts as within.
TEST(WindowData, AStoredSizeIsBoundByTheLargestZoomNotByTheDesktop) {
  struct {
    int w, h;
    bool within;
  } cases[] = {{1280, 960, true},   {2560, 1920, true},    {12800, 9600, true}, {12801, 960, false},
               {1280, 9601, false}, {64000, 48000, false}, {-5, 0, true}};
  for (auto c : cases) {
    cWindowData d;
    d.m_nWidth = c.w;
    d.m_nHeight = c.h;
    EXPECT_EQ(d.SizeWithinLargestZoom(), c.within) << c.w << "x" << c.h;
  }
}

TEST(WindowData, RecordBodyIsFiveInts) {
  cWindowData d;
  d.m_nX = 1;
  d.m_nY = 2;
  d.m_nWidth = 1280;
  d.m_nHeight = 960;
  d.m_bZoomed = 1;
  std::vector<uint8_t> bytes = d.SaveToBytes();
  // Version, field count 5, five ints, string count 0.
  const int32_t expect[] = {986, 5, 1, 2, 1280, 960, 1, 0};
  // Eight 32-bit ints, 32 bytes, compared raw with memcmp, so the record is in the machine's own
  // byte order with no padding.
  ASSERT_EQ(bytes.size(), sizeof expect);
  EXPECT_EQ(std::memcmp(bytes.data(), expect, sizeof expect), 0);
  cWindowData back;
  // A load returning 1 means success; reading the saved bytes back must restore the width and the
  // zoom flag.
  ASSERT_EQ(back.LoadFromBytes(bytes), 1);
  EXPECT_EQ(back.m_nWidth, 1280);
  EXPECT_EQ(back.m_bZoomed, 1);
}
}  // namespace
