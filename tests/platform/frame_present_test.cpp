// How a frame is put into the game window, under SDL's dummy video driver (whose window pixels can be
// read back): stretched over the whole client area in a window; in full screen the largest 4:3
// rectangle, centred, with black bars around it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "platform/gfx/frame_mailbox.h"
#include "platform/window/frame_present.h"

namespace {
constexpr uint32_t kTopLeft = 0xFF0000, kTopRight = 0x00FF00, kBottomLeft = 0x0000FF, kBottomRight = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// A 640 x 480 frame in four quarters of their own colour.
gfx::Frame quarters() {
  gfx::Frame frame;
  frame.width = 640;
  frame.height = 480;
  frame.pixels.resize(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      frame.pixels[y * 640 + x] = y < 240 ? (x < 320 ? kTopLeft : kTopRight) : (x < 320 ? kBottomLeft : kBottomRight);
  return frame;
}

uint32_t colourAt(SDL_Surface* surface, int x, int y) {
  const Uint32 p = static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(p, surface->format, &r, &g, &b);
  return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

struct PresentCase {
  int width, height;
  bool fullscreen;
  SDL_Rect picture;  // where the picture must stand
};

TEST(FramePresent, FillsAWindowAndKeepsFourToThreeInFullScreen) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!driver) setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  const PresentCase cases[] = {
      {1280, 960, false, {0, 0, 1280, 960}},    {1280, 480, false, {0, 0, 1280, 480}},
      {640, 480, true, {0, 0, 640, 480}},       {1280, 480, true, {320, 0, 640, 480}},
      {640, 960, true, {0, 240, 640, 480}},     {1280, 1024, true, {0, 32, 1280, 960}},
      {1920, 1080, true, {240, 0, 1440, 1080}},
  };
  const gfx::Frame frame = quarters();
  for (const PresentCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.fullscreen ? " full screen" : " window"));
    SDL_Window* window = SDL_CreateWindow("", 0, 0, c.width, c.height, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->format->BytesPerPixel, 4);
    // Whatever stood in the window before (grey) must not stay in the bars.
    SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0x80, 0x80, 0x80));

    FramePresenter presenter;
    presenter.Attach(window, renderer);
    EXPECT_TRUE(presenter.Direct());
    ASSERT_TRUE(presenter.Present(frame, c.fullscreen));
    shown = SDL_GetWindowSurface(window);
    const SDL_Rect& p = c.picture;
    EXPECT_EQ(colourAt(shown, p.x, p.y), kTopLeft);
    EXPECT_EQ(colourAt(shown, p.x + p.w - 1, p.y), kTopRight);
    EXPECT_EQ(colourAt(shown, p.x, p.y + p.h - 1), kBottomLeft);
    EXPECT_EQ(colourAt(shown, p.x + p.w - 1, p.y + p.h - 1), kBottomRight);
    // The quarters meet in the middle of the picture.
    EXPECT_EQ(colourAt(shown, p.x + p.w / 2 - 1, p.y + p.h / 2 - 1), kTopLeft);
    EXPECT_EQ(colourAt(shown, p.x + p.w / 2, p.y + p.h / 2), kBottomRight);
    if (p.x > 0) {
      EXPECT_EQ(colourAt(shown, 0, c.height / 2), kBlack);
      EXPECT_EQ(colourAt(shown, p.x - 1, c.height / 2), kBlack);
      EXPECT_EQ(colourAt(shown, p.x + p.w, c.height / 2), kBlack);
      EXPECT_EQ(colourAt(shown, c.width - 1, c.height / 2), kBlack);
    }
    if (p.y > 0) {
      EXPECT_EQ(colourAt(shown, c.width / 2, 0), kBlack);
      EXPECT_EQ(colourAt(shown, c.width / 2, p.y - 1), kBlack);
      EXPECT_EQ(colourAt(shown, c.width / 2, p.y + p.h), kBlack);
      EXPECT_EQ(colourAt(shown, c.width / 2, c.height - 1), kBlack);
    }
    presenter.Detach();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On a 16-bit desktop the window's pixels are RGB565: the picture is placed the same way, in the
// same colours, scaled or not.
TEST(FramePresent, PutsThePictureIntoPixelsOfAnotherDepth) {
  const gfx::Frame frame = quarters();
  const PresentCase cases[] = {
      {640, 480, false, {0, 0, 640, 480}},
      {1280, 960, false, {0, 0, 1280, 960}},
      {1920, 1080, true, {240, 0, 1440, 1080}},
  };
  FramePresenter presenter;
  for (const PresentCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.fullscreen ? " full screen" : " window"));
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 16, SDL_PIXELFORMAT_RGB565);
    ASSERT_NE(target, nullptr);
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0x80, 0x80, 0x80));
    ASSERT_TRUE(presenter.Put(frame, target, c.fullscreen));
    auto colourAt = [target](int x, int y) {
      const Uint16 p = static_cast<const Uint16*>(target->pixels)[y * (target->pitch / 2) + x];
      Uint8 r = 0, g = 0, b = 0;
      SDL_GetRGB(p, target->format, &r, &g, &b);
      return static_cast<uint32_t>(r << 16 | g << 8 | b);
    };
    const SDL_Rect& p = c.picture;
    EXPECT_EQ(colourAt(p.x, p.y), kTopLeft);
    EXPECT_EQ(colourAt(p.x + p.w - 1, p.y), kTopRight);
    EXPECT_EQ(colourAt(p.x, p.y + p.h - 1), kBottomLeft);
    EXPECT_EQ(colourAt(p.x + p.w - 1, p.y + p.h - 1), kBottomRight);
    EXPECT_EQ(colourAt(p.x + p.w / 2 - 1, p.y + p.h / 2 - 1), kTopLeft);
    EXPECT_EQ(colourAt(p.x + p.w / 2, p.y + p.h / 2), kBottomRight);
    if (p.x > 0) {
      EXPECT_EQ(colourAt(p.x - 1, c.height / 2), kBlack);
      EXPECT_EQ(colourAt(p.x + p.w, c.height / 2), kBlack);
    }
    SDL_FreeSurface(target);
  }
  presenter.Detach();
}

// A frame without pixels, or a presenter without a window, puts nothing on screen.
TEST(FramePresent, RefusesWhatItCannotShow) {
  FramePresenter presenter;
  EXPECT_FALSE(presenter.Present(quarters(), false));
  gfx::Frame empty;
  EXPECT_FALSE(presenter.Present(empty, false));
}
}  // namespace
