// qc4 on a real X server of the test's own, where the window system does what only a real one does
// (without a window manager, and under one: openbox):
//  - the game window destroyed by another client (as a tool that closes windows does when no window
//    manager runs): the run closes through its normal close path, exit code 0, no X error ending the
//    program, the player's files written whole and no window placement read from the dead window;
//  - a message box waiting over the game window: the window still answers the window manager's
//    pings, the box is no process of its own, and SIGTERM or the window destroyed ends the run at once,
//    through the close path, with nothing left running;
//  - a dialog waiting over the game window (the replay-save dialog): the same as for a box;
//  - under a window manager, the window closed from outside, the X connection killed and the X server
//    ending: the run closes through its close path, and ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "shell/list_positions.h"
#include "test_support/program_run.h"
#include "test_support/temp_dir.h"
#include "test_support/x_session.h"

namespace fs = std::filesystem;

namespace {
using namespace x_session;

// Generous: a sanitizer build on a busy machine starts slowly.
constexpr auto kWaitForStart = std::chrono::seconds(90);
constexpr auto kWaitForExit = std::chrono::seconds(60);

// The processes of this user whose program is qc4 and that talk to the given X display: qc4 itself
// and any process it started from its own image (a message box run in a child of its own).
std::set<pid_t> qc4ProcessesOn(const std::string& display) {
  std::set<pid_t> found;
  const std::string wanted = "DISPLAY=" + display;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code linkError;
    if (fs::read_symlink(entry.path() / "exe", linkError) != fs::path(kQc4)) continue;
    const std::string env = readFile(entry.path() / "environ");
    size_t at = 0;
    while (at < env.size()) {
      const size_t end = env.find('\0', at);
      if (env.compare(at, (end == std::string::npos ? env.size() : end) - at, wanted) == 0) {
        found.insert(static_cast<pid_t>(std::stol(name)));
        break;
      }
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  return found;
}

class WindowLossRunTest : public testing::Test {
 protected:
  void SetUp() override {
    m_dir = TestTempDir() / testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    m_game = m_dir / "game";
    ASSERT_TRUE(MakeDemoGame(m_game)) << "qc4-make-demo failed; is it built?";
    ASSERT_NO_FATAL_FAILURE(m_server.Start("1024x768", 24, m_dir / "xvfb.log"));
  }
  void TearDown() override { stop(m_qc4); }

  void writeIni(int direct3d, const std::string& more = "") {
    std::ofstream ini(m_game / "System.ini", std::ios::binary);
    ini << "Direct3D=" << direct3d << "\r\nWindowMode=1\r\nVSync=2\r\nShowFps=0\r\n" << more << "Exit\r\n";
  }

  // Starts qc4 on the game in a window on the X server, and waits until its window is on screen; the
  // window, 0 when the run ended or the window never came.
  Window startQc4(const std::vector<std::string>& extraEnv = {}, const std::vector<std::string>& extraArgs = {}) {
    return startQc4On(m_server, extraEnv, extraArgs);
  }
  Window startQc4On(const cXServer& server, const std::vector<std::string>& extraEnv = {},
                    const std::vector<std::string>& extraArgs = {}) {
    std::vector<std::string> env = qc4Environment(server);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // The frame limit only ends a run the test lost track of (an hour at 60 frames a second).
    std::vector<std::string> args{"--frames", "216000"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    args.push_back(m_game.string());
    m_qc4 = spawn(kQc4, args, env, {"WAYLAND_DISPLAY"}, outputPath());
    const auto deadline = Clock::now() + kWaitForStart;
    while (Clock::now() < deadline) {
      if (int status = 0; ::waitpid(m_qc4, &status, WNOHANG) == m_qc4) {
        m_qc4 = -1;
        ADD_FAILURE() << "qc4 ended early (wait status " << status << "):\n" << output();
        return 0;
      }
      if (const Window window = findWindowOf(server.Connection(), m_qc4)) return window;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "qc4's window never appeared:\n" << output();
    return 0;
  }

  // Waits for the run to end; its wait status, -1 when it did not.
  int waitForQc4() {
    const int status = waitFor(m_qc4, kWaitForExit);
    if (status != -1) m_qc4 = -1;
    return status;
  }

  // The close path ran: the list positions were written at the end, whole; the window's place was
  // not (the window it would be read from is gone).
  void expectPlayerFilesOfTheClose() {
    {
      cInFolder inGame(m_game);
      cFreeData free;
      cReplayData replay;
      EXPECT_EQ(free.LoadFile(kFreeDataPath), 1) << report();
      EXPECT_EQ(replay.LoadFile(kReplayDataPath), 1) << report();
    }
    EXPECT_FALSE(fs::exists(m_game / "user_data" / "Window.dat"));
  }

  // How a run that waits is ended from outside.
  enum class eRunEnd { Signal, WindowDestroyed, ConnectionKilled };
  void endRun(eRunEnd end, Window window) {
    switch (end) {
      case eRunEnd::Signal: ASSERT_EQ(::kill(m_qc4, SIGTERM), 0); break;
      case eRunEnd::WindowDestroyed:
        XDestroyWindow(m_server.Connection(), window);
        XSync(m_server.Connection(), False);
        break;
      case eRunEnd::ConnectionKilled: runXTool(m_server, "xkill", {"-id", std::to_string(window)}); break;
    }
  }

  fs::path outputPath() const { return m_dir / "qc4.out"; }
  std::string output() const { return readFile(outputPath()); }
  std::string report() const { return readFile(m_game / "Report_Game.txt"); }

  fs::path m_dir, m_game;
  cXServer m_server;
  pid_t m_qc4 = -1;
};

// Both drawing modes, through the OpenGL renderer (Xvfb's Mesa) and through the software renderer
// qc4 chooses itself: each draws into the window its own way, and fails its own way once it is gone.
TEST_F(WindowLossRunTest, AWindowDestroyedFromOutsideClosesTheRun) {
  struct Case {
    const char* name;
    int direct3d;
    std::vector<std::string> env;
  };
  const Case cases[] = {{"Direct3DOpenGl", 1, {"SDL_RENDER_DRIVER=opengl"}}, {"DirectDrawSoftware", 0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeIni(c.direct3d);
    fs::remove_all(m_game / "user_data");
    const Window window = startQc4(c.env);
    ASSERT_NE(window, 0u);
    // The title is on screen and drawn again every frame when the window goes.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    s_xError = 0;
    XDestroyWindow(m_server.Connection(), window);
    XSync(m_server.Connection(), False);
    ASSERT_EQ(s_xError, 0);

    const int status = waitForQc4();
    ASSERT_NE(status, -1) << "qc4 did not end after its window was destroyed:\n" << output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status << "\n" << output();
    EXPECT_EQ(output().find("X Error"), std::string::npos) << output();
    EXPECT_EQ(output().find("ERROR: AddressSanitizer"), std::string::npos) << output();
    expectPlayerFilesOfTheClose();
  }
}

// The world map missing: its load message waits over the game window during start-up. The run ends
// while it waits, by SIGTERM, by its window destroyed from outside or by its X connection killed: the
// box gives way as if cancelled, and the start-up ends as that answer has it (nothing of the player's
// is written).
TEST_F(WindowLossRunTest, ARunEndsWhileItsBoxWaits) {
  struct Case {
    const char* name;
    eRunEnd end;
    int exitCode;
  };
  const Case cases[] = {{"SIGTERM", eRunEnd::Signal, 128 + SIGTERM},
                        {"window destroyed", eRunEnd::WindowDestroyed, 0},
                        {"connection killed", eRunEnd::ConnectionKilled, 6}};
  writeIni(1);
  fs::remove(m_game / "data" / "WorldMap.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(m_game / "Report_Game.txt");
    const Window window = startQc4();
    ASSERT_NE(window, 0u);
    const auto deadline = Clock::now() + kWaitForStart;
    while (report().find("のロードに失敗") == std::string::npos && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(report().find("のロードに失敗"), std::string::npos) << report() << output();
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the box is up
    // Without a window manager to give it the keyboard, the box has it all the same; waited for, not
    // assumed after the second: a busy machine may take longer to show the box.
    Window focus = 0;
    const auto focusDeadline = Clock::now() + kWaitForStart;
    while (Clock::now() < focusDeadline) {
      int revert = 0;
      XGetInputFocus(m_server.Connection(), &focus, &revert);
      if (focus == window) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(focus, window) << "the keyboard is not the box's";

    // The game window is still the program's to answer for, and the box is no program of its own.
    EXPECT_TRUE(answersPing(m_server.Connection(), window, std::chrono::seconds(10)))
        << "the window does not answer the window manager while the box waits";
    EXPECT_EQ(qc4ProcessesOn(m_server.Name()), std::set<pid_t>{m_qc4});

    ASSERT_NO_FATAL_FAILURE(endRun(c.end, window));
    const int status = waitForQc4();
    ASSERT_NE(status, -1) << "qc4 did not end while its box waited:\n" << output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode) << status << "\n" << output();
    EXPECT_EQ(output().find("X Error"), std::string::npos) << output();
    EXPECT_EQ(qc4ProcessesOn(m_server.Name()), std::set<pid_t>{});
    EXPECT_FALSE(fs::exists(m_game / "user_data" / "Free.dat"));
  }
}

// A stage played with replays on: F1 (from the input script) opens the replay-save dialog over the
// game window. The run ends while it waits, by SIGTERM, by its window destroyed from outside or by its
// X connection killed: the dialog ends as its close box would (no replay is saved), and the run closes
// through its close path.
TEST_F(WindowLossRunTest, ARunEndsWhileItsDialogWaits) {
  struct Case {
    const char* name;
    eRunEnd end;
    int exitCode;
  };
  const Case cases[] = {{"SIGTERM", eRunEnd::Signal, 128 + SIGTERM},
                        {"window destroyed", eRunEnd::WindowDestroyed, 0},
                        {"connection killed", eRunEnd::ConnectionKilled, 6}};
  writeIni(1, "Replay_On=2\r\n");
  const fs::path script = m_dir / "f1.input", traceDir = m_dir / "trace";
  // The trace's lines reach a temporary file beside it as the frames come.
  const auto traced = [&traceDir] {
    std::string lines;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(traceDir, ec)) lines += readFile(entry.path());
    return lines;
  };
  std::ofstream(script) << "60 press F1\n62 release F1\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(traceDir);
    fs::create_directories(traceDir);
    const Window window = startQc4({}, {"--test-play", "data\\stg4\\c01-1.stg4", "--input", script.string(), "--trace",
                                        (traceDir / "play.trace").string()});
    ASSERT_NE(window, 0u);
    // The stage stops at the frame of F1 (60) while the dialog is up.
    const auto deadline = Clock::now() + kWaitForStart;
    while (traced().find("\"frame\":59,") == std::string::npos && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(traced().find("\"frame\":59,"), std::string::npos) << output();
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the dialog is up
    EXPECT_EQ(traced().find("\"frame\":70,"), std::string::npos) << "the stage did not wait for the dialog";

    EXPECT_TRUE(answersPing(m_server.Connection(), window, std::chrono::seconds(10)))
        << "the window does not answer the window manager while the dialog waits";
    ASSERT_NO_FATAL_FAILURE(endRun(c.end, window));
    const int status = waitForQc4();
    ASSERT_NE(status, -1) << "qc4 did not end while its dialog waited:\n" << output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode) << status << "\n" << output();
    EXPECT_EQ(output().find("X Error"), std::string::npos) << output();
    EXPECT_EQ(output().find("ERROR: AddressSanitizer"), std::string::npos) << output();
    EXPECT_EQ(qc4ProcessesOn(m_server.Name()), std::set<pid_t>{});
    const fs::path replays = m_game / "user_data" / "rpl4";
    EXPECT_TRUE(!fs::exists(replays) || fs::is_empty(replays)) << "a replay was saved";
  }
}

// Under a window manager (openbox frames the window): the window destroyed from outside (xdotool's
// windowclose) closes the run as without one; the X connection killed from outside (xkill, a
// desktop's "force quit") or the X server ending (a session's end) closes the run through its close
// path all the same, without the window system, and ends it with status 6. Each run leaves no
// process and no crash behind, and the player's files written whole.
TEST_F(WindowLossRunTest, UnderAWindowManagerTheRunClosesWhenItsWindowOrItsDisplayGoes) {
  enum class How { WindowClosed, ConnectionKilled, ServerEnded };
  struct Case {
    const char* name;
    How how;
    int exitCode;
  };
  const Case cases[] = {{"windowclose", How::WindowClosed, 0},
                        {"xkill", How::ConnectionKilled, 6},
                        {"server ended", How::ServerEnded, 6}};
  writeIni(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_game / "user_data");
    cXServer server;
    ASSERT_NO_FATAL_FAILURE(server.Start("1024x768", 24, m_dir / "xvfb-wm.log"));
    cWindowManager manager;
    ASSERT_NO_FATAL_FAILURE(manager.Start(server, m_dir / "openbox.log"));
    const Window window = startQc4On(server);
    ASSERT_NE(window, 0u);
    // The title is on screen and drawn again every frame when the window (or the display) goes.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::string id = std::to_string(window);
    switch (c.how) {
      case How::WindowClosed: ASSERT_NO_FATAL_FAILURE(runXTool(server, "xdotool", {"windowclose", id})); break;
      case How::ConnectionKilled: ASSERT_NO_FATAL_FAILURE(runXTool(server, "xkill", {"-id", id})); break;
      case How::ServerEnded: server.End(); break;
    }
    const int status = waitForQc4();
    ASSERT_NE(status, -1) << "qc4 did not end:\n" << output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode) << "wait status " << status << "\n" << output();
    EXPECT_EQ(output().find("X Error"), std::string::npos) << output();
    EXPECT_EQ(output().find("ERROR: AddressSanitizer"), std::string::npos) << output();
    if (c.how != How::ServerEnded) { EXPECT_EQ(qc4ProcessesOn(server.Name()), std::set<pid_t>{}); }
    expectPlayerFilesOfTheClose();
  }
}

// The start-up question (Direct3D=2 asks which drawing mode to start in) waits over the game window,
// which start-up has not shown yet. The run ends while it waits, by SIGTERM or by its X connection
// killed from outside: the question gives way as if cancelled, and the run ends at once (status 6
// for the lost connection, as in play), without spinning on the connection that is gone and without
// waiting for news from it.
TEST_F(WindowLossRunTest, TheStartUpQuestionGivesWayToTheRunsEnd) {
  struct Case {
    const char* name;
    eRunEnd end;
    int exitCode;
  };
  const Case cases[] = {{"SIGTERM", eRunEnd::Signal, 128 + SIGTERM},
                        {"connection killed", eRunEnd::ConnectionKilled, 6}};
  writeIni(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_game / "user_data");
    const Window window = startQc4();
    ASSERT_NE(window, 0u);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_NO_FATAL_FAILURE(endRun(c.end, window));
    const int status = waitForQc4();
    ASSERT_NE(status, -1) << "qc4 did not end while its start-up question waited:\n" << output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode) << "wait status " << status << "\n" << output();
    EXPECT_EQ(output().find("ERROR: AddressSanitizer"), std::string::npos) << output();
    EXPECT_EQ(qc4ProcessesOn(m_server.Name()), std::set<pid_t>{});
  }
}

}  // namespace
