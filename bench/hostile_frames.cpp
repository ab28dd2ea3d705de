// Frames of hostile stages, played by qc4 headless as a test play of the demo game, each run its own
// process in a demo game of its own (a picture stage writes the game's database): the processor time
// of every frame (read from the process while it runs, a frame ending where its trace line reaches
// the trace file) and the peak resident memory of the run. The stages full of refreshed message
// windows:
// - GrowingPastTheBound: 130 refreshed windows of 62 lines of 37 codes of common variable 1, made
//   while it is 0, which then becomes -999999: each window would grow sevenfold on its next refresh.
// - TenThousandWindowsGrowingAtOnce: 200 refreshed messages "hello #C1" a frame, some ten thousand
//   windows by the time C1, one more every frame, reaches 100: then all the windows grow at once.
// - LargeWindowsChangingEveryFrame: 58 refreshed windows of a million pixels each, their text
//   changing every frame.
// The stages naming 8192 x 8192 bitmaps, run-length encoded, many times over (those that the hostile
// picture tests play):
// - SixtyCharacterBitmapsOfOneFile: sixty dedicated character bitmaps of the database naming one file.
// - NumberedPictureSwitchedEveryFrame: a numbered picture switched between two files twice a frame.
// - TwoHundredLayersOfEightFiles: two hundred background layers naming eight files.
// - FiftyHugeEffectsAFrame: fifty effects of an 8192 x 8192 cell started every frame at 1000 %.
// The stages of endless summons, with the game's whole ledger of 1 GB:
// - EndlessItemSummons: 127 x 128 items and as many blocks summoned every frame.
// - EndlessCharacterSummons: 127 x 128 characters summoned every frame.
// - EndlessShotSummons: 127 x 128 shots fired every frame.
// Reported: the worst frame after the first in processor ms (and which play frame it was), the first
// frame (load, set-up and its play), and the peak in MB. Targets (Release): no frame after the first
// over 100 ms, the first within 2 s, the peak within 1.2 GB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/hostile_picture_stages.h"
#include "app/stage_builders.h"
#include "demo_game.h"

namespace {

using namespace stage_builders;

// A summon (11 shots, 13 blocks, 14 characters, 15 items) of entry 1 of the stage's palette, 127 in a
// row and 128 rows of them, as the hostile stages test makes it.
cBytes EndlessSummon(int kind) {
  cCmdBytes c = Command(kind, kind == 15 ? std::vector<int32_t>{} : std::vector<int32_t>{0}, 1);
  c.shot = SettingsBody(EdShotSpec(), 986, {{1, 127}, {13, 127}, {26, 1}, {58, 1}, {59, 1}});
  return CmdBody(986, c);
}

struct cFramesCase {
  const char* name;
  // Writes what the stage needs into the game (its pictures and database files); returns the stage.
  cBytes (*prepare)(const std::filesystem::path& game);
};

const cFramesCase kCases[] = {
    {"GrowingPastTheBound",
     [](const std::filesystem::path&) {
       const cBytes show = RefreshedMessage(Repeated(Repeated("#C1", 37) + "\n", 62));
       return HeroFlows({Flow(kAlways, {Repeat(130, 1), show, Code("C1 = -999999"), Wait(30000)})});
     }},
    {"TenThousandWindowsGrowingAtOnce",
     [](const std::filesystem::path&) {
       return HeroFlows({Flow(kAlways, {Repeat(200, 1), RefreshedMessage("hello #C1"), Code("C1 = C1 + 1")})});
     }},
    {"LargeWindowsChangingEveryFrame",
     [](const std::filesystem::path&) {
       const cBytes show = RefreshedMessage(Repeated("#C1" + Repeated("W", 131) + "\n", 67));
       return HeroFlows({Flow(kAlways, {Repeat(58, 1), show, Wait(30000)}), Flow(kAlways, {Code("C1 = C1 + 1")})});
     }},
    {"EndlessItemSummons",
     [](const std::filesystem::path&) {
       return HeroFlows({Flow(kAlways, {EndlessSummon(15), EndlessSummon(13), Cmd(1)})});
     }},
    {"EndlessCharacterSummons",
     [](const std::filesystem::path&) {
       return HeroFlows({Flow(kAlways, {EndlessSummon(14), Cmd(1)})});
     }},
    {"EndlessShotSummons",
     [](const std::filesystem::path&) {
       return HeroFlows({Flow(kAlways, {EndlessSummon(11), Cmd(1)})});
     }},
    {"SixtyCharacterBitmapsOfOneFile", hostile_picture_stages::SixtyCharacterBitmapsOfOneFile},
    {"NumberedPictureSwitchedEveryFrame", hostile_picture_stages::NumberedPictureSwitchedEveryFrame},
    {"TwoHundredLayersOfEightFiles", hostile_picture_stages::TwoHundredLayersOfEightFiles},
    {"FiftyHugeEffectsAFrame", hostile_picture_stages::FiftyHugeEffectsAFrame},
};

// Frames of a run: the intro, the set-up and some 130 frames of play, past the frame where C1 of
// TenThousandWindowsGrowingAtOnce reaches 100. QC4_BENCH_FRAMES plays more (the endless summons'
// stages end at their frame limit of 300).
int RunFrames() {
  const char* frames = std::getenv("QC4_BENCH_FRAMES");
  const int asked = frames != nullptr ? std::atoi(frames) : 0;
  return asked > 0 ? asked : 140;
}

// The processor time of a running process so far, in ms, its ended threads' too (a picture is made
// on a thread of its own, which ends with the making: a sum over the threads still running would
// drop then); -1 once it cannot be read (the process has ended).
double ProcessCpuMs(pid_t pid) {
  clockid_t clock = 0;
  timespec t{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0) return -1;
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The lines written so far to the files of a folder (the trace goes to a temporary file beside its
// path until the run ends).
size_t LinesIn(const std::filesystem::path& folder) {
  size_t lines = 0;
  std::error_code ec;
  for (const auto& file : std::filesystem::directory_iterator(folder, ec)) {
    std::ifstream in(file.path(), std::ios::binary);
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) lines += *it == '\n';
  }
  return lines;
}

struct cFramesRun {
  bool ok = false;
  std::vector<double> frameEndMs;  // the process's processor time when each frame's line came
  long peakKb = 0;
};

cFramesRun PlayStage(const cBenchDemoGame& game, const cFramesCase& c) {
  cFramesRun run;
  const std::string file = std::string(c.name) + ".stg4";
  WriteBytes(game.Path("data/stg4/") + file + "_000", c.prepare(game.Dir()));
  const std::filesystem::path traceDir = game.Path("trace_") + c.name;
  std::filesystem::create_directories(traceDir);
  std::vector<std::string> args = {QC4_PROGRAM,   "--headless",
                                   "--frames",    std::to_string(RunFrames()),
                                   "--trace",     (traceDir / "t").string(),
                                   "--test-play", "data\\stg4\\" + file,
                                   game.Dir()};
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
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0) return run;
    const size_t lines = LinesIn(traceDir);
    const double ms = lines > run.frameEndMs.size() ? ProcessCpuMs(pid) : -1;
    if (ms >= 0) {
      // Frames whose lines came between two looks (this process waited for a core meanwhile) share
      // the time evenly: the worst frame may then read a little low, never a frame the sum of many.
      const double from = run.frameEndMs.empty() ? 0 : run.frameEndMs.back();
      const size_t before = run.frameEndMs.size();
      for (size_t k = before + 1; k <= lines; ++k)
        run.frameEndMs.push_back(before == 0 ? ms
                                             : from + (ms - from) * static_cast<double>(k - before) /
                                                          static_cast<double>(lines - before));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  run.peakKb = usage.ru_maxrss;
  // The stage ends at the frame limit: qc4 says it was not finished, with a status of its own.
  run.ok = WIFEXITED(status) && !run.frameEndMs.empty();
  return run;
}

void BM_HostileFrames(benchmark::State& state, const cFramesCase& c) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // A fresh game for each case: a picture case changes the game's database.
  cBenchDemoGame game;
  if (!game.Ok()) {
    state.SkipWithError("the demo game could not be made");
    return;
  }
  cFramesRun run;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    run = PlayStage(game, c);
    if (!run.ok) {
      state.SkipWithError("qc4 failed");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  double worst = 0;
  size_t worstFrame = 0;
  const bool listed = std::getenv("QC4_BENCH_LIST_FRAMES") != nullptr;
  for (size_t i = 1; i < run.frameEndMs.size(); ++i) {
    const double ms = run.frameEndMs[i] - run.frameEndMs[i - 1];
    if (listed) std::fprintf(stderr, "%s frame %zu: %.1f ms\n", c.name, i + 1, ms);
    if (ms > worst) {
      worst = ms;
      worstFrame = i + 1;
    }
  }
  state.counters["worst_frame_cpu_ms"] = worst;
  state.counters["worst_play_frame"] = static_cast<double>(worstFrame);
  state.counters["first_frame_cpu_ms"] = run.frameEndMs.front();
  state.counters["frames"] = static_cast<double>(run.frameEndMs.size());
  state.counters["peak_MB"] = static_cast<double>(run.peakKb) / 1024.0;
}

void RegisterFrames() {
  for (const cFramesCase& c : kCases)
    benchmark::RegisterBenchmark((std::string("HostileFrames/") + c.name).c_str(),
                                 [&c](benchmark::State& state) { BM_HostileFrames(state, c); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterFrames();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
