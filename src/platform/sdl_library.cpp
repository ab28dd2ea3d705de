// The window system's library, opened when it is first needed rather than when the program starts.
//
// Opening it at start takes some forty further libraries with it (display servers, sound servers and
// what they use), which is most of the dynamic linker's work at start and costs a headless run, which
// never needs it, more time than the rest of its start-up. Every function of the library the program
// calls is defined here and forwards to the library, which the first call opens (with all of its own
// libraries) once for the whole process; the few calls that a headless run makes without a window
// are answered without it (see below). A missing library ends the program with the loader's message,
// as a library missing at start would.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// The library is opened by this one name through dlopen's usual search of the library paths. No
// other name is tried, so if it is absent the process ends in Handle.
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

// The process's single record of the library: the handle once it is opened, and the hints set
// before that. Both fields are read and written only while `mutex` is held.
struct cSdlLibrary {
  // Guards both fields. Two threads whose first calls race therefore open the library once, and no
  // hint falls between being queued and being replayed.
  std::mutex mutex;
  // Null until Handle opens the library. Nothing here resets it or closes the library, so once a
  // caller sees it set it stays set for the rest of the process.
  void* handle = nullptr;
  // Hints set before the library was opened, given to it as it opens (in their order).
  std::vector<std::pair<std::string, std::string>> pendingHints;
};

// A function-local static is constructed on its first use, and that construction is thread-safe. A
// forwarder called while other statics are still being initialised therefore finds a constructed
// mutex.
cSdlLibrary& Library() {
  static cSdlLibrary library;
  return library;
}

// Reports whether the library is open without opening it; the forwarders that can answer without
// the library ask this first. The answer may be stale once the lock is released, but only from
// false to true, since the handle is never cleared.
bool IsOpen() {
  cSdlLibrary& library = Library();
  std::lock_guard<std::mutex> lock(library.mutex);
  return library.handle != nullptr;
}

using SetHintFunction = SDL_bool (*)(const char*, const char*);

// Returns the handle, opening the library on the first call. The whole open, including the hint
// replay, runs under the lock, so concurrent first callers wait and all get the same handle.
void* Handle() {
  cSdlLibrary& library = Library();
  std::lock_guard<std::mutex> lock(library.mutex);
  if (library.handle) return library.handle;
  // RTLD_NOW binds all of the library's references at once, so an unresolved symbol in it or in
  // its dependencies fails here rather than at some later call. RTLD_LOCAL keeps its symbols from
  // resolving references of libraries loaded afterwards.
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "qc4: cannot open the window system's library: %s\n", dlerror());
    // Status 127 follows dlerror's message. _Exit skips atexit handlers and static destructors,
    // among them that of the static cSdlLibrary whose mutex this thread still holds.
    std::_Exit(127);
  }
  // Replays the queued hints, in the order they were set, through the library's own SDL_SetHint
  // found by dlsym. The exported SDL_SetHint below would take this same lock again and deadlock.
  // If the library has no such symbol, the queue is dropped without a message.
  if (auto setHint = reinterpret_cast<SetHintFunction>(dlsym(handle, "SDL_SetHint")))
    for (const auto& [name, value] : library.pendingHints) setHint(name.c_str(), value.c_str());
  // Emptied before the handle is published. From then on SDL_SetHint finds the handle set and
  // passes hints straight through, so nothing is queued again.
  library.pendingHints.clear();
  // Set only after the replay, while the lock is still held. No caller can see the library open
  // before the hints set earlier have reached it.
  library.handle = handle;
  return handle;
}

// Looks a function up by name, opening the library first if needed. Handle's lock is already
// released when dlsym runs. A name the library lacks ends the process with status 127, as a failed
// open does.
void* Symbol(const char* name) {
  void* function = dlsym(Handle(), name);
  if (!function) {
    std::fprintf(stderr, "qc4: the window system's library lacks %s\n", name);
    std::_Exit(127);
  }
  return function;
}

}  // namespace

// Each forwarder looks its function up once.
#define QC4_SDL(ret, name, params, args)                                           \
  extern "C" ret name params {                                                     \
    static const auto function = reinterpret_cast<decltype(&name)>(Symbol(#name)); \
    return function args;                                                          \
  }

// Answered without the library while it is closed: hints wait for it, nothing has been started,
// and the environment is the process's own.
extern "C" SDL_bool SDL_SetHint(const char* name, const char* value) {
  {
    // The check and the queueing run under the same lock as Handle's open. A hint set while
    // another thread opens the library is therefore either queued before the replay or sent after
    // it, never lost.
    cSdlLibrary& library = Library();
    std::lock_guard<std::mutex> lock(library.mutex);
    if (!library.handle) {
      // A null name cannot be stored; it is answered SDL_FALSE and nothing is queued.
      if (!name) return SDL_FALSE;
      // A null value is stored as an empty string. Setting one name twice queues both entries, and
      // they are replayed in order, the later one last.
      library.pendingHints.emplace_back(name, value ? value : "");
      // Reported as accepted. The library's own answer at replay time is never returned to this
      // caller.
      return SDL_TRUE;
    }
  }
  // Reached only once the library is open, after the scope above has released the lock, so
  // Symbol's call to Handle can take it without deadlocking. The static is initialised once, on
  // the first call that gets this far.
  static const auto function = reinterpret_cast<SetHintFunction>(Symbol("SDL_SetHint"));
  return function(name, value);
}

extern "C" Uint32 SDL_WasInit(Uint32 flags) {
  // Nothing can have been started in a library that was never opened, so every flag reads as not
  // initialised. A headless run that asks this never opens the library.
  if (!IsOpen()) return 0;
  // Looked up on the first call that finds the library open; later calls reuse the pointer without
  // locking.
  static const auto function = reinterpret_cast<decltype(&SDL_WasInit)>(Symbol("SDL_WasInit"));
  return function(flags);
}

extern "C" char* SDL_getenv(const char* name) {
  // While the library is closed the process's own environment answers. In GameWindowInit,
  // HasDisplay's checks run before SDL_InitSubSystem, so a run that finds no DISPLAY,
  // WAYLAND_DISPLAY or SDL_VIDEODRIVER returns without ever loading the library.
  if (!IsOpen()) return std::getenv(name);
  // As in SDL_WasInit, the lookup is made once, by the first call after the library is open.
  static const auto function = reinterpret_cast<decltype(&SDL_getenv)>(Symbol("SDL_getenv"));
  return function(name);
}

// The one call with a variable list: the message is formatted here.
extern "C" void SDL_Log(const char* format, ...) {
  // Longer messages are cut to 1023 characters. vsnprintf always ends the text with a terminator
  // inside the buffer.
  char text[1024];
  va_list list;
  va_start(list, format);
  std::vsnprintf(text, sizeof text, format, list);
  va_end(list);
  // Looked up as SDL_LogMessage, which takes an explicit category and priority, so the variable
  // argument list ends here rather than being passed on.
  static const auto function =
      reinterpret_cast<void (*)(int, SDL_LogPriority, const char*, ...)>(Symbol("SDL_LogMessage"));
  // "%s" passes the formatted text through as it is: a percent sign in the message is not read as
  // a format a second time.
  function(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, "%s", text);
}

// clang-format off
QC4_SDL(SDL_Palette *, SDL_AllocPalette, (int ncolors), (ncolors))
QC4_SDL(int, SDL_CaptureMouse, (SDL_bool enabled), (enabled))
QC4_SDL(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
QC4_SDL(SDL_Surface *, SDL_CreateRGBSurfaceWithFormat, (Uint32 flags, int width, int height, int depth, Uint32 format), (flags, width, height, depth, format))
QC4_SDL(SDL_Renderer *, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags), (window, index, flags))
QC4_SDL(SDL_Cursor *, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id))
QC4_SDL(SDL_Texture *, SDL_CreateTexture, (SDL_Renderer * renderer, Uint32 format, int access, int w, int h), (renderer, format, access, w, h))
QC4_SDL(SDL_Window *, SDL_CreateWindow, (const char *title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
QC4_SDL(void, SDL_Delay, (Uint32 ms), (ms))
QC4_SDL(void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
QC4_SDL(void, SDL_DestroyTexture, (SDL_Texture * texture), (texture))
QC4_SDL(void, SDL_DestroyWindow, (SDL_Window * window), (window))
QC4_SDL(Uint8, SDL_EventState, (Uint32 type, int state), (type, state))
QC4_SDL(int, SDL_FillRect, (SDL_Surface * dst, const SDL_Rect * rect, Uint32 color), (dst, rect, color))
QC4_SDL(void, SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType))
QC4_SDL(void, SDL_FreeCursor, (SDL_Cursor * cursor), (cursor))
QC4_SDL(void, SDL_FreePalette, (SDL_Palette * palette), (palette))
QC4_SDL(void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
QC4_SDL(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int *w, int *h), (window, w, h))
QC4_SDL(Sint16, SDL_GameControllerGetAxis, (SDL_GameController *gamecontroller, SDL_GameControllerAxis axis), (gamecontroller, axis))
QC4_SDL(Uint8, SDL_GameControllerGetButton, (SDL_GameController *gamecontroller, SDL_GameControllerButton button), (gamecontroller, button))
QC4_SDL(SDL_GameController *, SDL_GameControllerOpen, (int joystick_index), (joystick_index))
QC4_SDL(char *, SDL_GetClipboardText, (void), ())
QC4_SDL(const char *, SDL_GetCurrentVideoDriver, (void), ())
QC4_SDL(int, SDL_GetDesktopDisplayMode, (int displayIndex, SDL_DisplayMode * mode), (displayIndex, mode))
QC4_SDL(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect * rect), (displayIndex, rect))
QC4_SDL(const char *, SDL_GetDisplayName, (int displayIndex), (displayIndex))
QC4_SDL(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect * rect), (displayIndex, rect))
QC4_SDL(const char *, SDL_GetError, (void), ())
QC4_SDL(const char *, SDL_GetHint, (const char *name), (name))
QC4_SDL(Uint32, SDL_GetGlobalMouseState, (int *x, int *y), (x, y))
QC4_SDL(SDL_Window *, SDL_GetKeyboardFocus, (void), ())
QC4_SDL(SDL_Keymod, SDL_GetModState, (void), ())
QC4_SDL(SDL_Window *, SDL_GetMouseFocus, (void), ())
QC4_SDL(Uint32, SDL_GetMouseState, (int *x, int *y), (x, y))
QC4_SDL(int, SDL_GetNumRenderDrivers, (void), ())
QC4_SDL(Uint64, SDL_GetPerformanceCounter, (void), ())
QC4_SDL(Uint64, SDL_GetPerformanceFrequency, (void), ())
QC4_SDL(void, SDL_GetRGB, (Uint32 pixel, const SDL_PixelFormat * format, Uint8 * r, Uint8 * g, Uint8 * b), (pixel, format, r, g, b))
QC4_SDL(int, SDL_GetRenderDriverInfo, (int index, SDL_RendererInfo * info), (index, info))
QC4_SDL(void, SDL_GetVersion, (SDL_version * ver), (ver))
QC4_SDL(int, SDL_GetWindowBordersSize, (SDL_Window * window, int *top, int *left, int *bottom, int *right), (window, top, left, bottom, right))
QC4_SDL(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window))
QC4_SDL(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
QC4_SDL(void, SDL_GetWindowPosition, (SDL_Window * window, int *x, int *y), (window, x, y))
QC4_SDL(void, SDL_GetWindowSize, (SDL_Window * window, int *w, int *h), (window, w, h))
QC4_SDL(SDL_Surface *, SDL_GetWindowSurface, (SDL_Window * window), (window))
QC4_SDL(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo * info), (window, info))
QC4_SDL(void, SDL_HideWindow, (SDL_Window * window), (window))
QC4_SDL(int, SDL_InitSubSystem, (Uint32 flags), (flags))
QC4_SDL(void, SDL_JoystickClose, (SDL_Joystick *joystick), (joystick))
QC4_SDL(SDL_bool, SDL_JoystickGetAttached, (SDL_Joystick *joystick), (joystick))
QC4_SDL(Sint16, SDL_JoystickGetAxis, (SDL_Joystick *joystick, int axis), (joystick, axis))
QC4_SDL(Uint8, SDL_JoystickGetButton, (SDL_Joystick *joystick, int button), (joystick, button))
QC4_SDL(SDL_JoystickID, SDL_JoystickGetDeviceInstanceID, (int device_index), (device_index))
QC4_SDL(Uint8, SDL_JoystickGetHat, (SDL_Joystick *joystick, int hat), (joystick, hat))
QC4_SDL(SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick *joystick), (joystick))
QC4_SDL(int, SDL_JoystickNumAxes, (SDL_Joystick *joystick), (joystick))
QC4_SDL(int, SDL_JoystickNumButtons, (SDL_Joystick *joystick), (joystick))
QC4_SDL(int, SDL_JoystickNumHats, (SDL_Joystick *joystick), (joystick))
QC4_SDL(SDL_Joystick *, SDL_JoystickOpen, (int device_index), (device_index))
QC4_SDL(Uint32, SDL_MapRGB, (const SDL_PixelFormat * format, Uint8 r, Uint8 g, Uint8 b), (format, r, g, b))
QC4_SDL(void, SDL_MaximizeWindow, (SDL_Window * window), (window))
QC4_SDL(SDL_AudioDeviceID, SDL_OpenAudioDevice, (const char *device, int iscapture, const SDL_AudioSpec *desired, SDL_AudioSpec *obtained, int allowed_changes), (device, iscapture, desired, obtained, allowed_changes))
QC4_SDL(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
QC4_SDL(int, SDL_PeepEvents, (SDL_Event * events, int numevents, SDL_eventaction action, Uint32 minType, Uint32 maxType), (events, numevents, action, minType, maxType))
QC4_SDL(int, SDL_PollEvent, (SDL_Event * event), (event))
QC4_SDL(int, SDL_PushEvent, (SDL_Event * event), (event))
QC4_SDL(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
QC4_SDL(void, SDL_RaiseWindow, (SDL_Window * window), (window))
QC4_SDL(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer))
QC4_SDL(int, SDL_RenderCopy, (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Rect * srcrect, const SDL_Rect * dstrect), (renderer, texture, srcrect, dstrect))
QC4_SDL(int, SDL_RenderGeometry, (SDL_Renderer *renderer, SDL_Texture *texture, const SDL_Vertex *vertices, int num_vertices, const int *indices, int num_indices), (renderer, texture, vertices, num_vertices, indices, num_indices))
QC4_SDL(int, SDL_RenderGeometryRaw, (SDL_Renderer *renderer, SDL_Texture *texture, const float *xy, int xy_stride, const SDL_Color *color, int color_stride, const float *uv, int uv_stride, int num_vertices, const void *indices, int num_indices, int size_indices), (renderer, texture, xy, xy_stride, color, color_stride, uv, uv_stride, num_vertices, indices, num_indices, size_indices))
QC4_SDL(void, SDL_RenderGetClipRect, (SDL_Renderer * renderer, SDL_Rect * rect), (renderer, rect))
QC4_SDL(void, SDL_RenderGetScale, (SDL_Renderer * renderer, float *scaleX, float *scaleY), (renderer, scaleX, scaleY))
QC4_SDL(void, SDL_RenderGetViewport, (SDL_Renderer * renderer, SDL_Rect * rect), (renderer, rect))
QC4_SDL(SDL_bool, SDL_RenderIsClipEnabled, (SDL_Renderer * renderer), (renderer))
QC4_SDL(void, SDL_RenderLogicalToWindow, (SDL_Renderer * renderer, float logicalX, float logicalY, int *windowX, int *windowY), (renderer, logicalX, logicalY, windowX, windowY))
QC4_SDL(void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
QC4_SDL(int, SDL_RenderSetClipRect, (SDL_Renderer * renderer, const SDL_Rect * rect), (renderer, rect))
QC4_SDL(int, SDL_RenderSetLogicalSize, (SDL_Renderer * renderer, int w, int h), (renderer, w, h))
QC4_SDL(int, SDL_RenderSetScale, (SDL_Renderer * renderer, float scaleX, float scaleY), (renderer, scaleX, scaleY))
QC4_SDL(int, SDL_RenderSetViewport, (SDL_Renderer * renderer, const SDL_Rect * rect), (renderer, rect))
QC4_SDL(void, SDL_RestoreWindow, (SDL_Window * window), (window))
QC4_SDL(int, SDL_SetClipboardText, (const char *text), (text))
QC4_SDL(int, SDL_SetColorKey, (SDL_Surface * surface, int flag, Uint32 key), (surface, flag, key))
QC4_SDL(void, SDL_SetCursor, (SDL_Cursor * cursor), (cursor))
QC4_SDL(int, SDL_SetPaletteColors, (SDL_Palette * palette, const SDL_Color * colors, int firstcolor, int ncolors), (palette, colors, firstcolor, ncolors))
QC4_SDL(int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a), (renderer, r, g, b, a))
QC4_SDL(int, SDL_SetSurfaceAlphaMod, (SDL_Surface * surface, Uint8 alpha), (surface, alpha))
QC4_SDL(int, SDL_SetSurfaceBlendMode, (SDL_Surface * surface, SDL_BlendMode blendMode), (surface, blendMode))
QC4_SDL(void, SDL_SetTextInputRect, (const SDL_Rect *rect), (rect))
QC4_SDL(int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode blendMode), (texture, blendMode))
QC4_SDL(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
QC4_SDL(void, SDL_SetWindowMinimumSize, (SDL_Window * window, int min_w, int min_h), (window, min_w, min_h))
QC4_SDL(void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))
QC4_SDL(void, SDL_SetWindowResizable, (SDL_Window * window, SDL_bool resizable), (window, resizable))
QC4_SDL(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
QC4_SDL(void, SDL_SetWindowTitle, (SDL_Window * window, const char *title), (window, title))
QC4_SDL(int, SDL_ShowCursor, (int toggle), (toggle))
QC4_SDL(void, SDL_ShowWindow, (SDL_Window * window), (window))
QC4_SDL(void, SDL_StartTextInput, (void), ())
QC4_SDL(void, SDL_StopTextInput, (void), ())
QC4_SDL(int, SDL_UpdateTexture, (SDL_Texture * texture, const SDL_Rect * rect, const void *pixels, int pitch), (texture, rect, pixels, pitch))
QC4_SDL(int, SDL_UpperBlit, (SDL_Surface * src, const SDL_Rect * srcrect, SDL_Surface * dst, SDL_Rect * dstrect), (src, srcrect, dst, dstrect))
QC4_SDL(void, SDL_WarpMouseInWindow, (SDL_Window * window, int x, int y), (window, x, y))
QC4_SDL(void, SDL_free, (void *mem), (mem))

// clang-format on
