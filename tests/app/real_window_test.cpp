// The game window on a real X server: qc4 opens its window on the demo game on a virtual X server
// of this test's own (Xvfb, on a free display number it picks itself) and shows the title. The
// window's client area, read back through the X server, must be the picture the run's frame dump
// holds, pixel for pixel. Every other test runs headless or on SDL's dummy video driver, where
// nothing is presented; this one catches what only a real window shows: a picture scaled, shifted,
// in another colour order, or an older frame than the last one shown.
//
// The title is still once it has faded in, so the window shows the same picture from then until the
// run ends. The test waits for the window to show the title as a headless run draws it (polling, so
// a slow machine only takes longer), ends the run with SIGTERM, which writes the frame dump, and
// compares that dump with the window's picture.
//
// Xvfb comes from scripts/deps (package xvfb); without it the test fails and says so.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/png_writer.h"
#include "test_support/program_run.h"
#include "test_support/temp_dir.h"
#include "test_support/x_session.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
using namespace x_session;

constexpr int kWidth = 640, kHeight = 480;
// Generous: a sanitizer build on a busy machine starts slowly; a passing run takes a few seconds.
constexpr auto kWaitForTitle = std::chrono::seconds(90);
constexpr auto kWaitForExit = std::chrono::seconds(60);

// A picture as 0x00RRGGBB pixels, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

bool readPng(const fs::path& path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return false;
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  picture = Picture{static_cast<int>(image.width), static_cast<int>(image.height), std::move(pixels)};
  return true;
}

// How the window's picture differs from a frame in the colour bits of `kept`, in words; empty when
// it is the same. A zoomed window shows each pixel of the frame as a square of whole pixels.
std::string difference(const Picture& window, const Picture& frame, uint32_t kept) {
  const int zoom = frame.width > 0 ? window.width / frame.width : 0;
  if (zoom < 1 || window.width != frame.width * zoom || window.height != frame.height * zoom) {
    std::ostringstream out;
    out << "the window shows " << window.width << "x" << window.height << ", the frame is " << frame.width << "x"
        << frame.height;
    return out.str();
  }
  size_t count = 0;
  int firstX = 0, firstY = 0;
  for (int y = 0; y < window.height; ++y)
    for (int x = 0; x < window.width; ++x)
      if (((window.pixels[static_cast<size_t>(y) * window.width + x] ^
            frame.pixels[static_cast<size_t>(y / zoom) * frame.width + x / zoom]) &
           kept) != 0 &&
          count++ == 0) {
        firstX = x;
        firstY = y;
      }
  if (count == 0) return {};
  std::ostringstream out;
  out << count << " window pixels differ; the first at (" << firstX << ", " << firstY << "): window " << std::hex
      << window.pixels[static_cast<size_t>(firstY) * window.width + firstX] << ", frame "
      << frame.pixels[static_cast<size_t>(firstY / zoom) * frame.width + firstX / zoom];
  return out.str();
}

// The window's contents through the X server, as 0x00RRGGBB: each channel at 8 bits, its bits
// where the visual puts them. false when the window cannot be read (gone, or not on screen whole).
bool readWindow(Display* display, Window window, Picture& picture) {
  s_xError = 0;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || s_xError) return false;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  XSync(display, False);
  if (!image || s_xError) {
    if (image) XDestroyImage(image);
    return false;
  }
  const auto channel = [](unsigned long pixel, unsigned long mask) -> uint32_t {
    if (!mask) return 0;
    int shift = 0, bits = 0;
    while (!((mask >> shift) & 1)) ++shift;
    while ((mask >> (shift + bits)) & 1) ++bits;
    const uint32_t value = static_cast<uint32_t>((pixel & mask) >> shift);
    return bits >= 8 ? value >> (bits - 8) : value << (8 - bits);
  };
  picture = Picture{attributes.width, attributes.height, {}};
  picture.pixels.resize(static_cast<size_t>(attributes.width) * attributes.height);
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      picture.pixels[static_cast<size_t>(y) * attributes.width + x] =
          channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8 | channel(p, image->blue_mask);
    }
  XDestroyImage(image);
  return true;
}

struct WindowCase {
  const char* name;
  int direct3d;          // System.ini's drawing mode, in a window
  const char* renderer;  // SDL_RENDER_DRIVER; empty: qc4's own choice (the software renderer)
  const char* screen;    // the X screen's size: the window opens at the largest zoom that fits it
  int depth;             // the X screen's colour depth, which the game draws at in a window
  int zoom;              // the window's zoom there
};
void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class RealWindowTest : public testing::TestWithParam<WindowCase> {
 protected:
  void SetUp() override {
    m_dir = TestTempDir() / GetParam().name;
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    m_game = m_dir / "game";
    const std::string command = "'" + kMakeDemo + "' '" + m_game.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "qc4-make-demo failed; is it built?";
    std::ofstream ini(m_game / "System.ini", std::ios::binary);
    ini << "Direct3D=" << GetParam().direct3d << "\r\nWindowMode=1\r\nVSync=2\r\nShowFps=0\r\nExit\r\n";
  }

  void TearDown() override { stop(m_qc4); }

  // Starts the X server at the case's screen size and colour depth, and connects to it.
  void startXServer() {
    ASSERT_NO_FATAL_FAILURE(m_server.Start(GetParam().screen, GetParam().depth, m_dir / "xvfb.log"));
    m_display = m_server.Connection();
  }

  // The title as a headless run shows it once it has faded in.
  void drawTitleHeadless(Picture& title) {
    const fs::path dump = m_dir / "headless.png";
    pid_t pid = spawn(kQc4, {"--headless", "--frames", "120", "--dump-frame", dump.string(), m_game.string()},
                      {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, {}, m_dir / "headless.out");
    const int status = waitFor(pid, kWaitForExit);
    if (status == -1) stop(pid);
    ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(m_dir / "headless.out");
    ASSERT_TRUE(readPng(dump, title));
  }

  // Keeps a picture that differs for a look after the run.
  void keep(const Picture& picture, const std::string& what) {
    const fs::path folder = fs::path(QC4_BINARY_DIR) / "window-actual";
    fs::create_directories(folder);
    const fs::path path = folder / (std::string(GetParam().name) + "-" + what + ".png");
    WritePngRgb32(path.string(), picture.pixels.data(), picture.width, picture.height, picture.width);
    std::printf("kept %s\n", path.c_str());
  }

  fs::path m_dir, m_game;
  cXServer m_server;
  Display* m_display = nullptr;
  pid_t m_qc4 = -1;
};

TEST_P(RealWindowTest, TheWindowShowsTheDumpedFrame) {
  Picture title;
  ASSERT_NO_FATAL_FAILURE(startXServer());
  ASSERT_NO_FATAL_FAILURE(drawTitleHeadless(title));
  // A 24-bit screen shows the game's colours whole. A 16-bit one holds 5:6:5 bits of red, green and
  // blue, and the game draws 5:5:5 there: the window keeps those bits of what qc4 presented, and
  // 5 bits a channel of the title a headless run (at 32 bits) draws.
  const bool deep = GetParam().depth == 24;
  const uint32_t titleBits = deep ? 0xFFFFFF : 0xF8F8F8;
  const uint32_t presentedBits = deep ? 0xFFFFFF : 0xF8FCF8;

  std::vector<std::string> env = qc4Environment(m_server);
  if (*GetParam().renderer) env.push_back(std::string("SDL_RENDER_DRIVER=") + GetParam().renderer);
  const fs::path dump = m_dir / "window.png";
  const fs::path output = m_dir / "window.out";
  // The frame limit only ends a run the test lost track of (an hour at 60 frames a second).
  m_qc4 = spawn(kQc4, {"--frames", "216000", "--dump-frame", dump.string(), m_game.string()}, env, {"WAYLAND_DISPLAY"},
                output);

  Picture shown;
  bool showsTitle = false;
  std::string lastDifference = "the window never appeared";
  const auto deadline = Clock::now() + kWaitForTitle;
  while (!showsTitle && Clock::now() < deadline) {
    if (int status = 0; ::waitpid(m_qc4, &status, WNOHANG) == m_qc4) {
      m_qc4 = -1;
      FAIL() << "qc4 ended early (wait status " << status << "):\n" << readFile(output);
    }
    const Window window = findWindowOf(m_display, m_qc4);
    if (window && readWindow(m_display, window, shown)) {
      lastDifference = difference(shown, title, titleBits);
      showsTitle = lastDifference.empty();
    }
    if (!showsTitle) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!showsTitle && shown.width > 0) keep(shown, "window");
  EXPECT_TRUE(showsTitle) << "after " << kWaitForTitle.count() << " s the window does not show the title as a "
                          << "headless run draws it: " << lastDifference;

  // SIGTERM closes the run through its normal close path, which writes the frame dump.
  ASSERT_EQ(::kill(m_qc4, SIGTERM), 0);
  const int status = waitFor(m_qc4, kWaitForExit);
  ASSERT_NE(status, -1) << "qc4 did not end after SIGTERM:\n" << readFile(output);
  m_qc4 = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status << "\n" << readFile(output);

  Picture dumped;
  ASSERT_TRUE(readPng(dump, dumped)) << readFile(output);
  EXPECT_EQ(dumped.width, kWidth);
  EXPECT_EQ(dumped.height, kHeight);
  // The window opened at the largest zoom the screen holds (no "Window.dat" says otherwise).
  EXPECT_EQ(shown.width, kWidth * GetParam().zoom);
  EXPECT_EQ(shown.height, kHeight * GetParam().zoom);
  const std::string windowVsDump = difference(shown, dumped, presentedBits);
  if (!windowVsDump.empty()) keep(dumped, "dump");
  EXPECT_EQ(windowVsDump, "") << "the window's picture is not the frame dump";
}

// Both drawing modes through qc4's own renderer choice (the software renderer, straight into the
// window's pixels) and through OpenGL (Xvfb's Mesa), on a 24-bit and a 16-bit desktop, and zoomed to
// 200 % on a larger one (at both depths).
INSTANTIATE_TEST_SUITE_P(Modes, RealWindowTest,
                         testing::Values(WindowCase{"Direct3D", 1, "", "1024x768", 24, 1},
                                         WindowCase{"DirectDraw", 0, "", "1024x768", 24, 1},
                                         WindowCase{"OpenGlRenderer", 1, "opengl", "1024x768", 24, 1},
                                         WindowCase{"Direct3DDesktop16", 1, "", "1024x768", 16, 1},
                                         WindowCase{"DirectDrawDesktop16OpenGl", 0, "opengl", "1024x768", 16, 1},
                                         WindowCase{"Direct3DZoom2", 1, "", "1600x1200", 24, 2},
                                         WindowCase{"DirectDrawZoom2OpenGl", 0, "opengl", "1600x1200", 24, 2},
                                         WindowCase{"DirectDrawDesktop16Zoom2", 0, "", "1600x1200", 16, 2}),
                         [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// A dialog drawn inside the window, closed, and the game going on: from then on every frame fills
// the whole window again, not only the part the dialog covered. Two dialogs, closed by keys the X
// server presses (xdotool): the replay-save dialog (F1 in a stage with replays on), cancelled (Tab to
// its Cancel button, Space), then the pause menu; and the name entry of the options screen, closed
// with Enter. Both end on a still picture, the one a headless run with the same keys shows.
using WindowAfterDialogTest = RealWindowTest;

struct DialogRun {
  const char* name;
  std::vector<std::string> args;  // before the game folder
  const char* input;              // the keys; the dialog lines answer the headless run's dialog
  const char* moreIni;            // further "System.ini" lines
  int stillFrame;                 // a frame of the still picture the run ends on
  // In stage play (the trace says how far the play went): a count of frames past the stage's start
  // and before the dialog opens, after which the window's corner shows what the dialog dims. 0: the
  // dialog opens over the still picture, which stands long enough before it to be seen.
  int stageFramesBefore;
  std::vector<std::string> keys;  // what closes the dialog
};

TEST_P(WindowAfterDialogTest, EveryFrameFillsTheWholeWindowAfterADialog) {
  // The replay-save dialog opens at frame 60 (its trace stops at 59); the pause menu at 120. The
  // options screen is five rows down the title menu; its ranking name, five rows down, opens the
  // name entry at frame 320, the options screen having stood still from frame 226.
  const DialogRun runs[] = {
      {"replay-save",
       {"--test-play", "data\\stg4\\c01-1.stg4"},
       "60 press F1\n62 release F1\nanswer cancel\n120 press SPACE\n122 release SPACE\n",
       "Replay_On=2\r\n",
       200,
       50,
       {"Tab", "Tab", "space"}},
      {"name-entry",
       {},
       "40 press DOWN\n42 release DOWN\n46 press DOWN\n48 release DOWN\n52 press DOWN\n54 release DOWN\n"
       "58 press DOWN\n60 release DOWN\n64 press DOWN\n66 release DOWN\n80 press Z\n82 release Z\n"
       "200 press DOWN\n202 release DOWN\n206 press DOWN\n208 release DOWN\n212 press DOWN\n214 release DOWN\n"
       "218 press DOWN\n220 release DOWN\n224 press DOWN\n226 release DOWN\n320 press Z\n322 release Z\n"
       "answer ok\n",
       "",
       380,
       0,
       {"Return"}},
  };
  ASSERT_NO_FATAL_FAILURE(startXServer());
  for (const DialogRun& run : runs) {
    SCOPED_TRACE(run.name);
    {
      std::ofstream ini(m_game / "System.ini", std::ios::binary);
      ini << "Direct3D=" << GetParam().direct3d << "\r\nWindowMode=1\r\nVSync=2\r\nShowFps=0\r\n"
          << run.moreIni << "Exit\r\n";
    }
    const fs::path script = m_dir / (std::string(run.name) + ".input");
    std::ofstream(script) << run.input;

    // The picture after `frames` frames, as a headless run with the same keys draws it.
    const auto drawHeadless = [&](int frames, Picture& picture) {
      const fs::path dump = m_dir / (std::string(run.name) + "-headless.png");
      std::vector<std::string> args = run.args;
      args.insert(args.end(), {"--headless", "--frames", std::to_string(frames), "--input", script.string(),
                               "--dump-frame", dump.string(), m_game.string()});
      pid_t pid = spawn(kQc4, args, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, {}, m_dir / "headless.out");
      const int status = waitFor(pid, kWaitForExit);
      if (status == -1) stop(pid);
      ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(m_dir / "headless.out");
      ASSERT_TRUE(readPng(dump, picture));
    };
    // The still picture at the end, and the one the dialog opens over.
    Picture still, behind;
    ASSERT_NO_FATAL_FAILURE(drawHeadless(run.stillFrame, still));
    if (run.stageFramesBefore > 0) { ASSERT_NO_FATAL_FAILURE(drawHeadless(run.stageFramesBefore, behind)); }

    std::vector<std::string> env = qc4Environment(m_server);
    if (*GetParam().renderer) env.push_back(std::string("SDL_RENDER_DRIVER=") + GetParam().renderer);
    const fs::path dump = m_dir / (std::string(run.name) + "-window.png");
    const fs::path output = m_dir / (std::string(run.name) + ".out");
    const fs::path traceDir = m_dir / (std::string(run.name) + "-trace");
    fs::create_directories(traceDir);
    std::vector<std::string> args = run.args;
    // The frame limit only ends a run the test lost track of (an hour at 60 frames a second).
    args.insert(args.end(), {"--frames", "216000", "--input", script.string(), "--dump-frame", dump.string()});
    if (run.stageFramesBefore > 0) args.insert(args.end(), {"--trace", (traceDir / "play.trace").string()});
    args.push_back(m_game.string());
    m_qc4 = spawn(kQc4, args, env, {"WAYLAND_DISPLAY"}, output);

    // The trace's lines reach a temporary file beside it as the frames come.
    const auto traced = [&] {
      std::string lines;
      std::error_code ec;
      for (const auto& entry : fs::directory_iterator(traceDir, ec)) lines += readFile(entry.path());
      return lines;
    };
    // The dialog is up once the window's corner, outside the dialog, shows the picture behind it
    // dimmed. The corner is looked at once the game is near where the dialog opens (in stage play,
    // past the stage's start; or on the still picture that stands before it), so that no picture on
    // the way there is taken for the dimmed one; its colour is the headless run's.
    const auto dimmed = [](uint32_t p) {
      return ((p >> 16 & 0xFF) * 3 / 4) << 16 | ((p >> 8 & 0xFF) * 3 / 4) << 8 | (p & 0xFF) * 3 / 4;
    };
    Window window = 0;
    Picture shown;
    const uint32_t corner = run.stageFramesBefore > 0 ? behind.pixels[0] : still.pixels[0];
    const std::string nearFrame = "\"frame\":" + std::to_string(run.stageFramesBefore) + ",";
    bool near = false, dialogUp = false;
    auto deadline = Clock::now() + kWaitForTitle;
    while (!dialogUp && Clock::now() < deadline) {
      if (int status = 0; ::waitpid(m_qc4, &status, WNOHANG) == m_qc4) {
        m_qc4 = -1;
        FAIL() << "qc4 ended early (wait status " << status << "):\n" << readFile(output);
      }
      if (!window) window = findWindowOf(m_display, m_qc4);
      // In stage play the trace is read before the window, so that the picture read is a later one.
      if (!near && run.stageFramesBefore > 0) near = traced().find(nearFrame) != std::string::npos;
      if (window && readWindow(m_display, window, shown)) {
        if (!near && run.stageFramesBefore == 0) near = difference(shown, still, 0xFFFFFF).empty();
        dialogUp = near && shown.pixels[0] == dimmed(corner) && shown.pixels[0] != corner;
      }
      if (!dialogUp) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(dialogUp) << "the dialog never came up:\n" << readFile(output);
    ASSERT_NO_FATAL_FAILURE(pressKeys(m_server, run.keys));

    // The game goes on to its still picture; the window must show it whole.
    std::string lastDifference;
    bool showsStill = false;
    deadline = Clock::now() + kWaitForTitle;
    while (!showsStill && Clock::now() < deadline) {
      if (readWindow(m_display, window, shown)) {
        lastDifference = difference(shown, still, 0xFFFFFF);
        showsStill = lastDifference.empty();
      }
      if (!showsStill) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!showsStill && shown.width > 0) keep(shown, std::string(run.name) + "-window");
    EXPECT_TRUE(showsStill) << "after the dialog the window does not show the game's picture whole: " << lastDifference;

    ASSERT_EQ(::kill(m_qc4, SIGTERM), 0);
    const int status = waitFor(m_qc4, kWaitForExit);
    ASSERT_NE(status, -1) << "qc4 did not end after SIGTERM:\n" << readFile(output);
    m_qc4 = -1;
    Picture dumped;
    ASSERT_TRUE(readPng(dump, dumped)) << readFile(output);
    EXPECT_EQ(shown.width, kWidth * GetParam().zoom);
    EXPECT_EQ(difference(shown, dumped, 0xFFFFFF), "") << "the window's picture is not the frame dump";
  }
}

// Both renderers (qc4's own choice, the software renderer, and OpenGL), at 100 % and 200 %.
INSTANTIATE_TEST_SUITE_P(Renderers, WindowAfterDialogTest,
                         testing::Values(WindowCase{"Software", 1, "", "1024x768", 24, 1},
                                         WindowCase{"OpenGl", 1, "opengl", "1024x768", 24, 1},
                                         WindowCase{"SoftwareZoom2", 1, "", "1600x1200", 24, 2},
                                         WindowCase{"OpenGlZoom2", 1, "opengl", "1600x1200", 24, 2}),
                         [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

}  // namespace
