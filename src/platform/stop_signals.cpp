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

// A terminal that closes hangs up more than once (its shell passes the hang-up on to its jobs, then
// the terminal's own follows): only the first is noted, the later ones change nothing, so that the
// close they asked for runs to its end.
void NoteHangUp(int signal) {
  int none = 0;
  if (s_nReceived.compare_exchange_strong(none, signal)) s_nPending.store(signal);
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
  if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN) {
    hangUp = {};
    hangUp.sa_handler = NoteHangUp;
    sigemptyset(&hangUp.sa_mask);
    hangUp.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &hangUp, nullptr);
  }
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
