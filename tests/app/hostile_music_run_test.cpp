// Hostile music files in a game, each run as its own qc4 process bounded in processor time and
// memory: the title's Ogg music replaced by a chain of thousands of links (each a tiny song with a
// stream number of its own), which the decoder would walk link by link, is refused and named in the
// report log, and the game plays on without its music.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/stage_runs.h"
#include "test_support/audio_files.h"
#include "test_support/dump_wave.h"
#include "test_support/program_run.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

// A namespace of this file's own: its test program compiles several test files as one.
namespace hostile_music_run_test {
namespace {

constexpr size_t kPerFrame = 800;  // sample frames of the dumped sound per game frame

TEST(HostileMusicRun, AChainedOggOfThousandsOfLinksIsRefusedAndTheGamePlaysOn) {
  const fs::path game = TestTempDir() / "hostile_music_chained_ogg";
  ASSERT_TRUE(MakeDemoGame(game)) << "qc4-make-demo failed; is it built?";
  const fs::path title = game / "bgm" / "Title.ogg";
  ASSERT_TRUE(fs::exists(title));
  const std::vector<uint8_t> link = test_audio::SineOggBytes(44100, 441, 1000.0);
  ASSERT_TRUE(test_audio::WriteBytes(title.string(), test_audio::ChainedOgg(link, 5000)));

  constexpr int kFrames = 180;
  const fs::path wave = game.string() + ".wav";
  stage_runs::cRunLimits limits;
  limits.processorTime = std::chrono::seconds(20);
  limits.memoryKb = 1200L * 1024;
  const stage_runs::cRunResult run = stage_runs::RunBounded(
      {"--headless", "--frames", std::to_string(kFrames), "--dump-audio", wave.string(), game.string()},
      game.string() + ".out", limits);
  const std::string log = readFile(game / "Report_Game.txt");
  ASSERT_EQ(stage_runs::RunFaults(run, limits), "") << stage_runs::OutputShown(run.output) << log;
  EXPECT_NE(log.find("Ogg bgm\\Title.ogg Open"), std::string::npos) << log;
  // Every frame was played, in silence: the title has no music and makes no other sound.
  test_wave::cDumpWave dumped;
  ASSERT_TRUE(test_wave::ReadDumpWave(wave, dumped));
  EXPECT_EQ(dumped.Frames(), kFrames * kPerFrame);
  EXPECT_TRUE(dumped.Silent(0, dumped.Frames()));
  fs::remove_all(game);
}

}  // namespace
}  // namespace hostile_music_run_test
