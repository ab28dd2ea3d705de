// The program's entry before any window exists: a second start in the same game folder asks the
// double-start question, and No ends it at once, leaving the running game's report log alone; the
// game's data already knows whether it is a test play.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "data/game_data.h"
#include "data/system_data.h"
#include "platform/encoding.h"
#include "platform/instance/single_instance.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/window/game_window.h"
#include "shell/app_globals.h"
#include "shell/app_init.h"
#include "shell/command_line.h"
#include "shell/win_main.h"
#include "test_support/fresh_game_data.h"

namespace fs = std::filesystem;

namespace {
struct Box {
  std::string text, caption;
  unsigned type = 0;
};
std::vector<Box> g_boxes;

TEST(WinMain, SecondStartAnsweredNoEnds) {
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  char tmpl[] = "/tmp/qc4_winmain_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path folder = tmpl;
  fs::create_directories(folder / "user_data");
  fs::create_directories(folder / "data");
  ASSERT_EQ(chdir(folder.c_str()), 0);
  {
    cSystemData settings;
    settings.SetSystemDefaults();
    settings.m_strTitle = "ゲーム";
    ASSERT_EQ(settings.SaveFile("data\\System.dat"), 1);
  }
  // The running instance: it holds the folder's lock.
  int running = ::open("user_data/qc4_instance.lock", O_RDWR | O_CREAT, 0644);
  ASSERT_GE(running, 0);
  ASSERT_EQ(::flock(running, LOCK_EX | LOCK_NB), 0);

  cFreshGameData freshGameData;
  SetMessageBoxHandler([](const char* text, const char* caption, unsigned type) {
    g_boxes.push_back(Box{text, caption, type});
    return IDNO;
  });
  // The running instance's log.
  const std::string runningLog = "App : ver 986\nthe running game's lines\n";
  { std::ofstream(folder / "Report_Game.txt", std::ios::binary) << runningLog; }
  // A start by the player, then a test play started by the editor.
  for (int showCmd : {SW_SHOWNORMAL, SW_SHOW}) {
    g_boxes.clear();
    EXPECT_EQ(WinMain("data\\stg4\\test.stg4", showCmd), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(
        g_boxes[0].text,
        "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you like to restart the game?");
    EXPECT_EQ(g_boxes[0].caption, "二重起動");
    EXPECT_EQ(g_boxes[0].type, MB_YESNO);
    // The question's window is named after the game, among the player's other windows.
    std::string title;
    Cp932ToUtf8("ゲーム", title);
    EXPECT_EQ(GameWindowTitle(), title);
    EXPECT_FALSE(HoldsInstanceLock());
    // No request was left for the running instance.
    EXPECT_FALSE(fs::exists("user_data/qc4_close_request"));
    // The running game's log is left as it was: the double start is settled before a log is begun.
    std::ifstream in(folder / "Report_Game.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), runningLog);
    // The game's data learns at once whether this run is a test play (its test-play flows stay).
    EXPECT_EQ(g_GameData.m_bTestPlay, showCmd == SW_SHOW ? 1 : 0);
  }
  SetMessageBoxHandler(nullptr);
  GameWindowSetTitle("");
  g_TestPlay = 0;
  g_TestPlayPath.clear();

  ::close(running);
  ASSERT_EQ(chdir(cwd), 0);
  fs::remove_all(folder);
}
// A start that cannot take the lock (a folder or a FIFO stands in the lock file's place) cannot know
// that it runs alone: it says why, on standard error and in a box, and ends with a status that says it
// could not run, the folder left as it was (no report log begun, nothing made or removed).
TEST(WinMain, AStartThatCannotTakeTheLockSaysWhyAndEnds) {
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  char tmpl[] = "/tmp/qc4_winmain_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path folder = tmpl;
  ASSERT_EQ(chdir(folder.c_str()), 0);
  cFreshGameData freshGameData;
  SetMessageBoxHandler([](const char* text, const char* caption, unsigned type) {
    g_boxes.push_back(Box{text, caption, type});
    return IDOK;
  });
  auto entries = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder)) names.insert(e.path().string());
    return names;
  };
  for (const char* kind : {"folder", "fifo"}) {
    SCOPED_TRACE(kind);
    fs::remove_all(folder / "user_data");
    fs::create_directories(folder / "user_data");
    if (std::string(kind) == "folder") {
      fs::create_directories(folder / "user_data" / "qc4_instance.lock");
    } else {
      ASSERT_EQ(mkfifo((folder / "user_data" / "qc4_instance.lock").c_str(), 0644), 0);
    }
    const std::set<std::string> before = entries();
    g_boxes.clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(WinMain("", SW_SHOWNORMAL), kExitCannotRun);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("qc4_instance.lock"), std::string::npos) << said;
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].type, MB_OK);
    EXPECT_NE(g_boxes[0].text.find("qc4_instance.lock"), std::string::npos);
    EXPECT_FALSE(HoldsInstanceLock());
    EXPECT_EQ(entries(), before);
    EXPECT_FALSE(fs::exists(folder / "Report_Game.txt"));
  }
  SetMessageBoxHandler(nullptr);
  ASSERT_EQ(chdir(cwd), 0);
  fs::remove_all(folder);
}
}  // namespace
