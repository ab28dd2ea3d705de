// Long loads end with the run: a game whose database describes millions of animation frames, and a
// replay of millions of input runs, take seconds to read; a SIGTERM in the middle of either ends the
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
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/stage_runs.h"
#include "test_support/program_run.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using stage_runs::ResidentKb;
using stage_runs::SpawnQc4;

void PutI32(std::ofstream& out, int32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); }
void PutI16(std::ofstream& out, int16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); }

// Anime.dat of one animation whose frames (empty bodies, 8 bytes each) fill the file.
void WriteLongAnimation(const fs::path& path, int32_t frames) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  PutI32(out, 986);
  PutI32(out, 1);
  PutI32(out, 3);
  PutI16(out, 0);
  out.put(1);
  PutI16(out, 0);
  PutI32(out, 1);
  PutI32(out, 1);
  PutI32(out, frames);
  const std::vector<char> emptyFrames(8 * 65536, 0);  // field count 0, string count 0
  for (int32_t left = frames; left > 0; left -= 65536)
    out.write(emptyFrames.data(), static_cast<std::streamsize>(8 * std::min(left, 65536)));
}

// A recorded replay of the demo with its input replaced by `runs` one-frame runs a channel.
bool WriteLongReplay(const fs::path& recorded, const fs::path& path, int32_t runs) {
  const std::string bytes = readFile(recorded);
  // The input log follows the stage's trailer: its field count 2, seed, cleared flag, string count 0.
  const char marker[8] = {0x15, static_cast<char>(0xCD), 0x5B, 0x07, 2, 0, 0, 0};
  const size_t at = bytes.rfind(std::string(marker, 8));
  if (at == std::string::npos) return false;
  size_t p = at + 4 + 16;
  auto skipList = [&](size_t elementBytes) {
    int32_t n = 0;
    std::memcpy(&n, bytes.data() + p, 4);
    p += 4 + static_cast<size_t>(std::max(n, 0)) * elementBytes;
  };
  skipList(2);
  skipList(2);
  const size_t values = p;
  skipList(4);
  const std::string valueList = bytes.substr(values, p - values);
  skipList(4);
  skipList(4);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(at + 4 + 16));
  std::vector<int16_t> states(static_cast<size_t>(runs));
  for (size_t i = 0; i < states.size(); ++i) states[i] = static_cast<int16_t>(i & 1);
  const std::vector<int32_t> ones(static_cast<size_t>(runs), 1);
  for (int channel = 0; channel < 2; ++channel) {
    PutI32(out, runs);
    out.write(reinterpret_cast<const char*>(states.data()), static_cast<std::streamsize>(2 * states.size()));
  }
  out.write(valueList.data(), static_cast<std::streamsize>(valueList.size()));
  for (int channel = 0; channel < 2; ++channel) {
    PutI32(out, runs);
    out.write(reinterpret_cast<const char*>(ones.data()), static_cast<std::streamsize>(4 * ones.size()));
  }
  out.write(bytes.data() + p, static_cast<std::streamsize>(bytes.size() - p));
  return static_cast<bool>(out);
}

struct cSignalledRun {
  int status = 0;
  double secondsAfterSignal = 0;
  std::string output;
};

// Starts qc4 headless with args, sends SIGTERM once its resident memory passes residentKb (the load
// is under way), and waits for its end.
cSignalledRun RunAndSignal(const std::vector<std::string>& args, long residentKb, const fs::path& outputPath) {
  cSignalledRun run;
  const pid_t pid = SpawnQc4(args, outputPath);
  if (pid < 0) {
    run.status = -2;
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  int status = 0;
  while (ResidentKb(pid) < residentKb && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      run.status = -3;  // ended before it was signalled
      run.output = readFile(outputPath);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(pid, SIGTERM);
  const auto signalled = std::chrono::steady_clock::now();
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() - signalled > std::chrono::seconds(60)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      run.status = -4;  // still ran a minute after the signal
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.secondsAfterSignal = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
  if (run.status == 0) run.status = exitStatus(status);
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

// Twelve million frames (a 96 MB file): the start-up's database load runs for seconds.
TEST(ClosingLoadsTest, SigtermWhileTheDatabaseLoadsEndsTheRun) {
  const fs::path game = TestTempDir() / "closing_database";
  ASSERT_TRUE(MakeDemoGame(game));
  WriteLongAnimation(game / "data" / "database" / "Anime.dat", 12'000'000);
  // Past the file itself: its frames are being made.
  const cSignalledRun run = RunAndSignal({game.string(), "--headless", "--frames", "600"}, 200L * 1024,
                                         TestTempDir() / "closing_database.out");
  ExpectClosedBySigterm(run);
}

// Ten million runs a channel (a 120 MB replay).
TEST(ClosingLoadsTest, SigtermWhileAReplayLoadsEndsTheRun) {
  const fs::path game = TestTempDir() / "closing_replay";
  ASSERT_TRUE(MakeDemoGame(game));
  const fs::path replay = game / "long.rpl4";
  ASSERT_TRUE(WriteLongReplay(fs::path(QC4_TESTDATA_DIR) / "replays" / "c01-1.rpl4", replay, 10'000'000));
  const cSignalledRun run =
      RunAndSignal({game.string(), "--headless", "--frames", "100000", "--play-replay", replay.string()}, 100L * 1024,
                   TestTempDir() / "closing_replay.out");
  ExpectClosedBySigterm(run);
}

}  // namespace
