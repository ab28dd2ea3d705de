// The title: its items and cursor, the menu picture in both forms, what each item does, the story
// slot lists with their refusals, and a new game's progress. Scenes are stepped frame by frame with
// scripted input; drawing is checked through the drawing trace, sounds through the sound trace.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/save_data.h"
#include "data/story_slots.h"
#include "data/system_data.h"
#include "data/world_map.h"
#include "menu_scene_fixture.h"
#include "menus/menu_scene.h"
#include "menus/new_game.h"
#include "menus/title_scene.h"

namespace menutest {
namespace {

// Fixture for the title tests. Its constructor makes the title the scene the base fixture starts
// from. It also sets the picture-menu option to 0, so drawing checks find font captions unless a
// test sets the option back to 1.
class TitleTest : public cMenuSceneTest {
 protected:
  TitleTest() {
    m_nSceneAtStart = kSceneTitle;
    g_SystemData.m_nTitleOpt157 = 0;  // captions, unless a test asks for the pictures
  }
  // Only valid after Start<cSceneTitle>() has made m_Scene a title scene; the static_cast does no
  // check.
  cSceneTitle& Title() { return static_cast<cSceneTitle&>(*m_Scene); }
  // Enters the title and ends its fade-in.
  cSceneTitle& Open() {
    cSceneTitle& title = Start<cSceneTitle>();
    FadeIn();
    return title;
  }
  // Moves the menu cursor to a row from where it is.
  void GoToRow(int row) {
    // At most ten presses, so a row that is never reached fails the assert below instead of
    // looping forever; rows behind the cursor are reached by the menu wrapping from its last row
    // to row 0.
    for (int i = 0; i < 10 && g_MenuCursor.Top().nRow != row; ++i) Press(kDirDown);
    ASSERT_EQ(g_MenuCursor.Top().nRow, row);
  }
  // Clears every title item's enabled flag, then sets only the listed kinds, which index
  // m_aTitleMenu directly; for example {1, 4, 6} leaves exactly items 1, 4 and 6 enabled.
  static void EnableOnly(std::vector<int> kinds) {
    for (cCmd& item : g_SystemData.m_aTitleMenu) item.m_bEnabled = 0;
    for (int kind : kinds) g_SystemData.m_aTitleMenu[static_cast<size_t>(kind)].m_bEnabled = 1;
  }
  // The hand drawn this frame: its position.
  static std::vector<std::pair<double, double>> Hands() {
    std::vector<std::pair<double, double>> hands;
    // The hand is told apart from the list arrow by its source rectangle: width 32 taken from
    // source x 0, y 0, where the arrow is taken from source x 64.
    for (const DDTRACECALL& c : BlitsFrom(kPictureAccessory))
      if (c.adArgs[2] == 32 && c.adArgs[4] == 0 && c.adArgs[5] == 0) hands.emplace_back(c.adArgs[0], c.adArgs[1]);
    return hands;
  }
  // A story slot file (slot 0-98) holding a progress; inStage marks it saved inside a stage.
  static void SaveSlot(int slot, int inStage = 0) {
    cSaveData save;
    // ResetProgress sizes the progress for the project's challenge count, and the score of 4321 is
    // the marker that the continue tests look for after a load.
    save.ResetProgress(ProjectChallengeCount());
    save.m_nScoreTotal = 4321;
    save.m_nStorySlot = slot;
    save.m_bInStage = inStage;
    ASSERT_TRUE(save.SaveFile(StorySlotPath(slot).c_str()));
  }
  void DamageSlot(int slot) {
    // Slot numbers count from 0 but file names from 1, so slot 4 is written as Story05.dat.
    std::ofstream out(m_Display.Dir() / "user_data" / "story" / ("Story0" + std::to_string(slot + 1) + ".dat"),
                      std::ios::binary);
    out << "no";  // too short for a version header (read as one, "not a save" would be a newer version)
  }
};

TEST_F(TitleTest, TheMenuShowsTheEnabledItemsOrTheNewGameAlone) {
  struct Case {
    std::vector<int> enabled;
    std::vector<int> kinds;
  };
  // Each case lists the enabled kinds and the kinds expected on rows 0, 1, 2 and so on, in order.
  const Case cases[] = {
      {{0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6}},
      {{1, 4, 6}, {1, 4, 6}},
      {{}, {0}},  // nothing enabled: the new game alone
  };
  for (const Case& c : cases) {
    EnableOnly(c.enabled);
    Start<cSceneTitle>();
    Frame();
    ASSERT_EQ(Title().ItemCount(), static_cast<int>(c.kinds.size()));
    for (size_t row = 0; row < c.kinds.size(); ++row) EXPECT_EQ(Title().ItemKind(static_cast<int>(row)), c.kinds[row]);
  }
  // The one item of an empty menu is drawn with the new game's caption.
  std::vector<std::string> captions;
  // The last case left nothing enabled, so this start rebuilds the one-item menu whose caption is
  // checked below.
  Start<cSceneTitle>();
  Frame();
  for (const DDTRACECALL& c : DrawsNamed("cFont::DrawString")) captions.push_back(c.strText);
  EXPECT_EQ(captions, std::vector<std::string>{"はじめから"});
}

TEST_F(TitleTest, TheCursorStartsOnTheItemChosenLast) {
  struct Case {
    const char* what;
    std::vector<int> enabled;
    int playMode;
    int directStart;
    int row;
  };
  // g_PlayMode holds the kind chosen last. The cursor starts on that kind's row among the enabled
  // items, or on the row of the same number when the kind is hidden. A number with no row becomes
  // row 0: with three rows, number 3 goes to the top.
  const Case cases[] = {
      {"back from the options", {0, 1, 2, 3, 4, 5, 6}, kTitleOptions, 0, 5},
      {"the options item further up", {1, 2, 5, 6}, kTitleOptions, 0, 2},
      {"after a FreeStage start", {0, 1, 2, 3, 4, 5, 6}, kTitleOptions, 1, 0},
      {"an item no longer shown keeps its number", {0, 2, 3, 5, 6}, kTitleContinue, 0, 1},
      {"a number past the last row wraps to the top", {0, 1, 6}, kTitleReplay, 0, 0},
  };
  for (const Case& c : cases) {
    EnableOnly(c.enabled);
    g_PlayMode = c.playMode;
    // A direct start or return sends the cursor to row 0, and the title clears both flags, as the
    // last two checks show.
    g_DirectPlay = g_ReturnToTitle = c.directStart;
    Open();
    Frame();
    EXPECT_EQ(g_MenuCursor.Top().nRow, c.row) << c.what;
    // The hand sits at x 192 and moves 32 down per row: row 2 puts it at y 304.
    EXPECT_EQ(Hands(), (std::vector<std::pair<double, double>>{{192, 240 + 32 * c.row}})) << c.what;
    EXPECT_EQ(g_DirectPlay, 0) << c.what;
    EXPECT_EQ(g_ReturnToTitle, 0) << c.what;
  }
}

TEST_F(TitleTest, TheMenuWrapsAroundItsRows) {
  // With no EnableOnly call the fixture's seven items are shown, so up from row 0 lands on row 6
  // and down from there returns to 0.
  Open();
  Press(kDirUp);
  EXPECT_EQ(g_MenuCursor.Top().nRow, 6);
  Press(kDirDown);
  EXPECT_EQ(g_MenuCursor.Top().nRow, 0);
}

TEST_F(TitleTest, TheTextMenuIsABoxSizedToTheLongestCaption) {
  EnableOnly({0, 2, 6});
  Start<cSceneTitle>();
  Frame();
  // "しゅうりょう" is six characters: 32 x 6 + 34 wide, three rows of 32 and 2 high.
  std::vector<std::vector<double>> boxes;
  // Only blits from the window picture count, which separates the box from the captions and other
  // pictures.
  for (const DDTRACECALL& c : DrawsNamed("DDBlt"))
    if (c.lpSrc == &g_SurfaceData[kPictureWindow]) boxes.push_back(c.adArgs);
  // The window picture's top-left with the colour key, one dot in from the surface's edges.
  EXPECT_EQ(boxes, (std::vector<std::vector<double>>{{1, 1, 224, 96, 0, 0, 1}}));
  std::vector<std::pair<double, std::string>> captions;
  // Every caption starts at x 32 inside the menu surface, one 32-high row apart from y 0.
  for (const DDTRACECALL& c : DrawsNamed("cFont::DrawString")) {
    EXPECT_EQ(c.adArgs[0], 32);
    captions.emplace_back(c.adArgs[1], c.strText);
  }
  EXPECT_EQ(captions,
            (std::vector<std::pair<double, std::string>>{{0, "はじめから"}, {32, "チャレンジ"}, {64, "しゅうりょう"}}));
  FadeIn();
  Frame();
  // After the fade-in, the menu built in the first scene surface is copied to the back buffer at
  // 192, 240 at its full 226 by 98; menuShown keeps the result of the last such blit.
  bool menuShown = false;
  for (const DDTRACECALL& c : DrawsNamed("DDBlt"))
    if (c.lpDst == &g_BackBufferSD && !g_SceneSurfaces.empty() && c.lpSrc == &g_SceneSurfaces.front())
      menuShown = c.adArgs[0] == 192 && c.adArgs[1] == 240 && c.adArgs[2] == 226 && c.adArgs[3] == 98;
  EXPECT_TRUE(menuShown);
}

TEST_F(TitleTest, TheGraphicMenuTakesEachItemsStripAndCentresOnThePicture) {
  // Option value 1 switches the title to the picture menu, whose item strips come from the
  // game-mode picture.
  g_SystemData.m_nTitleOpt157 = 1;
  EnableOnly({0, 2, 3, 4, 5, 6});
  Start<cSceneTitle>();
  Frame();
  // A picture 200 wide puts the menu at 288 - 100.
  EXPECT_EQ(Title().MenuX(), 188);
  // One strip per enabled item, six here, in row order; each strip's source y is its kind times
  // 32, and its target y is its row times 32 plus 32.
  std::vector<std::vector<double>> strips;
  for (const DDTRACECALL& c : DrawsNamed("DDBlt"))
    if (c.lpSrc == &g_SurfaceData[kPictureGameMode]) strips.push_back(c.adArgs);
  ASSERT_EQ(strips.size(), 6u);
  // Row 1 shows kind 2: the strip at y 64, the whole picture wide, without the colour key.
  EXPECT_EQ(strips[1], (std::vector<double>{32, 32, 200, 32, 0, 64, 0}));
  EXPECT_EQ(strips[5], (std::vector<double>{32, 160, 200, 32, 0, 192, 0}));
  FadeIn();
  Frame();
  EXPECT_EQ(Hands(), (std::vector<std::pair<double, double>>{{188, 240}}));

  // The menu is centred on 288 by half the picture's width, rounded toward zero.
  for (auto [width, x] : {std::pair{201, 188}, {640, -32}, {64, 256}}) {
    // A picture 7 * 32 high holds one 32-high strip per item kind. Widths 201, 640 and 64 give 288
    // - 100 = 188, 288 - 320 = -32 and 288 - 32 = 256.
    WritePicture(m_Display.Dir(), "GameMode.bmp", width, 7 * 32, 4);
    Start<cSceneTitle>();
    Frame();
    EXPECT_EQ(Title().MenuX(), x) << width;
  }
}

TEST_F(TitleTest, EachItemLeadsToItsScene) {
  struct Case {
    int kind;
    int scene;
    int modeIndex;
  };
  const Case cases[] = {
      {kTitleChallenge, kSceneStageSelect, 1},
      {kTitleFree, kSceneFreeList, 2},
      {kTitleReplay, kSceneReplayList, 3},
      {kTitleOptions, kSceneOption, 0},
  };
  // Ranking flags 1, 0, 1 let both values of g_RankingOn be seen across the three play modes; the
  // options item takes mode index 0 and is not checked.
  g_SystemData.m_aModeRanking[1].m_bEnabled = 1;
  g_SystemData.m_aModeRanking[2].m_bEnabled = 0;
  g_SystemData.m_aModeRanking[3].m_bEnabled = 1;
  for (const Case& c : cases) {
    // The previous pass faded out into another scene, so the scene manager is put back on the
    // title before each pass.
    g_SceneMgr.m_nScene = kSceneTitle;
    g_PlayMode = c.kind;
    g_ModeIndex = 0;
    Open();
    Sounds().clear();
    Push(kMenuDecide);
    EXPECT_EQ(Sounds(), std::vector<int>{kMenuSoundDecide}) << c.kind;
    EXPECT_EQ(g_PlayMode, c.kind);
    EXPECT_EQ(g_ModeIndex, c.modeIndex) << c.kind;
    if (c.kind != kTitleOptions) {
      EXPECT_EQ(g_RankingOn, g_SystemData.m_aModeRanking[static_cast<size_t>(c.modeIndex)].m_bEnabled) << c.kind;
    }
    EXPECT_EQ(g_SceneMgr.m_nRequestScene, c.scene) << c.kind;
    EXPECT_EQ(Title().m_nPhase, cSceneTitle::kPhaseFadeOut) << c.kind;
    FadeOut();
    EXPECT_EQ(g_SceneMgr.m_nScene, c.scene) << c.kind;
    EXPECT_EQ(g_SceneMgr.m_nPrevScene, kSceneTitle) << c.kind;
  }
}

TEST_F(TitleTest, TheChallengeTakesItsProgressFileOrStartsAfresh) {
  // With 12 save variables and no progress file, the fresh challenge gets 12 entries, only the
  // first unlocked, no story slot, and the earlier score of 99 cleared.
  g_SystemData.m_nSaveVarCount = 12;
  g_PlayMode = kTitleChallenge;
  g_SaveData.m_nScoreTotal = 99;
  Open();
  Push(kMenuDecide);
  // No file: a new challenge.
  EXPECT_EQ(g_SaveData.m_nScoreTotal, 0);
  EXPECT_EQ(g_SaveData.m_aChallenge.size(), 12u);
  EXPECT_EQ(g_SaveData.m_nChallengeUnlocked, 1);
  EXPECT_EQ(g_SaveData.m_nStorySlot, -1);

  cSaveData saved;
  saved.ResetProgress(12);
  saved.m_nChallengeUnlocked = 5;
  // Once the challenge progress file exists, the same decide loads it instead, so its unlocked
  // count of 5 comes back.
  ASSERT_TRUE(saved.SaveFile(kChallengeDataPath));
  Open();
  Push(kMenuDecide);
  EXPECT_EQ(g_SaveData.m_nChallengeUnlocked, 5);
}

TEST_F(TitleTest, QuitAsksTheWindowToCloseOnceAndTheTitleGoesOn) {
  g_PlayMode = kTitleQuit;
  Open();
  Sounds().clear();
  // Drops queued window messages so that CloseWasPosted sees only what this press posts.
  DrainMessages();
  // Held for three frames, the decide button counts once.
  Frame(0, kMenuDecide);
  Frame(0, kMenuDecide);
  Frame(0, kMenuDecide);
  EXPECT_TRUE(CloseWasPosted());
  EXPECT_EQ(Sounds(), std::vector<int>{kMenuSoundDecide});
  // A frame later the title is still drawn in its menu phase and no second close request has
  // followed the first.
  Frame();
  EXPECT_EQ(Title().m_nPhase, cSceneTitle::kPhaseMenu);
  EXPECT_FALSE(BlitsFrom(kPictureTitle).empty());
  EXPECT_FALSE(CloseWasPosted());
}

TEST_F(TitleTest, ANewGameWithoutSaveSlotsGoesStraightToTheWorldMap) {
  // With this title option at 0 the new game skips the slot list: progress is reset, the map start
  // of 4, 11 is taken, and no story slot is set.
  g_SystemData.m_nTitleOpt821 = 0;
  g_WorldMap.m_nStartX = 4;
  g_WorldMap.m_nStartY = 11;
  g_SaveData.m_nScoreTotal = 77;
  g_PlayMode = kTitleNewGame;
  Open();
  Push(kMenuDecide);
  EXPECT_EQ(g_ModeIndex, 0);
  EXPECT_EQ(g_SceneMgr.m_nRequestScene, kSceneWorldMap);
  EXPECT_EQ(Title().m_nPhase, cSceneTitle::kPhaseFadeOut);
  EXPECT_EQ(g_SaveData.m_nScoreTotal, 0);
  EXPECT_EQ(g_SaveData.m_nMapX, 4);
  EXPECT_EQ(g_SaveData.m_nMapY, 11);
  EXPECT_EQ(g_SaveData.m_nStorySlot, -1);
}

TEST_F(TitleTest, TheNewGameListTakesOnlyAnEmptySlot) {
  SaveSlot(2);
  DamageSlot(4);
  g_PlayMode = kTitleNewGame;
  Open();
  Push(kMenuDecide);
  ASSERT_EQ(Title().m_nPhase, cSceneTitle::kPhaseNewGame);
  Frame();
  // The list always holds 99 slots, one per story file, read when the list opens.
  EXPECT_EQ(g_SlotList.size(), 99u);
  EXPECT_TRUE(g_SlotList[2].m_bExists);
  EXPECT_TRUE(g_SlotList[4].m_bDamaged);
  // The damaged slot says so in its row.
  bool damagedShown = false;
  for (const DDTRACECALL& c : DrawsNamed("cFont::DrawString"))
    damagedShown = damagedShown || (c.adArgs[0] == 224 && c.adArgs[1] == 224 && c.strText == "データが壊れています");
  EXPECT_TRUE(damagedShown);
  struct Case {
    int row;
    int sound;
  };
  // A saved slot and a damaged one are refused; the list stays.
  for (const Case& c : {Case{2, kMenuSoundRefused}, Case{4, kMenuSoundRefused}}) {
    while (g_MenuCursor.Top().nRow < c.row) Press(kDirDown);
    Sounds().clear();
    Push(kMenuDecide);
    EXPECT_EQ(Sounds(), std::vector<int>{c.sound}) << c.row;
    EXPECT_EQ(Title().m_nPhase, cSceneTitle::kPhaseNewGame) << c.row;
  }
  // Down from the damaged slot 4 reaches the empty slot 5, which is taken for the new game with
  // auto-save on.
  Press(kDirDown);
  Sounds().clear();
  Push(kMenuDecide);
  EXPECT_EQ(Sounds(), std::vector<int>{kMenuSoundDecide});
  EXPECT_EQ(g_SaveData.m_nStorySlot, 5);
  EXPECT_EQ(g_SaveData.m_bAutoSave, 1);
  EXPECT_EQ(g_SceneMgr.m_nRequestScene, kSceneWorldMap);
  EXPECT_EQ(Title().m_nPhase, cSceneTitle::kPhaseFadeOut);
}

TEST_F(TitleTest, TheContinueListTakesOnlyAWholeSave) {
  SaveSlot(1);
  SaveSlot(3, 1);
  DamageSlot(2);
  struct Case {
    int row;
    int sound;
    int scene;  // -1: the list stays
  };
  // Row order differs from slot order on purpose, so each case walks down from row 0 to its slot.
  const Case cases[] = {
      {0, kMenuSoundRefused, -1},             // empty
      {2, kMenuSoundRefused, -1},             // damaged
      {1, kMenuSoundDecide, kSceneWorldMap},  // saved on the map
      {3, kMenuSoundDecide, kSceneStage},     // saved inside a stage
  };
  for (const Case& c : cases) {
    // Clearing the score before each pass lets the refused cases show that nothing was loaded, and
    // lets the accepted ones show 4321 coming from the file.
    g_SaveData.ResetProgress(0);
    g_PlayMode = kTitleContinue;
    Open();
    Push(kMenuDecide);
    ASSERT_EQ(Title().m_nPhase, cSceneTitle::kPhaseContinue);
    Frame();
    while (g_MenuCursor.Top().nRow < c.row) Press(kDirDown);
    Sounds().clear();
    Push(kMenuDecide);
    EXPECT_EQ(Sounds(), std::vector<int>{c.sound}) << c.row;
    if (c.scene < 0) {
      EXPECT_EQ(Title().m_nPhase, cSceneTitle::kPhaseContinue) << c.row;
      EXPECT_EQ(g_SaveData.m_nScoreTotal, 0) << c.row;
    } else {
      EXPECT_EQ(Title().m_nPhase, cSceneTitle::kPhaseFadeOut) << c.row;
      EXPECT_EQ(g_SceneMgr.m_nRequestScene, c.scene) << c.row;
      EXPECT_EQ(g_SaveData.m_nScoreTotal, 4321) << c.row;
      EXPECT_EQ(g_SaveData.m_nStorySlot, c.row) << c.row;
    }
  }
}

TEST_F(TitleTest, ASaveThatNoLongerLoadsIsRefusedAndShownDamaged) {
  SaveSlot(1);
  g_PlayMode = kTitleContinue;
  Open();
  Push(kMenuDecide);
  Frame();
  ASSERT_FALSE(g_SlotList[1].m_bDamaged);
  // The list still shows slot 1 as whole, and the file is damaged afterward; choosing it reads the
  // file again, refuses it and marks the row damaged.
  DamageSlot(1);
  Press(kDirDown);
  Sounds().clear();
  Push(kMenuDecide);
  EXPECT_EQ(Sounds(), std::vector<int>{kMenuSoundRefused});
  EXPECT_EQ(Title().m_nPhase, cSceneTitle::kPhaseContinue);
  EXPECT_TRUE(g_SlotList[1].m_bDamaged);
  EXPECT_EQ(g_SaveData.m_nScoreTotal, 0);
}

TEST_F(TitleTest, CancelInASlotListReturnsToTheItemItCameFrom) {
  g_PlayMode = kTitleContinue;
  Open();
  Push(kMenuDecide);
  Frame();
  // Two downs move from slot row 0 to row 2, so the return to row 1 below comes from the title's
  // own remembered cursor.
  Press(kDirDown);
  Press(kDirDown);
  EXPECT_EQ(g_MenuCursor.Top().nRow, 2);
  Sounds().clear();
  Push(kMenuCancel);
  EXPECT_EQ(Sounds(), std::vector<int>{kMenuSoundCancel});
  EXPECT_EQ(Title().m_nPhase, cSceneTitle::kPhaseMenu);
  EXPECT_EQ(g_MenuCursor.Depth(), 1u);
  // Cancel pops the slot list's cursor level, leaving the title cursor on the continue item at row
  // 1 with its hand at y 240 + 32 = 272.
  EXPECT_EQ(g_MenuCursor.Top().nRow, 1);
  EXPECT_EQ(Hands(), (std::vector<std::pair<double, double>>{{192, 272}}));
}

TEST_F(TitleTest, TheSlotListPagesTenRowsAtATime) {
  g_PlayMode = kTitleNewGame;
  Open();
  Push(kMenuDecide);
  Frame();
  // Right jumps nine rows and scrolls the list so the cursor's row is the top row.
  Press(kDirRight);
  EXPECT_EQ(g_MenuCursor.Top().nRow, 9);
  EXPECT_EQ(Title().SlotTop(), 9);
  // The list box shows ten rows from the top, the arrow at the cursor's row.
  const std::vector<DDTRACECALL> boxes = DrawsNamed("cFont::DrawBox");
  ASSERT_EQ(boxes.size(), 1u);
  // Ten 16-high rows make the box 160 high, at 160, 160 and 320 wide, and the arrow at 160, 160
  // marks the cursor on the top row.
  EXPECT_EQ(boxes[0].adArgs, (std::vector<double>{160, 160, 320, 160}));
  bool arrow = false;
  for (const DDTRACECALL& c : BlitsFrom(kPictureAccessory))
    arrow = arrow || (c.adArgs[0] == 160 && c.adArgs[1] == 160 && c.adArgs[4] == 64);
  EXPECT_TRUE(arrow);
  // No wrap at the top.
  Press(kDirLeft);
  // Left returns to row 0, and up from there stays on row 0 instead of wrapping.
  Press(kDirUp);
  EXPECT_EQ(g_MenuCursor.Top().nRow, 0);
}

TEST(NewGameTest, ANewGameStartsAFreshProgressAtTheMapStart) {
  cFreshGameData fresh;
  struct Case {
    int32_t infinite;
    int32_t startLives;
    int32_t expectStart;
    int32_t expectLives;
  };
  // Unlimited lives set both counts to kUnlimitedLives. Otherwise the life in play is taken from
  // the start count, 5 giving 4, while a start count of 0 leaves 0 lives rather than going
  // negative.
  const Case cases[] = {
      {1, 5, kUnlimitedLives, kUnlimitedLives},
      {0, 5, 5, 4},  // the life in play is one of the five
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    g_SystemData.m_nSaveVarCount = 7;
    g_SystemData.m_anModeOpt = {c.infinite, 1, 1, 1};
    g_SystemData.m_anStartLives = {c.startLives, 9, 9, 99};
    g_WorldMap.m_nStartX = 3;
    g_WorldMap.m_nStartY = 8;
    g_SaveData.m_nGameRound = 4;
    g_SaveData.m_nScoreTotal = 1000;
    g_SaveData.m_nStorySlot = 6;
    // Flags and totals are filled with stale values first, so every check below shows a reset
    // rather than a default.
    g_SaveData.m_anWorldFlags.assign(1000, 1);
    g_SaveData.m_strRankingName = "zzz";
    StartNewGame();
    EXPECT_EQ(g_SaveData.m_nMapX, 3);
    EXPECT_EQ(g_SaveData.m_nMapY, 8);
    EXPECT_EQ(g_SaveData.m_nGameRound, 0);
    EXPECT_EQ(g_SaveData.m_nScoreTotal, 0);
    EXPECT_EQ(g_SaveData.m_nStorySlot, -1);
    EXPECT_EQ(g_SaveData.m_nChallengeUnlocked, 1);
    EXPECT_EQ(g_SaveData.m_aChallenge.size(), 7u);
    ASSERT_EQ(g_SaveData.m_anWorldFlags.size(), 1000u);
    // Of the 1000 world flags only flag 0 stays set after the reset.
    EXPECT_EQ(g_SaveData.m_anWorldFlags[0], 1);
    EXPECT_EQ(g_SaveData.m_anWorldFlags[1], 0);
    EXPECT_EQ(g_SaveData.m_anCommonVars.size(), 1001u);
    EXPECT_EQ(g_SaveData.m_abCarryStored.size(), 25u);
    EXPECT_EQ(g_SaveData.m_aCarryOver.size(), 1u);
    EXPECT_EQ(g_SaveData.m_strRankingName, "aaa");
    EXPECT_EQ(g_SaveData.m_nStartLives, c.expectStart) << c.infinite << " " << c.startLives;
    EXPECT_EQ(g_SaveData.m_nLives, c.expectLives) << c.infinite << " " << c.startLives;
  }
}

}  // namespace
}  // namespace menutest
