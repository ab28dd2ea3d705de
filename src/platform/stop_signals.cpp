#include "platform/stop_signals.h"

#include <csignal>

#include <atomic>

namespace {
// Lock-free, so that the handler may write them.
std::atomic<int> s_nPending{0};
std::atomic<int> s_nReceived{0};
static_assert(std::atomic<int>::is_always_lock_free);

void NoteStopSignal(int signal) {
  s_nPending.store(signal);
  s_nReceived.store(signal);
}
}  // namespace

void InstallStopSignals() {
  struct sigaction action = {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  // Once noted, the default action is back: a second signal ends a run whose close hangs.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // The terminal that started the game closed, or the session hung up: the player's files are kept
  // as at any close. A run started to outlive its terminal (nohup) keeps the hang-up ignored.
  struct sigaction hangUp = {};
  if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);
  // A write to a connection whose other end went (the display's, when the window system drops the
  // game's connection) fails instead of ending the process: the display's loss is then met where it
  // is read, and the game closes the normal way, its player files written.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

int TakeStopSignal() { return s_nPending.exchange(0); }

int StopSignalPending() { return s_nPending.load(); }

int StopSignalReceived() { return s_nReceived.load(); }
