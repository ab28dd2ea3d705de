// Runs of qc4 on one stage file as their own processes (a headless test play), bounded in processor
// time, standstill, clock time and resident memory: a run past a bound is killed, so that a stage
// that hangs or eats memory fails its case instead of holding the test. And the reading of a run's
// trace (one JSON line per play frame).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support/program_run.h"
#include "test_support/temp_dir.h"

namespace stage_runs {

// How many times slower a run is under the sanitizers than in the release build, for the limits on
// its processor time.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kSanitizedSlowdown = 10.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr double kSanitizedSlowdown = 10.0;
#else
constexpr double kSanitizedSlowdown = 1.0;
#endif
#else
constexpr double kSanitizedSlowdown = 1.0;
#endif

// What kills a run. The times are far beyond what a sound run takes (a second to a quarter minute of
// processor time with the sanitizers, and a few hundred MB with their shadow memory; a stage may
// hold up to 1 GB of commands), far below what the faults took (minutes, gigabytes). The processor
// time is the run's own, which a busy machine running other tests beside it does not stretch as it
// stretches the clock. A run whose processor time stands still that long hangs without working; the
// clock's limit keeps a whole suite within its test's time.
struct cRunLimits {
  std::chrono::seconds processorTime{60};
  std::chrono::seconds standstill{20};
  std::chrono::seconds clockTime{120};
  long memoryKb = 2048L * 1024;
  // The stage's memory ledger for the run, in MB (0: the game's own limit). Hostile stages fill it:
  // under the sanitizers, whose memory is several times the program's, a smaller ledger keeps their
  // runs within the memory limit while they meet the same refusals.
  int stageMemoryMb = 0;
  // The game's data ledger (the database and replays) for the run, in MB (0: the game's own limit).
  int dataMemoryMb = 0;
};

struct cRunResult {
  int status = 0;  // exit status, or -1 when a signal ended the run
  int signal = 0;
  bool overMemory = false;
  std::string timedOut;         // which time limit killed the run, or empty
  long peakKb = 0;              // peak resident memory
  double processorSeconds = 0;  // user and system time of the whole run
  std::string output;
};

// A field of a running process's /proc status in kB ("VmRSS:", "VmHWM:"), or 0.
inline long ProcStatusKb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (in >> key) {
    if (key == field) {
      long kb = 0;
      in >> kb;
      return kb;
    }
    in.ignore(1 << 20, '\n');
  }
  return 0;
}
inline long ResidentKb(pid_t pid) { return ProcStatusKb(pid, "VmRSS:"); }
// The high-water mark of a running process's resident memory. (The rusage of a child started by
// posix_spawn counts the parent's memory, which it shared until it started qc4.)
inline long PeakResidentKb(pid_t pid) { return ProcStatusKb(pid, "VmHWM:"); }

// The processor time (user and system, all threads) a running process has used so far.
inline std::chrono::milliseconds ProcessorTime(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command name, which is in parentheses and may hold spaces: state is the
  // first, utime and stime the 12th and 13th.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::chrono::milliseconds(0);
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  long long ticks = 0;
  for (int i = 1; i <= 13 && fields >> field; ++i)
    if (i >= 12) ticks += std::atoll(field.c_str());
  return std::chrono::milliseconds(ticks * 1000 / sysconf(_SC_CLK_TCK));
}

inline double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Starts qc4 with these arguments (after the program's name), with SDL's dummy drivers (no window
// system, no sound device) and the environment additions `env` before the test's own environment,
// its output (both streams) into outputPath: its process id, or -1 when it could not be started.
inline pid_t SpawnQc4(const std::vector<std::string>& args, const std::filesystem::path& outputPath,
                      const std::vector<std::string>& env = {}) {
  std::vector<std::string> all{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  all.insert(all.end(), env.begin(), env.end());
  for (char** e = environ; *e; ++e) all.emplace_back(*e);
  std::vector<char*> argv{const_cast<char*>(kQc4.c_str())}, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string& e : all) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, kQc4.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Runs qc4 with these arguments, its output (both streams) into outputPath, killing it past a limit.
inline cRunResult RunBounded(const std::vector<std::string>& args, const std::filesystem::path& outputPath,
                             const cRunLimits& limits = {}) {
  std::vector<std::string> env;
  if (limits.stageMemoryMb > 0) env.emplace_back("QC4_STAGE_MEMORY_MB=" + std::to_string(limits.stageMemoryMb));
  if (limits.dataMemoryMb > 0) env.emplace_back("QC4_DATA_MEMORY_MB=" + std::to_string(limits.dataMemoryMb));
  cRunResult result;
  const pid_t pid = SpawnQc4(args, outputPath, env);
  if (pid < 0) {
    result.status = -2;
    return result;
  }
  const auto start = std::chrono::steady_clock::now();
  auto lastWork = start;
  std::chrono::milliseconds lastUsed{0};
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    result.peakKb = std::max(result.peakKb, PeakResidentKb(pid));
    result.overMemory = result.peakKb > limits.memoryKb;
    const auto now = std::chrono::steady_clock::now();
    const std::chrono::milliseconds used = ProcessorTime(pid);
    if (used != lastUsed) {
      lastUsed = used;
      lastWork = now;
    }
    if (used > limits.processorTime)
      result.timedOut = std::to_string(limits.processorTime.count()) + " s of processor time";
    else if (now - lastWork > limits.standstill)
      result.timedOut = std::to_string(limits.standstill.count()) + " s without using the processor";
    else if (now - start > limits.clockTime)
      result.timedOut = std::to_string(limits.clockTime.count()) + " s";
    if (result.overMemory || !result.timedOut.empty()) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  result.processorSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  result.status = exitStatus(status);
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.output = readFile(outputPath);
  return result;
}

// Sends SIGTERM to a running qc4 and waits for its end (a minute at the most, then SIGKILL): its exit
// status, how long after the signal it ended in `waited` and, given `processor`, the processor time
// it used after the signal there (a figure a busy machine stretches far less than the clock's).
inline int TerminateAndWait(pid_t pid, std::chrono::milliseconds& waited,
                            std::chrono::milliseconds* processor = nullptr) {
  int status = 0;
  const std::chrono::milliseconds before = ProcessorTime(pid);
  kill(pid, SIGTERM);
  const auto signalled = std::chrono::steady_clock::now();
  rusage usage{};
  while (wait4(pid, &status, WNOHANG, &usage) != pid) {
    if (std::chrono::steady_clock::now() - signalled > std::chrono::seconds(60)) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled);
  if (processor != nullptr) {
    const auto used = [](const timeval& t) {
      return std::chrono::milliseconds(static_cast<long long>(t.tv_sec) * 1000 + t.tv_usec / 1000);
    };
    *processor = used(usage.ru_utime) + used(usage.ru_stime) - before;
  }
  return exitStatus(status);
}

inline bool Killed(const cRunResult& run) { return !run.timedOut.empty() || run.overMemory; }

// What went wrong with the run itself, one line each: killed past a limit, ended by a signal or with
// an exit status, a sanitizer's report or undefined behaviour. Empty for a clean end.
inline std::string RunFaults(const cRunResult& run, const cRunLimits& limits = {}) {
  std::string faults;
  auto fault = [&](bool bad, const std::string& what) {
    if (bad) faults += what + "\n";
  };
  fault(!run.timedOut.empty(), "still running after " + run.timedOut + ": killed");
  fault(run.overMemory, "over " + std::to_string(limits.memoryKb / 1024) + " MB resident: killed");
  if (Killed(run)) return faults;
  fault(run.signal != 0, "ended by signal " + std::to_string(run.signal));
  fault(run.status != 0, "exit status " + std::to_string(run.status));
  fault(run.output.find("Sanitizer") != std::string::npos, "a sanitizer's report");
  fault(run.output.find("runtime error") != std::string::npos, "undefined behaviour");
  return faults;
}

// Answers for every message box a stage may show (an unanswered box would end a headless run).
inline const std::filesystem::path& AnswersFile() {
  static const std::filesystem::path path = [] {
    std::filesystem::path p = TestTempDir() / "stage_run_answers.input";
    std::ofstream out(p);
    for (int i = 0; i < 20000; ++i) out << "answer ok\n";
    return p;
  }();
  return path;
}

// The arguments of a headless test play of data\stg4\<file> in the game folder, `frames` frames
// long, its trace into tracePath.
inline std::vector<std::string> TestPlayArgs(const std::filesystem::path& game, const std::string& file, int frames,
                                             const std::filesystem::path& tracePath) {
  return {"--headless",       "--frames",    std::to_string(frames), "--input",    AnswersFile().string(), "--trace",
          tracePath.string(), "--test-play", "data\\stg4\\" + file,  game.string()};
}

// A run's output to show with a failure: its head and tail (a sanitizer's report, the messages, how
// the run ended).
inline std::string OutputShown(const std::string& out) {
  return out.size() <= 6000 ? out : out.substr(0, 3000) + "\n[...]\n" + out.substr(out.size() - 3000);
}

constexpr int32_t kAnyValue = INT32_MIN;

// The number after "key": in a trace line (kAnyValue when it is not there); "vars" gives the first
// element of the common variables, `element` picks another.
inline int64_t TraceValue(const std::string& line, const std::string& key, int element = 0) {
  size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return kAnyValue;
  at += key.size() + 3;
  if (line[at] == '[') {
    ++at;
    for (int i = 0; i < element; ++i) at = line.find(',', at) + 1;
  }
  return std::stoll(line.substr(at));
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

}  // namespace stage_runs
