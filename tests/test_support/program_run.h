#pragma once
// What the tests that run the built programs (qc4 and the demo generator) share: their paths, the
// exit status of a finished run, a file read back whole, and working inside a game folder.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "test_support/temp_dir.h"

inline const std::string kMakeDemo = std::string(QC4_BINARY_DIR) + "/tools/qc4-make-demo";
inline const std::string kQc4 = std::string(QC4_BINARY_DIR) + "/src/qc4";

// The exit status of a run that ended by itself; -1 when a signal ended it.
inline int exitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes a fresh demo game into folder (whatever was there goes first); false when the generator
// failed. The generator runs once per test process, into a folder of its own that is then copied for
// each game: its output is the same every time, and under the sanitizers a run of it cost seconds of
// processor time, in dozens of tests.
inline bool MakeDemoGame(const std::filesystem::path& folder) {
  static const std::filesystem::path made = [] {
    const std::filesystem::path demo = TestTempDir() / "demo-game-as-made";
    const std::string command = "'" + kMakeDemo + "' '" + demo.string() + "' >/dev/null 2>&1";
    return exitStatus(std::system(command.c_str())) == 0 ? demo : std::filesystem::path();
  }();
  std::filesystem::remove_all(folder);
  if (made.empty()) return false;
  // The folder is made as the generator makes it, with any folders above it.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!error) std::filesystem::copy(made, folder, std::filesystem::copy_options::recursive, error);
  return !error;
}

// Runs in the game folder while it lives, as the game's own paths are relative to it.
class cInFolder {
 public:
  explicit cInFolder(const std::filesystem::path& folder) : m_Old(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~cInFolder() { std::filesystem::current_path(m_Old); }
  cInFolder(const cInFolder&) = delete;
  cInFolder& operator=(const cInFolder&) = delete;

 private:
  std::filesystem::path m_Old;
};
