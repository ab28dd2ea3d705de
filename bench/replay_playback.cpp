// Replay playback. BM_DemoReplayPlayback plays a whole replay of the demo game's first stage
// headless, logic and drawing, as `qc4 --headless --play-replay` does, and reports its play frames
// per second (target: at least 5000). The demo game is made by the demo generator and the replay is
// recorded in the set-up by the program itself, from a scripted test play that clears the stage;
// each iteration is one run of the replay in a child process, timed from its first play frame to
// its last (the start-up and the stage's intro before them are left out).
//
// Each run also notes, on the game thread, how long every frame took and how many heap allocations
// it made: reported are a fade frame's time (the stage's fade-in) in play frames (target: at most
// 2; medians of both) and the allocations of a play frame once warm (after its first second): of
// the whole frame, and of its drawing and present alone (from the end of its logic on; target:
// none). Beside the rate by the wall clock, the rate by the game thread's processor time, which
// shows past the load of other programs on a shared machine.
//
// Besides, the replay side of a play frame alone: the input taken from the log of a one-hour play
// whose keys change every few frames (one iteration = one frame; the log rewinds at its end), with
// and without the frame's trace line; and reading that replay file whole.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/replay_file.h"
#include "shell/command_line.h"
#include "shell/game_loop.h"
#include "shell/input_state.h"
#include "shell/program.h"
#include "shell/scene_mgr.h"
#include "stage/install_stage_play.h"
#include "stage/play_trace.h"
#include "stage/replay_play.h"
#include "stage/scene_stage.h"
#include "stage/stage_play_hooks.h"
#include "stage/stage_start.h"

#include "allocation_counter.h"
#include "demo_game.h"

namespace {

constexpr const char* kRecordChildFlag = "--record-child";
constexpr const char* kPlaybackChildFlag = "--playback-child";

// A test play of the first stage that walks right, stomps the beetle, rides the lift over the gap
// and walks on to the goal (the keys of tests/data/replays/c01-1.input; the play starts once the
// stage has faded in, eleven frames after the first).
constexpr const char* kClearFirstStage =
    "20 press RIGHT\n"
    "140 press Z\n"
    "148 release Z\n"
    "260 release RIGHT\n"
    "365 press RIGHT\n";

// The calling thread's processor time: on a shared machine the wall clock also counts the time other
// programs held the core.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double SecondsNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A run of the game in the child, as qc4's own entry runs it: stage play installed (then `afterInstall`
// when given), the replay files of the command line set up before and written after. Its exit status.
int RunGameAsQc4(const std::vector<std::string>& args, void (*afterInstall)() = nullptr) {
  cCommandLine commandLine;
  std::string error;
  if (!ParseCommandLine(args, commandLine, &error)) {
    std::fprintf(stderr, "replay child: %s\n", error.c_str());
    return kExitBadCommandLine;
  }
  static cReplayRunOptions options;
  options.strRecordPath = commandLine.recordReplay;
  options.strPlayPath = commandLine.playReplay;
  InstallStagePlay();
  if (afterInstall) afterInstall();
  int code = RunProgram(commandLine, [](std::string* e) { return SetReplayRunOptions(options, e); });
  if (!FinishReplayRun(&error) && code == kExitNormal) code = kExitCannotRun;
  return code;
}

// What the playback child notes frame by frame on the game thread: the time and the allocations of
// each frame of the stage's fade-in and of its play, by the stage's phase when the frame began; of a
// play frame also the allocations from the end of its logic to the end of the frame (its drawing and
// present).
struct cFrameLog {
  std::vector<double> fadeMs, playMs;
  double playCpuSeconds = 0;  // the game thread's processor time in the play frames
  double lastCpuAt = 0;
  uint64_t warmPlayAllocations = 0;
  uint64_t warmDrawAllocations = 0;
  int warmPlayFrames = 0;
  double lastAt = 0;
  uint64_t lastAllocations = 0;
  uint64_t logicDoneAllocations = 0;
  bool logicDone = false;  // the frame's logic has ended (its drawing follows)
  int lastPhase = -1;      // -1: not the stage
  // The first and the last play frame count seen at the end of a frame's logic, and when.
  int firstStageFrame = 0, lastStageFrame = 0;
  double firstStageFrameAt = 0, lastStageFrameAt = 0;
};
cFrameLog g_frameLog;
constexpr int kWarmPlayFrames = 60;
void (*g_gameAfterFrameLogic)(int32_t) = nullptr;

void NoteLogicDone(int32_t frame) {
  if (g_gameAfterFrameLogic) g_gameAfterFrameLogic(frame);
  cFrameLog& log = g_frameLog;
  const int frames = LastStageFrames();
  if (frames != log.lastStageFrame) {
    const double now = SecondsNow();
    if (log.firstStageFrame == 0) {
      log.firstStageFrame = frames;
      log.firstStageFrameAt = now;
    }
    log.lastStageFrame = frames;
    log.lastStageFrameAt = now;
  }
  log.logicDone = true;
  log.logicDoneAllocations = ThreadAllocations();
}

// Puts NoteLogicDone in front of the installed look at each play frame after its logic.
void WatchFrameLogic() {
  cStagePlayHooks hooks = StagePlayHooks();
  g_gameAfterFrameLogic = hooks.afterFrameLogic;
  hooks.afterFrameLogic = NoteLogicDone;
  SetStagePlayHooks(hooks);
}

void NoteFrame() {
  cFrameLog& log = g_frameLog;
  const double now = SecondsNow();
  const double cpuNow = ThreadCpuSeconds();
  const uint64_t allocations = ThreadAllocations();
  if (log.lastAt > 0) {
    const double ms = (now - log.lastAt) * 1e3;
    if (log.lastPhase == kStagePhaseFadeIn) log.fadeMs.push_back(ms);
    if (log.lastPhase == kStagePhasePlay) {
      log.playMs.push_back(ms);
      log.playCpuSeconds += cpuNow - log.lastCpuAt;
      if (static_cast<int>(log.playMs.size()) > kWarmPlayFrames) {
        log.warmPlayAllocations += allocations - log.lastAllocations;
        if (log.logicDone) log.warmDrawAllocations += allocations - log.logicDoneAllocations;
        ++log.warmPlayFrames;
      }
    }
  }
  auto* stage = dynamic_cast<cSceneStage*>(g_SceneMgr.CurrentScene());
  log.lastPhase = stage ? stage->m_nPhase : -1;
  log.lastAt = now;
  log.lastCpuAt = cpuNow;
  log.logicDone = false;
  log.lastAllocations = ThreadAllocations();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// What a playback child reports through its pipe.
struct cPlaybackResult {
  double frames = 0, seconds = 0;
  double fadeMs = 0, playMs = 0;
  double cpuPlayFrames = 0, cpuPlaySeconds = 0;
  double warmPlayAllocations = 0, warmDrawAllocations = 0, warmPlayFrames = 0;
};

// The playback child: plays the replay, noting on the game thread when each play frame's logic is
// done (a watcher thread polling for it would take the core from the frames it times), and writes
// the play frames after the first and the seconds they took into the pipe.
int RunPlaybackChild(int argc, char** argv) {
  if (argc < 3) return kExitBadCommandLine;
  const int fd = std::atoi(argv[2]);
  SetFrameObserver(NoteFrame);
  const int code = RunGameAsQc4(std::vector<std::string>(argv + 3, argv + argc), WatchFrameLogic);
  SetFrameObserver(nullptr);
  const cFrameLog& log = g_frameLog;
  const cPlaybackResult result{static_cast<double>(log.lastStageFrame - log.firstStageFrame),
                               log.lastStageFrameAt - log.firstStageFrameAt,
                               Median(log.fadeMs),
                               Median(log.playMs),
                               static_cast<double>(log.playMs.size()),
                               log.playCpuSeconds,
                               static_cast<double>(log.warmPlayAllocations),
                               static_cast<double>(log.warmDrawAllocations),
                               static_cast<double>(log.warmPlayFrames)};
  if (write(fd, &result, sizeof result) != static_cast<ssize_t>(sizeof result)) std::perror("playback child");
  close(fd);
  return code;
}

// The demo game with the replay of its first stage cleared.
class cDemoReplay {
 public:
  cDemoReplay() {
    if (!m_Game.Ok()) return;
    m_Replay = m_Game.Path("bench.rpl4");
    const std::string script = m_Game.Path("bench_input.txt");
    std::ofstream(script) << kClearFirstStage;
    const pid_t pid = SpawnBenchChild({kRecordChildFlag, "--headless", "--test-play", "data/stg4/c01-1.stg4", "--input",
                                       script, "--record-replay", m_Replay, "--frames", "600", m_Game.Dir()},
                                      -1);
    m_bOk = WaitBenchChild(pid);
  }
  bool Ok() const { return m_bOk; }
  const std::string& Replay() const { return m_Replay; }
  std::string Dir() const { return m_Game.Dir(); }

 private:
  cBenchDemoGame m_Game;
  std::string m_Replay;
  bool m_bOk = false;
};

void BM_DemoReplayPlayback(benchmark::State& state) {
  cDemoReplay demo;
  if (!demo.Ok()) {
    state.SkipWithError("the demo game or its replay could not be made");
    return;
  }
  double frames = 0;
  double seconds = 0;
  std::vector<double> fadeInPlayFrames;
  double cpuFrames = 0;
  double cpuSeconds = 0;
  double warmAllocations = 0;
  double warmDrawAllocations = 0;
  double warmFrames = 0;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t pid = SpawnBenchChild(
        {kPlaybackChildFlag, std::to_string(fds[1]), "--headless", "--play-replay", demo.Replay(), demo.Dir()}, fds[0]);
    close(fds[1]);
    cPlaybackResult result;
    const bool reported = pid > 0 && read(fds[0], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
    close(fds[0]);
    if (!WaitBenchChild(pid) || !reported || result.frames <= 0 || result.seconds <= 0) {
      state.SkipWithError("the replay run failed");
      return;
    }
    state.SetIterationTime(result.seconds);
    frames += result.frames;
    seconds += result.seconds;
    if (result.playMs > 0) fadeInPlayFrames.push_back(result.fadeMs / result.playMs);
    cpuFrames += result.cpuPlayFrames;
    cpuSeconds += result.cpuPlaySeconds;
    warmAllocations += result.warmPlayAllocations;
    warmDrawAllocations += result.warmDrawAllocations;
    warmFrames += result.warmPlayFrames;
  }
  state.counters["play_frames"] = frames / static_cast<double>(state.iterations());
  state.counters["frames_per_second"] = frames / seconds;
  // The same rate by the game thread's processor time alone, which other programs on the core do not
  // lengthen.
  state.counters["cpu_frames_per_second"] = cpuSeconds > 0 ? cpuFrames / cpuSeconds : 0;
  state.counters["fade_frame_in_play_frames"] = Median(fadeInPlayFrames);
  state.counters["allocs_per_play_frame"] = warmFrames > 0 ? warmAllocations / warmFrames : 0;
  state.counters["draw_allocs_per_play_frame"] = warmFrames > 0 ? warmDrawAllocations / warmFrames : 0;
}
BENCHMARK(BM_DemoReplayPlayback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

constexpr int kHourFrames = 60 * 60 * 60;

// The replay file of an hour's play: direction and buttons changing on their own rhythms.
const std::vector<uint8_t>& HourReplay() {
  static const std::vector<uint8_t> bytes = [] {
    cInputLog log;
    log.m_nSeed = 12345;
    for (int f = 0; f < kHourFrames; ++f)
      log.RecordInputFrame(static_cast<int16_t>((f / 7) % 3 == 0 ? 0 : 2), static_cast<int16_t>((f / 11) % 4 == 0));
    cStageData stage, settings;
    cSaveData progress;
    return ReplayFileBytes(log, stage, settings, progress);
  }();
  return bytes;
}

void LoadHourReplay() {
  if (!LoadReplayBytes(HourReplay(), g_InputLog, g_StageFile, g_StageData, g_SaveData)) std::abort();
  g_nPlayMode = kPlayModeReplay;
  StartReplayPlayback();
}

void BM_ReplayInputPerFrame(benchmark::State& state) {
  LoadHourReplay();
  cInputState input;
  for (auto _ : state) {
    if (PlayReplayFrame(input)) StartReplayPlayback();
    benchmark::DoNotOptimize(input.m_wDir);
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayInputPerFrame);

void BM_ReplayInputAndTracePerFrame(benchmark::State& state) {
  LoadHourReplay();
  cInputState input;
  StartPlayTrace();
  uint64_t frame = 0;
  for (auto _ : state) {
    if (PlayReplayFrame(input)) StartReplayPlayback();
    TracePlayFrame(++frame);
    // In memory the lines collect until the trace stops; keep the collected text bounded here.
    if ((frame & 0xFFFF) == 0) {
      StopPlayTrace();
      StartPlayTrace();
    }
  }
  StopPlayTrace();
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayInputAndTracePerFrame);

void BM_ReadHourReplay(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = HourReplay();
  for (auto _ : state) {
    if (!LoadReplayBytes(bytes, g_InputLog, g_StageFile, g_StageData, g_SaveData)) std::abort();
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadHourReplay)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == kRecordChildFlag)
    return RunGameAsQc4(std::vector<std::string>(argv + 2, argv + argc));
  if (argc > 1 && std::string(argv[1]) == kPlaybackChildFlag) return RunPlaybackChild(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
