#include "platform/window/window_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>

namespace {
std::atomic<bool> s_bLost{false};
std::atomic<bool> s_bLossPending{false};
std::atomic<bool> s_bDisplayLost{false};

void noteLoss() {
  s_bLost.store(true);
  s_bLossPending.store(true);
}
}  // namespace

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {
using XErrorHandlerFn = int (*)(Display*, XErrorEvent*);
using XSetErrorHandlerFn = XErrorHandlerFn (*)(XErrorHandlerFn);
using XSyncFn = int (*)(Display*, Bool);
using XIOErrorHandlerFn = int (*)(Display*);
using XSetIOErrorHandlerFn = XIOErrorHandlerFn (*)(XIOErrorHandlerFn);
using XIOErrorExitHandlerFn = void (*)(Display*, void*);
using XSetIOErrorExitHandlerFn = void (*)(Display*, XIOErrorExitHandlerFn, void*);
using XPutBackEventFn = int (*)(Display*, XEvent*);

// The window watched, as the X server names it; 0 when none is.
std::atomic<unsigned long> s_nWatched{0};
XSetErrorHandlerFn s_pSetHandler = nullptr;
XSyncFn s_pSync = nullptr;
Display* s_pDisplay = nullptr;
XErrorHandlerFn s_pPrevious = nullptr;
XSetIOErrorHandlerFn s_pSetIOHandler = nullptr;
XIOErrorHandlerFn s_pPreviousIO = nullptr;
XPutBackEventFn s_pPutBack = nullptr;
bool s_bInstalled = false;

// A function of the copy of Xlib the window system already uses (none when it runs without X11).
void* xlibFunction(const char* name) {
  if (void* f = dlsym(RTLD_DEFAULT, name)) return f;
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return nullptr;
  void* f = dlsym(library, name);
  dlclose(library);  // still loaded: the window system holds it
  return f;
}

bool aboutAWindowThatIsGone(const XErrorEvent& e) {
  // BadWindow and BadDrawable from the core protocol, or an extension's (the drawing library's) own
  // error about the same drawable.
  return e.error_code == BadWindow || e.error_code == BadDrawable || e.error_code >= 128;
}

// Called by Xlib, on the thread whose request failed (the UI thread), where no X request may be made.
int onXError(Display* display, XErrorEvent* e) {
  const unsigned long watched = s_nWatched.load();
  if (watched != 0 && e->resourceid == watched && aboutAWindowThatIsGone(*e)) {
    noteLoss();
    return 0;
  }
  // Once the window is gone, what is left of it (its drawing context, its buffers) fails too until
  // the close has let go of it.
  if (s_bLost.load()) return 0;
  return s_pPrevious ? s_pPrevious(display, e) : 0;
}

// Called by Xlib on the thread whose request found the connection gone (the UI thread). Without an
// exit handler of ours, Xlib ends the process once this returns: an older Xlib than 1.7.
int onXIOError(Display*) {
  s_bDisplayLost.store(true);
  noteLoss();
  return 0;
}

// Called by Xlib after onXIOError: returning lets the request that found the loss fail, and every
// later one fail at once, instead of ending the process.
void onXIOErrorExit(Display*, void*) {}
}  // namespace

void WatchWindowLoss(SDL_Window* window) {
  UnwatchWindowLoss();
  s_bLost.store(false);
  s_bLossPending.store(false);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  s_pSetHandler = reinterpret_cast<XSetErrorHandlerFn>(xlibFunction("XSetErrorHandler"));
  s_pSync = reinterpret_cast<XSyncFn>(xlibFunction("XSync"));
  if (!s_pSetHandler || !s_pSync) return;
  s_pDisplay = info.info.x11.display;
  s_nWatched.store(info.info.x11.window);
  s_pPrevious = s_pSetHandler(onXError);
  s_pPutBack = reinterpret_cast<XPutBackEventFn>(xlibFunction("XPutBackEvent"));
  // A lost connection is taken as the window's loss only where Xlib can go on after it.
  s_pSetIOHandler = reinterpret_cast<XSetIOErrorHandlerFn>(xlibFunction("XSetIOErrorHandler"));
  const auto setExitHandler = reinterpret_cast<XSetIOErrorExitHandlerFn>(xlibFunction("XSetIOErrorExitHandler"));
  if (s_pSetIOHandler && setExitHandler) {
    setExitHandler(s_pDisplay, onXIOErrorExit, nullptr);
    s_pPreviousIO = s_pSetIOHandler(onXIOError);
  } else {
    s_pSetIOHandler = nullptr;
  }
  s_bInstalled = true;
  // The window's DestroyNotify comes as a window-system message.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void UnwatchWindowLoss() {
  if (!s_bInstalled) return;
  SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
  // The errors of the last requests about a lost window (destroying it again) come back here before
  // the handler goes: the window system's own would end the program on them. A connection that is
  // gone has nothing more to say, and keeps the handlers that let it fail quietly: the process ends
  // without closing it.
  if (s_bDisplayLost.load()) return;
  s_pSync(s_pDisplay, False);
  s_pSetHandler(s_pPrevious);
  if (s_pSetIOHandler) s_pSetIOHandler(s_pPreviousIO);
  s_pSetIOHandler = nullptr;
  s_pPreviousIO = nullptr;
  s_pPutBack = nullptr;
  s_pDisplay = nullptr;
  s_nWatched.store(0);
  s_bInstalled = false;
}

bool NoteWindowLossEvent(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  const unsigned long watched = s_nWatched.load();
  if (watched == 0 || x.type != DestroyNotify || x.xdestroywindow.window != watched) return false;
  noteLoss();
  return true;
}

void PrepareLostWindowDestroy() {
  const unsigned long watched = s_nWatched.load();
  if (!s_bInstalled || !s_bLost.load() || s_bDisplayLost.load() || watched == 0 || !s_pPutBack) return;
  // Found by the wait at once; when the window system does not wait (it no longer takes the window
  // for shown), the event stays queued for a window it has forgotten, and is passed over.
  XEvent unmapped{};
  unmapped.xunmap.type = UnmapNotify;
  unmapped.xunmap.display = s_pDisplay;
  unmapped.xunmap.event = watched;
  unmapped.xunmap.window = watched;
  s_pPutBack(s_pDisplay, &unmapped);
}
#else
void WatchWindowLoss(SDL_Window*) {
  s_bLost.store(false);
  s_bLossPending.store(false);
}
void UnwatchWindowLoss() {}
bool NoteWindowLossEvent(const SDL_Event&) { return false; }
void PrepareLostWindowDestroy() {}
#endif

bool WindowLost() { return s_bLost.load(); }

bool TakeWindowLoss() { return s_bLossPending.exchange(false); }

bool DisplayLost() { return s_bDisplayLost.load(); }
