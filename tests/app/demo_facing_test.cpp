// The demo's hero faces the way it walks: its picture is drawn facing left on its sheet (the sheet as
// loaded is what a character facing left shows, its mirrored twin what one facing right shows), and
// it turns with its walk. A headless test play of the first stage walks right and then left, and the
// frame shown after each walk has the hero's eye on the side it walks to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_support/program_run.h"
#include "test_support/rgb_picture.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

// A namespace of this file's own: its test program compiles several test files as one.
namespace demo_facing_test {
namespace {

// The trace's positions count from the play field's left and top edges, ten cells before the map's
// first column and row; the first screen of the stage does not scroll.
constexpr double kFieldMargin = 10 * 32;

double member(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\":");
  return at == std::string::npos ? -1e9 : std::stod(line.substr(at + key.size() + 3));
}

// Which way the hero looks in the picture, around its trace position: -1 left, +1 right, 0 when its
// picture is not found. Its shirt (the demo's red) is the body, its eye the black dots on its head;
// the eye stands on the side the hero looks to.
int LookingSide(const cRgbPicture& picture, double heroX, double heroY) {
  const int x0 = static_cast<int>(heroX - kFieldMargin) - 24;
  const int y0 = static_cast<int>(heroY - kFieldMargin) - 48;
  int shirtLeft = 1 << 20, shirtRight = -1, shirtTop = 1 << 20;
  for (int y = y0; y < y0 + 96; ++y)
    for (int x = x0; x < x0 + 96; ++x)
      if (picture.Is(x, y, 220, 45, 45)) {
        shirtLeft = std::min(shirtLeft, x);
        shirtRight = std::max(shirtRight, x);
        shirtTop = std::min(shirtTop, y);
      }
  if (shirtRight < 0) return 0;
  int eyeSum = 0, eyes = 0;
  for (int y = shirtTop - 14; y < shirtTop; ++y)
    for (int x = shirtLeft; x <= shirtRight; ++x)
      if (picture.Is(x, y, 0, 0, 0)) {
        eyeSum += x;
        ++eyes;
      }
  if (eyes == 0) return 0;
  const int centreTwice = shirtLeft + shirtRight;
  return 2 * eyeSum < centreTwice * eyes ? -1 : 1;
}

TEST(DemoHeroFacing, TheHeroLooksTheWayItWalks) {
  const fs::path game = TestTempDir() / "demo_facing";
  ASSERT_TRUE(MakeDemoGame(game)) << "qc4-make-demo failed; is it built?";
  struct Case {
    const char* walk;
    const char* input;
    int frames;
    int side;
  };
  // Right from the start for 30 frames; then left for 25 frames (still short of the start).
  const Case cases[] = {
      {"right", "10 press RIGHT\n40 release RIGHT\n", 50, 1},
      {"left after right", "10 press RIGHT\n40 release RIGHT\n45 press LEFT\n70 release LEFT\n", 80, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.walk);
    const std::string base = game.string();
    std::ofstream(base + ".input") << c.input;
    const std::string command = "exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + kQc4 +
                                "' --headless --frames " + std::to_string(c.frames) +
                                " --test-play 'data\\stg4\\c01-1.stg4' --input '" + base + ".input' --trace '" + base +
                                ".trace' --dump-frame '" + base + ".png' '" + base + "' >'" + base + ".out' 2>&1";
    ASSERT_EQ(exitStatus(std::system(command.c_str())), 0) << readFile(base + ".out");
    std::ifstream trace(base + ".trace");
    std::string line, last;
    while (std::getline(trace, line)) last = line;
    ASSERT_FALSE(last.empty()) << readFile(base + ".out");
    cRgbPicture picture;
    ASSERT_TRUE(ReadRgbPicture(base + ".png", picture));
    EXPECT_EQ(LookingSide(picture, member(last, "x"), member(last, "y")), c.side) << last;
  }
}

}  // namespace
}  // namespace demo_facing_test
