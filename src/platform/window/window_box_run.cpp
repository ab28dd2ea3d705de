#include "platform/window/window_box_run.h"

#include <SDL.h>

#include <string>

#include "platform/encoding.h"
#include "platform/gfx/frame_mailbox.h"
#include "platform/input/joystick.h"
#include "platform/input/keyboard.h"
#include "platform/stop_signals.h"
#include "platform/window/game_window.h"
#include "platform/window/game_window_sdl.h"
#include "platform/window/overlay_screen.h"
#include "platform/window/window_box.h"
#include "platform/window/window_loss.h"

namespace {
constexpr int kBoxWidth = 640, kBoxHeight = 480;  // the picture's size, as the game window shows it

// Where the box is drawn, with the texture its picture goes through: over the game window's picture,
// or, before the game window exists (the double-start question), the box alone in a window of its own
// the box's size, over the desktop.
class BoxScreen {
 public:
  BoxScreen(const char* captionCp932, const cBoxRect& box)
      : m_Screen(Utf8Caption(captionCp932).c_str(), box.right - box.left, box.bottom - box.top) {
    if (m_Screen.OwnWindow()) m_Shown = box;
    if (m_Screen.Renderer())
      m_pTexture = SDL_CreateTexture(m_Screen.Renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     kBoxWidth, kBoxHeight);
  }
  ~BoxScreen() {
    if (m_pTexture) SDL_DestroyTexture(m_pTexture);
  }
  BoxScreen(const BoxScreen&) = delete;
  BoxScreen& operator=(const BoxScreen&) = delete;

  bool Ready() const { return m_pTexture != nullptr; }

  void Show(const gfx::Frame& frame) {
    SDL_Renderer* renderer = m_Screen.Renderer();
    SDL_UpdateTexture(m_pTexture, nullptr, frame.pixels.data(), frame.width * 4);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect shown{m_Shown.left, m_Shown.top, m_Shown.right - m_Shown.left, m_Shown.bottom - m_Shown.top};
    SDL_RenderCopy(renderer, m_pTexture, &shown, nullptr);
    SDL_RenderPresent(renderer);
  }
  // A point of the window in the picture the box is laid out on.
  int PictureX(int x) const { return x + m_Shown.left; }
  int PictureY(int y) const { return y + m_Shown.top; }

 private:
  static std::string Utf8Caption(const char* captionCp932) {
    std::string caption;
    Cp932ToUtf8(captionCp932 ? captionCp932 : "", caption);
    return caption;
  }

  OverlayScreen m_Screen;
  // The part of the picture the window shows: all of it, or only the box in a window of its own.
  cBoxRect m_Shown{0, 0, kBoxWidth, kBoxHeight};
  SDL_Texture* m_pTexture = nullptr;
};

// One window-system event given to the box: the answer when it answers it, else 0; *redraw is set
// when the box must be drawn again.
int handleEvent(const SDL_Event& e, const BoxScreen& screen, cWindowBox& box, bool* redraw) {
  switch (e.type) {
    case SDL_QUIT: return box.EscapeAnswer();
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return box.EscapeAnswer();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAllKeys();
      *redraw = true;
      return 0;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int vk = VirtualKeyFromScancode(e.key.keysym.scancode);
      if (!vk || IsFullscreenSwitchKey(e.key)) return 0;
      SetKeyState(vk, e.type == SDL_KEYDOWN);
      if (e.type == SDL_KEYUP) return 0;
      *redraw = true;
      return box.OnKey(vk);
    }
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) return 0;
      *redraw = true;
      return box.OnMouseDown(screen.PictureX(e.button.x), screen.PictureY(e.button.y));
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) return 0;
      return box.OnMouseUp(screen.PictureX(e.button.x), screen.PictureY(e.button.y));
    case SDL_SYSWMEVENT: return NoteWindowLossEvent(e) ? box.EscapeAnswer() : 0;
    case SDL_JOYDEVICEADDED: JoystickDeviceAdded(e.jdevice.which); return 0;
    case SDL_JOYDEVICEREMOVED: JoystickDeviceRemoved(e.jdevice.which); return 0;
    default: return 0;
  }
}
}  // namespace

int RunWindowBox(const char* textCp932, const char* captionCp932, unsigned type) {
  cWindowBox box(textCp932 ? textCp932 : "", captionCp932 ? captionCp932 : "", type, kBoxWidth, kBoxHeight);
  BoxScreen screen(captionCp932, box.Frame());
  if (!screen.Ready()) return 0;
  const auto backdrop = gfx::TheFrameMailbox().Latest();
  int answer = 0;
  bool redraw = true;
  while (answer == 0) {
    // A stop signal, or the window taken away, closes the run: the box gives way as if cancelled,
    // and the signal stays for the user-interface loop to take.
    if (StopSignalPending() != 0 || WindowLost()) return box.EscapeAnswer();
    if (redraw) screen.Show(box.Draw(backdrop.get()));
    redraw = false;
    // Taking the events here also answers the window manager's pings to the window. They are polled,
    // not waited for: SDL wakes a wait with a message to the window over a second connection, and one
    // sent to a window destroyed from outside fails only when the window system ends, where the
    // failure would end the program.
    SDL_Event e;
    if (SDL_PollEvent(&e))
      answer = handleEvent(e, screen, box, &redraw);
    else
      SDL_Delay(10);
  }
  return answer;
}
