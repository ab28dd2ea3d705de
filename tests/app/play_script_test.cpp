// scripts/play before it installs or builds anything: a bad command line (an unknown option, an
// option without its value, a game folder that is not there) is told at once, display or not; on a
// machine without a display, or with one named that does not answer, it says so, as qc4 would open no
// window; the help and the version answer at once, on standard output, without a build. The script
// runs from a copy of the checkout's scripts folder (with qc4's help text, which lists the options)
// whose scripts/deps only notes that it ran and stops the script there, so no case builds.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/temp_folder.h"

namespace fs = std::filesystem;

// A namespace of this file's own: its test program compiles several test files as one.
namespace play_script_test {
namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A socket listening at `path`, as a display server's: the script only looks that it is there.
class cListeningSocket {
 public:
  explicit cListeningSocket(const std::string& path) : m_nFd(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    m_bListening = m_nFd >= 0 && bind(m_nFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
                   listen(m_nFd, 1) == 0;
  }
  ~cListeningSocket() {
    if (m_nFd >= 0) close(m_nFd);
  }
  bool Listening() const { return m_bListening; }

 private:
  int m_nFd;
  bool m_bListening = false;
};

// What qc4 itself prints for `args` (the built program beside the tests).
std::string ProgramOutput(const std::string& args) {
  std::string out;
  const std::string command = std::string(QC4_BINARY_DIR) + "/src/qc4 " + args;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

TEST(PlayScript, AnswersAndRefusesBeforeItBuilds) {
  cTempFolder folder;
  const fs::path root = folder.Prefix() + "checkout";
  fs::create_directories(root / "scripts");
  for (const char* file : {"play", "qc4-usage.txt"})
    fs::copy_file(fs::path(QC4_SOURCE_DIR) / "scripts" / file, root / "scripts" / file);
  fs::copy_file(fs::path(QC4_SOURCE_DIR) / "CMakeLists.txt", root / "CMakeLists.txt");
  const fs::path ran = root / "deps-ran";
  std::ofstream(root / "scripts" / "deps") << "#!/usr/bin/env bash\ntouch '" << ran.string() << "'\nexit 7\n";
  fs::permissions(root / "scripts" / "deps", fs::perms::owner_all, fs::perm_options::add);
  const std::string game = root.string();  // a folder that is there
  const std::string wayland = (root / "wayland-0").string();
  const cListeningSocket server(wayland);
  ASSERT_TRUE(server.Listening());
  const std::string help = ProgramOutput("--help"), version = ProgramOutput("--version");
  ASSERT_NE(version.find("qc4 "), std::string::npos);

  struct Case {
    const char* what;
    std::string env;  // set for the run, after DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are unset
    std::string args;
    int status;          // 0: answered; 2: a bad command line; 3: no display; 7: went on to scripts/deps
    const char* says;    // on standard error, when refused
    std::string prints;  // on standard output, when answered: all of it, or from its first line on
  };
  const Case cases[] = {
      {"no display", "", "", 3, "there is no display"},
      {"no display, a game folder", "", "'" + game + "'", 3, "there is no display"},
      {"an X display that no server answers", "DISPLAY=:987", "", 3, "no display answers at DISPLAY=:987"},
      {"a Wayland display that is not there", "WAYLAND_DISPLAY=" + wayland + "-gone", "", 3,
       "no display answers at WAYLAND_DISPLAY="},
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
      {"the help", "", "--help", 0, "", help.substr(help.find("\nOptions:\n") + 1)},
      {"the help, a display that does not answer", "DISPLAY=:987", "-h '" + game + "'", 0, "",
       help.substr(help.find("\nOptions:\n") + 1)},
      {"the version", "", "--version", 0, "", version},
      {"a Wayland display", "WAYLAND_DISPLAY=" + wayland, "", 7, ""},
      {"a video driver chosen", "SDL_VIDEODRIVER=kmsdrm", "", 7, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(ran);
    const fs::path out = root / "stdout", err = root / "stderr";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + c.env + " bash '" +
                                (root / "scripts" / "play").string() + "' " + c.args + " >'" + out.string() + "' 2>'" +
                                err.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status) << ReadText(err);
    EXPECT_EQ(fs::exists(ran), c.status == 7);
    if (c.status == 2 || c.status == 3) {
      // The refusal alone, on standard error: one line, nothing on standard output.
      const std::string said = ReadText(err);
      EXPECT_NE(said.find(c.says), std::string::npos) << said;
      EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
      EXPECT_EQ(ReadText(out), "");
    }
    if (c.status == 0) {
      const std::string printed = ReadText(out);
      EXPECT_EQ(ReadText(err), "");
      if (c.args.find("--version") != std::string::npos) {
        EXPECT_EQ(printed, c.prints);
      } else {
        EXPECT_EQ(printed.rfind("Usage: scripts/play", 0), 0u) << printed;
        EXPECT_NE(printed.find("bundled demo game"), std::string::npos) << printed;
        ASSERT_GE(printed.size(), c.prints.size());
        EXPECT_EQ(printed.substr(printed.size() - c.prints.size()), c.prints);
      }
    }
  }
}

}  // namespace
}  // namespace play_script_test
