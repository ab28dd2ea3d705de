// The window's close during a load that runs for seconds, on a real X server of the test's own under
// a window manager (openbox): each case makes a game whose load is long, starts qc4 in its window,
// closes the window while the load is under way, and expects the run to end as a close ends it
// (status 0, no message of a file that did not load) within a second of the close. The database
// loads before start-up shows the window: nothing frames it yet, so it is asked to close directly
// (WM_DELETE_WINDOW, what the window manager sends for its close box); a shown window is closed
// through the window manager. Before the close, the window answers the window manager's ping within
// that second too. The figures are printed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/hostile_data_files.h"
#include "app/stage_builders.h"
#include "app/stage_runs.h"
#include "test_support/program_run.h"
#include "test_support/temp_dir.h"
#include "test_support/x_session.h"

namespace fs = std::filesystem;

namespace {
using namespace x_session;

// Generous: a sanitizer build on a busy machine starts slowly, and the load must not end first.
constexpr auto kWaitForLoad = std::chrono::seconds(120);
// From the close to the run's end: a second, slower by the sanitizers' factor.
const auto kCloseLimit = std::chrono::milliseconds(static_cast<int>(1000 * stage_runs::kSanitizedSlowdown));
constexpr auto kWaitForExit = std::chrono::seconds(60);

struct cLoadCase {
  const char* name;
  // Writes the case's files into a fresh demo game; returns qc4's arguments before the game folder.
  std::vector<std::string> (*prepare)(const fs::path& game);
  // Whether the load runs once start-up has shown the window.
  bool windowShown;
  // Whether qc4's load is under way (its process, its game folder).
  bool (*underWay)(pid_t pid, const fs::path& game);
};

void PrintTo(const cLoadCase& c, std::ostream* os) { *os << c.name; }

// Past a file of `megabytes` read into the process: what the loads below hold while they run.
bool HoldsMegabytes(pid_t pid, long megabytes) { return stage_runs::ResidentKb(pid) >= megabytes * 1024; }

const cLoadCase kCases[] = {
    // Thirty million animation frames (a 240 MB Anime.dat, 360 MB of frames): the database loads
    // before start-up shows the window. Past the file itself: its frames are being made.
    {"DatabaseBeforeTheWindowShows",
     [](const fs::path& game) -> std::vector<std::string> {
       hostile_data::WriteLongAnimation(game / "data" / "database" / "Anime.dat", 30'000'000);
       return {};
     },
     false, [](pid_t pid, const fs::path&) { return HoldsMegabytes(pid, 200); }},
    // A test play of a million placed blocks (a stage file of some 54 MB): read by the loader thread
    // while the window's thread waits for it.
    {"StageOfAMillionPlacedBlocks",
     [](const fs::path& game) -> std::vector<std::string> {
       using namespace stage_builders;
       cStageBytes s = SmallStage(8, 4);
       s.blocks.assign(1'000'000, PlacedBlock(0, 3));
       WriteBytes(game / "data" / "stg4" / "load.stg4_000", StageOf(s));
       return {"--test-play", "data\\stg4\\load.stg4"};
     },
     true, [](pid_t pid, const fs::path&) { return HoldsMegabytes(pid, 100); }},
    // The palette picture, the three pictures start-up loads and the title's four, each a bitmap of
    // 8192 x 8192 (192 MB, uncompressed): read and converted whole (the palette's twice) for seconds
    // on the window's thread, once start-up has shown the window. Within the first file: the pictures
    // are being read.
    {"PicturesOnTheWayToTheTitle",
     [](const fs::path& game) -> std::vector<std::string> {
       for (const char* picture :
            {"plt/Palette", "Loading", "Debug", "Symbol", "Title", "GameMode", "Accessory", "Window"})
         hostile_data::WriteBlackBitmap(game / "bmp" / (std::string(picture) + ".bmp"), 8192);
       return {};
     },
     true, [](pid_t pid, const fs::path&) { return HoldsMegabytes(pid, 150); }},
};

class WindowClosingLoadTest : public testing::TestWithParam<cLoadCase> {
 protected:
  void TearDown() override { stop(m_qc4); }
  pid_t m_qc4 = -1;
};

TEST_P(WindowClosingLoadTest, TheWindowsCloseEndsTheRunWithinASecond) {
  const cLoadCase& c = GetParam();
  const fs::path dir = TestTempDir() / (std::string("window_closing_") + c.name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path game = dir / "game", output = dir / "qc4.out";
  ASSERT_TRUE(MakeDemoGame(game)) << "qc4-make-demo failed; is it built?";
  std::ofstream(game / "System.ini", std::ios::binary)
      << "Direct3D=1\r\nWindowMode=1\r\nVSync=2\r\nShowFps=0\r\nExit\r\n";
  std::vector<std::string> args = c.prepare(game);
  args.push_back(game.string());

  cDesktop desktop;
  ASSERT_NO_FATAL_FAILURE(desktop.Start("1024x768", true, dir));
  const cXServer& server = desktop.Server();
  m_qc4 = spawnQc4(server, args, output);
  ASSERT_GT(m_qc4, 0);

  Window window = 0;
  for (const auto deadline = Clock::now() + kWaitForLoad; !window && Clock::now() < deadline;) {
    const int ended = waitFor(m_qc4, std::chrono::milliseconds(0));
    if (ended != -1) {
      m_qc4 = -1;
      FAIL() << "qc4 ended before its load was closed (wait status " << ended << "):\n" << readFile(output);
    }
    window = findWindowOf(server.Connection(), m_qc4, 0, 0, c.windowShown);
    if (!c.underWay(m_qc4, game)) window = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_NE(window, 0u) << "the load never got under way in a window:\n" << readFile(output);

  // The desktop is answered meanwhile: the window manager's ping comes back within the same limit.
  const auto pinged = Clock::now();
  EXPECT_TRUE(answersPing(server.Connection(), window, kCloseLimit)) << "the window does not answer during the load";
  std::cout << c.name << ": the ping answered after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pinged).count() << " ms\n";
  if (const int ended = waitFor(m_qc4, std::chrono::milliseconds(0)); ended != -1) {
    m_qc4 = -1;
    FAIL() << "the load ended before the close (wait status " << ended << "):\n" << readFile(output);
  }

  if (c.windowShown)
    askWindowManagerToClose(server, window);
  else
    sendDeleteWindow(server, window);
  const auto closed = Clock::now();
  const int status = waitForEnd(m_qc4, kWaitForExit);
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - closed);
  std::cout << c.name << ": ended " << waited.count() << " ms after the window's close\n";
  const std::string said = readFile(output);
  ASSERT_NE(status, -1) << "still running a minute after the close:\n" << said;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status << "\n" << said;
  EXPECT_LE(waited.count(), kCloseLimit.count()) << said;
  EXPECT_EQ(said.find("読み込み"), std::string::npos) << said;
  EXPECT_EQ(said.find("Sanitizer"), std::string::npos) << said;
  fs::remove_all(dir);
}

std::string CaseName(const testing::TestParamInfo<cLoadCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Loads, WindowClosingLoadTest, testing::ValuesIn(kCases), CaseName);

}  // namespace
