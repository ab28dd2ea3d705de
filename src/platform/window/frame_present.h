#pragma once
// Puts a frame of the frame mailbox into the game window: stretched over the whole client area in a
// window (1280 x 480 shows it twice as wide), kept at 4:3 between black bars in full screen (the
// game's own, or the window manager's: a window covering its whole screen).
//
// With SDL's software renderer the frame is scaled straight from the mailbox's pixels into the
// window's own pixels (shared with the X server), so no third copy of the picture is kept; any other
// renderer gets it through a streaming texture. UI thread only.
#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace gfx {
struct Frame;
}

class FramePresenter {
 public:
  // Presents into `window` through `renderer` from now on (both stay the caller's).
  void Attach(SDL_Window* window, SDL_Renderer* renderer);
  // Lets go of the window and renderer (before they are destroyed).
  void Detach();
  // false when the frame could not be put on screen.
  bool Present(const gfx::Frame& frame, bool fullscreen);
  // Puts the frame into `target`'s pixels, placed as Present places it; false when it could not.
  bool Put(const gfx::Frame& frame, SDL_Surface* target, bool fullscreen);
  // Whether frames go straight into the window's pixels (SDL's software renderer).
  bool Direct() const { return m_bDirect; }

 private:
  bool presentDirect(const gfx::Frame& frame, bool fullscreen);
  bool presentThroughTexture(const gfx::Frame& frame, bool fullscreen);
  // The frame in the window's pixel format, kept between frames (desktops of another depth only).
  SDL_Surface* convertedSurface(int width, int height, uint32_t format);

  SDL_Window* m_pWindow = nullptr;
  SDL_Renderer* m_pRenderer = nullptr;
  SDL_Texture* m_pTexture = nullptr;
  SDL_Surface* m_pConverted = nullptr;
  int m_nTextureWidth = 0, m_nTextureHeight = 0;
  bool m_bDirect = false;
};
