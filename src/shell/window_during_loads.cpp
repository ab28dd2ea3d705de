#include "shell/window_during_loads.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "core/thread.h"
#include "platform/instance/single_instance.h"
#include "platform/messages.h"
#include "platform/window/game_window.h"
#include "shell/app_globals.h"
#include "shell/close_flow.h"
#include "shell/main_window.h"

namespace {
using Clock = std::chrono::steady_clock;

// Often enough for the desktop (a close is seen well within a second, a redraw at once), seldom
// enough that a load's many stop checks do not turn into window-system round trips.
constexpr auto kBetweenAnswers = std::chrono::milliseconds(10);

struct cLoadWindowState {
  std::atomic<std::thread::id> windowThread{};
  // Once set, the run is closing: every load on every thread gives way.
  std::atomic<bool> closeEndsRun{false};
  // The window's thread alone reads and writes these.
  Clock::time_point lastAnswer{};
  bool answering = false;  // a check made while answering (a box's own wait) answers nothing more
};
cLoadWindowState s_loads;

// The window's close asked for meanwhile, as the user-interface loop takes it: from the window system
// (its close box, the window taken away) or from a second start, which closes without a question.
bool answerWindow() {
  bool closeAsked = PumpWindowEvents();
  if (InstanceCloseRequested()) {
    g_bCloseConfirmed.store(1);
    PostMessage(g_MainWindow.m_hWnd, WM_CLOSE, 0, 0);
    closeAsked = true;
  }
  ShowLatestFrame();
  return closeAsked;
}

bool windowCloseEndsRun() {
  cLoadWindowState& s = s_loads;
  if (s.closeEndsRun.load()) return true;
  if (std::this_thread::get_id() != s.windowThread.load() || s.answering) return false;
  const Clock::time_point now = Clock::now();
  if (now - s.lastAnswer < kBetweenAnswers) return false;
  s.lastAnswer = now;
  s.answering = true;
  const bool closeAsked = answerWindow();
  s.answering = false;
  // The close itself stays queued for the loop: it closes the game once the load has given way.
  if (closeAsked && !CloseAsksQuestion(CurrentCloseState())) s.closeEndsRun.store(true);
  return s.closeEndsRun.load();
}
}  // namespace

void AnswerWindowDuringLoads() {
  s_loads.closeEndsRun.store(false);
  s_loads.lastAnswer = Clock::time_point{};
  s_loads.answering = false;
  s_loads.windowThread.store(std::this_thread::get_id());
  SetWindowCloseHooks(cWindowCloseHooks{windowCloseEndsRun});
}

void StopAnsweringWindowDuringLoads() {
  SetWindowCloseHooks(cWindowCloseHooks{});
  s_loads.windowThread.store(std::thread::id{});
}
