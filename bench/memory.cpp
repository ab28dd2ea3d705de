// Memory of qc4 on the demo game: headless at the title, headless in a stage (a test play of the
// first demo stage) and, when a display is there (DISPLAY set, e.g. under Xvfb), in a window in the
// same stage. Each case runs qc4 for a few hundred frames and reports the peak resident memory (the
// kernel's high-water mark of the process) and the peak private memory (the private dirty pages of
// /proc/PID/smaps, sampled every 10 ms while it runs), in MB, and of that peak the part in mappings of
// files (the libraries' and the program's own pages written to, such as a drawing library's tables),
// the rest being the heap, big blocks and stacks. Targets: a stage headless within 48 MB resident; in
// a window within 64 MB private memory. The time of an iteration is the run's wall time, which these
// figures do not judge.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "demo_game.h"

namespace {

struct cMemoryCase {
  const char* name;
  bool headless;
  bool testPlay;  // the first demo stage, started as a test play from the editor
};

const cMemoryCase kCases[] = {
    {"HeadlessTitle", true, false},
    {"HeadlessStage", true, true},
    {"WindowedStage", false, true},
};

constexpr int kFrames = 600;

struct cPrivate {
  long nTotalKb = 0;
  long nFilesKb = 0;  // in mappings of files
};

// The private dirty memory of a running process in kB (0 once it has ended).
cPrivate PrivateDirty(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  cPrivate result;
  std::string line;
  bool inFile = false;
  while (std::getline(in, line)) {
    // A mapping's first line: "start-end perms offset dev inode [path]"; a file's path starts with '/'.
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
      const size_t path = line.find('/');
      inFile = path != std::string::npos && line.find(" /") == path - 1;
      continue;
    }
    if (line.rfind("Private_Dirty:", 0) != 0) continue;
    const long kb = std::strtol(line.c_str() + 14, nullptr, 10);
    result.nTotalKb += kb;
    if (inFile) result.nFilesKb += kb;
  }
  return result;
}

struct cPeaks {
  long nResidentKb = -1;  // -1: the run failed
  cPrivate privateKb;     // at the peak of the total
};

cPeaks RunQc4(const cBenchDemoGame& game, const cMemoryCase& c) {
  std::vector<std::string> args = {QC4_PROGRAM, "--frames", std::to_string(kFrames)};
  if (c.headless) args.emplace_back("--headless");
  if (c.testPlay) {
    args.emplace_back("--test-play");
    args.emplace_back("data/stg4/c01-1.stg4");
  }
  args.push_back(game.Dir());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, QC4_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  cPeaks peaks;
  if (spawned != 0) return peaks;
  int status = 0;
  rusage usage{};
  for (;;) {
    const cPrivate now = PrivateDirty(pid);
    if (now.nTotalKb > peaks.privateKb.nTotalKb) peaks.privateKb = now;
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0) return peaks;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) peaks.nResidentKb = usage.ru_maxrss;
  return peaks;
}

void BM_Memory(benchmark::State& state, const cMemoryCase& c) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (c.headless) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  } else {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
      state.SkipWithError("no display (DISPLAY is not set)");
      return;
    }
    unsetenv("SDL_VIDEODRIVER");
  }
  cBenchDemoGame game;
  if (!game.Ok()) {
    state.SkipWithError("the demo game could not be made");
    return;
  }
  long resident = 0;
  cPrivate privateKb;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const cPeaks peaks = RunQc4(game, c);
    if (peaks.nResidentKb < 0) {
      state.SkipWithError("qc4 failed");
      return;
    }
    resident = std::max(resident, peaks.nResidentKb);
    if (peaks.privateKb.nTotalKb > privateKb.nTotalKb) privateKb = peaks.privateKb;
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["peak_resident_MB"] = static_cast<double>(resident) / 1024.0;
  state.counters["peak_private_MB"] = static_cast<double>(privateKb.nTotalKb) / 1024.0;
  state.counters["peak_private_files_MB"] = static_cast<double>(privateKb.nFilesKb) / 1024.0;
}

void RegisterMemory() {
  for (const cMemoryCase& c : kCases)
    benchmark::RegisterBenchmark((std::string("Memory/") + c.name).c_str(),
                                 [&c](benchmark::State& state) { BM_Memory(state, c); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterMemory();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
