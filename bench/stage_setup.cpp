// The set-up of two large stages a designer builds, the same stages that the legitimate-stage tests
// play: the designed stage (1000 x 60 cells, 20,000 blocks, 12,000 coins, 6,000 enemies) and 1,000
// enemies patrolling with "ループ" 999 over two walks (their flows written out to some three
// thousand commands each). Each iteration loads and sets up the stage in a fresh child process, as
// the first stage of a run (memory the process has yet to touch), and reports the load of the file
// and the set-up up to the first frame in ms (medians; the set-up also in processor time, which
// other programs on a shared machine do not lengthen), the peak resident memory of the child in MB
// (the kernel's high-water mark: the program, the loaded stage and everything set-up built), and
// the blocks placed and the characters and items made. A stage the set-up refuses fails with the
// game's message, and one whose placements it does not all make fails too.
// Targets: the set-up of either stage within 2 s (Release), the peak within 1 GB.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "app/designed_stages.h"
#include "crowded_stage.h"
#include "data/game_data.h"
#include "objects/play_objects.h"
#include "platform/encoding.h"
#include "platform/heap_pages.h"
#include "platform/message_box.h"
#include "stage/scene_stage.h"
#include "stage/stage_loading.h"

namespace {

struct cSetupCase {
  const char* name;
  stage_builders::cBytes (*stage)();
  double characters;  // what set-up must make, the hero aside
  double items;
};

const cSetupCase kCases[] = {
    {"DesignedStage", [] { return designed_stages::DesignedStage(); }, 6000, 12000},
    {"PatrolsOf1000Enemies", [] { return designed_stages::PatrollingEnemies(1000); }, 1000, 0},
};

constexpr const char* kChildFlag = "--stage-setup-child";

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The kernel's high-water mark of this process's resident memory, in kB.
long PeakResidentKb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmHWM:") {
      long kb = 0;
      in >> kb;
      return kb;
    }
    in.ignore(1 << 20, '\n');
  }
  return 0;
}

// What the child measured.
struct cSetupRun {
  double loadMs = 0;
  double setupMs = 0;
  double setupCpuMs = 0;
  double peakKb = 0;
  double blocks = 0;
  double characters = 0;
  double items = 0;
};

// The child's part: the stage written, loaded and set up; its figures written to out as one line,
// or "refused <message>" when the game showed a message (set-up refuses a stage with one).
int RunChild(const cSetupCase& c, FILE* out) {
  crowded_stage::cStageFolder folder("qc4_bench_setup");
  std::string message;
  SetMessageBoxHandler([&message](const char* text, const char*, unsigned) {
    if (message.empty()) message = Cp932ToUtf8(text ? text : "");
    return 1;
  });
  WriteBytes("data/stg4/setup.stg4_000", c.stage());
  const auto start = std::chrono::steady_clock::now();
  const bool loaded = LoadPlayStage("data\\stg4\\setup.stg4", true, &g_StageData, &g_HeroType) != 0;
  const auto loadEnd = std::chrono::steady_clock::now();
  const double cpuStart = ProcessCpuMs();
  auto* scene = new cSceneStage;
  if (loaded) scene->SetupStage(0, 1);
  const double setupCpuMs = ProcessCpuMs() - cpuStart;
  const auto setupEnd = std::chrono::steady_clock::now();
  const long peakKb = PeakResidentKb();
  if (!loaded || !message.empty()) {
    std::fprintf(out, "refused %s\n", loaded ? message.c_str() : "the stage did not load");
  } else {
    std::fprintf(out, "%.3f %.3f %.3f %ld %zu %zu %zu\n",
                 std::chrono::duration<double, std::milli>(loadEnd - start).count(),
                 std::chrono::duration<double, std::milli>(setupEnd - loadEnd).count(), setupCpuMs, peakKb,
                 g_StageFile.m_aBlocks.size(), g_CharaList.size(), g_ItemList.size());
  }
  std::fflush(out);
  delete scene;
  return 0;
}

// One set-up in a child process (this program run anew); false with the reason in `error`.
bool SetUpInChild(const cSetupCase& c, cSetupRun& run, std::string& error) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::string self = "/proc/self/exe";
  std::string flag = kChildFlag;
  std::string name = c.name;
  char* argv[] = {self.data(), flag.data(), name.data(), nullptr};
  pid_t child = 0;
  const bool spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  std::string text;
  char block[256];
  for (ssize_t n; spawned && (n = read(pipeEnds[0], block, sizeof(block))) > 0;)
    text.append(block, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  if (spawned) waitpid(child, &status, 0);
  if (!spawned || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "the set-up's child process failed";
    return false;
  }
  if (text.rfind("refused ", 0) == 0) {
    error = "set-up refused the stage: " + text.substr(8, text.find('\n') - 8);
    return false;
  }
  if (std::sscanf(text.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &run.loadMs, &run.setupMs, &run.setupCpuMs, &run.peakKb,
                  &run.blocks, &run.characters, &run.items) != 7) {
    error = "the set-up's child process said: " + text;
    return false;
  }
  // A set-up that left placements out is not the set-up measured.
  if (run.characters != c.characters || run.items != c.items) {
    char made[160];
    std::snprintf(made, sizeof(made), "set-up made %.0f of %.0f characters and %.0f of %.0f items", run.characters,
                  c.characters, run.items, c.items);
    error = made;
    return false;
  }
  return true;
}

double MedianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_StageSetup(benchmark::State& state, const cSetupCase& c) {
  std::vector<double> loadMs, setupMs, setupCpuMs;
  cSetupRun run;
  double peakKb = 0;
  for (auto _ : state) {
    std::string error;
    if (!SetUpInChild(c, run, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    loadMs.push_back(run.loadMs);
    setupMs.push_back(run.setupMs);
    setupCpuMs.push_back(run.setupCpuMs);
    peakKb = std::max(peakKb, run.peakKb);
    state.SetIterationTime((run.loadMs + run.setupMs) / 1e3);
  }
  state.counters["load_ms"] = MedianOf(loadMs);
  state.counters["setup_ms"] = MedianOf(setupMs);
  state.counters["setup_cpu_ms"] = MedianOf(setupCpuMs);
  state.counters["peak_MB"] = peakKb / 1024.0;
  state.counters["blocks"] = run.blocks;
  state.counters["characters"] = run.characters;
  state.counters["items"] = run.items;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) {
    // The heap as the program sets it up first thing (its growth in large pages).
    UseLargeHeapPages();
    for (const cSetupCase& c : kCases)
      if (std::strcmp(argv[2], c.name) == 0) return RunChild(c, stdout);
    return 1;
  }
  for (const cSetupCase& c : kCases)
    benchmark::RegisterBenchmark((std::string("StageSetup/") + c.name).c_str(),
                                 [&c](benchmark::State& state) { BM_StageSetup(state, c); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
