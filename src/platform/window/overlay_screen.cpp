#include "platform/window/overlay_screen.h"

#include "platform/window/game_window.h"
#include "platform/window/game_window_sdl.h"
#include "platform/window/window_loss.h"

std::string OwnWindowTitle(const char* captionUtf8) {
  std::string title = captionUtf8 ? captionUtf8 : "";
  const std::string& game = GameWindowTitle();
  if (!game.empty()) title += (title.empty() ? "" : " - ") + game;
  return title;
}

OverlayScreen::OverlayScreen(const char* captionUtf8, int ownWidth, int ownHeight) {
  // A window system that is gone has nowhere to draw: the box or the dialog gives way at once.
  if (GameWindowHeadless() || !SDL_WasInit(SDL_INIT_VIDEO) || DisplayLost()) return;
  m_pWindow = GameWindowSdlWindow();
  m_pRenderer = GameWindowSdlRenderer();
  if (m_pWindow && m_pRenderer) {
    // A window not shown yet (start-up) is shown for the while and hidden again after it.
    m_bHideAfter = (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_SHOWN) == 0;
    SDL_ShowWindow(m_pWindow);
  } else {
    m_pRenderer = nullptr;
    m_pWindow = SDL_CreateWindow(OwnWindowTitle(captionUtf8).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 ownWidth, ownHeight, 0);
    if (m_pWindow) m_pRenderer = SDL_CreateRenderer(m_pWindow, -1, 0);
    if (m_pWindow && !m_pRenderer) m_pRenderer = SDL_CreateRenderer(m_pWindow, -1, SDL_RENDERER_SOFTWARE);
    if (m_pRenderer) SDL_RenderSetLogicalSize(m_pRenderer, ownWidth, ownHeight);
    m_bOwnWindow = true;
  }
  if (m_pWindow) SDL_RaiseWindow(m_pWindow);
}

OverlayScreen::~OverlayScreen() {
  if (m_bOwnWindow) {
    if (m_pRenderer) SDL_DestroyRenderer(m_pRenderer);
    if (m_pWindow) SDL_DestroyWindow(m_pWindow);
  } else if (m_pWindow) {
    // A window taken away, or a connection gone, sends no news of the window going off screen, which
    // hiding it waits for: that wait would never end (nor let a signal end the run).
    if (m_bHideAfter && !WindowLost()) SDL_HideWindow(m_pWindow);
    GameWindowRedrawFrame();  // the game's picture comes back
  }
}
