// Long loads end with the run: a game whose database describes millions of animation frames, and a
// replay of millions of input runs, take up to seconds to read; a SIGTERM in the middle of either ends the
// run the normal way within a second or so (the loaders look for a close between chunks), with the
// status of SIGTERM and without the message of a file that did not load. Each run is a qc4 process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/hostile_data_files.h"
#include "app/stage_runs.h"
#include "test_support/program_run.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using hostile_data::WriteLongAnimation;
using hostile_data::WriteLongReplay;
using stage_runs::ResidentKb;
using stage_runs::SpawnQc4;

struct cSignalledRun {
  int status = 0;
  double secondsAfterSignal = 0;
  std::string output;
};

// Starts qc4 headless with args, sends SIGTERM once underWay says the load is under way, and waits
// for its end.
cSignalledRun RunAndSignal(const std::vector<std::string>& args, const std::function<bool(pid_t)>& underWay,
                           const fs::path& outputPath) {
  cSignalledRun run;
  const pid_t pid = SpawnQc4(args, outputPath);
  if (pid < 0) {
    run.status = -2;
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  int status = 0;
  while (!underWay(pid) && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      run.status = -3;  // ended before it was signalled
      run.output = readFile(outputPath);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A run still going a minute after the signal is killed: its status then tells no exit.
  std::chrono::milliseconds waited{};
  run.status = stage_runs::TerminateAndWait(pid, waited);
  run.secondsAfterSignal = std::chrono::duration<double>(waited).count();
  run.output = readFile(outputPath);
  return run;
}

void ExpectClosedBySigterm(const cSignalledRun& run) {
  std::cout << "ended " << run.secondsAfterSignal << " s after SIGTERM\n";
  // Within a second on a quiet machine; a loaded one (the sanitizers, a full test run) stretches it.
  EXPECT_LT(run.secondsAfterSignal, 20.0) << run.output;
  EXPECT_EQ(run.status, 128 + SIGTERM) << run.output;
  EXPECT_EQ(run.output.find("読み込み"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
}

// Thirty million frames (a 240 MB file): the start-up's database load makes their 360 MB for some
// hundreds of ms.
TEST(ClosingLoadsTest, SigtermWhileTheDatabaseLoadsEndsTheRun) {
  const fs::path game = TestTempDir() / "closing_database";
  ASSERT_TRUE(MakeDemoGame(game));
  WriteLongAnimation(game / "data" / "database" / "Anime.dat", 30'000'000);
  // Past the file itself (read through a window of a few MB): its frames are being made.
  const cSignalledRun run = RunAndSignal(
      {game.string(), "--headless", "--frames", "600"}, [](pid_t pid) { return ResidentKb(pid) >= 200L * 1024; },
      TestTempDir() / "closing_database.out");
  ExpectClosedBySigterm(run);
}

// Ten million runs a channel (a 120 MB replay), read through once as it loads (they are left in the
// file and read as they play): signalled once start-up has used some processor time past its report log.
TEST(ClosingLoadsTest, SigtermWhileAReplayLoadsEndsTheRun) {
  const fs::path game = TestTempDir() / "closing_replay";
  ASSERT_TRUE(MakeDemoGame(game));
  const fs::path replay = game / "long.rpl4";
  ASSERT_TRUE(WriteLongReplay(fs::path(QC4_TESTDATA_DIR) / "replays" / "c01-1.rpl4", replay, 10'000'000));
  const cSignalledRun run = RunAndSignal(
      {game.string(), "--headless", "--frames", "100000", "--play-replay", replay.string()},
      // Its report log begun (its stop signals taken): under the sanitizers the start-up before
      // it may use that much processor time alone.
      [&game](pid_t pid) {
        return fs::exists(game / "Report_Game.txt") && stage_runs::ProcessorTime(pid) >= std::chrono::milliseconds(60);
      },
      TestTempDir() / "closing_replay.out");
  ExpectClosedBySigterm(run);
}

}  // namespace
