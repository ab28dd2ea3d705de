// Keyboard snapshot: scancodes by US position, the generic modifier codes, and what each frame sees.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform/input/virtual_keys.h"

namespace {
TEST(Keyboard, ScancodesMapToVirtualKeys) {
  struct {
    int scancode, vk;
  } cases[] = {{SDL_SCANCODE_Z, 'Z'},
               {SDL_SCANCODE_LEFT, VK_LEFT},
               {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
               {SDL_SCANCODE_F1, VK_F1},
               {SDL_SCANCODE_0, '0'},
               {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
               {SDL_SCANCODE_GRAVE, VK_OEM_3},
               {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5},
               {SDL_SCANCODE_KP_ENTER, VK_RETURN},
               {SDL_SCANCODE_SPACE, VK_SPACE},
               {SDL_SCANCODE_RSHIFT, VK_RSHIFT}};
  for (auto c : cases) EXPECT_EQ(VirtualKeyFromScancode(c.scancode), c.vk) << c.scancode;
}

TEST(Keyboard, GenericModifiersFollowBothSides) {
  ReleaseAllKeys();
  SetKeyState(VK_LSHIFT, true);
  SetKeyState(VK_RSHIFT, true);
  SetKeyState(VK_LSHIFT, false);
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  SetKeyState(VK_RSHIFT, false);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetAsyncKeyState(0), 0);
  EXPECT_EQ(GetAsyncKeyState(256), 0);
  ReleaseAllKeys();
}

// What each frame sees of key changes between frames: a tap shorter than a frame is held for one
// frame, a release and a new press within one frame are released for one frame, and otherwise the
// frame sees the key as it is.
TEST(Keyboard, EachFrameSeesEveryPressAndReleaseSinceTheFrameBefore) {
  struct Step {
    const char* changes;  // between the frames: '+' press, '-' release
    bool seen;            // the next frame sees the key held
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"a tap between two frames", {{"+-", true}, {"", false}}},
      {"two taps between two frames", {{"+-+-", true}, {"", false}}},
      {"a hold over frames", {{"+", true}, {"", true}, {"-", false}}},
      {"a release and a new press between two frames", {{"+", true}, {"-+", false}, {"", true}}},
      {"a release, a press and a release", {{"+", true}, {"-+-", false}, {"", false}}},
      {"key repeats while held", {{"+", true}, {"++", true}, {"-", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReleaseAllKeys();
    TakeKeyboardFrame();
    for (const Step& step : c.steps) {
      for (const char* p = step.changes; *p; ++p) SetKeyState('Z', *p == '+');
      TakeKeyboardFrame();
      EXPECT_EQ(GetFrameKeyState('Z') != 0, step.seen) << "after \"" << step.changes << "\"";
    }
    // The live state is the last change, whatever the frame saw.
    const size_t n = std::strlen(c.steps.back().changes);
    if (n) { EXPECT_EQ(GetAsyncKeyState('Z') != 0, c.steps.back().changes[n - 1] == '+'); }
  }
  // A tap of one side of Shift is a tap of Shift too; a focus loss forgets a tap no frame has seen.
  ReleaseAllKeys();
  TakeKeyboardFrame();
  SetKeyState(VK_RSHIFT, true);
  SetKeyState(VK_RSHIFT, false);
  TakeKeyboardFrame();
  EXPECT_NE(GetFrameKeyState(VK_SHIFT), 0);
  EXPECT_NE(GetFrameKeyState(VK_RSHIFT), 0);
  SetKeyState('X', true);
  SetKeyState('X', false);
  ReleaseAllKeys();
  TakeKeyboardFrame();
  EXPECT_EQ(GetFrameKeyState('X'), 0);
  EXPECT_EQ(GetFrameKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetFrameKeyState(0), 0);
  EXPECT_EQ(GetFrameKeyState(256), 0);
}
}  // namespace
