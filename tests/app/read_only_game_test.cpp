// A game folder on a read-only medium, made so for the run by a read-only bind mount of the folder
// onto itself in a mount namespace of the run's own (unshare): the game plays, says once that nothing
// will be saved, and a save on the way (the options file, written as the options screen is left) shows
// no box and stops nothing; a game whose "data" folder would have to be made from its "default" one
// cannot start, and says that the folder is read-only, not that the game runs twice; a second start
// while the game runs there finds it running.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support/program_run.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Single quotes around a path for the shell.
std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// How many times `part` stands in `text`.
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class ReadOnlyGameTest : public testing::Test {
 protected:
  void SetUp() override {
    m_Dir = TestTempDir() / testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
    m_Game = m_Dir / "game";
    ASSERT_TRUE(MakeDemoGame(m_Game)) << "qc4-make-demo failed; is it built?";
    // A namespace of mounts of its own needs the superuser, or a user namespace where the test's user
    // stands for it.
    for (const char* flags : {"-m", "-rm"}) {
      const std::string probe = "unshare " + std::string(flags) +
                                " sh -c 'mount --bind -o ro \"$0\" \"$0\" && ! touch \"$0/probe\"' " + quoted(m_Game) +
                                " >/dev/null 2>&1";
      if (std::system(probe.c_str()) == 0) {
        m_strUnshare = flags;
        break;
      }
    }
    fs::remove(m_Game / "probe");
    if (m_strUnshare.empty()) GTEST_SKIP() << "no read-only bind mount can be made here (unshare -m / -rm)";
  }

  // The command that runs qc4 headless on the game folder mounted read-only, with `args` and the input
  // script `input`, its output into `output` (in the test's folder); the shell, the mount namespace and
  // qc4 are one process, each replacing the one before.
  // `mounts` makes the folders read-only ($0 the game folder, $3 the test's own folder of saves).
  std::string ReadOnlyCommand(const std::string& args, const std::string& input, const std::string& output,
                              const std::string& mounts = kWholeFolderReadOnly) {
    const fs::path script = m_Dir / (output + ".input");
    std::ofstream(script) << input;
    return "exec unshare " + m_strUnshare + " sh -c '" + mounts + " && exec env " +
           "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"$1\" --headless --input \"$2\" " + args + " \"$0\"' " +
           quoted(m_Game) + " '" + kQc4 + "' " + quoted(script) + " " + quoted(m_Dir / "saves") + " >" +
           quoted(m_Dir / output) + " 2>&1";
  }
  static constexpr const char* kWholeFolderReadOnly = "mount --bind -o ro \"$0\" \"$0\"";
  // Runs it to its end: its exit status.
  int RunReadOnly(const std::string& args, const std::string& input, const std::string& output = "qc4.out",
                  const std::string& mounts = kWholeFolderReadOnly) {
    const int status = std::system(ReadOnlyCommand(args, input, output, mounts).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Output() const { return readFile(m_Dir / "qc4.out"); }

  // Every path in the game folder with its size: what a run may not change.
  std::vector<std::string> Listing() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(m_Game))
      out.push_back(entry.path().string() + (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : ""));
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path m_Dir, m_Game;
  std::string m_strUnshare;
};

// The title, the options screen (five rows down, button 1) and out of it again (button 2), which
// saves the options file.
const char* const kOptionsAndBack =
    "40 press DOWN\n42 release DOWN\n46 press DOWN\n48 release DOWN\n52 press DOWN\n54 release DOWN\n"
    "58 press DOWN\n60 release DOWN\n64 press DOWN\n66 release DOWN\n80 press Z\n82 release Z\n"
    "200 press X\n202 release X\n";

TEST_F(ReadOnlyGameTest, AGameOnAReadOnlyMediumPlaysAndSaysOnceThatNothingIsSaved) {
  const std::vector<std::string> before = Listing();
  const fs::path frame = m_Dir / "last.png";
  ASSERT_EQ(RunReadOnly("--frames 400 --dump-frame " + quoted(frame), kOptionsAndBack), 0) << Output();
  const std::string out = Output();
  EXPECT_EQ(count(out, "read-only"), 1u) << out;
  EXPECT_NE(out.find("nothing is saved"), std::string::npos) << out;
  // No box was met (a headless run says each one it answers, in brackets), nor a lock refused.
  EXPECT_EQ(out.find('['), std::string::npos) << out;
  EXPECT_EQ(out.find("lock"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_regular_file(frame)) << out;
  EXPECT_EQ(Listing(), before);
}

// A second start in the read-only folder while the game runs there: the folder itself is locked, so the
// second start says that the game already runs and ends (no close request can be left there), and the
// first one plays on.
TEST_F(ReadOnlyGameTest, ASecondStartInAReadOnlyFolderFindsTheGameRunning) {
  const std::string first = ReadOnlyCommand("--frames 100000000", "", "first.out");
  const char* argv[] = {"/bin/sh", "-c", first.c_str(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  // The notice comes once the first start holds the lock.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (readFile(m_Dir / "first.out").find("nothing is saved") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_NE(readFile(m_Dir / "first.out").find("nothing is saved"), std::string::npos) << readFile(m_Dir / "first.out");
  EXPECT_EQ(RunReadOnly("--frames 60", "answer ok\n"), 0) << Output();
  EXPECT_NE(Output().find("qc4: the game already runs in this folder"), std::string::npos) << Output();
  EXPECT_EQ(Output().find("lock"), std::string::npos) << Output();
  // The first one still runs, and closes as SIGTERM asks.
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0);
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status << readFile(m_Dir / "first.out");
}

TEST_F(ReadOnlyGameTest, AGameWhoseDataWouldBeMadeFromItsDefaultCannotStartAndSaysTheFolderIsReadOnly) {
  fs::rename(m_Game / "data", m_Game / "default");
  const std::vector<std::string> before = Listing();
  EXPECT_EQ(RunReadOnly("--frames 60", "answer ok\n"), 3) << Output();
  const std::string out = Output();
  EXPECT_NE(out.find("qc4: the game folder is read-only"), std::string::npos) << out;
  EXPECT_EQ(out.find("already runs"), std::string::npos) << out;
  EXPECT_EQ(out.find("lock"), std::string::npos) << out;
  EXPECT_EQ(Listing(), before);
}

// Read-only in part: the saves folder alone (left by another user, or mounted so), or the game folder
// with a saves folder that can be written (a shared install). Either way the game keeps nothing: it
// plays, says once that nothing is saved, takes no lock in the saves folder (it is not told that it
// runs twice), and writes nothing, the saves folder included.
TEST_F(ReadOnlyGameTest, AGameReadOnlyInPartPlaysAndSaysOnceThatNothingIsSaved) {
  struct Case {
    const char* name;
    const char* mounts;
  };
  const Case cases[] = {
      {"the saves folder read-only", "mount --bind -o ro \"$0/user_data\" \"$0/user_data\""},
      {"the game folder read-only, its saves folder not",
       "mount --bind -o ro \"$0\" \"$0\" && mount --bind \"$3\" \"$0/user_data\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_Game / "user_data");
    fs::create_directories(m_Game / "user_data");
    fs::remove_all(m_Dir / "saves");
    fs::create_directories(m_Dir / "saves");
    const std::vector<std::string> before = Listing();
    ASSERT_EQ(RunReadOnly("--frames 400", kOptionsAndBack, "qc4.out", c.mounts), 0) << Output();
    const std::string out = Output();
    EXPECT_EQ(count(out, "read-only"), 1u) << out;
    EXPECT_NE(out.find("nothing is saved"), std::string::npos) << out;
    EXPECT_EQ(out.find('['), std::string::npos) << out;
    EXPECT_EQ(out.find("lock"), std::string::npos) << out;
    EXPECT_EQ(out.find("already runs"), std::string::npos) << out;
    EXPECT_EQ(Listing(), before);
    EXPECT_TRUE(fs::is_empty(m_Dir / "saves")) << "a save was written into the saves folder";
  }
}

}  // namespace
