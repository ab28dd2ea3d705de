// A second start of a game that already runs, on a real X server of the test's own (without a window
// manager, and under one: openbox): the question whether to restart comes up over the desktop as a box
// of its own, the box's size (the game window is not shown), and answered No the start ends with
// status 0 and says on standard error that the game already runs. The running game is stood in for by
// the test holding the game folder's single-instance lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support/program_run.h"
#include "test_support/temp_dir.h"
#include "test_support/x_session.h"

namespace fs = std::filesystem;

namespace {
using namespace x_session;

TEST(WindowDoubleStartTest, TheQuestionIsABoxOfItsOwnAndNoSaysWhy) {
  const fs::path dir = TestTempDir() / "window_double_start";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path game = dir / "game";
  ASSERT_TRUE(MakeDemoGame(game)) << "qc4-make-demo failed; is it built?";
  fs::create_directories(game / "user_data");
  const int running = ::open((game / "user_data" / "qc4_instance.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(running, 0);
  ASSERT_EQ(::flock(running, LOCK_EX | LOCK_NB), 0);
  for (const bool managed : {false, true}) {
    SCOPED_TRACE(managed ? "under openbox" : "without a window manager");
    cDesktop desktop;
    ASSERT_NO_FATAL_FAILURE(desktop.Start("1024x768", managed, dir));
    const cXServer& server = desktop.Server();
    const fs::path out = dir / "qc4.out";
    pid_t qc4 = spawnQc4(server, {"--frames", "216000", game.string()}, out);
    const Window window = waitForWindowOf(server, qc4, std::chrono::seconds(90));
    ASSERT_NE(window, 0u) << "the question never appeared:\n" << readFile(out);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(server.Connection(), window, &attributes));
    // The box alone: smaller than the game's picture in both directions.
    EXPECT_LT(attributes.width, 640);
    EXPECT_LT(attributes.height, 480);
    EXPECT_GT(attributes.width, 100);
    EXPECT_GT(attributes.height, 50);
    // No answers it (the box has the keyboard).
    ASSERT_NO_FATAL_FAILURE(
        runXTool(server, "xdotool", {"windowfocus", "--sync", std::to_string(window), "key", "--delay", "50", "n"}));
    const int status = waitForEnd(qc4, std::chrono::seconds(60));
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status << "\n"
                                                                               << readFile(out);
    EXPECT_NE(readFile(out).find("qc4: the game already runs in this folder"), std::string::npos) << readFile(out);
  }
  ::close(running);
}

}  // namespace
