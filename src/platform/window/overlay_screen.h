#pragma once
// Where a message box or a dialog is drawn: the game window (shown for the while if start-up has
// not shown it yet, and its picture put back afterwards), or a window of its own when there is no game
// window yet (640 x 480, or the size asked for). Nothing in a headless run.
#include <SDL.h>

#include <string>

// The title of a window of its own: the caption, then the game's title (GameWindowTitle) when it is
// known, so that a box asked before the game window exists (the double-start question) can be found
// by the game's name among the windows.
std::string OwnWindowTitle(const char* captionUtf8);

class OverlayScreen {
 public:
  // ownWidth x ownHeight: the size of a window of its own (what is drawn there is of that size).
  explicit OverlayScreen(const char* captionUtf8, int ownWidth = 640, int ownHeight = 480);
  ~OverlayScreen();
  OverlayScreen(const OverlayScreen&) = delete;
  OverlayScreen& operator=(const OverlayScreen&) = delete;

  SDL_Window* Window() const { return m_pWindow; }
  SDL_Renderer* Renderer() const { return m_pRenderer; }
  // Whether it is a window of its own (no game window exists yet).
  bool OwnWindow() const { return m_bOwnWindow; }

 private:
  SDL_Window* m_pWindow = nullptr;
  SDL_Renderer* m_pRenderer = nullptr;
  bool m_bOwnWindow = false;
  bool m_bHideAfter = false;
};
