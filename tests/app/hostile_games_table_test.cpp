// A table of hostile games, each made by a small generator in a fresh demo game and played by qc4 as
// its own process: music whose Ogg file chains tens of thousands of links, music switched every frame
// between two 16 MB MIDI songs, fifty effects a frame of an 8192 x 8192 cell at 1000 %, a System.dat
// whose every number is INT_MIN, and a stage showing a hundred messages of a million characters
// before it starts. Each is played with its trace timed as its lines come: within 1.2 GB, its stage's
// first frame within 2 s of processor time, no frame after it over 0.1 s; and each is played again
// and sent SIGTERM during its load, which ends the run within a second with the status of SIGTERM.
// The times are a release build's: the sanitizers' builds, several times slower, get ten times as
// long. Every run's figures are printed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/hostile_picture_stages.h"
#include "app/stage_builders.h"
#include "app/stage_runs.h"
#include "data/system_data.h"
#include "test_support/audio_files.h"
#include "test_support/fresh_game_data.h"
#include "test_support/program_run.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

namespace hostile_games_table_test {
namespace {

using namespace stage_builders;
using namespace stage_runs;
using Clock = std::chrono::steady_clock;

constexpr double kSlowdown = kSanitizedSlowdown;

constexpr double kFirstFrameSeconds = 2.0 * kSlowdown;
constexpr double kFrameSeconds = 0.1 * kSlowdown;
constexpr double kCloseSeconds = 1.0 * kSlowdown;
constexpr long kMemoryKb = 1200L * 1024;
constexpr int kFrames = 60;

constexpr int kCmdMessage = 19;  // "メッセージ"
constexpr int kCmdPlayBgm = 36;  // "BGMの再生"
// The demo's music records: the title's Ogg, the world map's and the stage's MIDI songs.
constexpr int kBgmTitle = 1;
constexpr int kBgmWorldMap = 2;
constexpr int kBgmStage = 3;

// A chain of `links` tiny songs, written once per test program and linked into each game that plays
// it (the longest is 143 MB).
fs::path ChainedOgg(int links) {
  const fs::path path = TestTempDir() / ("chained_" + std::to_string(links) + ".ogg");
  if (!fs::exists(path)) {
    const std::vector<uint8_t> link = test_audio::SineOggBytes(44100, 441, 1000.0);
    test_audio::WriteBytes(path.string(), test_audio::ChainedOgg(link, links));
  }
  return path;
}

// A 16 MB song of one track: note on and off over and over, each two bytes after its delta; `note`
// tells the two songs apart. Written once per test program.
fs::path LongSong(uint8_t note) {
  const fs::path path = TestTempDir() / ("long_song_" + std::to_string(note) + ".mid");
  if (fs::exists(path)) return path;
  std::vector<uint8_t> track = {0x00, 0x90, note, 0x40};
  constexpr size_t kBytes = (16u << 20) - 64;
  track.reserve(kBytes + 8);
  while (track.size() + 3 <= kBytes) {
    track.push_back(0x00);
    track.push_back(note);
    track.push_back(static_cast<uint8_t>(track.size() % 3 == 0 ? 0x00 : 0x40));
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  test_audio::WriteBytes(path.string(), test_audio::Smf(0, 96, {track}));
  return path;
}

void LinkInto(const fs::path& file, const fs::path& place) {
  fs::remove(place);
  fs::create_symlink(file, place);
}

// A stage of the demo's small stage whose hero runs these flows.
cBytes StageOfFlows(const fs::path& game, const cByteList& flows) {
  const cBytes stage = HeroFlows(flows);
  WriteBytes(game / "data" / "stg4" / "table.stg4_000", stage);
  return stage;
}

// A message window closed by the stage (it stays), neither waiting nor opening.
cBytes StayingMessage(const std::string& text) {
  cCmdBytes message = Command(kCmdMessage, std::vector<int32_t>(21, 0), 1);
  message.params[6] = 1;  // closed by the stage
  message.text = text;
  return CmdBody(986, message);
}

// Every number of the game's System.dat at INT_MIN, its texts kept.
bool SystemDataAtIntMin(const fs::path& game) {
  cFreshGameData fresh;
  const std::string path = (game / "data" / "System.dat").string();
  cSystemData system;
  if (!system.LoadFile(path)) return false;
  for (const cFieldDesc& field : system.FieldTable()) {
    auto* at = static_cast<uint8_t*>(system.FieldAddress(field));
    for (int32_t i = 0; i < field.count; ++i, at += field.size) {
      if (field.size == 4) *reinterpret_cast<int32_t*>(at) = INT_MIN;
      if (field.size == 2) *reinterpret_cast<int16_t*>(at) = INT16_MIN;
      if (field.size == 1) *reinterpret_cast<int8_t*>(at) = INT8_MIN;
    }
  }
  return system.SaveFile(path) != 0;
}

struct cTableCase {
  const char* name;
  // Writes the case's files into a fresh demo game; returns the stage file to play, in data\stg4.
  std::string (*prepare)(const fs::path& game);
  // When SIGTERM is sent: this long after the run's report log is there (the load under way).
  std::chrono::milliseconds signalAfter;
  // A line the report log must hold, and one it must not (empty: none).
  const char* logSays = "";
  const char* logLacks = "";
};

void PrintTo(const cTableCase& c, std::ostream* os) { *os << c.name; }

std::string PlayingMusic(const fs::path& game, int bgm) {
  StageOfFlows(game, {Flow(kAlways, {Cmd(kCmdPlayBgm, {bgm, 0}, 1), Cmd(1)})});
  return "table.stg4";
}

const cTableCase kCases[] = {
    // The stage's music a chain of 60,000 links (143 MB) or 20,000: refused, the stage plays on in
    // silence.
    {"ChainedOggOf60000Links",
     [](const fs::path& game) {
       LinkInto(ChainedOgg(60000), game / "bgm" / "Title.ogg");
       return PlayingMusic(game, kBgmTitle);
     },
     std::chrono::milliseconds(300), "Ogg bgm\\Title.ogg Open"},
    {"ChainedOggOf20000Links",
     [](const fs::path& game) {
       LinkInto(ChainedOgg(20000), game / "bgm" / "Title.ogg");
       return PlayingMusic(game, kBgmTitle);
     },
     std::chrono::milliseconds(300), "Ogg bgm\\Title.ogg Open"},
    // Two 16 MB songs, the one asked for every frame the other.
    {"MidiSongsOf16MBSwitchedEveryFrame",
     [](const fs::path& game) {
       LinkInto(LongSong(0x3C), game / "bgm" / "WorldMap.mid");
       LinkInto(LongSong(0x40), game / "bgm" / "Stage.mid");
       StageOfFlows(game, {Flow(kAlways, {Cmd(kCmdPlayBgm, {kBgmWorldMap, 0}), Cmd(kCmdPlayBgm, {kBgmStage, 0})})});
       return std::string("table.stg4");
     },
     std::chrono::milliseconds(300)},
    // Fifty effects started every frame, each an 8192 x 8192 cell stretched to 1000 %.
    {"FiftyHugeEffectsAFrame",
     [](const fs::path& game) {
       WriteBytes(game / "data" / "stg4" / "table.stg4_000", hostile_picture_stages::FiftyHugeEffectsAFrame(game));
       return std::string("table.stg4");
     },
     std::chrono::milliseconds(300)},
    // The demo's first stage with every number of the project's settings at INT_MIN.
    {"SystemDataAtIntMin",
     [](const fs::path& game) {
       EXPECT_TRUE(SystemDataAtIntMin(game));
       return std::string("c01-1.stg4");
     },
     std::chrono::milliseconds(100)},
    // A hundred one-line messages of a million characters each, shown before the stage starts.
    {"HundredMessagesOfAMillionCharacters",
     [](const fs::path& game) {
       StageOfFlows(game, {Flow(kBeforeStageStart, {Repeat(100, 1), StayingMessage(std::string(1000000, 'a'))})});
       return std::string("table.stg4");
     },
     std::chrono::milliseconds(100), "", "a message command does nothing"},
};

// A run timed frame by frame: the trace's lines as they come, with the run's processor time then.
struct cTimedRun {
  cRunResult run;
  int frames = 0;
  std::string lastLine;
  double firstFrame = -1;   // processor seconds up to the first play frame
  double slowestFrame = 0;  // processor seconds of the slowest frame after it
  double slowestClock = 0;  // the clock's seconds of the slowest frame after it
  int slowestFrameNumber = 0;
};

cTimedRun PlayTimed(const std::vector<std::string>& args, const fs::path& tracePath, const fs::path& outputPath) {
  cTimedRun timed;
  cRunResult& result = timed.run;
  const pid_t pid = SpawnQc4(args, outputPath);
  if (pid < 0) {
    result.status = -2;
    return timed;
  }
  const auto start = Clock::now();
  std::ifstream trace;
  std::string pending;
  double lastProcessor = 0;
  auto lastClock = start;
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    const auto now = Clock::now();
    const double processor = std::chrono::duration<double>(ProcessorTime(pid)).count();
    if (!trace.is_open()) trace.open(tracePath, std::ios::binary);
    if (trace.is_open()) {
      trace.clear();
      char chunk[4096];
      while (trace.read(chunk, sizeof chunk) || trace.gcount() > 0) pending.append(chunk, trace.gcount());
      for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
        timed.lastLine = pending.substr(0, end);
        // A run that ended is timed by its last sample.
        if (++timed.frames == 1) {
          timed.firstFrame = done == pid ? Seconds(usage.ru_utime) + Seconds(usage.ru_stime) : processor;
        } else if (done != pid) {
          const double clock = std::chrono::duration<double>(now - lastClock).count();
          if (processor - lastProcessor > timed.slowestFrame) {
            timed.slowestFrame = processor - lastProcessor;
            timed.slowestFrameNumber = timed.frames;
          }
          timed.slowestClock = std::max(timed.slowestClock, clock);
        }
        lastProcessor = processor;
        lastClock = now;
      }
    }
    if (done == pid) break;
    result.peakKb = std::max(result.peakKb, PeakResidentKb(pid));
    result.overMemory = result.peakKb > kMemoryKb;
    if (processor > 60.0 * kSlowdown) result.timedOut = "its processor time";
    if (now - start > std::chrono::seconds(static_cast<int>(120 * kSlowdown))) result.timedOut = "the clock's time";
    if (result.overMemory || !result.timedOut.empty()) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  result.processorSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  result.status = exitStatus(status);
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.output = readFile(outputPath);
  return timed;
}

class HostileGamesTable : public testing::TestWithParam<cTableCase> {
 protected:
  // A fresh demo game with the case's files; the stage file to play.
  std::string Prepare(const std::string& suffix) {
    game = TestTempDir() / (std::string("table_") + GetParam().name + suffix);
    EXPECT_TRUE(MakeDemoGame(game)) << "qc4-make-demo failed; is it built?";
    return GetParam().prepare(game);
  }
  void TearDown() override { fs::remove_all(game); }

  fs::path game;
};

TEST_P(HostileGamesTable, PlaysWithinItsLimits) {
  const cTableCase& c = GetParam();
  const std::string stage = Prepare("_played");
  const fs::path tracePath = game.string() + ".trace";
  const cTimedRun timed = PlayTimed(TestPlayArgs(game, stage, kFrames, tracePath), tracePath, game.string() + ".out");
  const cRunLimits limits{.memoryKb = kMemoryKb};
  const std::string log = readFile(game / "Report_Game.txt");
  std::cout << c.name << ": first frame after " << timed.firstFrame << " s of processor time, slowest frame after it "
            << timed.slowestFrame * 1000 << " ms (frame " << timed.slowestFrameNumber << "; "
            << timed.slowestClock * 1000 << " ms by the clock), peak " << timed.run.peakKb / 1024 << " MB, "
            << timed.run.processorSeconds << " s in all\n";
  ASSERT_EQ(RunFaults(timed.run, limits), "") << OutputShown(timed.run.output) << log;
  // Every frame was played (the trace's frames are the stage's, after the intro).
  EXPECT_EQ(TraceValue(timed.lastLine, "frame"), kFrames) << OutputShown(timed.run.output);
  EXPECT_LE(timed.firstFrame, kFirstFrameSeconds);
  EXPECT_LE(timed.slowestFrame, kFrameSeconds);
  if (*c.logSays) { EXPECT_NE(log.find(c.logSays), std::string::npos) << log; }
  if (*c.logLacks) { EXPECT_EQ(log.find(c.logLacks), std::string::npos) << log; }
}

TEST_P(HostileGamesTable, SigtermDuringItsLoadEndsTheRunWithinASecond) {
  const cTableCase& c = GetParam();
  const std::string stage = Prepare("_signalled");
  const fs::path output = game.string() + ".out";
  const pid_t pid = SpawnQc4(
      {"--headless", "--input", AnswersFile().string(), "--test-play", "data\\stg4\\" + stage, game.string()}, output);
  ASSERT_GT(pid, 0);
  const auto started = Clock::now();
  while (!fs::exists(game / "Report_Game.txt") && Clock::now() - started < std::chrono::seconds(60))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(c.signalAfter);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "qc4 ended before the signal:\n" << readFile(output);
  std::chrono::milliseconds waited{};
  const int ended = TerminateAndWait(pid, waited);
  std::cout << c.name << ": ended " << waited.count() << " ms after SIGTERM\n";
  EXPECT_EQ(ended, 128 + SIGTERM) << OutputShown(readFile(output));
  EXPECT_LE(std::chrono::duration<double>(waited).count(), kCloseSeconds) << OutputShown(readFile(output));
}

std::string CaseName(const testing::TestParamInfo<cTableCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Games, HostileGamesTable, testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace hostile_games_table_test
