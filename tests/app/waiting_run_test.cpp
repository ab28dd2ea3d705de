// Headless runs whose stage keeps the game in its modal waits end as every run does: at the frame
// limit (--frames), and on SIGTERM through the close path (status 143, the trace written). The stages:
// tests/data/hostile/every_kind_extreme.stg4_000 (a hero whose 32 always-running flows hold one
// command of each kind 0 to 31, every parameter at the extreme of its type: game waits of the largest
// count among them), and a hero whose flow waits for ever from a given play frame on.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "stage/stage_files.h"
#include "test_support/program_run.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A run that has not ended by then never will: the runs here take a second or two.
constexpr auto kHangLimit = std::chrono::seconds(120);

constexpr int kCmdWait = 1;       // "ウエイト": holds the flow for its use time
constexpr int kCmdGameWait = 18;  // "ゲームウエイト": P0 tenths of a second, in a modal wait

std::vector<uint8_t> Cmd(int kind, int16_t useTime, std::vector<int32_t> params) {
  cCmdBytes cmd;
  cmd.kind = static_cast<int8_t>(kind);
  cmd.useTime = useTime;
  cmd.params = std::move(params);
  return CmdBody(986, cmd);
}

// A stage whose hero, once `tenths` of a second of play have passed, waits in a game wait that would
// last more than ten years.
std::vector<uint8_t> StageWaitingForEverAfter(int16_t tenths) {
  cFlowBytes flow;
  flow.trigger = 0;  // always
  flow.cmds = {Cmd(kCmdWait, tenths, {}), Cmd(kCmdGameWait, 0, {INT32_MAX})};
  cTypeBytes hero;
  hero.fields = {{13, 1}, {26, 0}, {35, 1}, {39, 10}};
  hero.cellX = 1;
  hero.cellY = 4;
  hero.tail = {FlowBody(986, flow)};
  cStageBytes s = SmallStage(12, 6);
  s.charas = {TypeBody('c', 986, hero)};
  return StageFile(986, s);
}

size_t LineCount(const fs::path& path) {
  const std::string text = readFile(path);
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

class WaitingRunTest : public testing::Test {
 protected:
  void SetUp() override {
    m_Game = TestTempDir() / testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(MakeDemoGame(m_Game)) << "qc4-make-demo failed; is it built?";
    m_Outputs = m_Game.string() + "-outputs";
    fs::remove_all(m_Outputs);
    fs::create_directories(m_Outputs);
    // Answers for the boxes broken data may bring up.
    std::ofstream script(Script());
    for (int i = 0; i < 20; ++i) script << "answer ok\n";
  }
  void TearDown() override {
    if (m_Pid > 0) {
      kill(m_Pid, SIGKILL);
      waitpid(m_Pid, nullptr, 0);
    }
  }

  void Stage(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteBytes(m_Game / "data" / "stg4" / name, bytes);
  }
  fs::path Script() const { return m_Game.string() + ".input"; }
  fs::path Trace() const { return m_Outputs / "play.trace"; }
  fs::path OutputPath() const { return m_Game.string() + ".out"; }
  std::string Output() const { return readFile(OutputPath()); }

  // Starts a headless test play of data\stg4\<stage> with the answers and a trace, plus `more`.
  void Start(const std::string& stage, const std::string& more) {
    const std::string command = "exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + kQc4 +
                                "' --headless --test-play 'data\\stg4\\" + stage + "' --input '" + Script().string() +
                                "' --trace '" + Trace().string() + "' " + more + " '" + m_Game.string() + "' >'" +
                                OutputPath().string() + "' 2>&1";
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    ASSERT_EQ(posix_spawn(&m_Pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  }
  // The exit status of the run; -1 when a signal ended it, -2 when it had not ended in time (it is
  // killed then).
  int Finish() {
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    int status = 0;
    while (waitpid(m_Pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(m_Pid, SIGKILL);
        waitpid(m_Pid, nullptr, 0);
        m_Pid = 0;
        return -2;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_Pid = 0;
    return exitStatus(status);
  }
  // Lines the run's trace has so far (written into a file beside the trace until the run ends).
  size_t TraceLinesSoFar() const {
    size_t lines = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(m_Outputs, ec)) lines = std::max(lines, LineCount(entry.path()));
    return lines;
  }

  fs::path m_Game;
  fs::path m_Outputs;
  pid_t m_Pid = 0;
};

TEST_F(WaitingRunTest, EveryKindAtItsExtremesEndsAtTheFrameLimit) {
  Stage("every_kind_extreme.stg4_000", [] {
    const std::string bytes =
        readFile(fs::path(QC4_SOURCE_DIR) / "tests" / "data" / "hostile" / "every_kind_extreme.stg4_000");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }());
  ASSERT_NO_FATAL_FAILURE(Start("every_kind_extreme.stg4", "--frames 15"));
  EXPECT_EQ(Finish(), 0) << Output();
  EXPECT_LE(LineCount(Trace()), 15u) << Output();
}

// The limit falls on a frame of the game thread whose logic then begins the endless wait, or on a
// frame the wait's own loop runs: either way no frame runs past it and the run ends through the close
// path, with the play frames before the wait traced.
TEST_F(WaitingRunTest, AnEndlessGameWaitEndsAtTheFrameLimit) {
  Stage("endless.stg4_000", StageWaitingForEverAfter(1));
  // A limit far into the wait; the run's trace also shows the frames before the first play frame
  // (the stage's start).
  ASSERT_NO_FATAL_FAILURE(Start("endless.stg4", "--frames 200"));
  ASSERT_EQ(Finish(), 0) << Output();
  const std::string trace = readFile(Trace());
  ASSERT_NE(trace.find("\"play_frame\":1,"), std::string::npos) << trace;
  const int firstPlayFrame = std::stoi(trace.substr(trace.find("\"frame\":") + 8));
  // Play frames 1 to 6 hold the flow in its "ウエイト"; the seventh begins the endless wait.
  const int waitFrame = firstPlayFrame + 6;
  EXPECT_EQ(LineCount(Trace()), 7u) << Output();
  for (const int limit : {waitFrame, waitFrame + 1}) {
    SCOPED_TRACE(limit);
    ASSERT_NO_FATAL_FAILURE(Start("endless.stg4", "--frames " + std::to_string(limit)));
    EXPECT_EQ(Finish(), 0) << Output();
    EXPECT_EQ(LineCount(Trace()), static_cast<size_t>(std::min(limit, waitFrame) - firstPlayFrame + 1)) << Output();
  }
}

// SIGTERM while the game waits: the wait ends, and so does the run, through the close path.
TEST_F(WaitingRunTest, SigtermEndsARunThatWaits) {
  Stage("endless.stg4_000", StageWaitingForEverAfter(1));
  ASSERT_NO_FATAL_FAILURE(Start("endless.stg4", ""));
  const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
  while (TraceLinesSoFar() < 6 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GE(TraceLinesSoFar(), 6u) << Output();
  kill(m_Pid, SIGTERM);
  EXPECT_EQ(Finish(), 128 + SIGTERM) << Output();
  EXPECT_GE(LineCount(Trace()), 6u) << Output();
  EXPECT_NE(Output().find("qc4: stage not finished after "), std::string::npos) << Output();
}

}  // namespace
