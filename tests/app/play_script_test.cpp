// scripts/play before it installs or builds anything: a bad command line (an unknown option, an
// option without its value, a game folder that is not there) is told at once, display or not; on a
// machine without a display it says so, as qc4 would open no window. The script runs from a copy of
// the checkout's scripts folder (with the source of qc4's help, which lists the options) whose
// scripts/deps only notes that it ran and stops the script there, so no case builds.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PlayScript, WithoutADisplayItSaysSoBeforeItBuilds) {
  cTempFolder folder;
  const fs::path root = folder.Prefix() + "checkout";
  fs::create_directories(root / "scripts");
  fs::copy_file(fs::path(QC4_SOURCE_DIR) / "scripts" / "play", root / "scripts" / "play");
  const fs::path ran = root / "deps-ran";
  std::ofstream(root / "scripts" / "deps") << "#!/usr/bin/env bash\ntouch '" << ran.string() << "'\nexit 7\n";
  fs::permissions(root / "scripts" / "deps", fs::perms::owner_all, fs::perm_options::add);
  fs::create_directories(root / "src" / "shell");
  fs::copy_file(fs::path(QC4_SOURCE_DIR) / "src" / "shell" / "command_line.cpp",
                root / "src" / "shell" / "command_line.cpp");
  const std::string game = root.string();  // a folder that is there

  struct Case {
    const char* what;
    const char* env;  // set for the run, after DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are unset
    std::string args;
    int status;        // 2: a bad command line; 3: refused for want of a display; 7: went on to scripts/deps
    const char* says;  // on standard error, when refused
  };
  const Case cases[] = {
      {"no display", "", "", 3, "there is no display"},
      {"no display, a game folder", "", "'" + game + "'", 3, "there is no display"},
      {"no display, an unknown option", "", "--no-such-option", 2,
       "scripts/play: unknown option --no-such-option; see scripts/play --help"},
      {"a display, an unknown option after the folder", "DISPLAY=:5", "'" + game + "' --fullscreen", 2,
       "unknown option --fullscreen"},
      {"no display, a folder that is not there", "", "/no/such/game", 2, "scripts/play: /no/such/game is not a folder"},
      {"no display, a value missing", "", "--headless --frames", 2, "--frames needs a value"},
      {"no display, two folders", "", "'" + game + "' '" + game + "'", 2, "only one GAME_DIR"},
      {"headless", "", "--headless --frames 60", 7, ""},
      {"headless, a game folder, an option's value like a folder", "",
       "--trace /no/such/t.json --headless '" + game + "'", 7, ""},
      {"the help", "", "--help", 7, ""},
      {"the version", "", "--version", 7, ""},
      {"an X display", "DISPLAY=:5", "", 7, ""},
      {"a Wayland display", "WAYLAND_DISPLAY=wayland-1", "", 7, ""},
      {"a video driver chosen", "SDL_VIDEODRIVER=kmsdrm", "", 7, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(ran);
    const fs::path err = root / "stderr";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(c.env) +
                                " bash '" + (root / "scripts" / "play").string() + "' " + c.args + " >/dev/null 2>'" +
                                err.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status) << ReadText(err);
    EXPECT_EQ(fs::exists(ran), c.status == 7);
    if (c.status != 7) { EXPECT_NE(ReadText(err).find(c.says), std::string::npos) << ReadText(err); }
  }
}

}  // namespace
