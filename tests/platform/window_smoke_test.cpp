// The real SDL path under a driver without a display (SDL's dummy video driver): a window is made,
// shows a frame from the mailbox, follows the zoom geometry and goes away again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/gfx/frame_mailbox.h"
#include "platform/messages.h"
#include "platform/window/game_window.h"
#include "platform/window/game_window_sdl.h"

namespace {

// A shown game window of 640 x 480 under the dummy driver (unless a driver is chosen), closed again
// with the mailbox emptied; `ok` says whether it opened.
class cShownWindow {
 public:
  cShownWindow() {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string why;
    if (!GameWindowInit(false, &why)) {
      ADD_FAILURE() << why;
      return;
    }
    m_target = CreateMessageWindow([](HWND, uint32_t, WPARAM, LPARAM) -> LRESULT { return 0; });
    ok = GameWindowCreate(m_target, 0, 0, 640, 480);
    GameWindowShow();
  }
  ~cShownWindow() {
    GameWindowDestroy();
    if (m_target) DestroyMessageWindow(m_target);
    GameWindowShutdown();
    gfx::TheFrameMailbox().Clear();
  }
  cShownWindow(const cShownWindow&) = delete;
  cShownWindow& operator=(const cShownWindow&) = delete;
  bool ok = false;

 private:
  HWND m_target = nullptr;
};

// The colour (0xRRGGBB) of pixel (x, y) of a window's 32-bit pixels.
uint32_t ColourAt(const SDL_Surface* shown, int x, int y) {
  const Uint32 p = static_cast<const Uint32*>(shown->pixels)[y * (shown->pitch / 4) + x];
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(p, shown->format, &r, &g, &b);
  return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

TEST(WindowSmoke, CreatesShowsAndDestroysUnderTheDummyDriver) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!driver) setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string why;
  ASSERT_TRUE(GameWindowInit(false, &why)) << why;
  HWND target = CreateMessageWindow([](HWND, uint32_t, WPARAM, LPARAM) -> LRESULT { return 0; });
  ASSERT_TRUE(GameWindowCreate(target, 100, 100, 640, 480));
  EXPECT_TRUE(GameWindowExists());
  GameWindowSetTitle("テスト");
  GameWindowShow();
  int w = 0, h = 0;
  GameWindowClientSize(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  GameWindowPlace(0, 0, 1280, 960);
  GameWindowClientSize(&w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 960);
  int bits = DesktopBitsPerPixel();
  EXPECT_TRUE(bits == 16 || bits == 32 || bits == 8) << bits;

  gfx::Frame frame;
  frame.width = 640;
  frame.height = 480;
  frame.pixels.assign(640 * 480, 0x00FF8000);
  gfx::TheFrameMailbox().Post(frame);
  ShowLatestFrame();
  PumpWindowEvents();
  ShowLatestFrame();  // nothing newer: nothing to do

  GameWindowDestroy();
  EXPECT_FALSE(GameWindowExists());
  DestroyMessageWindow(target);
  GameWindowShutdown();
  gfx::TheFrameMailbox().Clear();
}

// In a window the picture fills the client area, whatever its shape: at 1280 x 480 it is drawn twice
// as wide, not centred between bars.
TEST(WindowSmoke, AWindowShowsThePictureOverItsWholeClientArea) {
  cShownWindow window;
  ASSERT_TRUE(window.ok);
  GameWindowPlace(0, 0, 1280, 480);
  PumpWindowEvents();

  gfx::Frame frame;  // left half red, right half blue
  frame.width = 640;
  frame.height = 480;
  frame.pixels.resize(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) frame.pixels[y * 640 + x] = x < 320 ? 0x00FF0000u : 0x000000FFu;
  gfx::TheFrameMailbox().Post(frame);
  ShowLatestFrame();

  SDL_Surface* shown = SDL_GetWindowSurface(GameWindowSdlWindow());
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->w, 1280);
  ASSERT_EQ(shown->format->BytesPerPixel, 4);
  EXPECT_EQ(ColourAt(shown, 4, 240), 0xFF0000u);
  EXPECT_EQ(ColourAt(shown, 636, 10), 0xFF0000u);
  EXPECT_EQ(ColourAt(shown, 644, 470), 0x0000FFu);
  EXPECT_EQ(ColourAt(shown, 1275, 240), 0x0000FFu);
}

// A new size of the window (a zoom, a maximised window) gives it new pixels: the picture already
// shown is drawn into them at the new size, before any newer frame comes (none does while a dialog
// runs or the game is inactive).
TEST(WindowSmoke, AResizedWindowShowsTheLastPictureAtItsNewSize) {
  cShownWindow window;
  ASSERT_TRUE(window.ok);
  PumpWindowEvents();
  gfx::Frame frame;
  frame.width = 640;
  frame.height = 480;
  frame.pixels.assign(640 * 480, 0x0000FF00u);
  gfx::TheFrameMailbox().Post(frame);
  ShowLatestFrame();

  for (const auto& [w, h] : {std::pair{1280, 960}, std::pair{640, 480}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    GameWindowPlace(0, 0, w, h);
    PumpWindowEvents();
    ShowLatestFrame();
    SDL_Surface* shown = SDL_GetWindowSurface(GameWindowSdlWindow());
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->w, w);
    ASSERT_EQ(shown->format->BytesPerPixel, 4);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, h - 1}, std::pair{w / 2, h / 2}})
      EXPECT_EQ(ColourAt(shown, x, y), 0x00FF00u) << "at " << x << "," << y;
  }
}

// Alt+digit chooses a zoom only among the sizes offered; any other Alt+digit stays a key press.
TEST(WindowSmoke, ZoomKeysOfferOnlyTheSizesGiven) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!driver) setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string why;
  ASSERT_TRUE(GameWindowInit(false, &why)) << why;
  HWND target = CreateMessageWindow([](HWND, uint32_t, WPARAM, LPARAM) -> LRESULT { return 0; });
  ASSERT_TRUE(GameWindowCreate(target, 100, 100, 640, 480));
  MSG msg;
  while (PeekMessage(&msg, true)) {}
  auto pressAltDigit = [](SDL_Scancode scancode) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.scancode = scancode;
      e.key.keysym.mod = KMOD_LALT;
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      SDL_PushEvent(&e);
    }
    PumpWindowEvents();
    // The first message posted for the press.
    std::pair<uint32_t, WPARAM> first{0, 0};
    MSG m;
    while (PeekMessage(&m, true))
      if (first.first == 0) first = {m.message, m.wParam};
    return first;
  };
  EXPECT_EQ(ZoomKeyCount(), 0);  // a start offers nothing until the window says so
  EXPECT_EQ(pressAltDigit(SDL_SCANCODE_1), std::make_pair(WM_KEYDOWN, WPARAM{'1'}));
  SetZoomKeyCount(2);
  EXPECT_EQ(pressAltDigit(SDL_SCANCODE_1), std::make_pair(WM_SYSCOMMAND, WPARAM{1}));
  EXPECT_EQ(pressAltDigit(SDL_SCANCODE_2), std::make_pair(WM_SYSCOMMAND, WPARAM{2}));
  EXPECT_EQ(pressAltDigit(SDL_SCANCODE_3), std::make_pair(WM_KEYDOWN, WPARAM{'3'}));
  SetZoomKeyCount(20);  // the digit keys end at 9
  EXPECT_EQ(ZoomKeyCount(), 9);
  EXPECT_EQ(pressAltDigit(SDL_SCANCODE_9), std::make_pair(WM_SYSCOMMAND, WPARAM{9}));
  GameWindowDestroy();
  DestroyMessageWindow(target);
  GameWindowShutdown();
}

TEST(WindowSmoke, HeadlessWindowKeepsTheGeometry) {
  MSG msg;
  while (PeekMessage(&msg, true)) {}  // whatever an earlier window left in this thread's queue
  ASSERT_TRUE(GameWindowInit(true));
  HWND target = CreateMessageWindow([](HWND, uint32_t, WPARAM, LPARAM) -> LRESULT { return 0; });
  ASSERT_TRUE(GameWindowCreate(target, 100, 100, 640, 480));
  GameWindowShow();
  ASSERT_TRUE(PeekMessage(&msg, true));  // a virtual window is active once shown
  EXPECT_EQ(msg.message, WM_ACTIVATEAPP);
  EXPECT_EQ(msg.wParam, 1u);
  GameWindowCentre();
  QcRect r = GameWindowRect();
  QcRect desk = DesktopBounds();
  EXPECT_EQ(r.left, (desk.Width() - 640) / 2);
  EXPECT_EQ(r.top, (desk.Height() - 480) / 2);
  EXPECT_EQ(DesktopBitsPerPixel(), 32);
  GameWindowDestroy();
  DestroyMessageWindow(target);
  while (PeekMessage(&msg, true)) {}
  GameWindowShutdown();
}
}  // namespace
