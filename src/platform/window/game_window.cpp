#include "platform/window/game_window.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/encoding.h"
#include "platform/gfx/frame_mailbox.h"
#include "platform/input/joystick.h"
#include "platform/input/keyboard.h"
#include "platform/input/virtual_keys.h"
#include "platform/window/frame_present.h"
#include "platform/window/game_window_sdl.h"
#include "platform/window/window_loss.h"

namespace {
constexpr uint32_t kWmMove = 0x0003;
constexpr uint32_t kWmSize = 0x0005;
constexpr uint32_t kWmKeyUp = WM_KEYUP;
constexpr uint32_t kWmLButtonDown = 0x0201;
constexpr int kVkF11 = VK_F1 + 10;

struct State {
  bool initialised = false;
  bool headless = false;
  HWND target = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  FramePresenter presenter;
  uint64_t shownSerial = 0;
  int zoomKeys = 0;  // Alt+1 .. Alt+zoomKeys choose a zoom
  // The virtual window of headless runs.
  bool exists = false;
  bool shown = false;
  bool fullscreen = false;  // the mode the game asked for
  // The player's switch (Alt+Enter, F11) shows the other mode for the rest of the run; the game's
  // own mode, and the window's place and size in window mode, stay what the game knows.
  bool switched = false;
  // The window's rectangle and client size in window mode, while the switch fills the screen.
  QcRect windowedOuter;
  int windowedWidth = 0, windowedHeight = 0;
  bool sizable = false;  // the player may drag the window's size
  bool maximized = false;
  bool minimized = false;
  int x = 0, y = 0, width = 0, height = 0;
  std::string title;  // the game's title (UTF-8), also before its window exists
};
State s_window;

// Geometry of the virtual desktop of headless runs.
// The game picture's size.
constexpr int kWindowPictureWidth = 640, kWindowPictureHeight = 480;
constexpr QcRect kHeadlessDesktop{0, 0, 1920, 1080};
constexpr QcRect kHeadlessWorkArea{0, 0, 1920, 1040};

LPARAM packPoint(int a, int b) {
  return static_cast<LPARAM>((static_cast<uint32_t>(a) & 0xFFFF) | ((static_cast<uint32_t>(b) & 0xFFFF) << 16));
}

void post(uint32_t msg, WPARAM w, LPARAM l) {
  if (s_window.target) PostMessage(s_window.target, msg, w, l);
}

// Whether the window fills the screen now: the game's mode, or the other one once the player switched.
bool shownFullscreen() { return s_window.fullscreen != s_window.switched; }

// Whether the player's switch fills the screen where the game asked for a window: the window's place
// and size are then the ones it had, and will have again, in window mode.
bool switchedIntoFullscreen() { return s_window.switched && !s_window.fullscreen; }

// Whether the window covers its whole screen though the game did not make it full screen: the window
// manager's own full screen (its key or menu). The picture is then shown as in full screen, at 4:3
// between black bars, not stretched over the screen's other shape.
bool coversItsScreen() {
  if (!s_window.window) return false;
  SDL_Rect screen;
  const int display = SDL_GetWindowDisplayIndex(s_window.window);
  if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0) return false;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(s_window.window, &x, &y);
  SDL_GetWindowSize(s_window.window, &w, &h);
  return x == screen.x && y == screen.y && w == screen.w && h == screen.h;
}

// Whether the picture is placed as in full screen.
bool pictureAsFullscreen() { return shownFullscreen() || coversItsScreen(); }

void borders(int* top, int* left, int* bottom, int* right) {
  *top = *left = *bottom = *right = 0;
  if (s_window.window && !shownFullscreen()) SDL_GetWindowBordersSize(s_window.window, top, left, bottom, right);
}

void applyFullscreen() {
  if (s_window.window) SDL_SetWindowFullscreen(s_window.window, shownFullscreen() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  s_window.shownSerial = 0;  // the picture is put into the new size, bars and all
}

bool EnvironmentSet(const char* name) {
  const char* value = SDL_getenv(name);
  return value && *value;
}

// A display to open the window on, or a video driver the user chose (which may need none).
bool HasDisplay() {
  return EnvironmentSet("SDL_VIDEODRIVER") || EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
}

// SDL's drivers that show nothing. When the display named by the environment cannot be opened, SDL
// falls back to one of them on its own; the game would then run in a window nobody sees.
bool ShowsNothing(const char* driver) {
  return driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

// Why no window can be shown on the display the environment names.
std::string DisplayCannotBeOpened() {
  std::string named;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (!EnvironmentSet(name)) continue;
    if (!named.empty()) named += " nor ";
    named += std::string("the display ") + SDL_getenv(name) + " (" + name + ")";
  }
  return named +
         " cannot be opened; start the game where that display runs, run with --headless, or choose a video driver "
         "with SDL_VIDEODRIVER";
}

// The game draws every frame in software; putting it on screen is one scaled copy. SDL's software
// renderer does that copy into the window's own pixels (shared with the X server), where its OpenGL
// renderer, and its OpenGL-backed window pixels, bring a whole drawing library with them: on a machine
// without a graphics card (Mesa's software OpenGL) that is private memory out of all proportion to the
// same picture, some 30 MB under Xvfb. The environment variables of the same names still choose otherwise.
void PreferSoftwarePresentation() {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

std::string utf8Title(const char* cp932) {
  std::string out;
  Cp932ToUtf8(cp932 ? cp932 : "", out);
  return out;
}
}  // namespace

bool GameWindowInit(bool headless, std::string* why) {
  if (s_window.initialised) return true;
  s_window = State{};
  s_window.headless = headless;
  // Set before any part of SDL starts (the sound starts later).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window manager's close of the window (its title bar's close box) comes as the window's close
  // event alone. SDL would follow it with a quit of its own for the last window, a second close: the
  // quit question the first one asked, answered No, came back at once and took the next key too.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (!headless) {
    if (!HasDisplay()) {
      if (why)
        *why =
            "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run with --headless, or choose a "
            "video driver with SDL_VIDEODRIVER";
      return false;
    }
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    PreferSoftwarePresentation();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
      if (why)
        *why =
            EnvironmentSet("SDL_VIDEODRIVER") ? SDL_GetError() : DisplayCannotBeOpened() + " (" + SDL_GetError() + ")";
      return false;
    }
    // A driver the user chose is taken as it is; one SDL fell back to is not a display.
    if (!EnvironmentSet("SDL_VIDEODRIVER") && ShowsNothing(SDL_GetCurrentVideoDriver())) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
      if (why) *why = DisplayCannotBeOpened();
      return false;
    }
  }
  s_window.initialised = true;
  return true;
}

void GameWindowShutdown() {
  if (!s_window.initialised) return;
  GameWindowDestroy();
  if (!s_window.headless) {
    CloseAllJoysticks();
    // Ending the video part would close what is left of a lost connection, and destroy the windows
    // it still counts: requests that cannot be answered any more. The process ends with it open.
    SDL_QuitSubSystem(DisplayLost() ? SDL_INIT_JOYSTICK : SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
  }
  s_window.initialised = false;
}

bool GameWindowHeadless() { return s_window.headless; }

bool GameWindowCreate(HWND target, int x, int y, int clientWidth, int clientHeight) {
  s_window.target = target;
  s_window.x = x;
  s_window.y = y;
  s_window.width = clientWidth;
  s_window.height = clientHeight;
  if (s_window.headless) {
    s_window.exists = true;
    return true;
  }
  s_window.window = SDL_CreateWindow("", x, y, clientWidth, clientHeight,
                                     SDL_WINDOW_HIDDEN | (s_window.sizable ? SDL_WINDOW_RESIZABLE : 0));
  if (!s_window.window) return false;
  SDL_SetWindowMinimumSize(s_window.window, 100, 100);
  s_window.renderer = SDL_CreateRenderer(s_window.window, -1, 0);
  if (!s_window.renderer) s_window.renderer = SDL_CreateRenderer(s_window.window, -1, SDL_RENDERER_SOFTWARE);
  if (!s_window.renderer) {
    SDL_DestroyWindow(s_window.window);
    s_window.window = nullptr;
    return false;
  }
  // Full screen shows the 4:3 picture scaled into the desktop with bars; what is drawn over the picture
  // (dialogs, boxes) works in its 640 x 480 coordinates.
  SDL_RenderSetLogicalSize(s_window.renderer, kWindowPictureWidth, kWindowPictureHeight);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  s_window.presenter.Attach(s_window.window, s_window.renderer);
  WatchWindowLoss(s_window.window);
  s_window.exists = true;
  return true;
}

void GameWindowDestroy() {
  if (DisplayLost()) {
    // Nothing of the window can be given back to a window system that is gone: it is only forgotten.
    s_window.presenter = FramePresenter{};
  } else {
    s_window.presenter.Detach();
    if (s_window.renderer) SDL_DestroyRenderer(s_window.renderer);
    if (s_window.window && WindowLost()) PrepareLostWindowDestroy();
    if (s_window.window) SDL_DestroyWindow(s_window.window);
  }
  if (s_window.window) UnwatchWindowLoss();
  s_window.renderer = nullptr;
  s_window.window = nullptr;
  s_window.exists = false;
  s_window.target = nullptr;
  s_window.shownSerial = 0;
}

bool GameWindowExists() { return s_window.exists; }

SDL_Window* GameWindowSdlWindow() { return s_window.window; }

SDL_Renderer* GameWindowSdlRenderer() { return s_window.renderer; }

void GameWindowRedrawFrame() { s_window.shownSerial = 0; }

void GameWindowSetTitle(const char* cp932Title) {
  s_window.title = utf8Title(cp932Title);
  if (s_window.window) SDL_SetWindowTitle(s_window.window, s_window.title.c_str());
}

const std::string& GameWindowTitle() { return s_window.title; }

void GameWindowShow() {
  s_window.shown = true;
  if (s_window.window) {
    SDL_ShowWindow(s_window.window);
    SDL_RaiseWindow(s_window.window);
  }
  // A newly shown window is the active one; later focus changes arrive as events.
  if (s_window.exists) post(WM_ACTIVATEAPP, 1, 0);
}

void GameWindowSetFullscreen(bool fullscreen) {
  s_window.fullscreen = fullscreen;
  applyFullscreen();
}

bool GameWindowIsFullscreen() { return shownFullscreen(); }

void GameWindowSwitchFullscreen() {
  if (!s_window.window || WindowLost()) return;
  if (!shownFullscreen() && coversItsScreen()) {
    // Full screen by the window manager's doing: the switch leaves it, as it leaves its own. SDL only
    // asks the window manager to take the state away from a window it made full screen itself.
    SDL_SetWindowFullscreen(s_window.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_SetWindowFullscreen(s_window.window, 0);
    s_window.shownSerial = 0;
    return;
  }
  if (!switchedIntoFullscreen() && !s_window.fullscreen) {
    // Leaving window mode: where the window stands is kept for what the game asks of it meanwhile.
    s_window.windowedOuter = GameWindowRect();
    GameWindowClientSize(&s_window.windowedWidth, &s_window.windowedHeight);
  }
  s_window.switched = !s_window.switched;
  applyFullscreen();
}

void GameWindowSetSizable(bool sizable) {
  s_window.sizable = sizable;
  if (s_window.window) SDL_SetWindowResizable(s_window.window, sizable ? SDL_TRUE : SDL_FALSE);
}

bool GameWindowIsSizable() { return s_window.sizable; }

bool GameWindowIsMaximized() {
  if (s_window.window) return (SDL_GetWindowFlags(s_window.window) & SDL_WINDOW_MAXIMIZED) != 0;
  return s_window.maximized;
}

bool GameWindowIsMinimized() {
  if (s_window.window) return (SDL_GetWindowFlags(s_window.window) & SDL_WINDOW_MINIMIZED) != 0;
  return s_window.minimized;
}

void GameWindowRestore() {
  s_window.maximized = s_window.minimized = false;
  if (s_window.window) SDL_RestoreWindow(s_window.window);
}

void GameWindowMaximize() {
  s_window.maximized = true;
  if (s_window.window) SDL_MaximizeWindow(s_window.window);
}

QcRect GameWindowRect() {
  if (switchedIntoFullscreen()) return s_window.windowedOuter;
  int x = s_window.x, y = s_window.y, w = s_window.width, h = s_window.height;
  int top, left, bottom, right;
  borders(&top, &left, &bottom, &right);
  if (s_window.window) {
    SDL_GetWindowPosition(s_window.window, &x, &y);
    SDL_GetWindowSize(s_window.window, &w, &h);
  }
  return QcRect{x - left, y - top, x + w + right, y + h + bottom};
}

void GameWindowClientSize(int* width, int* height) {
  int w = s_window.width, h = s_window.height;
  if (switchedIntoFullscreen()) {
    w = s_window.windowedWidth;
    h = s_window.windowedHeight;
  } else if (s_window.window) {
    SDL_GetWindowSize(s_window.window, &w, &h);
  }
  if (width) *width = w;
  if (height) *height = h;
}

void GameWindowPlace(int x, int y, int clientWidth, int clientHeight) {
  int top, left, bottom, right;
  borders(&top, &left, &bottom, &right);
  s_window.x = x + left;
  s_window.y = y + top;
  s_window.width = clientWidth;
  s_window.height = clientHeight;
  if (switchedIntoFullscreen()) {
    // Where the window goes back to when the player switches to window mode again.
    s_window.windowedOuter = QcRect{x, y, x + left + clientWidth + right, y + top + clientHeight + bottom};
    s_window.windowedWidth = clientWidth;
    s_window.windowedHeight = clientHeight;
  }
  if (s_window.window) {
    SDL_SetWindowSize(s_window.window, clientWidth, clientHeight);
    SDL_SetWindowPosition(s_window.window, s_window.x, s_window.y);
  } else if (s_window.exists) {
    post(kWmMove, 0, packPoint(s_window.x, s_window.y));
    post(kWmSize, 0, packPoint(clientWidth, clientHeight));
  }
}

void GameWindowMove(int x, int y) {
  int w, h;
  GameWindowClientSize(&w, &h);
  GameWindowPlace(x, y, w, h);
}

void GameWindowCentre() {
  QcRect desk = DesktopBounds();
  QcRect r = GameWindowRect();
  // On a desktop smaller than the window its top-left corner stays on it: the title bar (by which the
  // window is moved) would go off the screen.
  GameWindowMove(std::max(desk.left, desk.left + (desk.Width() - r.Width()) / 2),
                 std::max(desk.top, desk.top + (desk.Height() - r.Height()) / 2));
}

QcRect DesktopWorkArea() {
  if (s_window.headless || !s_window.initialised) return kHeadlessWorkArea;
  SDL_Rect r;
  int display = s_window.window ? SDL_GetWindowDisplayIndex(s_window.window) : 0;
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &r) != 0) return DesktopBounds();
  return QcRect{r.x, r.y, r.x + r.w, r.y + r.h};
}

QcRect DesktopBounds() {
  if (s_window.headless || !s_window.initialised) return kHeadlessDesktop;
  SDL_Rect r;
  int display = s_window.window ? SDL_GetWindowDisplayIndex(s_window.window) : 0;
  if (display < 0 || SDL_GetDisplayBounds(display, &r) != 0) return kHeadlessDesktop;
  return QcRect{r.x, r.y, r.x + r.w, r.y + r.h};
}

void GameWindowFullScreenClientSize(int* width, int* height) {
  int top = 0, left = 0, bottom = 0, right = 0;
  borders(&top, &left, &bottom, &right);
  const QcRect work = DesktopWorkArea();
  if (width) *width = work.Width();
  if (height) *height = work.Height() - top;
}

int DesktopBitsPerPixel() {
  int bits = 32;
  if (!s_window.headless && s_window.initialised) {
    SDL_DisplayMode mode;
    int display = s_window.window ? SDL_GetWindowDisplayIndex(s_window.window) : 0;
    if (display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0) bits = SDL_BITSPERPIXEL(mode.format);
  }
  // 24-bit desktops keep their pixels in 32 bits; a window on them draws as on a 32-bit desktop.
  return bits == 24 ? 32 : bits;
}

void SetZoomKeyCount(int count) { s_window.zoomKeys = std::clamp(count, 0, 9); }

int ZoomKeyCount() { return s_window.zoomKeys; }

bool IsFullscreenSwitchKey(const SDL_KeyboardEvent& key) {
  const int vk = VirtualKeyFromScancode(key.keysym.scancode);
  return vk == kVkF11 || (vk == VK_RETURN && (key.keysym.mod & KMOD_ALT));
}

bool PumpWindowEvents() {
  if (s_window.headless || !s_window.initialised) return false;
  bool closeAsked = false;
  auto postClose = [&closeAsked] {
    post(WM_CLOSE, 0, 0);
    closeAsked = true;
  };
  SDL_Event e;
  // A connection that is gone has no more events: only its loss is taken, below.
  while (!DisplayLost() && SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: postClose(); break;
      case SDL_SYSWMEVENT: NoteWindowLossEvent(e); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: postClose(); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: post(WM_ACTIVATEAPP, 1, 0); break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            ReleaseAllKeys();
            post(WM_ACTIVATEAPP, 0, 0);
            break;
          case SDL_WINDOWEVENT_MOVED: post(kWmMove, 0, packPoint(e.window.data1, e.window.data2)); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The window's pixels are made anew at the new size: the picture is drawn into them again,
            // even when no newer frame comes (a dialog runs, the game is inactive).
            s_window.shownSerial = 0;
            post(kWmSize, 0, packPoint(e.window.data1, e.window.data2));
            break;
          case SDL_WINDOWEVENT_EXPOSED: s_window.shownSerial = 0; break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        int vk = VirtualKeyFromScancode(e.key.keysym.scancode);
        if (!vk) break;
        bool down = e.type == SDL_KEYDOWN;
        // Alt+Enter and F11 switch between the window and full screen, wherever the game is; the game
        // does not see them pressed.
        if (down && IsFullscreenSwitchKey(e.key)) {
          if (!e.key.repeat) GameWindowSwitchFullscreen();
          break;
        }
        SetKeyState(vk, down);
        if (down && e.key.repeat) break;
        if (down && (e.key.keysym.mod & KMOD_ALT) && vk >= '1' && vk < '1' + s_window.zoomKeys) {
          post(WM_SYSCOMMAND, static_cast<WPARAM>(vk - '0'), 0);
          break;
        }
        post(down ? WM_KEYDOWN : kWmKeyUp, static_cast<WPARAM>(vk), 0);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_LEFT) {
          SetKeyState(VK_LBUTTON, down);
          if (down) post(kWmLButtonDown, 0, packPoint(e.button.x, e.button.y));
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
          SetKeyState(VK_RBUTTON, down);
          if (down) post(WM_RBUTTONDOWN, 0, packPoint(e.button.x, e.button.y));
        }
        break;
      }
      case SDL_JOYDEVICEADDED: JoystickDeviceAdded(e.jdevice.which); break;
      case SDL_JOYDEVICEREMOVED: JoystickDeviceRemoved(e.jdevice.which); break;
      default: break;
    }
  }
  // A window taken away from outside closes the game as its close box would; the close asks nothing
  // and saves no placement then (GameWindowLost).
  if (TakeWindowLoss()) {
    ReleaseAllKeys();
    postClose();
  }
  RefreshJoysticks();
  return closeAsked;
}

bool GameWindowLost() { return WindowLost(); }

bool GameWindowDisplayLost() { return DisplayLost(); }

void GameWindowPostKey(int vk, bool down) {
  if (s_window.exists) post(down ? WM_KEYDOWN : kWmKeyUp, static_cast<WPARAM>(vk), 0);
}

void ShowLatestFrame() {
  if (!s_window.renderer || WindowLost()) return;
  uint64_t serial = s_window.shownSerial;
  auto frame = gfx::TheFrameMailbox().TakeIfNewer(&serial);
  if (!frame) return;
  s_window.shownSerial = serial;
  s_window.presenter.Present(*frame, pictureAsFullscreen());
}
