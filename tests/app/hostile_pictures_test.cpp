// Hostile pictures: games whose picture files are as large as a bitmap may be (8192 x 8192, a few
// hundred KB run-length encoded), named by many entries at once: the database's dedicated character
// bitmaps, the stage's background layers and a numbered picture a flow switches between two files
// every frame. Each stage is played by qc4 --test-play, headless, as its own process, bounded in
// processor time and resident memory (1.2 GB), which the run must not pass: a file is decoded once
// however many entries name it, a picture shown in play a frame's share at a time, and switching
// between two decoded files decodes nothing. And a SIGTERM while the stage loads its pictures closes
// the run the normal way, at once.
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
#include "test_support/program_run.h"
#include "test_support/report_log_lines.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

// A namespace of this file's own: its test program compiles several test files as one.
namespace hostile_pictures_test {
namespace {

using namespace hostile_picture_stages;
using namespace stage_builders;
using namespace stage_runs;

struct cPictureCase {
  const char* name;
  // Writes the case's pictures and database into the game; returns the stage.
  cBytes (*prepare)(const fs::path& game);
  // What the run's report log must say, when the case asks more than its bounds.
  void (*checkReport)(const std::string& reportLog) = nullptr;
};

void PrintTo(const cPictureCase& c, std::ostream* os) { *os << c.name; }

// Frames of a run: the stage's intro, its set-up and some 30 frames of play.
constexpr int kFrames = 40;

// Far above what the runs take in Release (about a second of processor time once the bitmaps decode
// fast) and with the sanitizers, far below what the faults took (minutes of decoding); resident
// memory at most 1.2 GB, where the faults took several.
cRunLimits PictureLimits() {
  cRunLimits limits;
  limits.processorTime = std::chrono::seconds(120);
  limits.clockTime = std::chrono::seconds(240);
  limits.memoryKb = 1200L * 1024;
  return limits;
}

class HostilePictureTest : public testing::TestWithParam<cPictureCase> {
 protected:
  // A fresh demo game for each case: the cases change its database.
  static fs::path Game(const std::string& name) {
    const fs::path game = TestTempDir() / ("hostile_pictures_" + name);
    EXPECT_TRUE(MakeDemoGame(game)) << "qc4-make-demo failed";
    return game;
  }
};

TEST_P(HostilePictureTest, PlaysWithinMemory) {
  const cPictureCase& c = GetParam();
  const fs::path game = Game(c.name);
  const std::string file = std::string("pictures_") + c.name + ".stg4";
  WriteBytes(game / "data" / "stg4" / (file + "_000"), c.prepare(game));
  const fs::path tracePath = TestTempDir() / (std::string(c.name) + ".trace");
  const cRunResult run = RunBounded(TestPlayArgs(game, file, kFrames, tracePath),
                                    TestTempDir() / (std::string(c.name) + ".out"), PictureLimits());
  std::string faults = RunFaults(run, PictureLimits());
  const std::vector<std::string> trace = Lines(readFile(tracePath));
  if (!Killed(run) && (trace.empty() || TraceValue(trace.back(), "frame") != kFrames))
    faults += "the play ended before the frame limit\n";
  EXPECT_TRUE(faults.empty()) << faults << "peak " << run.peakKb / 1024 << " MB, " << run.processorSeconds
                              << " s of processor time\nqc4's output:\n"
                              << OutputShown(run.output);
  if (c.checkReport) c.checkReport((game / "Report_Game.txt").string());
  std::cout << c.name << ": peak " << run.peakKb / 1024 << " MB, " << run.processorSeconds << " s of processor time\n";
}

std::string CaseName(const testing::TestParamInfo<cPictureCase>& info) { return info.param.name; }

const cPictureCase kCases[] = {
    // The database's list: one decoded picture for the sixty entries.
    {"SixtyCharacterBitmapsOfOneFile", SixtyCharacterBitmapsOfOneFile},
    // A numbered picture switched between two files twice every frame from the first: each file is
    // decoded once, 2^24 of its 2^26 pixels a frame, the first in frames 1-4, the second in frames
    // 5-8 (the picture shown from then on); the switching after that decodes nothing.
    {"NumberedPictureSwitchedEveryFrame", NumberedPictureSwitchedEveryFrame,
     [](const std::string& reportLog) {
       const std::vector<std::string> whole = ReportLogLinesWith(reportLog, "decoded at a pace made whole");
       ASSERT_EQ(whole.size(), 2u) << readFile(reportLog);
       const std::string share = "a frame decoded 16777216 pixels at most";
       EXPECT_EQ(whole[0], "frame 4: 1 picture(s) decoded at a pace made whole; " + share);
       EXPECT_EQ(whole[1], "frame 8: 1 picture(s) decoded at a pace made whole; " + share);
     }},
    // Two hundred layers naming eight files: the eight background rows show them, one decoded
    // picture each, within the memory the pictures may hold.
    {"TwoHundredLayersOfEightFiles", TwoHundredLayersOfEightFiles},
};
INSTANTIATE_TEST_SUITE_P(Pictures, HostilePictureTest, testing::ValuesIn(kCases), CaseName);

// SIGTERM while the stage loads the sixty entries' pictures: the run ends at once (within seconds on
// a loaded machine: the load looks for a close between files) with the status of SIGTERM, the normal
// way, without a message of a file that did not load.
TEST(HostilePictureLoadTest, SigtermWhileLoadingEndsTheRunAtOnce) {
  const fs::path game = TestTempDir() / "hostile_pictures_sigterm";
  ASSERT_TRUE(MakeDemoGame(game));
  // Drawn with DirectDraw, whose mirrored copies of a character bitmap are made whole at once: a
  // picture made only where it is drawn would load too fast to signal into.
  std::ofstream(game / "System.ini", std::ios::binary) << "Direct3D=0\r\nWindowMode=1\r\nBpp=0\r\nVSync=2\r\nExit\r\n";
  // Sixty files of 4096 x 4096, so that the load goes on from file to file long after the signal.
  for (int n = 0; n < 60; ++n)
    WriteBytes(game / "bmp" / ("huge" + std::to_string(n) + ".bmp"), HugeBitmap(static_cast<uint8_t>(n), 4096));
  std::vector<cBytes> entries(1, CharaExcEntry(""));
  for (int n = 0; n < 60; ++n) entries.push_back(CharaExcEntry(HugeBitmapPath(n)));
  WriteDatabase(game, "Bmp_CharaExc.dat", entries);
  WriteBytes(game / "data" / "stg4" / "sigterm.stg4_000", HeroFlows({}));
  const fs::path output = TestTempDir() / "sigterm.out";
  const std::vector<std::string> args = TestPlayArgs(game, "sigterm.stg4", kFrames, TestTempDir() / "sigterm.trace");
  const pid_t pid = SpawnQc4(args, output);
  ASSERT_GT(pid, 0);
  // The pictures are loading once the process holds a few of them (up to 64 MB each): nothing else
  // of the run comes near.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  int status = 0;
  bool ended = false;
  while (ResidentKb(pid) < 400L * 1024 && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(ended) << "qc4 ended before its pictures loaded:\n" << readFile(output);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  const auto signalled = std::chrono::steady_clock::now();
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() - signalled > std::chrono::seconds(60)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "qc4 still ran 60 s after SIGTERM:\n" << readFile(output);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
  std::cout << "ended " << seconds << " s after SIGTERM\n";
  const std::string out = readFile(output);
  EXPECT_LT(seconds, 10.0) << out;
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << out;
  EXPECT_EQ(out.find("読み込み"), std::string::npos) << out;
  EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
}

}  // namespace
}  // namespace hostile_pictures_test
