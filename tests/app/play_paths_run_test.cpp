// The ways out of a stage and back into one, each played headless from the title (or as a test play)
// with scripted keys on the demo game, and checked through the run's trace and the files it leaves:
// every entry of the pause menu in story and free play, a miss that leads to the continue menu (yes
// and no) and misses that end the game, a replay saved by its key in a stage and played from the
// replay list, and a free play and a test play that start their stage again after its clear.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/save_data.h"
#include "data/stage_bytes.h"
#include "data/story_slots.h"
#include "stage/stage_files.h"
#include "test_support/demo_run_test.h"
#include "test_support/fresh_game_data.h"
#include "test_support/program_run.h"

namespace fs = std::filesystem;

// A namespace of this file's own: its test program compiles several test files as one.
namespace play_paths_run_test {
namespace {

// Keys, frame by frame (Z button 1, X button 2, Space the pause key): one key pressed for two frames.
std::string Key(int frame, const char* key) {
  return std::to_string(frame) + " press " + key + "\n" + std::to_string(frame + 2) + " release " + key + "\n";
}
// From the title: "はじめから" and the first slot start a story on the world map, three steps right
// reach the first place, whose question stands on "やっぱりやめる": up, then decide. The stage's
// intro follows.
const std::string kStoryToStage = Key(60, "Z") + Key(100, "Z") + Key(200, "RIGHT") + Key(210, "RIGHT") +
                                  Key(220, "RIGHT") + Key(250, "UP") + Key(260, "Z");
// The first stage cleared (it clears on button 1) and its display left for the world map, where the
// hero stands on the cleared place; decide asks again, up to "ステージに挑む" and decide: the same
// stage, now in a cleared world.
const std::string kStoryClearedAndAgain =
    kStoryToStage + Key(460, "Z") + Key(760, "Z") + Key(900, "Z") + Key(920, "UP") + Key(940, "Z");
// "フリー" (three rows down) opens the free list on its first file, which decide starts.
const std::string kFreeToStage = Key(40, "DOWN") + Key(46, "DOWN") + Key(52, "DOWN") + Key(60, "Z") + Key(150, "Z");

// The first column of the hero in the story's stage and in the free list's first file: the trace
// tells which of the two a play is.
constexpr int16_t kStoryHeroColumn = 1;
constexpr int16_t kFreeHeroColumn = 4;

struct cAttempt {
  double heroX;
  int lastFrame;  // the run's frame of its last play frame
};

struct cPlayedRun {
  std::vector<cAttempt> attempts;
  int pausedFrames = 0;  // frames between two play frames of an attempt
};

double member(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\":");
  return at == std::string::npos ? -1e9 : std::stod(line.substr(at + key.size() + 3));
}

cPlayedRun ReadTrace(const fs::path& path) {
  cPlayedRun run;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const int frame = static_cast<int>(member(line, "frame"));
    if (member(line, "play_frame") == 1 || run.attempts.empty()) {
      run.attempts.push_back({member(line, "x"), frame});
    } else {
      run.pausedFrames += frame - run.attempts.back().lastFrame - 1;
      run.attempts.back().lastFrame = frame;
    }
  }
  return run;
}

enum class eStory { ClearsOnButton1, TimesOut };

struct cPathCase {
  const char* name;
  std::string input;
  int frames;
  std::string more;  // more options: a test play
  eStory story;
  // What the trace shows: the attempts' first hero columns, in order; whether the last one was still
  // playing when the run ended (else the run left the stage before its end); whether it paused.
  std::vector<int16_t> attempts;
  bool playingAtEnd;
  bool paused;
  // The story slot the run saved (lives left, -1 when none was saved), the replays it saved.
  int savedLives;
  int replays;
  // What a test play prints at its end (nothing checked for the other cases).
  std::string printed = {};
  // The replay folder is a file, so that no replay can be saved: a save says so and the play goes on.
  bool replaysCannotBeSaved = false;
};

std::ostream& operator<<(std::ostream& out, const cPathCase& c) { return out << c.name; }

class PlayPaths : public cDemoRunTest, public testing::WithParamInterface<cPathCase> {
 protected:
  void SetUp() override {
    cDemoRunTest::SetUp();
    if (HasFatalFailure()) return;
    const fs::path stages = m_Game / "data" / "stg4";
    // The story's first place plays the first stage: cleared on button 1, or lost when its one
    // second runs out. The free list's first file clears on button 1.
    cStageBytes story = SmallStage(12, 6);
    story.charas = {HeroClearingOnButton1(kStoryHeroColumn, 4)};
    if (GetParam().story == eStory::TimesOut) {
      story.header[14] = 1;  // a time limit
      story.header[15] = 1;  // of one second
    }
    WriteBytes(stages / "c01-1.stg4_000", StageFile(986, story));
    cStageBytes free = SmallStage(12, 6);
    free.charas = {HeroClearingOnButton1(kFreeHeroColumn, 4)};
    free.header[32] = 1;  // replays may be saved
    WriteBytes(stages / "a.stg4", StageFile(986, free));
  }
};

TEST_P(PlayPaths, TheRunLeavesTheStageAndComesBackAsChosen) {
  const cPathCase& c = GetParam();
  const std::string trace = m_Game.string() + ".trace";
  if (c.replaysCannotBeSaved) {
    fs::remove_all(m_Game / "user_data" / "rpl4");
    fs::create_directories(m_Game / "user_data");
    std::ofstream(m_Game / "user_data" / "rpl4") << "a file";
  }
  ASSERT_EQ(Run(c.frames, c.input, " --trace '" + trace + "'" + c.more), 0) << Log();
  if (c.replaysCannotBeSaved) {
    EXPECT_NE(readFile(m_Game / "Report_Game.txt").find("user_data\\rpl4\\"), std::string::npos) << Log();
  }
  const cPlayedRun run = ReadTrace(trace);

  std::vector<int16_t> columns;
  for (const cAttempt& a : run.attempts) columns.push_back(static_cast<int16_t>((a.heroX - 10 * 32) / 32));
  EXPECT_EQ(columns, c.attempts) << Log();
  ASSERT_FALSE(run.attempts.empty());
  EXPECT_EQ(run.attempts.back().lastFrame >= c.frames - 1, c.playingAtEnd) << run.attempts.back().lastFrame;
  EXPECT_EQ(run.pausedFrames > 0, c.paused) << run.pausedFrames;
  if (!c.printed.empty()) { EXPECT_NE(readFile(Output()).find(c.printed), std::string::npos) << Log(); }
  // Every picture the game loaded was there.
  EXPECT_EQ(readFile(m_Game / "Report_Game.txt").find("LoadImage Err"), std::string::npos) << Log();

  cFreshGameData fresh;
  cInFolder inGame(m_Game);
  cSaveData save;
  const bool saved = ReadProgressFile(StorySlotPath(0), save) == eProgressFile::Whole;
  EXPECT_EQ(saved ? save.m_nLives : -1, c.savedLives);
  int replays = 0;
  if (fs::is_directory(m_Game / "user_data" / "rpl4"))
    for (const fs::directory_entry& e : fs::directory_iterator(m_Game / "user_data" / "rpl4"))
      replays += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(replays, c.replays);
}

// The pause menu opens on "つづける"; its entries from the top: "しゅうりょう" (to the title, or the
// end of a test play), "つづける", "リトライ", "マップへ戻る" (the last two in a story only once its
// world is cleared). Back on the world map, the hero stands on the place it left and may play it
// again.
const cPathCase kStoryCases[] = {
    {"StoryPauseContinue",
     kStoryToStage + Key(420, "SPACE") + Key(440, "Z"),
     520,
     "",
     eStory::ClearsOnButton1,
     {kStoryHeroColumn},
     true,
     true,
     -1,
     0},
    {"StoryPauseRetry",
     kStoryClearedAndAgain + Key(1140, "SPACE") + Key(1150, "DOWN") + Key(1160, "Z"),
     1300,
     "",
     eStory::ClearsOnButton1,
     {kStoryHeroColumn, kStoryHeroColumn, kStoryHeroColumn},
     true,
     false,
     2,
     0},
    {"StoryPauseWorldMap",
     kStoryClearedAndAgain + Key(1140, "SPACE") + Key(1150, "DOWN") + Key(1156, "DOWN") + Key(1160, "Z") +
         Key(1300, "Z") + Key(1320, "UP") + Key(1340, "Z"),
     1500,
     "",
     eStory::ClearsOnButton1,
     {kStoryHeroColumn, kStoryHeroColumn, kStoryHeroColumn},
     true,
     false,
     2,
     0},
    // Back at the title, whose cursor stands on the story: three rows down to the free list.
    {"StoryPauseEndToTheTitle",
     kStoryToStage + Key(420, "SPACE") + Key(430, "UP") + Key(440, "Z") + Key(560, "DOWN") + Key(566, "DOWN") +
         Key(572, "DOWN") + Key(580, "Z") + Key(680, "Z"),
     900,
     "",
     eStory::ClearsOnButton1,
     {kStoryHeroColumn, kFreeHeroColumn},
     true,
     false,
     -1,
     0},
};

const cPathCase kFreeCases[] = {
    {"FreePauseContinue",
     kFreeToStage + Key(300, "SPACE") + Key(320, "Z"),
     400,
     "",
     eStory::ClearsOnButton1,
     {kFreeHeroColumn},
     true,
     true,
     -1,
     0},
    {"FreePauseRetry",
     kFreeToStage + Key(300, "SPACE") + Key(310, "DOWN") + Key(320, "Z"),
     500,
     "",
     eStory::ClearsOnButton1,
     {kFreeHeroColumn, kFreeHeroColumn},
     true,
     false,
     -1,
     0},
    // Back at the title, whose cursor stands on free play: the free list again.
    {"FreePauseEndToTheTitle",
     kFreeToStage + Key(300, "SPACE") + Key(310, "UP") + Key(320, "Z") + Key(440, "Z") + Key(540, "Z"),
     760,
     "",
     eStory::ClearsOnButton1,
     {kFreeHeroColumn, kFreeHeroColumn},
     true,
     false,
     -1,
     0},
    // A free play of its own file plays it again after its clear.
    {"FreeClearedAndStartedAgain",
     kFreeToStage + Key(300, "Z") + Key(600, "Z"),
     800,
     "",
     eStory::ClearsOnButton1,
     {kFreeHeroColumn, kFreeHeroColumn},
     true,
     false,
     -1,
     0},
    // F1 saves the play under way (as not cleared); the pause menu's end leads to the title, where
    // "リプレイ" is one row below free play: the replay list opens on the saved replay, which plays.
    {"ReplaySavedByF1PlaysFromTheReplayList",
     kFreeToStage + Key(300, "F1") + "click 1002\n" + Key(400, "SPACE") + Key(410, "UP") + Key(420, "Z") +
         Key(540, "DOWN") + Key(550, "Z") + Key(650, "Z"),
     800,
     "",
     eStory::ClearsOnButton1,
     {kFreeHeroColumn, kFreeHeroColumn},
     true,
     true,
     -1,
     1},
    // F1 where no replay can be saved: the save-failed message (answered), and the play goes on to
    // the run's end (the frames the dialog held count as paused).
    {"AFailedReplaySaveByF1PlaysOn",
     kFreeToStage + Key(300, "F1") + "click 1002\nanswer ok\n",
     500,
     "",
     eStory::ClearsOnButton1,
     {kFreeHeroColumn},
     true,
     true,
     -1,
     0,
     "",
     true},
};

const cPathCase kStoryMissCases[] = {
    // A miss with lives left asks whether to go on: yes plays the stage again; no goes back to the
    // world map, which saves the story with the life it used. Without a life left the game is over,
    // and button 1 leaves for the title.
    {"StoryMissContinueYes",
     kStoryToStage + Key(700, "Z"),
     740,
     "",
     eStory::TimesOut,
     {kStoryHeroColumn, kStoryHeroColumn},
     true,
     false,
     -1,
     0},
    {"StoryMissContinueNo",
     kStoryToStage + Key(690, "DOWN") + Key(700, "Z"),
     900,
     "",
     eStory::TimesOut,
     {kStoryHeroColumn},
     false,
     false,
     1,
     0},
    // The title, whose cursor stands on the story, is where the game over leads: three rows down to
    // the free list, whose first file plays.
    {"StoryMissesToGameOver",
     kStoryToStage + Key(700, "Z") + Key(1100, "Z") + Key(1500, "Z") + Key(1620, "DOWN") + Key(1626, "DOWN") +
         Key(1632, "DOWN") + Key(1640, "Z") + Key(1740, "Z"),
     1960,
     "",
     eStory::TimesOut,
     {kStoryHeroColumn, kStoryHeroColumn, kStoryHeroColumn, kFreeHeroColumn},
     true,
     false,
     -1,
     0},
};

const cPathCase kTestPlayCases[] = {
    // A test play starts its stage again after its clear; its pause menu's end ends the program.
    {"TestPlayClearedAndStartedAgain",
     Key(100, "Z") + Key(400, "Z"),
     600,
     " --test-play 'data\\stg4\\c01-1.stg4'",
     eStory::ClearsOnButton1,
     {kStoryHeroColumn, kStoryHeroColumn},
     true,
     false,
     -1,
     0,
     "qc4: stage cleared after "},
    {"TestPlayPauseEndsTheProgram",
     Key(100, "SPACE") + Key(110, "UP") + Key(120, "Z"),
     600,
     " --test-play 'data\\stg4\\c01-1.stg4'",
     eStory::ClearsOnButton1,
     {kStoryHeroColumn},
     false,
     false,
     -1,
     0,
     "qc4: stage not finished after "},
};

// Four suites, which the test runs may play side by side.
std::string CaseName(const testing::TestParamInfo<cPathCase>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Story, PlayPaths, testing::ValuesIn(kStoryCases), CaseName);
INSTANTIATE_TEST_SUITE_P(StoryMiss, PlayPaths, testing::ValuesIn(kStoryMissCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Free, PlayPaths, testing::ValuesIn(kFreeCases), CaseName);
INSTANTIATE_TEST_SUITE_P(TestPlay, PlayPaths, testing::ValuesIn(kTestPlayCases), CaseName);

}  // namespace
}  // namespace play_paths_run_test
