// Stage set-up: from the loaded stage to a stage ready for its intro.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <list>
#include <new>
#include <optional>
#include <stdexcept>

#include "core/containers.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/thread.h"
#include "core/timing.h"
#include "data/game_data.h"
#include "flow/picture_decoding.h"
#include "media/graphics/display.h"
#include "media/graphics/palette.h"
#include "objects/flow_runner.h"
#include "objects/object_bounds.h"
#include "objects/play_objects.h"
#include "objects/shot.h"
#include "objects/stage_hooks.h"
#include "objects/stage_memory.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "shell/app_globals.h"
#include "shell/input_state.h"
#include "shell/menu_cursor.h"
#include "shell/scene_mgr.h"
#include "stage/block_charas.h"
#include "stage/deferred_removals.h"
#include "stage/placement_offset.h"
#include "stage/project_rules.h"
#include "stage/replay_play.h"
#include "stage/scene_stage.h"
#include "stage/stage_loading.h"
#include "stage/stage_play_hooks.h"
#include "stage/substep_start_row.h"

namespace {

constexpr int kMarginCells = 10;
constexpr int kSetupCell = 32;
constexpr int kTriggerBeforeStart = 25;

// How many placements are put on the map (or characters started) between two looks at whether the
// set-up is to stop: a stage of millions of placements takes seconds to set up, and gives way to a
// closing run as the load of its pictures does (the set-up ends where it stands, and the closing
// scene steps no more).
constexpr size_t kSetupStepsBetweenStopChecks = 4096;
bool SetupShouldStop(size_t steps) { return steps % kSetupStepsBetweenStopChecks == 0 && RunClosing(); }

// One scroll axis over cells map cells: the 10-cell margins, the block table's row layout (x axis),
// the automatic scroll and the range limits of the stage's settings.
void SetUpAxis(cScrollAxis& axis, int index, int cells) {
  const cStageData& stage = g_StageFile;
  axis.LayOutMap(index, cells);
  const int limit = index == 0 ? 0 : 2;
  axis.SetAutoScroll(index == 0 ? stage.m_bAutoScrollX : stage.m_bAutoScrollY,
                     index == 0 ? stage.m_nAutoScrollSpeedX : stage.m_nAutoScrollSpeedY);
  axis.SetScrollRange(stage.m_anScrollLimit[limit], stage.m_anScrollLimit[limit + 1], stage.m_abScrollLimitOn[limit],
                      stage.m_abScrollLimitOn[limit + 1]);
}

// The cells a block table stays below. The game's own runtime held every cell as a block record of
// 128 bytes in one array of a 32-bit process of 2 GB: a table of 2^24 cells (2 GB) is beyond what it
// could ever hold. Below that, a map side may be up to 32768 cells, so a stage file of a few bytes
// can still ask for millions of cells: the table holds 4 bytes for each and a cell only where a block
// is put, all of it charged to the stage's memory.
constexpr int64_t kMaxBlockCells = int64_t{1} << 24;

// g_BlockTable made anew with cells blank cells (no picture, no contact, not protected); false when
// it cannot be. A cell's inherit flags are only read when a block type is loaded, and a block put
// into a cell brings its own, so a blank cell goes without: a large map's table is made without an
// allocation per cell.
bool MakeBlockTable(int64_t cells) {
  if (cells < 0 || cells >= kMaxBlockCells) {
    LogPrintf("the stage's map needs a block table of %lld cells, more than the %lld a stage may have",
              static_cast<long long>(cells), static_cast<long long>(kMaxBlockCells - 1));
    return false;
  }
  if (!TakeStageMemory(cells * cBlockTable::kBytesPerCell, kMemBlocks, "the block table")) return false;
  try {
    cBlock blank;
    blank.m_nGraphic = 0;
    blank.m_nContact = 0;
    blank.m_bProtected = 0;
    blank.m_abInherit = std::vector<uint8_t>();
    g_BlockTable.Assign(static_cast<size_t>(cells), blank);
    return true;
  } catch (const std::bad_alloc&) {
    // memory ran out
  } catch (const std::length_error&) {
    // more cells than a vector can hold
  }
  LogPrintf("the stage's block table of %lld cells could not be made", static_cast<long long>(cells));
  return false;
}

// A stage that memory cannot hold (its block table, or its flows once their repeats are expanded):
// the game's message, and the program closes as after any fatal stop. Set-up goes no further.
void FailSetupForMemory() {
  ErrorBoxf("メモリ不足により、ステージの初期設定に失敗しました！");
  FatalStop();
}

bool AnyMarginOnAtSetup(const cStageQuad& area) {
  return area.m_bLeftOn || area.m_bRightOn || area.m_bTopOn || area.m_bBottomOn;
}

}  // namespace

// n sub-steps and k shot-hit checks per frame: k of the sub-steps, spread evenly from the first,
// run the shot-hit pass (every sub-step when k is 0, and when a damaged file gives a negative k);
// the last sub-step makes up a shortfall.
std::vector<int32_t> SubStepFlags(int n, int k) {
  std::vector<int32_t> flags(static_cast<size_t>(std::max(n, 0)), k <= 0 ? 1 : 0);
  if (k <= 0 || n <= 0) return flags;
  // More checks than sub-steps set every sub-step, as n of them do; a damaged stage's count of
  // billions is not walked through.
  k = std::min(k, n);
  const double step = static_cast<double>(n) / k;
  int set = 0;
  for (int i = 0; i < k; ++i) {
    const int at = static_cast<int>(i * step);
    if (at >= n) break;
    if (!flags[static_cast<size_t>(at)]) ++set;
    flags[static_cast<size_t>(at)] = 1;
  }
  if (set < k) flags[static_cast<size_t>(n - 1)] = 1;
  return flags;
}

void cSceneStage::CreateCharasFromType(int column, int row, cCharaType& type, const cItem* carried, int direction,
                                       int repeat) {
  const double x = (column + kMarginCells) * kSetupCell + 16;
  const double y = (row + kMarginCells) * kSetupCell + 16;
  for (int i = 0; i <= repeat; ++i) {
    // Every placement inside the stage is made, or set-up refuses the stage: no character is made
    // once the stage's memory has refused one.
    if (StageMemoryRefusals() > 0 || !RoomForChara()) return;
    // Made where it will stay: a list of its own holds it until it joins the characters, so that
    // it is neither copied nor seen in the character list before it is placed.
    cCharaList made;
    const cCharasBeingMade counted(made);
    cChara& chara = made.emplace_back();
    // Each copy of a repeated placement knows its copy number (the commands' per-copy terms).
    const int32_t refusals = StageMemoryRefusals();
    chara.InitChara(m_nNextCharaId, type, carried, x, y, i);
    chara.PlaceCharaOnGrid(column, row);
    ApplyPlacementOffset(chara, type, i, direction, HomeKeepsPlacementOffset());
    // A character placed outside the stage is dropped, and its id stays free.
    if (!chara.IsInsideStage(1)) continue;
    if (!KeepMadeChara(chara, refusals)) return;
    chara.AfterMoveX();
    chara.AfterMoveY();
    g_CharaList.splice(g_CharaList.end(), made);
    g_PlayObjects.m_KeptCharas.CharaListed(g_CharaList.back());
    NoteCharaListChanged();
    g_CharaList.back().UpdateScreenRect();
    ++m_nNextCharaId;
  }
}

void cSceneStage::CreateItemsFromType(int column, int row, cItemType& type) {
  if (StageMemoryRefusals() > 0 || !RoomForItem()) return;
  std::list<cItem> made;
  cItem& item = made.emplace_back();
  const int32_t refusals = StageMemoryRefusals();
  item.InitItem(m_nNextItemId, type, 0);
  item.PlaceItemOnGrid(column, row, 1);
  if (!item.IsInsideStage(1) || !KeepMadeItem(item, refusals)) return;
  g_ItemList.splice(g_ItemList.end(), made);
  g_PlayObjects.m_KeptItems.ItemListed(std::prev(g_ItemList.end()));
  g_ItemList.back().UpdateScreenRect();
  ++m_nNextItemId;
}

void cSceneStage::SetupStage(int restart, int fresh) {
  // Removals a wait marked belonged to the attempt that goes now.
  ForgetDeferredRemovals();
  m_nFrameCount = 0;
  m_nClearOption = 0;
  m_nOutcome = kOutcomeRunning;
  m_MadeInFrame = cMadeInFrame();
  m_bEffectBoundSaid = 0;
  m_FramePixels.m_bSaid = 0;
  m_ShownInFrame = cShownInFrame();
  m_MesWindowsDrawn = cMesWindowsDrawn();
  ResetPictureDecoding(*this);
  m_BeforeStartRuns.NewStage();
  m_ItemGets.NewStage();

  // The previous attempt goes: shots first (they point at characters), then characters and items.
  m_ShotList.clear();
  for (auto& group : m_aShotGroups) group.clear();
  ClearCharaGroups();
  g_CharaList.clear();
  NoteCharaListChanged();
  g_ItemList.clear();
  g_PlayObjects.m_KeptItems.Clear();
  // And the attempt's message windows, pictures and effects, whose charges the stage's memory keeps
  // until they go: the new attempt's set-up has the whole ledger.
  m_MesWindows.clear();
  ClearMesPictures();
  m_Effects.clear();
  ClearScreenPictures();
  ResetStageMemory();

  if (g_PlayMode == kPlayModeStoryNew || g_PlayMode == kPlayModeStoryContinue) g_SaveData.m_bInStage = 1;
  g_SaveData.m_nNextStage = 0;

  if (restart) {
    // Playback that moved on to another replay plays that replay's stage: its background pictures
    // are loaded in place of the last ones.
    if (ReloadReplayForRestart() && !LoadStagePictures(true)) return;
    RestoreStageSettings();
    // Flows may have changed the hero placement during the last attempt; a replay has just read its
    // own again.
    const int hero = HeroTypeIndex(g_StageFile);
    if (hero >= 0 && g_PlayMode != kPlayModeReplay && !KeepHeroPlacementAtRestart())
      g_StageFile.m_aCharas[static_cast<size_t>(hero)] = g_HeroType;
  }

  // The seed: the recorded one in playback, else a new one that a recording play stores with its log.
  if (g_PlayMode == kPlayModeReplay) {
    StartReplayPlayback();
    m_nSeed = static_cast<uint32_t>(g_InputLog.m_nSeed);
  } else {
    m_nSeed = timeGetTime();
    StartLivePlayLog(static_cast<int32_t>(m_nSeed));
  }

  // The hero's status carried over from the previous stage goes into the placement it is built from
  // (and into the stage's time limit and music).
  if (g_StageFile.m_bCarryOver) {
    const int carrier = HeroTypeIndex(g_StageFile);
    if (carrier >= 0) g_SaveData.ApplyCarryOver(0, g_StageFile.m_aCharas[static_cast<size_t>(carrier)], g_StageFile);
  }

  // Music: a retry keeps the same music; entering anew keeps it only when the stage says so.
  const int bgm = g_StageFile.m_nBgm;
  bool request = true;
  if (g_PlayMode != kPlayModeReplay) {
    if (!fresh && bgm == g_SaveData.m_nBgm) request = false;
    if (fresh && g_StageFile.m_bBgmKeep && bgm == g_SaveData.m_nBgm && bgm != 0) request = false;
  }
  if (request) RequestBgmByNumber(bgm, g_StageFile.m_bBgmLoop);

  g_SceneMgr.m_nLastBgm = 0;
  m_nNextCharaId = m_nNextItemId = m_nNextShotId = 0;
  g_StageFile.SetHitCheckLevel(g_StageFile.m_nHitCheckLevel);

  SetUpAxis(m_ScrollX, 0, g_StageFile.m_nWidth);
  SetUpAxis(m_ScrollY, 1, g_StageFile.m_nHeight);
  m_nBlockOriginX = m_nBlockOriginY = kMarginCells;
  g_ActiveBlocks.Reset(m_ScrollX.m_nShift, m_nBlockOriginX, m_nBlockOriginY, g_StageFile.m_nWidth,
                       g_StageFile.m_nHeight);

  // The block table, every cell blank, then the placed blocks. A table that memory cannot hold, or
  // whose cells the table's int indexes cannot reach, fails the set-up as a lack of memory does.
  if (!MakeBlockTable(static_cast<int64_t>(m_ScrollX.m_nRowStride) * m_ScrollY.m_nCells)) {
    if (StageMemoryRefusals() > 0) ReportStageMemoryRefused();
    FailSetupForMemory();
    return;
  }
  const int shift = m_ScrollX.m_nShift;
  int32_t blocksLeftOut = 0;
  size_t blocksPlaced = 0;
  for (const cBlockType& placed : g_StageFile.m_aBlocks) {
    if (SetupShouldStop(++blocksPlaced)) return;
    // A placement in the margin around the map (a map made smaller after blocks were placed) lands
    // in its margin cell, as any placement does; one beyond the table's row or rows (a damaged file)
    // is left out, and the report log says so.
    const int64_t column = int64_t{placed.m_nCellX} + kMarginCells;
    const int64_t row = int64_t{placed.m_nCellY} + kMarginCells;
    if (column < 0 || column >= m_ScrollX.m_nRowStride || row < 0 || row >= m_ScrollY.m_nCells) {
      ++blocksLeftOut;
      continue;
    }
    const int index = static_cast<int>((row << shift) + column);
    const int64_t before = g_BlockTable.IsMade(index) ? BlockCellBytes(g_BlockTable.Read(index)) : 0;
    // Every placement is made, or the stage is refused below as one that memory cannot hold.
    if (!StageMemoryFits(BlockCellBytes(placed) - before)) {
      RefuseStageMemory(BlockCellBytes(placed) - before, "placed blocks");
      break;
    }
    cBlock& cell = g_BlockTable.At(index);
    const eBlockCount counted = g_ActiveBlocks.CountOf(index, cell);
    static_cast<cBlockType&>(cell) = placed;
    g_ActiveBlocks.Change(index, counted, cell);
    SettleStageMemory(BlockCellBytes(cell) - before, kMemBlocks);
  }
  if (blocksLeftOut > 0)
    LogPrintf("%d placed blocks lie beyond the block table's rows and are left out", static_cast<int>(blocksLeftOut));

  // The hero.
  m_nHeroCount = 1;
  g_HeroList.assign(1, cHero());
  cHero& hero = g_HeroList[0];
  const int heroIndex = HeroTypeIndex(g_StageFile);
  if (heroIndex < 0) return;  // the loader refuses such a stage
  cCharaType& heroType = g_StageFile.m_aCharas[static_cast<size_t>(heroIndex)];
  if (g_SaveData.m_bPlaceRequest && g_SaveData.m_nPlaceFacing != 2)
    heroType.m_nFacing = static_cast<int8_t>(g_SaveData.m_nPlaceFacing);
  int column = heroType.m_nCellX;
  int row = heroType.m_nCellY;
  hero.InitHero(m_nNextCharaId++, heroType, (column + kMarginCells) * kSetupCell + 16,
                (row + kMarginCells) * kSetupCell + 16, 0);
  // A requested place off the map (a damaged progress or replay file, a stage-clear command of
  // another stage's size) is not taken: the hero starts where the stage placed it.
  const bool placeOnMap = g_SaveData.m_nPlaceX >= 0 && g_SaveData.m_nPlaceX < g_StageFile.m_nWidth &&
                          g_SaveData.m_nPlaceY >= 0 && g_SaveData.m_nPlaceY < g_StageFile.m_nHeight;
  if (g_SaveData.m_bPlaceRequest && placeOnMap) {
    // The placement keeps the requested place, as it keeps its facing.
    heroType.m_nCellX = static_cast<int16_t>(g_SaveData.m_nPlaceX);
    heroType.m_nCellY = static_cast<int16_t>(g_SaveData.m_nPlaceY);
    column = g_SaveData.m_nPlaceX;
    row = g_SaveData.m_nPlaceY;
  }
  hero.SetGridPos(column, row, 1);
  // The hero's states take the stage's memory as every character's do (a refusal fails the set-up
  // below).
  TakeStageMemory(CharaBytes(hero), kMemObjects, "the hero");
  ApplyPlacementOffset(hero, heroType, 0, heroType.m_nFacing, false);
  if (g_StageFile.m_bCarryOver) g_SaveData.ApplyCarryOverValues(0, hero.m_nHp, hero.m_nSp);
  hero.m_Anim.SetAnime(hero.m_bGravityFree ? 2 : 0, 1);

  // The view on the hero.
  m_ScrollX.m_dPosition = hero.m_dX - 320 + hero.m_nWidth / 2;
  m_ScrollX.ClampScroll();
  m_ScrollY.m_dPosition = hero.m_dY - 240 + hero.m_nHeight / 2;
  m_ScrollY.ClampScroll();
  hero.UpdateHeroScreenRect();
  // The mask of the stage's hero, whatever the last stage left in its surface (a view range of 0
  // masks the whole screen). A mask the last attempt asked for is not built.
  m_ViewMaskRequest = cViewMaskRequest();
  if (hero.m_Type.m_nViewMode != 0) BuildViewMask(hero);

  m_anStageVars.assign(kStageVarCount, 0);

  // Placed characters, then the items no character carries. A character carries the placed item its
  // placement names; that placement is then not put on the map.
  std::vector<bool> carriedPlacements(g_StageFile.m_aItems.size(), false);
  size_t objectsPlaced = 0;
  for (cCharaType& placed : g_StageFile.m_aCharas) {
    if (SetupShouldStop(++objectsPlaced)) return;
    if (placed.m_nControl != 1) continue;
    const int carried = placed.m_nCarriedItem;
    // Made only for a character that carries one.
    std::optional<cItem> item;
    // Any number outside the placed items (a damaged file) carries nothing.
    const bool carries = carried >= 0 && carried < static_cast<int>(g_StageFile.m_aItems.size());
    if (carries) {
      item.emplace().InitItem(m_nNextItemId++, g_StageFile.m_aItems[static_cast<size_t>(carried)], 1);
      carriedPlacements[static_cast<size_t>(carried)] = true;
    }
    // The placement's direction byte and its repeat byte (the count of further characters: a
    // negative one, from a damaged file, makes none, as a summon's does).
    CreateCharasFromType(placed.m_nCellX, placed.m_nCellY, placed, item ? &*item : nullptr, placed.m_nFacing,
                         placed.m_nOpt6);
  }
  for (size_t i = 0; i < g_StageFile.m_aItems.size(); ++i) {
    if (SetupShouldStop(++objectsPlaced)) return;
    cItemType& placed = g_StageFile.m_aItems[i];
    if (!carriedPlacements[i]) CreateItemsFromType(placed.m_nCellX, placed.m_nCellY, placed);
  }

  // A stage whose objects and flows would hold more than a stage's memory may: refused as memory that
  // fails.
  if (StageMemoryRefusals() > 0) {
    ReportStageMemoryRefused();
    FailSetupForMemory();
    return;
  }

  JoinCharaGroup(hero);
  for (cChara& chara : g_CharaList) JoinCharaGroup(chara);

  for (int i = 0; i < 3; ++i) m_abKeepArea[i] = AnyMarginOnAtSetup(g_StageFile.m_aKeepAreas[i]) ? 1 : 0;

  m_ScrEffect.ClearScrEffect();
  m_ScreenColour.Reset();
  m_GameWait.m_nCounter = 0;

  // The stage's shot-hit checks per frame spread over the sub-steps, and its active-only hit rule.
  m_anSubStepFlags = SubStepFlags(g_StageFile.m_nSubSteps, g_StageFile.m_nShotHitChecks);
  m_bActiveOnlyHits = g_StageFile.m_bActiveOnlyHits;

  m_nEndRequest = kEndNone;
  m_nBannerCounter = m_nBanner2Counter = 0;
  if (g_StageFile.m_bTimeLimit) {
    m_bTimerStopped = 0;
    m_nTimer = std::clamp(g_StageFile.m_nTimeLimit, 0, kStageTimerMax);
  } else {
    m_nTimer = kStageTimerMax;
    m_bTimerStopped = 1;
  }
  m_nPlayFrames = 0;
  m_nPlayTime = 0;
  m_abActiveGroups.assign(kActivityFlagCount, 0);
  m_nSubStep = 0;
  m_nSubStepTotal = 0;
  g_SaveData.m_nScore = 0;

  // Playback and a test play started directly drop the place request; the attempt's start is kept
  // aside for a retry.
  if (g_PlayMode == kPlayModeReplay || (g_TestPlay && g_DirectPlay)) g_SaveData.ClearProgressBlock();
  g_SaveData.BackupRetryState();

  for (cInputState& input : g_InputStates) {
    input.ClearInputHistory();
    input.ResetKeyEvents();
    input.ClearDirInput();
    input.ClearButtonInput();
  }
  g_MenuCursor.ResetCursorStack();
  CountInterval(0, 60);
  for (cBackLayer& layer : g_StageFile.m_aLayers) layer.m_dAutoOffsetX = layer.m_dAutoOffsetY = 0;

  // In 8-bit DirectDraw the palette goes back to the game's, whatever the last attempt left in it.
  if (!lpDTCon && g_nDisplayBpp == 8) {
    std::memcpy(g_WorkPalette, g_GamePalette, sizeof g_WorkPalette);
    if (g_lpDDPalette) g_lpDDPalette->SetEntries(0, 256, g_WorkPalette);
  }

  // A stage's frame rate of 0 (or below) runs unthrottled.
  g_SceneMgr.m_nFrameRate = std::max(0, g_StageFile.m_nFps);

  hero.LinkHeroAndParent(nullptr);
  for (cChara& chara : g_CharaList) chara.LinkHeroAndParent(nullptr);

  // The flows of trigger 25, before the stage starts: the hero's, then every active character's
  // (every character's in older projects, activity not worked out first).
  const bool everyChara = StartFlowsOfEveryChara();
  if (!everyChara) StepActivity();
  TriggerFlows(hero, kTriggerBeforeStart);
  size_t charasStarted = 0;
  for (auto it = g_CharaList.begin(); it != g_CharaList.end();) {
    if (SetupShouldStop(++charasStarted)) return;
    if (!everyChara && !it->m_bActive) {
      ++it;
      continue;
    }
    TriggerFlows(*it, kTriggerBeforeStart);
    if (it->m_bVanished) {
      it = EraseChara(it);
    } else if (it->m_nHp <= 0) {
      DefeatChara(*it);
      it = EraseChara(it);
    } else {
      ++it;
    }
  }
  StepActivity();
  // What the pass found for a sub-step's walk is not for the first sub-step, which has its own.
  DropSubStepStartRow();
  m_nStatusDisplay = g_StageFile.m_bStatusDisplay;
  DDSetVirtualBackBuffer(0);
}
