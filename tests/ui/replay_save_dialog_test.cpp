// The replay-save question: its texts by language and play, the two proposals, and that only a
// chosen button gives a path (the dialog itself writes nothing).
#include "ui/replay_save_dialog.h"

#include <gtest/gtest.h>

#include "core/file_helpers.h"
#include "dialog_test_support.h"
#include "shell/system_ini.h"
#include "test_support/fresh_game_data.h"
#include "test_support/hooks_guard.h"
#include "ui/dialog_resources.h"
#include "ui/dialog_sources.h"

namespace {
// The stage path that the playedStagePath hook returns; the test that clears it checks the dialog
// with no played stage.
std::string s_StagePath;

class ReplaySaveDialogTest : public ::testing::Test {
 protected:
  // Each test starts in Japanese with a stage path whose file is created in the scratch folder.
  ReplaySaveDialogTest() : m_Folder("replay_save") {
    g_IniSettings.English = 0;
    s_StagePath = "data\\stg4\\c01-1.stg4_000";
    m_Folder.Touch("data/stg4/c01-1.stg4_000");
  }

  int Run(const std::string& script, int whichPlay, std::string& result) {
    m_Dialogs.Script(script);
    // The dialog writes a chosen path into result. whichPlay 1 selects the previous-play texts and
    // 0 the current-play ones.
    cReplaySaveDialog dialog(kResReplaySaveDialog, nullptr, nullptr, &result, whichPlay);
    return dialog.DoModal(0);
  }

  cFreshGameData m_Fresh;
  cScratchGameFolder m_Folder;
  cScriptedDialogs m_Dialogs;
  // Built by an immediately invoked lambda, so the hook set can be filled in inside a member
  // initializer; the guard keeps it installed for the fixture's lifetime.
  cHooksGuard<cDialogSourceHooks> m_Guard{SetDialogSourceHooks, [] {
                                            cDialogSourceHooks h;
                                            h.playedStagePath = [] { return s_StagePath; };
                                            return h;
                                          }()};
};

std::string fileName(std::string path) {
  PathToFileNameStr(path);
  return path;
}

bool endsWith(const std::string& s, const std::string& tail) {
  // The size check comes first, so the offset s.size() − tail.size() cannot wrap below zero.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(ReplaySaveDialogTest, ClearedButtonGivesTheClearedPath) {
  // Comparing the listing before and after shows that the dialog creates no file.
  const auto before = m_Folder.Listing();
  std::string result;
  EXPECT_EQ(Run("click 1011", 0, result), 1);
  // The result is a full path under user_data\rpl4 whose file name keeps the stage file's base
  // name c01-1 and adds _CLEAR_.
  EXPECT_TRUE(endsWith(result, "_c01-1_CLEAR_.rpl4_986")) << result;
  EXPECT_EQ(result[0], '\\');  // a full path
  EXPECT_NE(result.find("\\user_data\\rpl4\\"), std::string::npos);
  EXPECT_EQ(m_Folder.Listing(), before);
}

TEST_F(ReplaySaveDialogTest, NotClearedButtonGivesTheOtherPath) {
  std::string result;
  EXPECT_EQ(Run("click 1002", 1, result), 1);
  EXPECT_TRUE(endsWith(result, "_c01-1.rpl4_986")) << result;
  EXPECT_EQ(result.find("_CLEAR_"), std::string::npos);
}

TEST_F(ReplaySaveDialogTest, CancelAndCloseGiveNothingAndWriteNothing) {
  const auto before = m_Folder.Listing();
  // Esc does not close the dialog, so the third script still needs the Cancel click. Every way out
  // returns 0 with an empty result.
  for (const char* answer : {"click 1001", "answer cancel", "key ESCAPE\nclick 1001"}) {
    std::string result;
    EXPECT_EQ(Run(answer, 0, result), 0) << answer;
    EXPECT_EQ(result, "") << answer;
  }
  EXPECT_EQ(m_Folder.Listing(), before);
}

struct TextCase {
  int english, whichPlay;
  const char* caption;
  const char* question;
  // A prefix of the cleared button's text, matched at position 0 by rfind.
  const char* clearedStart;
  const char* cancel;
};

class ReplaySaveTexts : public ReplaySaveDialogTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ReplaySaveTexts, ByLanguageAndPlay) {
  const TextCase& c = GetParam();
  g_IniSettings.English = c.english;
  std::string caption, question, cleared, failed, cancel;
  m_Dialogs.m_OnOpen = [&](HWND h) {
    caption = GetDialogCaption(h);
    question = DlgItemText(h, 1012);
    cleared = DlgItemText(h, 1011);
    failed = DlgItemText(h, 1002);
    cancel = DlgItemText(h, 1001);
  };
  std::string result;
  // Cancel is clicked so that the run ends after the texts are sampled.
  Run("click 1001", c.whichPlay, result);
  EXPECT_EQ(caption, c.caption);
  EXPECT_EQ(question, c.question);
  EXPECT_EQ(cleared.rfind(c.clearedStart, 0), 0u) << cleared;
  EXPECT_TRUE(endsWith(cleared, "_CLEAR_.rpl4_986")) << cleared;
  EXPECT_TRUE(endsWith(failed, "_c01-1.rpl4_986")) << failed;
  EXPECT_EQ(cancel, c.cancel);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaySaveTexts,
    ::testing::Values(TextCase{1, 1, "Save the Previous Play", "Save the previous play?",
                               "Save as cleared replay (passed replay)\nFile name: 2", "Cancel"},
                      TextCase{1, 0, "Save the Current Play", "Save the current play?",
                               "Save as cleared replay (passed replay)\nFile name: 2", "Cancel"},
                      TextCase{0, 1, "1つ前のプレイを保存", "1つ前のプレイを保存しますか？",
                               "ステージクリアしたリプレイデータとして保存\nファイル名： 2", "キャンセル"},
                      TextCase{0, 0, "今回のプレイを保存", "今回のプレイを保存しますか？",
                               "ステージクリアしたリプレイデータとして保存\nファイル名： 2", "キャンセル"}));

TEST_F(ReplaySaveDialogTest, WithoutAStageTheSaveButtonsCannotBeChosen) {
  // With no played stage, both save buttons are disabled, their clicks do nothing, and the cleared
  // label carries no file name; only Cancel ends the run, with 0.
  s_StagePath.clear();
  std::string cleared;
  bool enabled = true;
  m_Dialogs.m_OnOpen = [&](HWND h) {
    cleared = DlgItemText(h, 1011);
    enabled = IsDlgItemEnabled(h, 1011) || IsDlgItemEnabled(h, 1002);
  };
  std::string result;
  EXPECT_EQ(Run("click 1011\nclick 1002\nclick 1001", 0, result), 0);
  EXPECT_EQ(result, "");
  EXPECT_FALSE(enabled);
  EXPECT_EQ(cleared, "ステージクリアしたリプレイデータとして保存\nファイル名： ");
}
}  // namespace
