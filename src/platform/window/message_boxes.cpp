#include "platform/window/message_boxes.h"

#include <atomic>
#include <cstdio>
#include <utility>

#include "platform/encoding.h"
#include "platform/headless/input_script.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/window/game_window.h"
#include "platform/window/window_box_run.h"

namespace {
constexpr uint32_t kMsgShowBox = WM_USER + 0x7F00;

struct BoxRequest {
  const char* text;
  const char* caption;
  unsigned type;
};

HWND g_boxWindow = nullptr;
uint32_t g_uiThread = 0;
std::atomic<bool> g_boxUnanswered{false};
std::function<void()> g_beforeBox;

std::string utf8(const char* cp932) {
  std::string out;
  Cp932ToUtf8(cp932 ? cp932 : "", out);
  return out;
}

int defaultAnswer(unsigned type) {
  switch (type & MB_TYPEMASK) {
    case MB_YESNO: return IDNO;
    case MB_OKCANCEL: return IDCANCEL;
    default: return IDOK;
  }
}

// The box drawn in the game window (or in a window of its own before the game window exists), so
// that the user-interface thread keeps serving the window system and the stop signals while it waits.
// Only when no window can be had, or the game window was taken away, is the box written to standard
// error and answered with its default button.
int showBox(const char* text, const char* caption, unsigned type) {
  if (!GameWindowLost()) {
    const int answer = RunWindowBox(text, caption, type);
    if (answer > 0) return answer;
  }
  std::fprintf(stderr, "[%s] %s\n", utf8(caption).c_str(), utf8(text).c_str());
  return defaultAnswer(type);
}

LRESULT boxWindowProc(HWND, uint32_t msg, WPARAM, LPARAM lParam) {
  if (msg != kMsgShowBox) return 0;
  auto* r = reinterpret_cast<const BoxRequest*>(lParam);
  return showBox(r->text, r->caption, r->type);
}
}  // namespace

void InstallWindowMessageBoxes(std::function<void()> beforeBox) {
  g_uiThread = GetCurrentThreadId();
  g_beforeBox = std::move(beforeBox);
  if (!g_boxWindow) g_boxWindow = CreateMessageWindow(boxWindowProc);
  SetMessageBoxHandler([](const char* text, const char* caption, unsigned type) -> int {
    if (g_beforeBox) g_beforeBox();
    if (GetCurrentThreadId() == g_uiThread) return showBox(text, caption, type);
    BoxRequest r{text, caption, type};
    LRESULT answer = SendMessage(g_boxWindow, kMsgShowBox, 0, reinterpret_cast<LPARAM>(&r));
    return answer > 0 ? static_cast<int>(answer) : defaultAnswer(type);
  });
}

void RemoveWindowMessageBoxes() {
  SetMessageBoxHandler(nullptr);
  g_beforeBox = nullptr;
  if (g_boxWindow) DestroyMessageWindow(g_boxWindow);
  g_boxWindow = nullptr;
}

void InstallHeadlessMessageBoxes(std::function<void(const std::string& utf8Text)> onUnanswered) {
  g_boxUnanswered = false;
  SetMessageBoxHandler([onUnanswered](const char* text, const char* caption, unsigned type) -> int {
    std::string t = utf8(text), c = utf8(caption);
    int answer = 0;
    if (TakeScriptedAnswer(&answer)) {
      std::fprintf(stderr, "[%s] %s -> %d\n", c.c_str(), t.c_str(), answer);
      return answer;
    }
    std::fprintf(stderr, "[%s] %s -> no scripted answer\n", c.c_str(), t.c_str());
    g_boxUnanswered = true;
    if (onUnanswered) onUnanswered(t);
    return defaultAnswer(type);
  });
}

bool HeadlessBoxUnanswered() { return g_boxUnanswered.load(); }
