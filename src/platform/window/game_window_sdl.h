#pragma once
// The SDL objects of the game window, for the code of this folder that draws in it outside the frame
// mailbox (the in-window message box). UI thread only; null while no window exists or headless.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_KeyboardEvent;

SDL_Window* GameWindowSdlWindow();
SDL_Renderer* GameWindowSdlRenderer();
// Makes the next ShowLatestFrame show the newest frame again, after something else was drawn.
void GameWindowRedrawFrame();
// Whether a key press or release is the player's switch between the window and full screen (Alt+Enter,
// F11): the game window takes it; a box or dialog waiting in the window lets it pass unanswered, so
// that a player reaching for full screen does not answer the box (the quit question's Yes).
bool IsFullscreenSwitchKey(const SDL_KeyboardEvent& key);
