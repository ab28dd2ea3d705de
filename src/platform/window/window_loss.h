#pragma once
// The game window taken away from outside the program: another client destroys it (a tool closing
// windows without a window manager), or the X server does. Xlib's own handler of the errors that
// the next drawing into the dead window raises ends the process where it stands, with every thread
// still running; here the loss is noted instead, so that the run closes through its normal close path
// (without the quit question, and without saving a placement read from a window that is gone).
//
// On X11 the loss is seen two ways: the window's DestroyNotify among the window-system events, and
// the errors of requests about the window. Other window systems have no such loss: nothing is noted.
//
// The whole connection to the X server may go too (killed from outside, as a desktop's "force quit"
// does, or the server ending with the session). Xlib's own handler of that ends the process where it
// stands, with every thread running and the player's files unsaved; here the loss of the window is
// noted instead, and Xlib returns to the caller (libX11 1.7 and later; an older one still ends the
// process). Nothing more may be asked of the window system then: not even to destroy the window.
// UI thread only.
struct SDL_Window;
union SDL_Event;

// Starts watching the window (after it was created); stops watching any earlier one.
void WatchWindowLoss(SDL_Window* window);
// Stops watching, after the window was destroyed and before the window system ends. The loss noted
// stays until the next watch.
void UnwatchWindowLoss();
// Looks at one window-system event: true when it says the watched window is gone (and notes it).
bool NoteWindowLossEvent(const SDL_Event& event);
// Whether the watched window was lost.
bool WindowLost();
// The loss, taken once: true once after the window was lost, then false.
bool TakeWindowLoss();
// Whether the connection to the window system was lost with the window.
bool DisplayLost();
// Before a lost window is destroyed (its display still there): the window system waits, as it hides
// a window, for the news that it went off screen, which a window destroyed from outside never sends
// again; the news is given to it beforehand.
void PrepareLostWindowDestroy();
