// Hostile effects and pictures: a stage starting fifty effects a frame, each an 8192 x 8192 cell
// stretched to 1000 % (81920 x 81920 dots centred on the screen), which pile up for a minute each,
// and one showing a hundred pictures of 256 x 256 stretched to 1000 % every frame. Played by qc4
// --test-play, headless, as its own process: the frames draw what the effects show of themselves on
// the screen, clipped, until the frame's bound of pixels; past it the frame leaves the rest out and
// the report log says so once; and the game's state is the same as with the same effects or pictures
// drawn at 1 %, which never meet the bound. Effects and pictures of 8192 dots draw from the whole picture with
// DirectDraw; Direct3D (as on a card whose textures are at most 4096 dots wide) draws them otherwise,
// so the frame's picture is looked at in a DirectDraw run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "app/hostile_picture_stages.h"
#include "app/stage_builders.h"
#include "app/stage_runs.h"
#include "test_support/program_run.h"
#include "test_support/report_log_lines.h"
#include "test_support/rgb_picture.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

// A namespace of this file's own: its test program compiles several test files as one.
namespace hostile_effects_test {
namespace {

using namespace hostile_picture_stages;
using namespace stage_builders;
using namespace stage_runs;

// The intro, the set-up and some 30 play frames: some 1500 effects at the end, 460 full screens
// at 1000 %, 9.6 million dots at 1 %, below the frame's bound of 2^24.
constexpr int kFrames = 40;
const std::string kCutSaid = "as many as a frame may";

struct cEffectsRun {
  cRunResult run;
  std::string trace;
  fs::path reportLog;
  fs::path frame;
};

struct cHugeCase {
  const char* name;
  // Writes the case's pictures and database into the game; returns the stage, its effects or
  // pictures at `percent` %.
  cBytes (*prepare)(const fs::path& game, int percent);
};

void PrintTo(const cHugeCase& c, std::ostream* os) { *os << c.name; }

// A run of the case's stage at `percent` %, drawn with Direct3D or with DirectDraw.
cEffectsRun PlayEffects(const cHugeCase& c, int percent, bool directDraw) {
  cEffectsRun r;
  const std::string name = std::string(c.name) + "_" + std::to_string(percent) + (directDraw ? "_dd" : "_d3d");
  const fs::path game = TestTempDir() / name;
  EXPECT_TRUE(MakeDemoGame(game)) << "qc4-make-demo failed";
  if (directDraw)
    std::ofstream(game / "System.ini", std::ios::binary)
        << "Direct3D=0\r\nWindowMode=1\r\nBpp=0\r\nVSync=2\r\nExit\r\n";
  WriteBytes(game / "data" / "stg4" / "effects.stg4_000", c.prepare(game, percent));
  const fs::path tracePath = TestTempDir() / (name + ".trace");
  r.frame = TestTempDir() / (name + ".png");
  std::vector<std::string> args = TestPlayArgs(game, "effects.stg4", kFrames, tracePath);
  args.insert(args.begin(), {"--dump-frame", r.frame.string()});
  r.run = RunBounded(args, TestTempDir() / (name + ".out"));
  r.trace = readFile(tracePath);
  r.reportLog = game / "Report_Game.txt";
  return r;
}

class HostileEffectsTest : public testing::TestWithParam<cHugeCase> {};

TEST_P(HostileEffectsTest, FramesDrawWhatIsClippedToTheScreenUpToTheirBoundAndPlayAsUncut) {
  const cHugeCase& c = GetParam();
  const cEffectsRun huge = PlayEffects(c, 1000, false);
  ASSERT_TRUE(RunFaults(huge.run).empty()) << RunFaults(huge.run) << OutputShown(huge.run.output);
  const cEffectsRun small = PlayEffects(c, 1, false);
  ASSERT_TRUE(RunFaults(small.run).empty()) << RunFaults(small.run) << OutputShown(small.run.output);
  // DirectDraw draws from the whole picture (Direct3D from a texture of at most 4096 x 4096).
  const cEffectsRun drawn = PlayEffects(c, 1000, true);
  ASSERT_TRUE(RunFaults(drawn.run).empty()) << RunFaults(drawn.run) << OutputShown(drawn.run.output);

  // The drawing left out changes nothing of the game: the traces are the same, frame by frame.
  const std::vector<std::string> trace = Lines(huge.trace);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(TraceValue(trace.back(), "frame"), kFrames);
  EXPECT_EQ(huge.trace, small.trace);
  EXPECT_EQ(drawn.trace, small.trace);

  // The bound is met by the hundreds of screens the huge effects cover, said once, and never by the
  // small ones.
  EXPECT_EQ(ReportLogLinesWith(huge.reportLog.string(), kCutSaid).size(), 1u) << readFile(huge.reportLog);
  EXPECT_EQ(ReportLogLinesWith(drawn.reportLog.string(), kCutSaid).size(), 1u) << readFile(drawn.reportLog);
  EXPECT_TRUE(ReportLogLinesWith(small.reportLog.string(), kCutSaid).empty()) << readFile(small.reportLog);

  // Each huge effect or picture shows its centre, 64 x 48 of its dots at ten times their size: its
  // four quarters meet at the screen's centre, where the frame's first ones were drawn.
  cRgbPicture picture;
  ASSERT_TRUE(ReadRgbPicture(drawn.frame, picture));
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 480);
  struct cSpot {
    int x, y, quarter;
  };
  const cSpot spots[] = {{5, 5, 0},   {310, 230, 0}, {330, 5, 1},   {634, 230, 1},
                         {5, 250, 2}, {310, 440, 2}, {330, 250, 3}, {634, 440, 3}};
  for (const cSpot& s : spots)
    EXPECT_NEAR(picture.Red(s.x, s.y), kEffectQuarters[s.quarter], 8) << "at " << s.x << ", " << s.y;
  std::cout << c.name << " at 1000 %: " << huge.run.processorSeconds << " s of processor time, peak "
            << huge.run.peakKb / 1024 << " MB\n";
}

std::string CaseName(const testing::TestParamInfo<cHugeCase>& info) { return info.param.name; }

const cHugeCase kCases[] = {
    {"FiftyEffectsAFrame", HugeEffectsAFrame},
    {"HundredPictures", HundredStretchedPictures},
};
INSTANTIATE_TEST_SUITE_P(Huge, HostileEffectsTest, testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace hostile_effects_test
