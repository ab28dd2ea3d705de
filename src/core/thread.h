#pragma once
// The program's worker threads. Each runs with its own message queue (platform/messages.h), so other
// threads can post to it by its id, and it ends when its procedure returns (on WM_QUIT).
//
// Suspension is cooperative: Suspend asks, and the thread stops at its next safe point, which the
// frame loops mark by calling cThread::SafePoint() once per pass. No thread is ever killed: Exit asks
// with WM_QUIT and waits until the thread has ended, so that whatever the thread uses can be freed
// afterwards. A thread that waits for another (Exit, Join) keeps answering the messages that one sends
// it, so a thread blocked in a send to its waiter still gets its answer and ends.
#include <cstdint>
#include <memory>
#include <mutex>

using ThreadProc = unsigned (*)(void* arg);

// The stack a cThread's thread gets: the system's default, or the deep stack of the threads that run
// game frames and stage set-up, where flows and code texts nest as deep as a game's data says
// (platform/stack_room.h).
enum class eThreadStack { kDefault, kDeep };

class cThread {
 public:
  explicit cThread(eThreadStack stack = eThreadStack::kDefault) : m_eStack(stack) {}
  cThread(const cThread&) = delete;
  cThread& operator=(const cThread&) = delete;
  ~cThread();

  // Starts proc(arg) on a new thread with its message queue ready, on the object's kind of stack (a
  // deep one falls back to the default when the system cannot give it); 1, or 0 when the thread
  // cannot be created or this object's previous thread still runs.
  int Start(ThreadProc proc, void* arg);
  // Waits until the thread has ended (answering what it sends meanwhile) and forgets it. Nothing to
  // do without a thread.
  void Join();
  // Asks the thread to stop at its next safe point / lets it go on. Calls nest (each Suspend needs a
  // Resume). True, also when there is no thread.
  bool Suspend();
  bool Resume();
  // Resumes the thread, posts WM_QUIT and polls every 1 ms until it has ended: each poll answers what
  // the thread has sent to the caller, resumes it and posts WM_QUIT again. Once the poll limit passes
  // it writes a report-log line and goes on waiting. Asked of itself, it only posts WM_QUIT.
  void Exit();
  // True once Exit has asked the current thread to end (until it has ended and been forgotten): a
  // nested frame loop the thread waits for ends at once, as the thread could not see its quit
  // message before that loop has ended.
  bool QuitAsked() const;

  bool HasThread() const;
  uint32_t GetThreadId() const;
  // True while the thread is stopped at a safe point.
  bool IsHeld() const;
  // Polls of Exit before it reports a thread that has not ended yet (200 by default, about 200 ms).
  void SetExitPollLimit(int polls) { m_nExitPollLimit = polls; }

  // Called by a worker thread where it may be held: waits there while its cThread is suspended.
  // Does nothing on a thread not started by a cThread.
  static void SafePoint();
  // True once Exit has asked the calling thread to end; false on a thread not started by a cThread.
  static bool CurrentQuitAsked();

  struct State;

 private:
  std::shared_ptr<State> current() const;
  // Forgets the thread when it is still this object's; true for the caller that did (it alone joins
  // or detaches the thread).
  bool release(const std::shared_ptr<State>& state);

  // The object may be used from two threads at once (the user-interface thread's Exit while the game
  // thread joins), so the handle is only read and changed under this lock.
  mutable std::mutex m_mutex;
  std::shared_ptr<State> m_hThread;
  uint32_t m_dwThreadId = 0;
  int m_nExitPollLimit = 200;
  eThreadStack m_eStack;
};

// Guards the end of the process against an exit() made while a worker thread runs (a library's, such
// as the window system's when its connection breaks): the static objects' destructors would free
// what the running threads still use. Installed on the main thread before any worker starts. An exit()
// while a worker runs, or on a thread other than the main one (whose thread keeps running), flushes
// the standard streams and ends the process at once with its status, before any static object is
// destroyed (also one made after the guard); an exit() on the main thread once every worker has ended
// destroys them as always.
void GuardExitWhileWorkersRun();

// The three that run game frames (and so stages' set-ups) have deep stacks.
extern cThread thGame;     // runs the game's frame loop
extern cThread thPause;    // runs the nested frame loop of a stage's modal waits
extern cThread thRanking;  // runs the nested loop that shows the ranking table
extern cThread thLoad;     // reads a stage file while its caller keeps pumping messages

// Whether the run is closing: the fatal stop, a stop signal (Ctrl-C, SIGTERM: the close it asks for
// comes without a question; asked before the user-interface loop has taken it, as a load may run
// first), or the close asking a thread that runs game frames, or the calling thread, to end. Long loads
// (a stage's pictures, the sounds, a stage file) look at it between files, and a long file between
// its chunks, and give up quietly: a load cut by a close is not a damaged file. It also asks the
// window's check (below): a load on the window's own thread answers the window system meanwhile.
bool RunClosing();

// The window's part in a closing run, as the layer that owns the window installs it: called from any
// thread, `closeEndsRun` answers the window system when called on the window's own thread (which
// answers nothing else while a load runs on it), and says whether the window's close ends the run.
// Without it (headless runs, tools) the window ends nothing.
struct cWindowCloseHooks {
  bool (*closeEndsRun)() = nullptr;
};
// Installs the hooks; returns the ones they replace.
cWindowCloseHooks SetWindowCloseHooks(const cWindowCloseHooks& hooks);
// The hooks' answer; what a thread that waits for a load (rather than running it) calls between its
// waits, so that the window is answered meanwhile.
bool WindowCloseEndsRun();
