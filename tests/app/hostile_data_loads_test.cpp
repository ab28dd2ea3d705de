// Hostile database, replay and picture files, each under the file bound of 256 MB: script files of
// 240 MB that describe gigabytes of frames and animations, a replay of 22 million input runs, the
// title's pictures each as large as a picture may be. Each case is
// a qc4 process with processor-time and memory limits: a file past the game's data memory is refused
// as a broken one, named in the report log, at once; what loads does so within the limits; and a
// SIGTERM while a long load is under way ends the run the normal way (status 143) within a second.
// The figures (processor time, peak resident memory, the time from the signal to the end) are
// printed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/hostile_data_files.h"
#include "app/stage_runs.h"
#include "test_support/program_run.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

namespace hostile_data_loads_test {
namespace {

using namespace hostile_data;
using namespace stage_runs;
using Clock = std::chrono::steady_clock;

// A file of 240 MB, the largest a hostile game ships under the file bound with room to spare.
constexpr uintmax_t kFileBytes = uintmax_t{240} << 20;
// From the issue: what a load may take at most.
constexpr long kPeakLimitKb = 1200L * 1024;
// A run's own processor time: above what the loads take now (a fraction of a second, about 0.5 s for
// the 31 million frames that load, most of it the system clearing their 380 MB, and several times that on
// a busy machine or with the sanitizers), below what they took (20-30 s).
constexpr std::chrono::seconds kProcessorLimit{static_cast<int>(10 * std::min(kSanitizedSlowdown, 3.0))};
// What the run may use from the signal to its end: a second, and room for the sanitizers; by the clock,
// ten times that, for a machine busy with builds.
constexpr auto kCloseLimit = std::chrono::seconds(3);
constexpr auto kCloseClockLimit = 10 * kCloseLimit;

// The signalled run's environment. Under AddressSanitizer, freeing what the load reserved (some
// 380 MB) poisons its whole shadow, some 50 MB of fresh pages: the sanitizer's own work at the end,
// half a second here and several on a slow machine, against a limit meant for ours. That run keeps
// every other check; the unsignalled run of each case keeps the heap's poisoning too.
std::vector<std::string> SignalledRunEnvironment() {
  if (kSanitizedSlowdown == 1.0) return {};
  const char* inherited = std::getenv("ASAN_OPTIONS");
  return {std::string("ASAN_OPTIONS=") + (inherited ? inherited : "") + ":poison_heap=0"};
}

struct cDataLoadCase {
  const char* name;
  // Writes the case's files into a fresh demo game; returns qc4's arguments besides --headless and
  // the frame count.
  std::vector<std::string> (*prepare)(const fs::path& game);
  int status;              // how the run ends unsignalled: 0 played, 1 start-up refused a file
  const char* reportLine;  // what the report log says of the refused file, or null
  int dataMemoryMb = 0;    // the ledger's limit for the run (0: the game's own)
  bool longLoad = false;   // whether the load lasts long enough to be signalled within it
};

void PrintTo(const cDataLoadCase& c, std::ostream* os) { *os << c.name; }

fs::path Database(const fs::path& game, const char* file) { return game / "data" / "database" / file; }

int32_t FramesFilling(uintmax_t bytes) { return static_cast<int32_t>((bytes - 20) / 8); }

const cDataLoadCase kCases[] = {
    // Old animation sets of 12 bytes that make four animations each, and an animation and an effect
    // of 31 million frames: some 20 GB described, refused at the first file's count.
    {"ThreeScriptFilesOf240MB",
     [](const fs::path& game) -> std::vector<std::string> {
       WriteOldAnimationSets(Database(game, "AnimeSet.dat"), static_cast<int32_t>((kFileBytes - 8) / 12));
       WriteFramesFile(Database(game, "Anime.dat"), FramesFilling(kFileBytes));
       WriteFramesFile(Database(game, "Effect.dat"), FramesFilling(kFileBytes));
       return {game.string()};
     },
     1, "AnimeSet.dat: too many elements"},
    // One of them alone: its 31 million frames (some 380 MB for the animation, 250 MB for the effect,
    // whose scripts read them) fit what the game may hold, and load.
    {"AnimeDatOf240MB",
     [](const fs::path& game) -> std::vector<std::string> {
       WriteFramesFile(Database(game, "Anime.dat"), FramesFilling(kFileBytes));
       return {game.string()};
     },
     0, nullptr, 0, true},
    {"EffectDatOf240MB",
     [](const fs::path& game) -> std::vector<std::string> {
       WriteFramesFile(Database(game, "Effect.dat"), FramesFilling(kFileBytes));
       return {game.string()};
     },
     0, nullptr, 0, true},
    // 2.5 million old sets (30 MB) making 10 million animations: refused at their count, each set
    // charged with the four basic animations it ends with.
    {"AnimationSetsPastTheirFile",
     [](const fs::path& game) -> std::vector<std::string> {
       WriteOldAnimationSets(Database(game, "AnimeSet.dat"), 2'500'000);
       return {game.string()};
     },
     1, "AnimeSet.dat: too many elements"},
    // Four million frames (48 MB) within the file's allowance, but past a ledger of 32 MB: refused at the
    // count.
    {"FramesPastTheLedger",
     [](const fs::path& game) -> std::vector<std::string> {
       WriteFramesFile(Database(game, "Anime.dat"), 4'000'000);
       return {game.string()};
     },
     1, "Anime.dat: more than the game's data may hold in memory (32 MiB)", 32},
    // The same within the game's own ledger: some 50 MB made, and the title shown.
    {"FourMillionFramesLoaded",
     [](const fs::path& game) -> std::vector<std::string> {
       WriteFramesFile(Database(game, "Anime.dat"), 4'000'000);
       return {game.string()};
     },
     0, nullptr, 0, true},
    // A replay of 22 million runs a channel (252 MB): its runs are read once as it loads and then as
    // it plays.
    {"ReplayOf22MillionRuns",
     [](const fs::path& game) -> std::vector<std::string> {
       const fs::path replay = game / "long.rpl4";
       WriteLongReplay(fs::path(QC4_TESTDATA_DIR) / "replays" / "c01-1.rpl4", replay, 22'000'000);
       return {"--play-replay", replay.string(), game.string()};
     },
     0, nullptr, 0, true},
    // The title's four pictures, each a bitmap of 8192 x 8192 at 24 bits a pixel (192 MB,
    // uncompressed): each read and converted whole, seconds in all.
    {"TitlePicturesOf8192Squared",
     [](const fs::path& game) -> std::vector<std::string> {
       for (const char* picture : {"Title", "GameMode", "Accessory", "Window"})
         WriteBlackBitmap(game / "bmp" / (std::string(picture) + ".bmp"), 8192);
       return {game.string()};
     },
     0, nullptr, 0, true},
};

class HostileDataLoadTest : public testing::TestWithParam<cDataLoadCase> {
 protected:
  // A demo game with the case's files; qc4's arguments for a run of `frames` frames.
  std::vector<std::string> Prepare(const char* suffix, int frames) {
    const cDataLoadCase& c = GetParam();
    m_game = TestTempDir() / (std::string("hostile_data_") + c.name + suffix);
    fs::remove_all(m_game);
    if (!MakeDemoGame(m_game)) return {};
    std::vector<std::string> args = {"--headless", "--frames", std::to_string(frames)};
    for (const std::string& a : c.prepare(m_game)) args.push_back(a);
    return args;
  }
  void TearDown() override {
    if (!m_game.empty()) fs::remove_all(m_game);
  }
  fs::path m_game;
};

TEST_P(HostileDataLoadTest, LoadsOrIsRefusedWithinTheLimits) {
  const cDataLoadCase& c = GetParam();
  const std::vector<std::string> args = Prepare("", 30);
  ASSERT_FALSE(args.empty()) << "qc4-make-demo failed; is it built?";
  cRunLimits limits;
  limits.processorTime = kProcessorLimit;
  limits.memoryKb = kPeakLimitKb;
  limits.dataMemoryMb = c.dataMemoryMb;
  const cRunResult run = RunBounded(args, m_game.string() + ".out", limits);
  std::cout << c.name << ": " << run.processorSeconds << " s of processor time, " << run.peakKb / 1024
            << " MB peak resident\n";
  ASSERT_FALSE(Killed(run)) << RunFaults(run, limits) << OutputShown(run.output);
  EXPECT_EQ(run.status, c.status) << OutputShown(run.output);
  EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << OutputShown(run.output);
  if (c.reportLine) {
    EXPECT_NE(readFile(m_game / "Report_Game.txt").find(c.reportLine), std::string::npos)
        << readFile(m_game / "Report_Game.txt");
  }
}

TEST_P(HostileDataLoadTest, SigtermDuringTheLoadEndsTheRunWithinASecond) {
  const cDataLoadCase& c = GetParam();
  if (!c.longLoad) GTEST_SKIP() << "refused before any of it is made: no load to signal";
  const std::vector<std::string> args = Prepare("_signalled", 100000);
  ASSERT_FALSE(args.empty()) << "qc4-make-demo failed; is it built?";
  const fs::path output = m_game.string() + ".out";
  const pid_t pid = SpawnQc4(args, output, SignalledRunEnvironment());
  ASSERT_GT(pid, 0);
  // Once its report log is begun (its stop signals taken) and it has used some processor time past
  // its start-up's: within the load, which takes a few hundred ms. Under the sanitizers the start-up
  // alone may use more than that.
  int status = 0;
  const auto started = Clock::now();
  while ((!fs::exists(m_game / "Report_Game.txt") || ProcessorTime(pid) < std::chrono::milliseconds(150)) &&
         Clock::now() - started < std::chrono::seconds(60))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "qc4 ended before the signal:\n" << readFile(output);
  std::chrono::milliseconds waited{}, processor{};
  const int ended = TerminateAndWait(pid, waited, &processor);
  std::cout << c.name << ": ended " << waited.count() << " ms after SIGTERM, " << processor.count()
            << " ms of processor time\n";
  EXPECT_EQ(ended, 128 + SIGTERM) << OutputShown(readFile(output));
  // By processor time: the sanitizers' own work at the end (the leak check reads all the memory the
  // load made) is paid as the run ends, and on a machine busy with builds the clock stretches it
  // several times over. Waiting for the whole load would cost far more than the limit.
  EXPECT_LE(processor, kCloseLimit) << OutputShown(readFile(output));
  EXPECT_LE(waited, kCloseClockLimit) << OutputShown(readFile(output));
}

std::string CaseName(const testing::TestParamInfo<cDataLoadCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Files, HostileDataLoadTest, testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace hostile_data_loads_test
