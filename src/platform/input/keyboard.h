#pragma once
// The keyboard as the game reads it: a snapshot of held keys by Windows virtual-key code. The UI thread
// writes it from window-system key events (or a headless run from its input script); the thread that
// runs game frames takes its view of it once per frame (TakeKeyboardFrame) and reads that, and
// everything else reads the live state with GetAsyncKeyState.
#include <cstdint>

// 0x8000 (the high bit of a short) while the key is held, else 0. Codes outside 1..255 read released.
int16_t GetAsyncKeyState(int vk);

// Marks a key held or released. The generic Shift, Control and Alt codes follow their left and right
// keys, as on Windows.
void SetKeyState(int vk, bool down);
// Releases every key (focus lost, start of a scripted run), also the changes no frame has seen yet.
void ReleaseAllKeys();

// The keyboard as the next game frame sees it, taken once at the frame's input poll. A key pressed
// since the last frame counts as held for this one, also when it was released again before it (a tap
// shorter than a frame is never lost); a key released since then counts as released, also when it was
// pressed again meanwhile. Without such a change the frame sees the live state.
void TakeKeyboardFrame();
// 0x8000 while the key is held in the view of the last TakeKeyboardFrame, else 0.
int16_t GetFrameKeyState(int vk);

// The virtual key of an SDL scancode (US positions for the punctuation keys), 0 when it has none.
int VirtualKeyFromScancode(int scancode);
