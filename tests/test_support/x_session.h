#pragma once
// What the tests on a real X server share (QC4_WINDOW_TESTS): programs started as children that die
// with the test, a virtual X server of the test's own (Xvfb, on a free display number it picks
// itself, or the first free one of QC4_TEST_DISPLAYS) and a connection to it, a window manager on it,
// qc4 started there and its window found, and the tools that press keys and close windows.
//
// Xvfb comes from scripts/deps (package xvfb); without it the tests fail and say so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support/program_run.h"
#include "test_support/test_displays.h"

// Xlib last: its macros (None, Bool, Status, ...) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace x_session {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The full path of a program on PATH, or empty.
inline std::string findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// Starts `program` with `args` and this process's environment changed by `setEnv` (NAME=VALUE;
// a name listed in `unsetEnv` is left out), its output into `output`. The child dies with this
// process, so a test that fails halfway leaves nothing running. `keepFd` stays open in the child.
inline pid_t spawn(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& setEnv, const std::vector<std::string>& unsetEnv,
                   const fs::path& output, int keepFd = -1) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool drop = false;
    for (const std::string& s : setEnv) drop |= s.substr(0, s.find('=')) == name;
    for (const std::string& u : unsetEnv) drop |= u == name;
    if (!drop) env.push_back(entry);
  }
  env.insert(env.end(), setEnv.begin(), setEnv.end());
  std::vector<char*> argv{const_cast<char*>(program.c_str())}, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The child: only calls that are safe after fork.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);
  const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) ::_exit(127);
  ::dup2(out, 1);
  ::dup2(out, 2);
  const int devNull = ::open("/dev/null", O_RDONLY);
  if (devNull >= 0) ::dup2(devNull, 0);
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != keepFd) ::close(fd);
  ::execve(program.c_str(), argv.data(), envp.data());
  ::_exit(127);
}

// Waits up to `limit` for the child to end; its wait status, or -1 when it is still running.
inline int waitFor(pid_t pid, Clock::duration limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    if (Clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Ends a child and reaps it: asked with SIGTERM first (Xvfb then removes its lock file and socket),
// then for good.
inline void stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  if (waitFor(pid, std::chrono::seconds(10)) == -1) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  pid = -1;
}

// The X error of the last request that failed, kept instead of Xlib's default, which ends the
// process: a window may go away between finding it and reading it.
inline int s_xError = 0;
inline int keepXError(Display*, XErrorEvent* event) {
  s_xError = event->error_code;
  return 0;
}

// Whether the window belongs to process `pid` (by the _NET_WM_PID SDL sets on its windows).
inline bool windowOfProcess(Display* display, Window window, pid_t pid) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const bool its = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                      &after, &data) == Success &&
                   data && format == 32 && items == 1 &&
                   static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
  if (data) XFree(data);
  return its;
}

// The mapped top-level window of process `pid`; 0 when there is none yet. Under a window manager it
// stands inside the manager's frame, a child of the root. With `shownOnly` false, also a window not
// shown yet (which no manager frames: a child of the root).
inline Window findWindowOf(Display* display, pid_t pid, Window parentWindow = 0, int depth = 0, bool shownOnly = true) {
  Window root = 0, parent = 0, *children = nullptr, found = 0;
  unsigned int count = 0;
  if (!XQueryTree(display, parentWindow ? parentWindow : DefaultRootWindow(display), &root, &parent, &children, &count))
    return 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
    if (attributes.map_state != IsViewable) {
      if (!shownOnly && depth == 0 && windowOfProcess(display, children[i], pid)) found = children[i];
      continue;
    }
    if (windowOfProcess(display, children[i], pid)) found = children[i];
    if (!found && depth < 2) found = findWindowOf(display, pid, children[i], depth + 1, shownOnly);
  }
  if (children) XFree(children);
  return found;
}

// A virtual X server of the test's own and a connection to it; both end with the object.
class cXServer {
 public:
  cXServer() = default;
  ~cXServer() {
    if (m_pDisplay) XCloseDisplay(m_pDisplay);
    stop(m_nPid);
  }
  cXServer(const cXServer&) = delete;
  cXServer& operator=(const cXServer&) = delete;

  // Starts Xvfb with one screen of `size` ("1024x768") at `depth` bits, its output into `log`, and
  // connects to it: on the first free number of QC4_TEST_DISPLAYS when that is set, else on any free
  // number. Use with ASSERT_NO_FATAL_FAILURE.
  void Start(const std::string& size, int depth, const fs::path& log) {
    const std::string xvfb = findOnPath("Xvfb");
    ASSERT_FALSE(xvfb.empty()) << "Xvfb is not installed: the real-window tests need it (scripts/deps installs "
                                  "the package xvfb)";
    std::vector<int> numbers;
    bool given = false;
    ASSERT_TRUE(TestDisplaysFromEnvironment(numbers, given))
        << "QC4_TEST_DISPLAYS is not a list of display numbers and ranges (such as 20-29 or 5,7,40-44): "
        << std::getenv("QC4_TEST_DISPLAYS");
    if (!given) {
      m_strName = startOn(xvfb, -1, size, depth, log);
    } else {
      // A number another X server holds makes Xvfb end at once; the next one is tried.
      for (size_t i = 0; i < numbers.size() && m_strName.empty(); ++i)
        m_strName = startOn(xvfb, numbers[i], size, depth, log);
    }
    ASSERT_FALSE(m_strName.empty()) << (given ? "no display number of QC4_TEST_DISPLAYS (" +
                                                    std::string(std::getenv("QC4_TEST_DISPLAYS")) +
                                                    ") is free; Xvfb said:\n"
                                              : "Xvfb did not start:\n")
                                    << readFile(log);
    XSetErrorHandler(keepXError);
    m_pDisplay = XOpenDisplay(m_strName.c_str());
    ASSERT_NE(m_pDisplay, nullptr) << "cannot connect to Xvfb on " << m_strName;
  }

  // Ends the X server, as a session's end does (this connection first, so that its loss does not end
  // the test).
  void End() {
    if (m_pDisplay) XCloseDisplay(m_pDisplay);
    m_pDisplay = nullptr;
    stop(m_nPid);
  }

  Display* Connection() const { return m_pDisplay; }
  // The display's name (":N") for DISPLAY.
  const std::string& Name() const { return m_strName; }

 private:
  // Starts Xvfb on display `number` (-1: a free one it picks); the display's name once it accepts
  // connections, or empty when it ended or did not answer (it is then stopped).
  std::string startOn(const std::string& xvfb, int number, const std::string& size, int depth, const fs::path& log) {
    int ends[2];
    if (::pipe(ends) != 0) return {};
    std::vector<std::string> args;
    if (number >= 0) args.push_back(":" + std::to_string(number));
    args.insert(args.end(), {"-displayfd", std::to_string(ends[1]), "-screen", "0", size + "x" + std::to_string(depth),
                             "-nolisten", "tcp"});
    m_nPid = spawn(xvfb, args, {}, {}, log, ends[1]);
    ::close(ends[1]);
    // Xvfb writes the display number it took once it accepts connections; the pipe ends without it
    // when Xvfb ends (a number in use).
    std::string taken;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (taken.find('\n') == std::string::npos && Clock::now() < deadline) {
      pollfd wait{ends[0], POLLIN, 0};
      if (::poll(&wait, 1, 100) <= 0) continue;
      char buffer[16];
      const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
      if (n <= 0) break;
      taken.append(buffer, static_cast<size_t>(n));
    }
    ::close(ends[0]);
    if (taken.find('\n') == std::string::npos) {
      stop(m_nPid);
      return {};
    }
    return ":" + taken.substr(0, taken.find('\n'));
  }

  pid_t m_nPid = -1;
  std::string m_strName;
  Display* m_pDisplay = nullptr;
};

// A window manager (openbox) on the X server while it lives: it frames the windows, gives them the
// keyboard and closes them by their close box. Use Start with ASSERT_NO_FATAL_FAILURE.
class cWindowManager {
 public:
  cWindowManager() = default;
  ~cWindowManager() { stop(m_nPid); }
  cWindowManager(const cWindowManager&) = delete;
  cWindowManager& operator=(const cWindowManager&) = delete;

  void Start(const cXServer& server, const fs::path& log) {
    const std::string openbox = findOnPath("openbox");
    ASSERT_FALSE(openbox.empty()) << "openbox is not installed: the window tests under a window manager need it "
                                     "(scripts/deps installs the package openbox)";
    m_nPid = spawn(openbox, {"--sm-disable"}, {"DISPLAY=" + server.Name()}, {}, log);
    // It manages the screen once the root names it (_NET_SUPPORTING_WM_CHECK).
    Display* display = server.Connection();
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    for (;;) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      const bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                            &format, &items, &after, &data) == Success &&
                         data && items == 1;
      if (data) XFree(data);
      if (named) return;
      ASSERT_LT(Clock::now(), deadline) << "openbox did not start:\n" << readFile(log);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

 private:
  pid_t m_nPid = -1;
};

// An X server of the test's own, with a window manager (openbox) on it when `managed`: what a case of
// a test run without a window manager and under one starts with. The servers' logs go into `logs`.
// Use Start with ASSERT_NO_FATAL_FAILURE.
class cDesktop {
 public:
  void Start(const std::string& size, bool managed, const fs::path& logs) {
    ASSERT_NO_FATAL_FAILURE(m_Server.Start(size, 24, logs / "xvfb.log"));
    if (managed) { ASSERT_NO_FATAL_FAILURE(m_Manager.Start(m_Server, logs / "openbox.log")); }
  }
  const cXServer& Server() const { return m_Server; }

 private:
  cXServer m_Server;
  cWindowManager m_Manager;  // runs only when started; ends before the server
};

// Waits up to `limit` for the mapped top-level window of process `pid`; 0 when none came.
inline Window waitForWindowOf(const cXServer& server, pid_t pid, Clock::duration limit) {
  for (const auto deadline = Clock::now() + limit; Clock::now() < deadline;) {
    if (const Window window = findWindowOf(server.Connection(), pid)) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

// Waits up to `limit` for the child to end and forgets it: its wait status, or -1 when it did not end
// (it is stopped then).
inline int waitForEnd(pid_t& pid, Clock::duration limit) {
  const int status = waitFor(pid, limit);
  if (status == -1) stop(pid);
  pid = -1;
  return status;
}

// Asks the window manager to close the window, as its title bar's close box and desktop tools do
// (_NET_CLOSE_WINDOW): the manager asks the window's program to close it (WM_DELETE_WINDOW).
// A client message about `window` of the type named, with its first two values.
inline XEvent clientMessage(Display* display, Window window, const char* type, long first, long second) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, type, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = first;
  event.xclient.data.l[1] = second;
  return event;
}

inline void askWindowManagerToClose(const cXServer& server, Window window) {
  Display* display = server.Connection();
  // Asked by a tool acting for the user (source 2).
  XEvent event = clientMessage(display, window, "_NET_CLOSE_WINDOW", CurrentTime, 2);
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display, False);
}

// Asks the window's program to close it (WM_DELETE_WINDOW), as the window manager does for its close
// box: also a window not shown yet, which has no close box nor a manager to ask.
inline void sendDeleteWindow(const cXServer& server, Window window) {
  Display* display = server.Connection();
  const long deleteWindow = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  XEvent event = clientMessage(display, window, "WM_PROTOCOLS", deleteWindow, CurrentTime);
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

// Whether the window answers a window manager's ping (_NET_WM_PING) within `limit`: the answer comes
// back to the root window, where this connection listens for it.
inline bool answersPing(Display* display, Window window, Clock::duration limit) {
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  constexpr long kStamp = 4242;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(ping);
  event.xclient.data.l[1] = kStamp;
  event.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    while (XPending(display)) {
      XEvent answer;
      XNextEvent(display, &answer);
      if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
          static_cast<Atom>(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == kStamp)
        return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Runs one of the X tools (xdotool, xkill) on the X server and waits for it. Use with
// ASSERT_NO_FATAL_FAILURE.
inline void runXTool(const cXServer& server, const std::string& tool, const std::vector<std::string>& args) {
  const std::string path = findOnPath(tool);
  ASSERT_FALSE(path.empty()) << tool << " is not installed: the real-window tests need it (scripts/deps installs "
                             << "it)";
  const fs::path log = fs::temp_directory_path() / ("qc4-" + tool + "-" + std::to_string(::getpid()) + ".out");
  pid_t pid = spawn(path, args, {"DISPLAY=" + server.Name()}, {}, log);
  const int status = waitFor(pid, std::chrono::seconds(30));
  if (status == -1) stop(pid);
  const std::string said = readFile(log);
  fs::remove(log);
  ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << tool << " failed: " << said;
}

// Presses and releases `keys` (xdotool's key names) one after the other on the X server, as a
// keyboard would: they go to the window that has the keyboard. Use with ASSERT_NO_FATAL_FAILURE.
inline void pressKeys(const cXServer& server, const std::vector<std::string>& keys) {
  std::vector<std::string> args{"key", "--delay", "50"};
  args.insert(args.end(), keys.begin(), keys.end());
  runXTool(server, "xdotool", args);
}

// The environment qc4 runs with on the X server: SDL_VIDEODRIVER is set, not inherited (scripts/test
// runs the other tests on the dummy driver). SDL loads the window system's libraries at run time and
// unloads them at its end, so leak reports from inside them name no library a suppression could
// match: leaks are the headless runs' to find.
inline std::vector<std::string> qc4Environment(const cXServer& server) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {"DISPLAY=" + server.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
          std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0"};
}

// Starts qc4 with `args` (the game folder last) in a window on the X server, with `extraEnv` besides
// its environment there, its output into `output`: its process.
inline pid_t spawnQc4(const cXServer& server, const std::vector<std::string>& args, const fs::path& output,
                      const std::vector<std::string>& extraEnv = {}) {
  std::vector<std::string> env = qc4Environment(server);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  return spawn(kQc4, args, env, {"WAYLAND_DISPLAY"}, output);
}

}  // namespace x_session
