// A key tap shorter than a frame is never lost: pressed and released between two frames, it counts as
// held for the next frame. The demo's hero jumps on button 1 (Z) in a headless test play of the first
// stage, whose scripted keys reach the game as a window's keys do; a tap whose press and release fall
// before the same frame makes him jump as surely as a press held for a frame, each time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "test_support/program_run.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

// A namespace of this file's own: its test program compiles several test files as one.
namespace demo_key_taps_test {
namespace {

double member(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\":");
  return at == std::string::npos ? 0 : std::stod(line.substr(at + key.size() + 3));
}

// The play frames in which the hero rose (his vertical speed upward) and began to rise.
int JumpsInTrace(const fs::path& trace) {
  std::ifstream in(trace);
  std::string line;
  int jumps = 0;
  bool rising = false;
  while (std::getline(in, line)) {
    const bool up = member(line, "vy") < 0;
    if (up && !rising) ++jumps;
    rising = up;
  }
  return jumps;
}

TEST(DemoKeyTaps, ATapShorterThanAFrameJumpsEveryTime) {
  const fs::path game = TestTempDir() / "demo_key_taps";
  ASSERT_TRUE(MakeDemoGame(game)) << "qc4-make-demo failed; is it built?";
  struct Case {
    const char* name;
    std::string input;
    int jumps;
  };
  // Taps a second apart (each jump has landed before the next tap).
  std::string taps, held;
  for (int i = 0; i < 6; ++i) {
    const std::string frame = std::to_string(30 + 60 * i);
    taps += frame + " press Z\n" + frame + " release Z\n";
    held += frame + " press Z\n" + std::to_string(31 + 60 * i) + " release Z\n";
  }
  const Case cases[] = {{"held for one frame", held, 6}, {"released before the frame", taps, 6}, {"no key", "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = game.string();
    std::ofstream(base + ".input") << c.input;
    const std::string command = "exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + kQc4 +
                                "' --headless --frames 400 --test-play 'data\\stg4\\c01-1.stg4' --input '" + base +
                                ".input' --trace '" + base + ".trace' '" + base + "' >'" + base + ".out' 2>&1";
    ASSERT_EQ(exitStatus(std::system(command.c_str())), 0) << readFile(base + ".out");
    EXPECT_EQ(JumpsInTrace(base + ".trace"), c.jumps) << readFile(base + ".out");
  }
}

}  // namespace
}  // namespace demo_key_taps_test
