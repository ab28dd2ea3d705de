// The player's switch between the window and full screen, on a real X server of the test's own with a
// screen wider than 4:3 (1280 x 720) under a window manager (openbox): Alt+Enter fills the screen with
// the picture at its 4:3 (960 x 720) between black bars of equal width, F11 brings the window back at
// its size, at the title (a menu) and in a stage alike. The switch is the run's own: closed while in
// full screen, the game keeps the window's size in "user_data\Window.dat", and "System.ini" is left as
// it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/record.h"
#include "shell/window_data.h"
#include "test_support/program_run.h"
#include "test_support/temp_dir.h"
#include "test_support/x_session.h"

namespace fs = std::filesystem;

namespace {
using namespace x_session;

constexpr auto kWaitForStart = std::chrono::seconds(90);
constexpr auto kWaitForChange = std::chrono::seconds(20);
constexpr int kScreenWidth = 1280, kScreenHeight = 720;

// Waits up to `limit` for `holds`; whether it came.
template <class F>
bool WaitUntil(F holds, Clock::duration limit) {
  for (const auto deadline = Clock::now() + limit; Clock::now() < deadline;) {
    if (holds()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return holds();
}

// The client area's size.
std::pair<int, int> ClientSize(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return {0, 0};
  return {attributes.width, attributes.height};
}

// What the window shows across the screen: how many pixels that are not black lie in the bars' places
// (the 160 columns at either side) and in the picture's place between them.
struct cScreenPicture {
  long barsLit = 0, pictureLit = 0;
};
cScreenPicture ReadScreenPicture(Display* display, Window window) {
  cScreenPicture seen;
  XImage* image = XGetImage(display, window, 0, 0, kScreenWidth, kScreenHeight, AllPlanes, ZPixmap);
  if (!image) return {-1, -1};
  const int bar = (kScreenWidth - kScreenHeight * 4 / 3) / 2;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      if ((XGetPixel(image, x, y) & 0xFFFFFF) == 0) continue;
      ++(x < bar || x >= kScreenWidth - bar ? seen.barsLit : seen.pictureLit);
    }
  XDestroyImage(image);
  return seen;
}

// Waits for the window to fill the screen and show the picture between black bars: nothing lit where
// the bars are, the game's picture between.
void ExpectPictureBetweenBars(Display* display, Window window, const fs::path& out) {
  const std::pair<int, int> screen{kScreenWidth, kScreenHeight};
  EXPECT_TRUE(WaitUntil([&] { return ClientSize(display, window) == screen; }, kWaitForChange))
      << ClientSize(display, window).first << " x " << ClientSize(display, window).second << "\n"
      << readFile(out);
  cScreenPicture seen;
  EXPECT_TRUE(WaitUntil(
      [&] {
        seen = ReadScreenPicture(display, window);
        return seen.barsLit == 0 && seen.pictureLit > 960 * 720 / 10;
      },
      kWaitForChange))
      << "lit in the bars: " << seen.barsLit << ", in the picture: " << seen.pictureLit;
}

// Asks the window manager, as a desktop's own key or menu would, to make `window` full screen
// (`add` true) or to bring it back: the window manager's state message to the root window.
void AskWindowManagerForFullscreen(Display* display, Window window, bool add) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = add ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
  event.xclient.data.l[3] = 1;  // from an application
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

// How many pixels that are not black lie in rows [top, bottom) of the window.
long LitInRows(Display* display, Window window, int top, int bottom) {
  XImage* image = XGetImage(display, window, 0, top, kScreenWidth, bottom - top, AllPlanes, ZPixmap);
  if (!image) return -1;
  long lit = 0;
  for (int y = 0; y < bottom - top; ++y)
    for (int x = 0; x < kScreenWidth; ++x) lit += (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return lit;
}

TEST(WindowFullscreenTest, AltEnterFillsTheScreenWithThePicturesAspectAndF11BringsTheWindowBack) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {{"at the title", {}}, {"in a stage", {"--test-play", "data\\stg4\\c01-1.stg4"}}};
  const fs::path dir = TestTempDir() / "window_fullscreen";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path game = dir / "game";
  ASSERT_TRUE(MakeDemoGame(game)) << "qc4-make-demo failed; is it built?";
  const std::string ini = "Direct3D=1\r\nWindowMode=1\r\nVSync=2\r\nShowFps=0\r\nExit\r\n";
  std::ofstream(game / "System.ini", std::ios::binary) << ini;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(game / "user_data");
    cDesktop desktop;
    ASSERT_NO_FATAL_FAILURE(
        desktop.Start(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight), true, dir));
    const cXServer& server = desktop.Server();
    Display* display = server.Connection();
    const fs::path out = dir / "qc4.out";
    std::vector<std::string> args{"--frames", "216000"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(game.string());
    pid_t qc4 = spawnQc4(server, args, out);
    const Window window = waitForWindowOf(server, qc4, kWaitForStart);
    ASSERT_NE(window, 0u) << "qc4's window never appeared:\n" << readFile(out);
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the game runs
    const std::pair<int, int> windowed{640, 480};
    ASSERT_EQ(ClientSize(display, window), windowed);

    ASSERT_NO_FATAL_FAILURE(pressKeys(server, {"alt+Return"}));
    const std::pair<int, int> screen{kScreenWidth, kScreenHeight};
    ExpectPictureBetweenBars(display, window, out);

    ASSERT_NO_FATAL_FAILURE(pressKeys(server, {"F11"}));
    EXPECT_TRUE(WaitUntil([&] { return ClientSize(display, window) == windowed; }, kWaitForChange))
        << ClientSize(display, window).first << " x " << ClientSize(display, window).second;

    // Closed in full screen: what the game keeps of its window is the window's, not the screen's.
    ASSERT_NO_FATAL_FAILURE(pressKeys(server, {"F11"}));
    EXPECT_TRUE(WaitUntil([&] { return ClientSize(display, window) == screen; }, kWaitForChange));
    ::kill(qc4, SIGTERM);
    const int status = waitForEnd(qc4, std::chrono::seconds(60));
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM)
        << "wait status " << status << "\n"
        << readFile(out);
    const std::string stored = readFile(game / "user_data" / "Window.dat");
    cWindowData placement;
    ASSERT_TRUE(placement.LoadFromBytes(std::vector<uint8_t>(stored.begin(), stored.end())))
        << stored.size() << " bytes";
    EXPECT_EQ(placement.m_nWidth, 640);
    EXPECT_EQ(placement.m_nHeight, 480);
    EXPECT_EQ(readFile(game / "System.ini"), ini);
  }
}

// The window manager's own full screen (its key or menu, not the game's switch) shows the picture as
// the game's switch does: the screen filled at 4:3 between black bars, its foot included, and the
// window again at its size when the window manager brings it back. The game's switch leaves it too.
// The window is a sizable one (window mode 2): openbox does not make a window of a fixed size full screen.
TEST(WindowFullscreenTest, TheWindowManagersFullScreenShowsThePictureAsTheGamesSwitchDoes) {
  const fs::path dir = TestTempDir() / "window_manager_fullscreen";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path game = dir / "game";
  ASSERT_TRUE(MakeDemoGame(game)) << "qc4-make-demo failed; is it built?";
  const std::string ini = "Direct3D=1\r\nWindowMode=2\r\nVSync=2\r\nShowFps=0\r\nExit\r\n";
  std::ofstream(game / "System.ini", std::ios::binary) << ini;
  cDesktop desktop;
  ASSERT_NO_FATAL_FAILURE(desktop.Start(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight), true, dir));
  const cXServer& server = desktop.Server();
  Display* display = server.Connection();
  const fs::path out = dir / "qc4.out";
  pid_t qc4 = spawnQc4(server, {"--frames", "216000", game.string()}, out);
  const Window window = waitForWindowOf(server, qc4, kWaitForStart);
  ASSERT_NE(window, 0u) << "qc4's window never appeared:\n" << readFile(out);
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the game runs
  const std::pair<int, int> windowed{640, 480}, screen{kScreenWidth, kScreenHeight};
  ASSERT_EQ(ClientSize(display, window), windowed);

  AskWindowManagerForFullscreen(display, window, true);
  ExpectPictureBetweenBars(display, window, out);
  // The picture reaches the screen's foot: the title's bottom rows are not left black.
  long footLit = 0;
  EXPECT_TRUE(WaitUntil(
      [&] {
        footLit = LitInRows(display, window, kScreenHeight - 120, kScreenHeight);
        return footLit > 0;
      },
      kWaitForChange))
      << "nothing lit in the screen's last 120 rows";

  AskWindowManagerForFullscreen(display, window, false);
  EXPECT_TRUE(WaitUntil([&] { return ClientSize(display, window) == windowed; }, kWaitForChange))
      << ClientSize(display, window).first << " x " << ClientSize(display, window).second;

  // The game's switch leaves the window manager's full screen as it leaves its own.
  AskWindowManagerForFullscreen(display, window, true);
  ASSERT_TRUE(WaitUntil([&] { return ClientSize(display, window) == screen; }, kWaitForChange));
  ASSERT_NO_FATAL_FAILURE(pressKeys(server, {"F11"}));
  EXPECT_TRUE(WaitUntil([&] { return ClientSize(display, window) == windowed; }, kWaitForChange))
      << ClientSize(display, window).first << " x " << ClientSize(display, window).second;
  ::kill(qc4, SIGTERM);
  const int status = waitForEnd(qc4, std::chrono::seconds(60));
  EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << "wait status " << status;
  EXPECT_EQ(readFile(game / "System.ini"), ini);
}

}  // namespace
