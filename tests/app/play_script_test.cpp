// scripts/play on a machine without a display: it says so, and that qc4 would open no window, before
// it installs or builds anything. The script runs from a copy of the checkout's scripts folder whose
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

  struct Case {
    const char* what;
    const char* env;  // set for the run, after DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are unset
    const char* args;
    int status;  // 3: refused at once; 7: went on to scripts/deps
  };
  const Case cases[] = {
      {"no display", "", "", 3},
      {"no display, a game folder", "", "/some/game", 3},
      {"headless", "", "--headless --frames 60", 7},
      {"the help", "", "--help", 7},
      {"an X display", "DISPLAY=:5", "", 7},
      {"a Wayland display", "WAYLAND_DISPLAY=wayland-1", "", 7},
      {"a video driver chosen", "SDL_VIDEODRIVER=kmsdrm", "", 7},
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
    EXPECT_EQ(fs::exists(ran), c.status != 3);
    if (c.status == 3) EXPECT_NE(ReadText(err).find("there is no display"), std::string::npos) << ReadText(err);
  }
}

}  // namespace
