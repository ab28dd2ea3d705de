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
    EXPECT_TRUE(WaitUntil([&] { return ClientSize(display, window) == screen; }, kWaitForChange))
        << ClientSize(display, window).first << " x " << ClientSize(display, window).second << "\n"
        << readFile(out);
    // The picture between black bars: nothing lit where the bars are, the game's picture between.
    cScreenPicture seen;
    EXPECT_TRUE(WaitUntil(
        [&] {
          seen = ReadScreenPicture(display, window);
          return seen.barsLit == 0 && seen.pictureLit > 960 * 720 / 10;
        },
        kWaitForChange))
        << "lit in the bars: " << seen.barsLit << ", in the picture: " << seen.pictureLit;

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

}  // namespace
