#include "platform/input/keyboard.h"

#include <atomic>

#include "platform/input/virtual_keys.h"

namespace {
// The live state, written by the thread that sees the keys (the UI thread, or a headless run's input
// script).
std::atomic<uint8_t> g_held[256];
// Whether the key went down / up since the last frame took its view: a tap that ends before the
// next frame, or a release followed by a new press, still reaches that frame.
std::atomic<uint8_t> g_pressedSinceFrame[256];
std::atomic<uint8_t> g_releasedSinceFrame[256];
// What the last frame saw; written only by the thread that runs frames (one at a time).
std::atomic<uint8_t> g_frameView[256];

// Left/right pairs behind the generic modifier codes.
struct ModifierPair {
  int generic, left, right;
};
constexpr ModifierPair kModifiers[] = {
    {VK_SHIFT, VK_LSHIFT, VK_RSHIFT}, {VK_CONTROL, VK_LCONTROL, VK_RCONTROL}, {VK_MENU, VK_LMENU, VK_RMENU}};

void mark(int vk, bool down) {
  const uint8_t was = g_held[vk].exchange(down ? 1 : 0, std::memory_order_relaxed);
  if (down && !was) g_pressedSinceFrame[vk].store(1, std::memory_order_relaxed);
  if (!down && was) g_releasedSinceFrame[vk].store(1, std::memory_order_relaxed);
}
}  // namespace

int16_t GetAsyncKeyState(int vk) {
  if (vk <= 0 || vk > 255) return 0;
  return g_held[vk].load(std::memory_order_relaxed) ? static_cast<int16_t>(0x8000) : 0;
}

void SetKeyState(int vk, bool down) {
  if (vk <= 0 || vk > 255) return;
  mark(vk, down);
  for (const auto& m : kModifiers) {
    if (vk == m.left || vk == m.right) {
      bool any = g_held[m.left].load(std::memory_order_relaxed) || g_held[m.right].load(std::memory_order_relaxed);
      mark(m.generic, any);
    }
  }
}

void ReleaseAllKeys() {
  for (auto& k : g_held) k.store(0, std::memory_order_relaxed);
  for (auto& k : g_pressedSinceFrame) k.store(0, std::memory_order_relaxed);
  for (auto& k : g_releasedSinceFrame) k.store(0, std::memory_order_relaxed);
}

void TakeKeyboardFrame() {
  for (int vk = 1; vk < 256; ++vk) {
    // The changes first: a change that lands between the two reads shows in the live state now and
    // again as a change at the next frame, which then sees the live state it left.
    const bool pressed = g_pressedSinceFrame[vk].exchange(0, std::memory_order_relaxed) != 0;
    const bool released = g_releasedSinceFrame[vk].exchange(0, std::memory_order_relaxed) != 0;
    const bool held = g_held[vk].load(std::memory_order_relaxed) != 0;
    const bool wasDown = g_frameView[vk].load(std::memory_order_relaxed) != 0;
    const bool down = wasDown ? held && !released : held || pressed;
    g_frameView[vk].store(down ? 1 : 0, std::memory_order_relaxed);
  }
}

int16_t GetFrameKeyState(int vk) {
  if (vk <= 0 || vk > 255) return 0;
  return g_frameView[vk].load(std::memory_order_relaxed) ? static_cast<int16_t>(0x8000) : 0;
}
