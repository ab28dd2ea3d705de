// The window manager's close (its title bar's close box, or a desktop tool asking it) on a real X
// server of the test's own under a window manager (openbox):
//  - in play, it asks the quit question once, as Esc does, and the question takes the keyboard: N
//    answers No and the play goes on;
//  - on the start-up question (Direct3D=2), before the game window is shown, it is the question's
//    Cancel: the run ends with status 0 and starts nothing; SIGTERM ends the run there too;
//  - the start-up question's window carries the game's title, with either renderer;
//  - a hang-up closes the game through its close path, as SIGTERM does.
#include <gtest/gtest.h>
#include <signal.h>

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
#include "test_support/x_session.h"

namespace fs = std::filesystem;

namespace {
using namespace x_session;

// Generous: a sanitizer build on a busy machine starts slowly.
constexpr auto kWaitForStart = std::chrono::seconds(90);
constexpr auto kWaitForExit = std::chrono::seconds(60);

class WindowCloseTest : public testing::Test {
 protected:
  void SetUp() override {
    m_dir = TestTempDir() / testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    m_game = m_dir / "game";
    ASSERT_TRUE(MakeDemoGame(m_game)) << "qc4-make-demo failed; is it built?";
  }
  void TearDown() override { stop(m_qc4); }

  void writeIni(int direct3d) {
    std::ofstream(m_game / "System.ini", std::ios::binary)
        << "Direct3D=" << direct3d << "\r\nWindowMode=1\r\nVSync=2\r\nShowFps=0\r\nExit\r\n";
  }

  // Starts qc4 on the game under openbox and waits for its window; 0 when it never came.
  Window startQc4(cDesktop& desktop, const std::vector<std::string>& extraArgs = {}) {
    // The frame limit only ends a run the test lost track of (an hour at 60 frames a second).
    std::vector<std::string> args{"--frames", "216000"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    args.push_back(m_game.string());
    m_qc4 = spawnQc4(desktop.Server(), args, m_dir / "qc4.out");
    const Window window = waitForWindowOf(desktop.Server(), m_qc4, kWaitForStart);
    if (!window) ADD_FAILURE() << "qc4's window never appeared:\n" << output();
    return window;
  }

  std::string output() const { return readFile(m_dir / "qc4.out"); }

  fs::path m_dir, m_game;
  pid_t m_qc4 = -1;
};

// The last frame the stage play's trace has reached so far (its lines reach a temporary file beside
// it as the frames come; a line not yet written whole is left out); -1 before the play's first frame.
int LastTracedFrame(const fs::path& traceDir) {
  int last = -1;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(traceDir, ec)) {
    std::string lines = readFile(entry.path());
    const size_t whole = lines.rfind('\n');
    lines.resize(whole == std::string::npos ? 0 : whole);
    const size_t at = lines.rfind("{\"frame\":");
    if (at != std::string::npos) last = std::max(last, std::atoi(lines.c_str() + at + 9));
  }
  return last;
}

// Whether a message box is drawn in the window: its caption bar, a band of its own blue.
bool BoxShown(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return false;
  int caption = 0;
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x) caption += (XGetPixel(image, x, y) & 0xFFFFFF) == 0x2B5797;
  XDestroyImage(image);
  return caption >= 200 * 20;  // the bar is at least 240 by 24 pixels
}

// A property of the window as UTF-8 text (WM_NAME or _NET_WM_NAME); empty when it has none.
std::string WindowNameProperty(Display* display, Window window, const char* property) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1024, False, AnyPropertyType, &type,
                         &format, &items, &after, &data) == Success &&
      data && format == 8)
    name.assign(reinterpret_cast<const char*>(data), items);
  if (data) XFree(data);
  return name;
}

// Waits up to `limit` for `holds`; whether it came.
template <class F>
bool WaitUntil(F holds, std::chrono::seconds limit) {
  for (const auto deadline = Clock::now() + limit; Clock::now() < deadline;) {
    if (holds()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return holds();
}

// A challenge played from the title (by scripted keys): in play, the quit question is asked by Esc or
// by the window manager's close. Alt+Enter and F11 leave it unanswered; N answers it No (a real key,
// pressed on the window that has the keyboard), the box goes and the play goes on. Then SIGTERM ends
// the run.
TEST_F(WindowCloseTest, TheQuitQuestionOfTheWindowManagersCloseTakesTheKeyboardAsEscsDoes) {
  enum class eAsk { Escape, WindowManagersClose };
  struct Case {
    const char* name;
    eAsk ask;
  };
  const Case cases[] = {{"Esc", eAsk::Escape}, {"window manager's close", eAsk::WindowManagersClose}};
  writeIni(1);
  // "チャレンジ" (two rows down) opens the stage select, whose first world starts on button 1.
  const fs::path script = m_dir / "challenge.input", traceDir = m_dir / "trace";
  std::ofstream(script) << "40 press DOWN\n42 release DOWN\n46 press DOWN\n48 release DOWN\n"
                           "60 press Z\n62 release Z\n150 press Z\n152 release Z\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_game / "user_data");
    fs::remove_all(traceDir);
    fs::create_directories(traceDir);
    cDesktop desktop;
    ASSERT_NO_FATAL_FAILURE(desktop.Start("1024x768", true, m_dir));
    const cXServer& server = desktop.Server();
    const Window window =
        startQc4(desktop, {"--input", script.string(), "--trace", (traceDir / "play.trace").string()});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitUntil([&] { return LastTracedFrame(traceDir) >= 300; }, kWaitForStart))
        << "the play did not start:\n"
        << output();

    switch (c.ask) {
      case eAsk::Escape: ASSERT_NO_FATAL_FAILURE(pressKeys(server, {"Escape"})); break;
      case eAsk::WindowManagersClose: askWindowManagerToClose(server, window); break;
    }
    ASSERT_TRUE(WaitUntil([&] { return BoxShown(server.Connection(), window); }, std::chrono::seconds(30)))
        << "the quit question did not come:\n"
        << output();
    const int asked = LastTracedFrame(traceDir);
    // The full-screen switch's keys pass the box unanswered: a player reaching for full screen does
    // not answer the question (its Yes has the focus).
    ASSERT_NO_FATAL_FAILURE(pressKeys(server, {"alt+Return", "F11"}));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(BoxShown(server.Connection(), window)) << "a switch key answered the quit question:\n" << output();

    ASSERT_NO_FATAL_FAILURE(pressKeys(server, {"n"}));
    // The play goes on (a second's frames), without the box.
    EXPECT_TRUE(WaitUntil([&] { return LastTracedFrame(traceDir) >= asked + 60; }, std::chrono::seconds(30)))
        << "the play stands still after N (frame " << LastTracedFrame(traceDir) << ", asked at " << asked << ")";
    EXPECT_FALSE(BoxShown(server.Connection(), window)) << "a quit question is still shown";

    ASSERT_EQ(::kill(m_qc4, SIGTERM), 0);
    const int status = waitForEnd(m_qc4, kWaitForExit);
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM)
        << "wait status " << status << "\n"
        << output();
  }
}

// The start-up question (Direct3D=2 asks which drawing mode to start in) waits in the game window,
// which start-up has not shown yet. The window manager's close answers it as its Cancel: the run ends
// with status 0, having started nothing (no list positions written, no drawing mode kept). SIGTERM
// while it waits ends the run as a signal does.
TEST_F(WindowCloseTest, TheWindowManagersCloseOfTheStartUpQuestionIsItsCancel) {
  struct Case {
    const char* name;
    bool bySignal;
    int exitCode;
  };
  const Case cases[] = {{"window manager's close", false, 0}, {"SIGTERM", true, 128 + SIGTERM}};
  writeIni(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_game / "user_data");
    cDesktop desktop;
    ASSERT_NO_FATAL_FAILURE(desktop.Start("1024x768", true, m_dir));
    const Window window = startQc4(desktop);
    ASSERT_NE(window, 0u);
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the question is up
    if (c.bySignal)
      ASSERT_EQ(::kill(m_qc4, SIGTERM), 0);
    else
      askWindowManagerToClose(desktop.Server(), window);
    const int status = waitForEnd(m_qc4, kWaitForExit);
    ASSERT_NE(status, -1) << "qc4 did not end while its start-up question waited:\n" << output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode) << "wait status " << status << "\n" << output();
    EXPECT_EQ(output().find("ERROR: AddressSanitizer"), std::string::npos) << output();
    EXPECT_FALSE(fs::exists(m_game / "user_data" / "Free.dat"));
    EXPECT_FALSE(fs::exists(m_game / "user_data" / "Boot.dat"));
  }
}

// A hang-up (the terminal that started the game closed) while the game plays in its window closes it
// as SIGTERM does: through the normal close path, the list positions written, status 128 + SIGHUP.
TEST_F(WindowCloseTest, AHangUpClosesTheGameThroughItsClosePath) {
  writeIni(1);
  fs::remove_all(m_game / "user_data");
  cDesktop desktop;
  ASSERT_NO_FATAL_FAILURE(desktop.Start("1024x768", true, m_dir));
  ASSERT_NE(startQc4(desktop), 0u);
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the title runs
  ASSERT_EQ(::kill(m_qc4, SIGHUP), 0);
  const int status = waitForEnd(m_qc4, kWaitForExit);
  EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGHUP) << status << "\n" << output();
  EXPECT_TRUE(fs::is_regular_file(m_game / "user_data" / "Free.dat")) << output();
  EXPECT_TRUE(fs::is_regular_file(m_game / "user_data" / "Replay.dat")) << output();
}

// The start-up question (Direct3D=2) is shown in the game window before anything else: the window
// already carries the game's title from its project ("qc4 デモ" in the demo), so that the window
// manager and the desktop's window lists name it, with either renderer the window may draw with.
TEST_F(WindowCloseTest, TheStartUpQuestionsWindowCarriesTheGamesTitle) {
  writeIni(2);
  for (const char* renderer : {"software", "opengl"}) {
    SCOPED_TRACE(renderer);
    fs::remove_all(m_game / "user_data");
    cDesktop desktop;
    ASSERT_NO_FATAL_FAILURE(desktop.Start("1024x768", true, m_dir));
    m_qc4 = spawnQc4(desktop.Server(), {"--frames", "216000", m_game.string()}, m_dir / "qc4.out",
                     {std::string("SDL_RENDER_DRIVER=") + renderer});
    const Window window = waitForWindowOf(desktop.Server(), m_qc4, kWaitForStart);
    ASSERT_NE(window, 0u) << output();
    Display* display = desktop.Server().Connection();
    const std::string title = "qc4 \xe3\x83\x87\xe3\x83\xa2";  // "qc4 デモ"
    EXPECT_TRUE(WaitUntil([&] { return WindowNameProperty(display, window, "_NET_WM_NAME") == title; },
                          std::chrono::seconds(10)))
        << "_NET_WM_NAME: \"" << WindowNameProperty(display, window, "_NET_WM_NAME") << "\"\n"
        << output();
    EXPECT_FALSE(WindowNameProperty(display, window, "WM_NAME").empty());
    // The question is still up: the game window has not been taken for the game yet.
    EXPECT_FALSE(fs::exists(m_game / "user_data" / "Boot.dat"));
    askWindowManagerToClose(desktop.Server(), window);
    const int status = waitForEnd(m_qc4, kWaitForExit);
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << output();
  }
}

}  // namespace
