// A run without a sound device plays on in silence and says so in one line of its own: none of the
// sound library's messages about the devices it could not open reach the terminal. The device is
// missing for sure when the sound library's configuration names none (an empty configuration file).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/program_run.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

// A namespace of this file's own: its test program compiles several test files as one.
namespace sound_device_run_test {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(SoundDeviceRun, NoDeviceIsSaidInOneLine) {
  const fs::path dir = TestTempDir() / "no-sound";
  const fs::path game = dir / "game";
  ASSERT_TRUE(MakeDemoGame(game));
  const fs::path config = dir / "empty-sound.conf";
  std::ofstream(config) << "\n";
  struct Case {
    const char* name;
    std::string driver;  // the environment that picks the sound output
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"no device",
       "SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH='" + config.string() + "'",
       {"qc4: no sound device; the game plays without sound"}},
      {"a device", "SDL_AUDIODRIVER=dummy", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    // A window on the dummy video driver: a headless run opens no sound device at all. The leak
    // checker's list of what it was told to overlook is no output of the program's.
    const std::string command = "cd '" + game.string() + "' && LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " +
                                "SDL_VIDEODRIVER=dummy " + c.driver + " '" + kQc4 + "' --frames 30 . >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    EXPECT_EQ(exitStatus(std::system(command.c_str())), 0) << readFile(err);
    EXPECT_EQ(lines(readFile(err)), c.errors);
    EXPECT_EQ(readFile(out), "");
  }
}

}  // namespace
}  // namespace sound_device_run_test
