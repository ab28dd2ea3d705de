// Loads that run for seconds give way to a close: each case makes a game whose load is long (a
// chained Ogg near the link bound, a 16 MB MIDI song, a stage of long messages shown before it
// starts, a stage of millions of placements), starts qc4 on it headless, sends SIGTERM while the load
// is under way, and expects the run to end the normal way (status 143) within a second of the signal.
// The limit checked is looser (3 s), so that a loaded machine does not fail it; the figures are
// printed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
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
#include "test_support/audio_files.h"
#include "test_support/program_run.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

// A namespace of this file's own: its test program compiles several test files as one.
namespace closable_loads_test {
namespace {

using namespace stage_builders;
using namespace stage_runs;
using Clock = std::chrono::steady_clock;

// How long after a run has begun its report log (its stop signals are taken from then on) it is
// signalled: within its start-up or its load, far before the end of the load (seconds, before the
// loads gave way). A signal during start-up waits for the load just as well: nothing takes it before
// the load is done.
constexpr auto kSignalEarly = std::chrono::milliseconds(100);
constexpr auto kSignalLate = std::chrono::milliseconds(500);
// A stage's music loads once its play begins (a signal before that closes the run before the load).
constexpr auto kSignalAtStageStart = std::chrono::milliseconds(300);
// What the run may take from the signal to its end: a second, and room for a loaded machine.
constexpr auto kCloseLimit = std::chrono::seconds(3);

constexpr int kCmdMessage = 19;  // "メッセージ"

// A message window closed by the stage (it stays), neither waiting nor opening.
cBytes StayingMessage(const std::string& text) {
  cCmdBytes message = Command(kCmdMessage, std::vector<int32_t>(21, 0), 1);
  message.params[6] = 1;  // closed by the stage
  message.text = text;
  return CmdBody(986, message);
}

// A 16 MB song of one track: note on and off over and over, each two bytes after its delta.
std::vector<uint8_t> LongSong() {
  std::vector<uint8_t> track = {0x00, 0x90, 0x3C, 0x40};
  constexpr size_t kBytes = (16u << 20) - 64;
  track.reserve(kBytes + 8);
  while (track.size() + 3 <= kBytes) {
    track.push_back(0x00);
    track.push_back(0x3C);
    track.push_back(static_cast<uint8_t>(track.size() % 3 == 0 ? 0x00 : 0x40));
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  return test_audio::Smf(0, 96, {track});
}

struct cLoadCase {
  const char* name;
  // Writes the case's files into a fresh demo game; returns qc4's arguments after --headless.
  std::vector<std::string> (*prepare)(const fs::path& game);
  std::chrono::milliseconds signalAfter = kSignalLate;
};

void PrintTo(const cLoadCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> TestPlay(const fs::path& game, const cBytes& stage) {
  WriteBytes(game / "data" / "stg4" / "load.stg4_000", stage);
  return {"--input", AnswersFile().string(), "--test-play", "data\\stg4\\load.stg4", game.string()};
}

// A stage of `count` placed blocks, all in one cell: a file of some 54 bytes each, read and put on
// the map one by one.
cBytes StageOfPlacedBlocks(size_t count) {
  cStageBytes s = SmallStage(8, 4);
  s.blocks.assign(count, PlacedBlock(0, 3));
  return StageOf(s);
}

const cLoadCase kCases[] = {
    // The title's music: 250 links of four seconds each, each opened by the decoder in turn.
    {"ChainedOggNearTheLinkBound",
     [](const fs::path& game) -> std::vector<std::string> {
       const std::vector<uint8_t> link = test_audio::SineOggBytes(44100, 44100 * 4, 440.0);
       test_audio::WriteBytes((game / "bgm" / "Title.ogg").string(), test_audio::ChainedOgg(link, 250));
       return {game.string()};
     },
     kSignalEarly},
    // The music of the demo's first stage, a 16 MB song (some 5 million notes).
    {"SixteenMegabyteMidiSong",
     [](const fs::path& game) -> std::vector<std::string> {
       test_audio::WriteBytes((game / "bgm" / "Stage.mid").string(), LongSong());
       return {"--input", AnswersFile().string(), "--test-play", "data\\stg4\\c01-1.stg4", game.string()};
     },
     kSignalAtStageStart},
    // A stage whose hero, before the stage starts, shows a hundred one-line messages of a million
    // characters each.
    {"HundredMessagesOfAMillionCharacters",
     [](const fs::path& game) {
       const cBytes message = StayingMessage(std::string(1000000, 'a'));
       return TestPlay(game, HeroFlows({Flow(kBeforeStageStart, {Repeat(100, 1), message})}));
     }},
    // A million placed blocks: a stage file of some 54 MB.
    {"MillionPlacedBlocks", [](const fs::path& game) { return TestPlay(game, StageOfPlacedBlocks(1000000)); }},
};

class ClosableLoadTest : public testing::TestWithParam<cLoadCase> {};

TEST_P(ClosableLoadTest, SigtermEndsTheRunWithinASecond) {
  const cLoadCase& c = GetParam();
  const fs::path game = TestTempDir() / (std::string("closable_") + c.name);
  ASSERT_TRUE(MakeDemoGame(game)) << "qc4-make-demo failed; is it built?";
  std::vector<std::string> args = {"--headless"};
  for (const std::string& a : c.prepare(game)) args.push_back(a);
  const fs::path output = game.string() + ".out";
  const pid_t pid = SpawnQc4(args, output);
  ASSERT_GT(pid, 0);

  int status = 0;
  const auto started = Clock::now();
  while (!fs::exists(game / "Report_Game.txt") && Clock::now() - started < std::chrono::seconds(60))
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::this_thread::sleep_for(c.signalAfter);
  ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "qc4 ended before the signal:\n" << readFile(output);
  std::chrono::milliseconds waited{};
  const int ended = TerminateAndWait(pid, waited);
  std::cout << c.name << ": ended " << waited.count() << " ms after SIGTERM\n";
  EXPECT_EQ(ended, 128 + SIGTERM) << OutputShown(readFile(output));
  EXPECT_LE(waited, kCloseLimit) << OutputShown(readFile(output));
  fs::remove_all(game);
}

std::string CaseName(const testing::TestParamInfo<cLoadCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Loads, ClosableLoadTest, testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace closable_loads_test
