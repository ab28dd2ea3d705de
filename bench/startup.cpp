// Start-up benchmark: from starting the program to its first frame shown, on the demo game, run
// headless for one frame (`qc4 --headless --frames 1 DEMO`). Target: a median under 150 ms, on a
// quiet machine and on a busy one.
//
// Each iteration starts a new process (this program again, running the game as qc4 does), so that
// nothing stays loaded or cached inside the process from one run to the next. The child notes the
// moment the first game frame (not the loading picture shown during start-up) reaches the frame
// mailbox and reports it, measured from just before the parent started it (one monotonic clock for
// both), through a pipe, with the processor time the child had used by then (all its threads, user
// and system). The whole run, closing down after that frame included, is reported beside it.
//
// The busy case runs the same measurement while one spinning thread per hardware core, each held to
// its core (bench/busy_machine.h), runs in this program, started before its first run and stopped
// after its last: the child then gets about half of each core, so that its time follows the
// processor time it needs rather than the machine's other work at the moment.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "busy_machine.h"
#include "demo_game.h"
#include "platform/gfx/frame_mailbox.h"
#include "shell/command_line.h"
#include "shell/game_loop.h"
#include "shell/program.h"

namespace {

constexpr const char* kChildFlag = "--startup-child";
constexpr int kRuns = 20;

int64_t NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The processor time of the whole process so far, user and system, in nanoseconds.
int64_t ProcessCpuNanoseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ns = [](const timeval& t) { return int64_t{t.tv_sec} * 1000000000 + int64_t{t.tv_usec} * 1000; };
  return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// What the child reports: nanoseconds from the start to the first frame, and processor time by then.
struct cFirstFrame {
  int64_t elapsed = -1;
  int64_t cpu = -1;
};

// The child: runs the game as qc4 does (the arguments after the start time and the pipe) while a
// watcher writes the time to the first frame into the pipe.
int RunChild(int argc, char** argv) {
  if (argc < 4) return 2;
  const int64_t started = std::strtoll(argv[2], nullptr, 10);
  const int fd = std::atoi(argv[3]);
  cCommandLine commandLine;
  std::string error;
  if (!ParseCommandLine(std::vector<std::string>(argv + 4, argv + argc), commandLine, &error)) {
    std::fprintf(stderr, "startup child: %s\n", error.c_str());
    return 2;
  }
  std::atomic<bool> done{false};
  // The watcher looks every half millisecond: often enough to be late by at most that, seldom enough
  // to take next to nothing of the processor time the game's start-up needs on a busy machine.
  std::thread watcher([&] {
    auto waitFor = [&](auto condition) {
      while (!done.load() && !condition()) std::this_thread::sleep_for(std::chrono::microseconds(500));
      return condition();
    };
    // The first frame's input is polled before it is drawn and shown. Should its frame be shown
    // before the watcher takes the serial, the wait runs to the end of the program: a slower
    // result, never a faster one.
    cFirstFrame report;
    if (waitFor([] { return PolledFrames() >= 1; })) {
      const uint64_t before = gfx::TheFrameMailbox().Serial();
      waitFor([&] { return gfx::TheFrameMailbox().Serial() > before; });
      report.elapsed = NowNanoseconds() - started;
      report.cpu = ProcessCpuNanoseconds();
    }
    if (write(fd, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) std::perror("startup child");
  });
  const int code = RunProgram(commandLine);
  done = true;
  watcher.join();
  close(fd);
  return code;
}

// One headless run of one frame, in seconds; false when it could not be started or failed.
struct cRun {
  double firstFrame = 0, cpu = 0, whole = 0;
};

bool RunOnce(const std::string& gameDir, cRun* run) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const int64_t started = NowNanoseconds();
  const pid_t pid = SpawnBenchChild(
      {kChildFlag, std::to_string(started), std::to_string(fds[1]), "--headless", "--frames", "1", gameDir}, fds[0]);
  close(fds[1]);
  cFirstFrame report;
  const bool reported = pid > 0 && read(fds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
  close(fds[0]);
  const bool ok = WaitBenchChild(pid);
  run->whole = (NowNanoseconds() - started) / 1e9;
  run->firstFrame = report.elapsed / 1e9;
  run->cpu = report.cpu / 1e9;
  return reported && ok && report.elapsed > 0;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The medians of the last repetition of each case, for the summary.
double g_quietMedianMs = 0, g_busyMedianMs = 0;

void RunCase(benchmark::State& state, bool busy) {
  cBenchDemoGame game;
  if (!game.Ok()) {
    state.SkipWithError("the demo game could not be made");
    return;
  }
  std::vector<double> firstFrames, cpus, wholes;
  {
    std::unique_ptr<cBusyMachine> load;
    if (busy) load = std::make_unique<cBusyMachine>();
    for (auto _ : state) {
      cRun run;
      if (!RunOnce(game.Dir(), &run)) {
        state.SkipWithError("the headless run failed");
        return;
      }
      state.SetIterationTime(run.firstFrame);
      firstFrames.push_back(run.firstFrame);
      cpus.push_back(run.cpu);
      wholes.push_back(run.whole);
    }
  }
  const double median = Median(firstFrames) * 1000;
  state.counters["median_ms"] = median;
  state.counters["cpu_ms"] = Median(cpus) * 1000;
  state.counters["whole_run_ms"] = Median(wholes) * 1000;
  (busy ? g_busyMedianMs : g_quietMedianMs) = median;
}

void BM_StartToFirstFrame(benchmark::State& state) { RunCase(state, false); }
void BM_StartToFirstFrameBusy(benchmark::State& state) { RunCase(state, true); }

BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);
BENCHMARK(BM_StartToFirstFrameBusy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == kChildFlag) return RunChild(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (g_quietMedianMs > 0 || g_busyMedianMs > 0)
    std::printf("\nstart to first frame, median: %.1f ms quiet, %.1f ms busy (target: under 150 ms each)\n",
                g_quietMedianMs, g_busyMedianMs);
  benchmark::Shutdown();
  return 0;
}
