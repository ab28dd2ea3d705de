// The window's zoom on a screen smaller than the window (320 x 240, where even 100 % does not fit),
// on a real X server of the test's own, without a window manager and under one (openbox): the window
// starts with its title bar on the screen, and each right click keeps it at 100 % where it stands,
// instead of moving it between the screen's corner and a place off the screen.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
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

constexpr auto kWaitForStart = std::chrono::seconds(90);

struct cPlace {
  int x = 0, y = 0;                // the outer window's top-left (the frame's, under a window manager)
  unsigned width = 0, height = 0;  // the client area
};

// Where the window stands: the top-level window holding it (the manager's frame, or the window itself)
// gives the top-left, the window its client size.
cPlace PlaceOf(Display* display, Window window) {
  Window top = window;
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, top, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    top = parent;
  }
  cPlace place;
  XWindowAttributes outer, client;
  if (XGetWindowAttributes(display, top, &outer)) {
    place.x = outer.x;
    place.y = outer.y;
  }
  if (XGetWindowAttributes(display, window, &client)) {
    place.width = static_cast<unsigned>(client.width);
    place.height = static_cast<unsigned>(client.height);
  }
  return place;
}

TEST(WindowZoomTest, OnAScreenSmallerThanTheWindowARightClickKeepsItsTitleBarOnTheScreen) {
  const fs::path dir = TestTempDir() / "window_zoom";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path game = dir / "game";
  ASSERT_TRUE(MakeDemoGame(game)) << "qc4-make-demo failed; is it built?";
  std::ofstream(game / "System.ini", std::ios::binary)
      << "Direct3D=1\r\nWindowMode=1\r\nVSync=2\r\nShowFps=0\r\nExit\r\n";
  for (const bool managed : {false, true}) {
    SCOPED_TRACE(managed ? "under openbox" : "without a window manager");
    fs::remove_all(game / "user_data");
    cDesktop desktop;
    ASSERT_NO_FATAL_FAILURE(desktop.Start("320x240", managed, dir));
    const cXServer& server = desktop.Server();
    const fs::path out = dir / "qc4.out";
    pid_t qc4 = spawnQc4(server, {"--frames", "216000", game.string()}, out);
    const Window window = waitForWindowOf(server, qc4, kWaitForStart);
    ASSERT_NE(window, 0u) << "qc4's window never appeared:\n" << readFile(out);
    // Settled at its start place.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const cPlace start = PlaceOf(server.Connection(), window);
    EXPECT_GE(start.x, 0);
    EXPECT_GE(start.y, 0);
    EXPECT_EQ(start.width, 640u);
    EXPECT_EQ(start.height, 480u);
    for (int click = 1; click <= 3; ++click) {
      SCOPED_TRACE("right click " + std::to_string(click));
      ASSERT_NO_FATAL_FAILURE(
          runXTool(server, "xdotool", {"mousemove", "--window", std::to_string(window), "40", "40", "click", "3"}));
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const cPlace now = PlaceOf(server.Connection(), window);
      EXPECT_EQ(now.x, start.x);
      EXPECT_EQ(now.y, start.y);
      EXPECT_EQ(now.width, 640u);
      EXPECT_EQ(now.height, 480u);
    }
    ::kill(qc4, SIGTERM);
    const int status = waitForEnd(qc4, std::chrono::seconds(60));
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM)
        << "wait status " << status << "\n"
        << readFile(out);
  }
}

}  // namespace
