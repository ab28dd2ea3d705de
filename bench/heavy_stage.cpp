// A heavy stage played headless: a 1000 x 100 map at hit-check level 9 with 300 characters over 8
// groups, 60 block characters each carrying a rider, 200 items, and a flow with code on every
// character (the stage is built in code and written as a stage file); after set-up the characters
// have 500 shots in flight, fired by characters of every group around the view: slow,
// through blocks and piercing, so that they cross characters of other groups and stay in flight for
// the whole run. One benchmark iteration is one play frame, so the time per iteration is the logic
// (and the logic-side drawing) of a frame; 3600 frames are played. Reported besides: the mean and
// 99th percentile of a frame in ms, heap allocations per frame, the load and set-up of the stage
// (file read, upgrades, set-up up to its first frame) in ms, the characters and shots left at the
// end and the block table's memory at the end in kB (beside what a table of every cell would take);
// the frames and the load and set-up also in processor time, which other programs on a shared
// machine do not lengthen, with the load's page faults (memory touched for the first time) and its
// heap allocations on the calling thread. Targets: at most 1 ms a frame on one core, no allocation per frame
// outside summons and removals, at most 20 ms to load and set up.
// BM_HeavyStageLoad/quiet loads and sets up the same stage again and again, each time in a fresh
// child process as the first load of a run (memory the process has yet to touch, tables yet to be
// made), and reports the median in ms, in processor time (of the whole child: the loader thread
// included) and in page faults; BM_HeavyStageLoad/busy does the same while the benchmark keeps every core of the
// machine busy with a spinning thread of its own (one per hardware core, each held to its core,
// started before and stopped after the loads): the load and set-up on a busy machine, whose median
// is to stay within 20 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <pthread.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "core/log.h"
#include "data/game_data.h"
#include "objects/play_objects.h"
#include "objects/shot.h"
#include "platform/message_box.h"
#include "shell/input_state.h"
#include "stage/install_stage_play.h"
#include "stage/scene_stage.h"
#include "stage/stage_loading.h"

#include "allocation_counter.h"
#include "busy_machine.h"
#include "crowded_stage.h"

namespace {

using crowded_stage::FireShots;
using crowded_stage::ThreadCpuMs;

constexpr const char* kStageFile = "data\\stg4\\heavy.stg4";

// Minor page faults of the whole process so far: memory touched for the first time.
double ProcessPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_minflt);
}

// The page faults of the last LoadAndSetUp, and its heap allocations on the calling thread (the
// loader thread's are not counted).
double s_dLoadFaults = 0;
double s_dLoadAllocations = 0;

// Loads the heavy stage's file (written before) and sets it up to its first frame; loaded: false
// when it did not load. ms and cpuMs: the time it took (cpuMs: cpuClock's processor time).
cSceneStage* LoadAndSetUp(bool& loaded, double& ms, double& cpuMs, clockid_t cpuClock = CLOCK_THREAD_CPUTIME_ID) {
  auto cpuNow = [cpuClock] {
    timespec t{};
    clock_gettime(cpuClock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  };
  g_PlayObjects.Reset();
  const auto start = std::chrono::steady_clock::now();
  const double startCpu = cpuNow();
  const double startFaults = ProcessPageFaults();
  const uint64_t startAllocations = ThreadAllocations();
  loaded = LoadPlayStage(kStageFile, true, &g_StageData, &g_HeroType) != 0;
  auto* scene = new cSceneStage;
  scene->SetupStage(0, 1);
  scene->m_nPhase = kStagePhasePlay;
  ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  cpuMs = cpuNow() - startCpu;
  s_dLoadFaults = ProcessPageFaults() - startFaults;
  s_dLoadAllocations = static_cast<double>(ThreadAllocations() - startAllocations);
  return scene;
}

// 500 shots drifting at most 432 dots in the run, so right- and left-going ones start 440 dots apart.
constexpr int kShots = 500;
constexpr int kDrift = 440;

class HeavyStage {
 public:
  // cpuClock: the clock of the load's processor time.
  explicit HeavyStage(clockid_t cpuClock = CLOCK_THREAD_CPUTIME_ID) : m_Folder("qc4_bench_stage") {
    crowded_stage::WriteCrowdedStage("data\\stg4\\heavy.stg4_000", {300, 60, 200, 9});
    m_lpScene = LoadAndSetUp(m_bLoaded, m_dLoadMs, m_dLoadCpuMs, cpuClock);
    if (m_bLoaded) FireShots(*m_lpScene, kShots, kDrift);
  }
  ~HeavyStage() { delete m_lpScene; }
  HeavyStage(const HeavyStage&) = delete;
  HeavyStage& operator=(const HeavyStage&) = delete;
  cSceneStage& Scene() { return *m_lpScene; }
  bool Loaded() const { return m_bLoaded; }
  double LoadMs() const { return m_dLoadMs; }
  double LoadCpuMs() const { return m_dLoadCpuMs; }

 private:
  crowded_stage::cStageFolder m_Folder;
  cSceneStage* m_lpScene = nullptr;
  bool m_bLoaded = false;
  double m_dLoadMs = 0;
  double m_dLoadCpuMs = 0;
};

void BM_HeavyStageFrame(benchmark::State& state) {
  HeavyStage stage;
  if (!stage.Loaded()) {
    state.SkipWithError("the heavy stage did not load");
    return;
  }
  std::vector<double> frameMs;
  std::vector<double> frameCpuMs;
  frameMs.reserve(4000);
  frameCpuMs.reserve(4000);
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = ThreadAllocations();
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = ThreadCpuMs();
    stage.Scene().Step();
    frameCpuMs.push_back(ThreadCpuMs() - startCpu);
    frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    allocations += ThreadAllocations() - before;
  }
  // Mean and 99th percentile of a list of frame times.
  auto report = [&state](std::vector<double>& ms, const char* mean, const char* p99) {
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double m : ms) sum += m;
    const size_t n = ms.size();
    state.counters[mean] = n ? sum / static_cast<double>(n) : 0;
    state.counters[p99] = n ? ms[std::min(n - 1, n * 99 / 100)] : 0;
  };
  report(frameMs, "mean_ms", "p99_ms");
  report(frameCpuMs, "mean_cpu_ms", "p99_cpu_ms");
  const size_t n = frameMs.size();
  state.counters["allocs_per_frame"] = n ? static_cast<double>(allocations) / static_cast<double>(n) : 0;
  state.counters["load_setup_ms"] = stage.LoadMs();
  state.counters["load_setup_cpu_ms"] = stage.LoadCpuMs();
  state.counters["load_setup_page_faults"] = s_dLoadFaults;
  state.counters["load_setup_allocations"] = s_dLoadAllocations;
  state.counters["characters"] = static_cast<double>(g_CharaList.size());
  state.counters["shots"] = static_cast<double>(stage.Scene().m_ShotList.size());
  // The block table's memory at the end (its cells are made only where blocks have been put or
  // characters have stood), beside what a table of every cell would take.
  state.counters["block_table_kB"] = static_cast<double>(g_BlockTable.Bytes()) / 1024.0;
  state.counters["block_table_full_kB"] = static_cast<double>(g_BlockTable.size() * sizeof(cBlock)) / 1024.0;
}
BENCHMARK(BM_HeavyStageFrame)->Iterations(3600)->Unit(benchmark::kMillisecond);

double MedianOf(std::vector<double>& values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

constexpr const char* kLoadChildFlag = "--heavy-stage-load-child";

// The child's part: the heavy stage made and loaded as BM_HeavyStageFrame does, its load and set-up
// written to out as "<ms> <processor ms>" (the processor time of the whole process, the loader
// thread's included).
int RunLoadChild(FILE* out) {
  HeavyStage stage(CLOCK_PROCESS_CPUTIME_ID);
  if (!stage.Loaded()) return 1;
  std::fprintf(out, "%.6f %.6f %.0f %.0f\n", stage.LoadMs(), stage.LoadCpuMs(), s_dLoadFaults, s_dLoadAllocations);
  std::fflush(out);
  return 0;
}

// The first load and set-up of a run: this program run anew as a child process; false when the
// child could not run or the stage did not load.
bool LoadInChild(double& ms, double& cpuMs, double& faults) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  char self[] = "/proc/self/exe";
  char flag[64];
  std::snprintf(flag, sizeof(flag), "%s", kLoadChildFlag);
  char* argv[] = {self, flag, nullptr};
  pid_t child = 0;
  const bool spawned = posix_spawn(&child, self, &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  char text[128] = {};
  size_t got = 0;
  while (spawned && got + 1 < sizeof(text)) {
    const ssize_t n = read(pipeEnds[0], text + got, sizeof(text) - 1 - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(pipeEnds[0]);
  int status = 0;
  if (spawned) waitpid(child, &status, 0);
  return spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         std::sscanf(text, "%lf %lf %lf", &ms, &cpuMs, &faults) == 3;
}

// Each iteration is one first load and set-up of the heavy stage; busy: while every core spins.
void BM_HeavyStageLoad(benchmark::State& state, bool busy) {
  std::vector<double> ms;
  std::vector<double> cpuMs;
  std::vector<double> faults;
  {
    std::unique_ptr<cBusyMachine> machine(busy ? new cBusyMachine : nullptr);
    for (auto _ : state) {
      double wall = 0;
      double cpu = 0;
      double touched = 0;
      if (!LoadInChild(wall, cpu, touched)) {
        state.SkipWithError("the heavy stage did not load");
        return;
      }
      ms.push_back(wall);
      cpuMs.push_back(cpu);
      faults.push_back(touched);
    }
  }
  state.counters["load_setup_median_ms"] = MedianOf(ms);
  state.counters["load_setup_max_ms"] = ms.empty() ? 0 : ms.back();
  state.counters["load_setup_median_cpu_ms"] = MedianOf(cpuMs);
  state.counters["load_setup_median_page_faults"] = MedianOf(faults);
}
BENCHMARK_CAPTURE(BM_HeavyStageLoad, quiet, false)->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeavyStageLoad, busy, true)->Iterations(21)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], kLoadChildFlag) == 0) return RunLoadChild(stdout);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
