// Stage play's logic sub-steps on the harness, with the objects' own moves, contacts and frame
// steps: a hero falling onto the floor, riding a descending platform, characters and the hero
// crushed by a platform coming down, the end requests of flows, the lifetimes of summons, and a
// character removed by another's flow in the middle of the characters' pass.
//
// Platforms here are scripted: block characters that count as present but do not act, moved by hand
// before each sub-step at a speed they report to the push-out.
#include "stage/logic_substep.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "data/system_data.h"
#include "objects/stage_hooks.h"
#include "objects/stage_state.h"
#include "stage/activity_pass.h"
#include "stage/chara_removal.h"
#include "stage/contact_fixture.h"
#include "test_support/hooks_guard.h"
#include "test_support/stage_play_harness.h"

namespace {

cHarnessSetup SubStepStage(std::vector<std::string> map, int level = 1) {
  cHarnessSetup setup;
  setup.map = std::move(map);
  setup.nHitCheckLevel = level;
  cCharaType platform = HarnessCharaType();
  platform.m_bBlockChara = 1;
  platform.m_nMoveMode = 2;  // flying, colliding with blocks
  setup.charas['B'] = platform;
  setup.addStandIns = AddStagePlayServices;
  return setup;
}

// The scripted platform and its movement per sub-step.
cChara* g_platform = nullptr;
double g_platformStep = 0.0;
void (*g_stagePlaySubStep)(cStageHarness&, int) = nullptr;

void ScriptedSubStep(cStageHarness& h, int subStep) {
  if (g_platform) {
    g_platform->m_dSpeedY = g_platformStep;
    g_platform->m_dY += g_platformStep;
    g_platform->AfterMoveY();
  }
  g_stagePlaySubStep(h, subStep);
}

// Stage play's logic with one scripted platform (the first block character) moving down.
struct cScriptedPlay {
  explicit cScriptedPlay(double step)
      : plugins(SetHarnessPlugins, [] {
          cHarnessPlugins p = WithStagePlay(CurrentHarnessPlugins());
          g_stagePlaySubStep = p.subStep;
          p.subStep = ScriptedSubStep;
          return p;
        }()) {
    g_platformStep = step;
    g_platform = nullptr;
  }
  void Script(cChara& platform) {
    platform.m_bActive = 1;  // present: it counts for the push-out
    platform.m_bActing = 0;  // but never moves by itself
    g_platform = &platform;
  }
  ~cScriptedPlay() { g_platform = nullptr; }
  cHooksGuard<cHarnessPlugins> plugins;
};

// Every character acts in these small stages.
void ActivateAll() {
  for (cChara& chara : g_CharaList) {
    chara.m_bActive = 1;
    chara.m_bActing = 1;
  }
}

// The characters whose always-flows were tried, in order; the try of one character's flow removes
// another.
std::vector<int> g_tried;
int g_removerNumber = -1;
int g_removedNumber = -1;

bool RecordTryAndRemove(cFlowState& state, cCharaBase& chara) {
  if (state.m_lpFlow->m_nTrigger != 0) return false;
  g_tried.push_back(chara.m_nNumber);
  if (chara.m_nNumber != g_removerNumber) return false;
  for (auto it = g_CharaList.begin(); it != g_CharaList.end(); ++it)
    if (it->m_nNumber == g_removedNumber) {
      RemoveCharaQuietly(it);
      break;
    }
  return false;
}

// The start of a sub-step clears every character's contacts and keeps its rectangle as the sub-step's
// start, also of one that does not act and was changed by hand: to the bit, so that a zero of the
// other sign goes too.
TEST(LogicSubStep, TheSubStepsStartClearsContactsAndKeepsTheRectangleToTheBit) {
  struct cCase {
    const char* name;
    void (*change)(cChara& chara);
  };
  const cCase cases[] = {
      {"touched on the left", [](cChara& c) { c.m_bContactLeft = 1; }},
      {"touched at the bottom", [](cChara& c) { c.m_bContactBottom = 1; }},
      {"a toucher's speed of -0", [](cChara& c) { c.m_dToucherTop = -0.0; }},
      {"a toucher's speed", [](cChara& c) { c.m_dToucherRight = 2.5; }},
      {"moved",
       [](cChara& c) {
         c.m_dX += 3;
         c.m_dX2 += 3;
       }},
      {"a start of -0 at 0",
       [](cChara& c) {
         c.m_dY2 -= c.m_dY;
         c.m_dY = 0.0;
         c.SavePrevRect();
         c.m_PrevRect.top = -0.0;
       }},
  };
  const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  for (const cCase& c : cases) {
    cScriptedPlay play(0);
    cStageHarness h(SubStepStage({"H.C..", "#####"}));
    cChara& idle = h.Chara(0);
    idle.m_bActive = idle.m_bActing = 0;  // nothing else touches it
    h.Step();
    c.change(idle);
    h.Step();
    EXPECT_EQ(idle.m_bContactLeft + idle.m_bContactRight + idle.m_bContactTop + idle.m_bContactBottom, 0) << c.name;
    for (const double toucher : {idle.m_dToucherLeft, idle.m_dToucherRight, idle.m_dToucherTop, idle.m_dToucherBottom})
      EXPECT_EQ(bits(toucher), 0u) << c.name;
    EXPECT_EQ(bits(idle.m_PrevRect.left), bits(idle.m_dX)) << c.name;
    EXPECT_EQ(bits(idle.m_PrevRect.top), bits(idle.m_dY)) << c.name;
    EXPECT_EQ(bits(idle.m_PrevRect.right), bits(idle.m_dX2)) << c.name;
    EXPECT_EQ(bits(idle.m_PrevRect.bottom), bits(idle.m_dY2)) << c.name;
  }
}

// Stage play's sub-steps opened by the activity pass, as the play loop runs them: the walk at the
// sub-step's start then goes over the characters the pass found something to do for.
void (*g_playSubStep)(cStageHarness&, int) = nullptr;
int g_screenLeftBefore = 0;
void ActivityThenSubStep(cStageHarness& h, int subStep) {
  StepActivity(h.Stage());
  g_playSubStep(h, subStep);
}
// Stage play with each sub-step opened by the activity pass.
cHarnessPlugins ActivityThenSubStepPlugins() {
  cHarnessPlugins p = WithStagePlay(CurrentHarnessPlugins());
  g_playSubStep = p.subStep;
  p.subStep = ActivityThenSubStep;
  return p;
}

// A character far out of sight, which the activity pass leaves inactive, still has its sub-step's
// start whenever something changed it between two sub-steps: its invincibility and lifetime count
// down, its contacts go, its rectangle is kept, and a scroll of the view refreshes its screen
// rectangle.
TEST(LogicSubStep, TheStartOfACharacterOutOfSightAfterTheActivityPassStillActs) {
  struct cCase {
    const char* name;
    void (*change)(cStageHarness& h, cChara& chara);
    void (*check)(const cStageHarness& h, const cChara& chara);
  };
  const cCase cases[] = {
      {"invincible", [](cStageHarness&, cChara& c) { c.m_nInvincible = 5; },
       [](const cStageHarness&, const cChara& c) { EXPECT_EQ(c.m_nInvincible, 4); }},
      {"invincible against one attacker",
       [](cStageHarness&, cChara& c) {
         c.m_InvincibleFrom.push_back({7, 1});
       },
       [](const cStageHarness&, const cChara& c) { EXPECT_TRUE(c.m_InvincibleFrom.empty()); }},
      {"touched", [](cStageHarness&, cChara& c) { c.m_bContactTop = 1; },
       [](const cStageHarness&, const cChara& c) { EXPECT_EQ(c.m_bContactTop, 0); }},
      {"moved",
       [](cStageHarness&, cChara& c) {
         c.m_dY -= 3;
         c.m_dY2 -= 3;
       },
       [](const cStageHarness&, const cChara& c) { EXPECT_EQ(c.m_PrevRect.top, c.m_dY); }},
      {"the view scrolled",
       [](cStageHarness& h, cChara& c) {
         g_screenLeftBefore = c.m_ScreenRect.left;
         h.Stage().m_ScrollX.m_dPosition += 32;
       },
       [](const cStageHarness&, const cChara& c) { EXPECT_EQ(c.m_ScreenRect.left, g_screenLeftBefore - 32); }},
  };
  for (const cCase& c : cases) {
    const cHooksGuard<cHarnessPlugins> plugins(SetHarnessPlugins, ActivityThenSubStepPlugins());
    cStageHarness h(SubStepStage(
        {"H.............................................C.", "##################################################"}));
    cChara& far = h.Chara(0);
    h.Step(2);
    ASSERT_EQ(far.m_bActive, 1) << c.name;
    ASSERT_EQ(far.m_bActing, 0) << c.name;
    SCOPED_TRACE(c.name);
    c.change(h, far);
    h.Step();
    c.check(h, far);
  }
}

// A summon's lifetime runs out out of sight as well.
TEST(LogicSubStep, ALifetimeRunsOutOutOfSightAfterTheActivityPass) {
  const cHooksGuard<cHarnessPlugins> plugins(SetHarnessPlugins, ActivityThenSubStepPlugins());
  cStageHarness h(SubStepStage(
      {"H.............................................C.", "##################################################"}));
  h.Step(2);
  ASSERT_EQ(h.Chara(0).m_bActing, 0);
  h.Chara(0).m_nLifetime = 1;
  h.Step();
  EXPECT_EQ(g_CharaList.size(), 1u);
  h.Step();
  EXPECT_TRUE(g_CharaList.empty());
}

// The frame's start clears the flags of the frame of every character that is not defeated, also
// of one whose flows ran in the last frame and that acts no more; a defeated one keeps its flows'
// flags, and one removed since goes unnoticed.
TEST(LogicSubStep, TheFramesStartClearsTheFlagsOfEveryCharacterNotDefeated) {
  cScriptedPlay play(0);
  cHarnessSetup setup = SubStepStage({"H.WWWW", "######"});
  cCharaType walker = HarnessCharaType();
  cFlow always;
  always.m_nTrigger = 0;
  walker.m_aFlows = {always};
  setup.charas['W'] = walker;
  cStageHarness h(setup);
  ActivateAll();
  h.Step();
  for (size_t i = 0; i < 4; ++i) ASSERT_EQ(h.Chara(static_cast<int>(i)).m_aFlowStates[0].m_bTriedFrame, 1) << i;
  cChara& resting = h.Chara(1);
  cChara& defeated = h.Chara(2);
  resting.m_bActing = 0;
  defeated.m_bActing = 0;
  defeated.m_bDead = 1;
  RemoveCharaQuietly(g_CharaList.begin());
  h.Step();
  EXPECT_EQ(resting.m_aFlowStates[0].m_bTriedFrame, 0);
  EXPECT_EQ(defeated.m_aFlowStates[0].m_bTriedFrame, 1);
  EXPECT_EQ(h.Chara(2).m_aFlowStates[0].m_bTriedFrame, 1);  // acting: tried again in this frame
}

}  // namespace

// A flow tried by a character removes an acting character further on in the list in the middle of
// the characters' pass: that one is not stepped, and the others are stepped once each, in list
// order, in every sub-step.
TEST(LogicSubStep, ACharacterRemovedByAnotherInThePassIsNotStepped) {
  cScriptedPlay play(0);
  cHarnessSetup setup = SubStepStage({"H.WWWW", "######"}, 2);
  cCharaType walker = HarnessCharaType();
  cFlow always;
  always.m_nTrigger = 0;
  walker.m_aFlows = {always};
  setup.charas['W'] = walker;
  setup.addStandIns = [](cStageHooks& hooks) {
    AddStagePlayServices(hooks);
    hooks.checkFlowCondition = RecordTryAndRemove;
  };
  cStageHarness h(setup);
  ActivateAll();
  ASSERT_EQ(g_CharaList.size(), 4u);
  const int first = h.Chara(0).m_nNumber;
  const int second = h.Chara(1).m_nNumber;
  const int fourth = h.Chara(3).m_nNumber;
  g_tried.clear();
  g_removerNumber = second;
  g_removedNumber = h.Chara(2).m_nNumber;
  h.Step();
  g_removerNumber = g_removedNumber = -1;
  EXPECT_EQ(g_CharaList.size(), 3u);
  EXPECT_EQ(g_tried, (std::vector<int>{first, second, fourth, first, second, fourth}));
}

// Block characters and walkers in turn along the list: in every sub-step the block characters are
// stepped first, then the others, each in list order. A flow that removes a character in the middle
// of the block characters' pass leaves the rest of both passes to a walk along the list: the
// removed character is not stepped, every other one is, once, in the same order.
TEST(LogicSubStep, BlockCharactersAreSteppedBeforeTheOthersInListOrder) {
  struct cCase {
    const char* name;
    int remover;  // the list index of the character whose flow removes another, or -1
    int removed;
    std::vector<int> triedFirst;  // list indices, in the first sub-step
    std::vector<int> triedSecond;
  };
  // The list: walker 0, block character 1, walker 2, block character 3.
  const cCase cases[] = {
      {"nothing removed", -1, -1, {1, 3, 0, 2}, {1, 3, 0, 2}},
      {"a block character removes a later one", 1, 3, {1, 0, 2}, {1, 0, 2}},
      {"a block character removes a walker", 3, 0, {1, 3, 2}, {1, 3, 2}},
      {"a block character removes an earlier one", 3, 1, {1, 3, 0, 2}, {3, 0, 2}},
  };
  for (const cCase& c : cases) {
    cScriptedPlay play(0);
    cHarnessSetup setup = SubStepStage({"HWBWB.", "######"}, 2);
    cFlow always;
    always.m_nTrigger = 0;
    cCharaType walker = HarnessCharaType();
    walker.m_aFlows = {always};
    setup.charas['W'] = walker;
    setup.charas['B'].m_aFlows = {always};
    setup.addStandIns = [](cStageHooks& hooks) {
      AddStagePlayServices(hooks);
      hooks.checkFlowCondition = RecordTryAndRemove;
    };
    cStageHarness h(setup);
    ActivateAll();
    ASSERT_EQ(g_CharaList.size(), 4u) << c.name;
    ASSERT_TRUE(h.Chara(1).m_Type.m_bBlockChara && h.Chara(3).m_Type.m_bBlockChara) << c.name;
    std::vector<int> numbers;
    for (int i = 0; i < 4; ++i) numbers.push_back(h.Chara(i).m_nNumber);
    g_tried.clear();
    g_removerNumber = c.remover >= 0 ? numbers[static_cast<size_t>(c.remover)] : -1;
    g_removedNumber = c.removed >= 0 ? numbers[static_cast<size_t>(c.removed)] : -1;
    h.Step();
    g_removerNumber = g_removedNumber = -1;
    std::vector<int> expected;
    for (const std::vector<int>* tried : {&c.triedFirst, &c.triedSecond})
      for (int i : *tried) expected.push_back(numbers[static_cast<size_t>(i)]);
    EXPECT_EQ(g_tried, expected) << c.name;
  }
}

TEST(LogicSubStep, AFallingHeroLandsOnTheFloorAtEverySubStepSetting) {
  for (int level : {1, 3}) {
    cScriptedPlay play(0);
    cStageHarness h(SubStepStage({"H..", "...", "###"}, level));
    h.Step(40);
    EXPECT_EQ(TruncToInt(h.Hero().m_dY2), CellDot(2) - 1) << level;
    EXPECT_EQ(h.Hero().m_bInAir, 0) << level;
    EXPECT_EQ(h.Hero().m_bDead, 0) << level;
    EXPECT_TRUE(h.CallsOf("defeat").empty());
  }
}

TEST(LogicSubStep, AHeroRidesADescendingPlatformWithoutLeavingIt) {
  for (int level : {1, 2}) {
    cScriptedPlay play(1.0 / level);
    cStageHarness h(SubStepStage({"H..", ".B.", "..."}, level));
    cChara& platform = h.Chara(0);
    play.Script(platform);
    cHero& hero = h.Hero();
    hero.m_dX = platform.m_dX + 8;
    hero.AfterMoveX();
    hero.m_dY = platform.m_dY - hero.m_nHeight;
    hero.AfterMoveY();
    hero.m_bRiding = 1;
    hero.m_nRiddenId = platform.m_nNumber;
    hero.m_PushRect.left = platform.m_dX;
    hero.m_PushRect.top = platform.m_dY;
    const double startY = platform.m_dY;
    for (int frame = 1; frame <= 20; ++frame) {
      h.Step();
      EXPECT_EQ(hero.m_bRiding, 1) << "frame " << frame << " level " << level;
      EXPECT_NEAR(hero.m_dY2, platform.m_dY - 1, 1e-9) << "frame " << frame << " level " << level;
    }
    EXPECT_NEAR(platform.m_dY, startY + 20, 1e-9);
    EXPECT_TRUE(h.CallsOf("defeat").empty());
  }
}

TEST(LogicSubStep, APlatformComingDownCrushesACharacterOnTheFloor) {
  cScriptedPlay play(1);
  cStageHarness h(SubStepStage({"B.H", "C..", "###"}));
  cChara& victim = h.Chara(1);
  ActivateAll();
  play.Script(h.Chara(0));
  h.Step(20);
  const std::vector<cHarnessCall> defeats = h.CallsOf("defeat");
  ASSERT_EQ(defeats.size(), 1u);
  EXPECT_EQ(defeats[0].adArgs[0], victim.m_nNumber);
  EXPECT_EQ(defeats[0].adArgs[1], 0.0);
  EXPECT_EQ(h.Sounds(), std::vector<int>{9});
  EXPECT_EQ(victim.m_bDead, 1);
}

TEST(LogicSubStep, APlatformComingDownCrushesTheHeroAndEndsTheFrame) {
  cScriptedPlay play(1);
  cStageHarness h(SubStepStage({"B..", "H..", "###"}, 2));
  play.Script(h.Chara(0));
  h.Step(40);
  const std::vector<cHarnessCall> defeats = h.CallsOf("defeat");
  ASSERT_EQ(defeats.size(), 1u);
  EXPECT_EQ(defeats[0].adArgs[0], h.Hero().m_nNumber);
  EXPECT_EQ(defeats[0].adArgs[1], 1.0);
  EXPECT_EQ(h.CallsOf("frameEnded").size(), 1u);  // once defeated, the hero's frames run no passes
  EXPECT_EQ(h.Hero().m_bDead, 1);
}

TEST(LogicSubStep, EndRequestsOfFlowsClearTheStageOrDefeatTheHero) {
  for (int request : {kEndClear, kEndFailure}) {
    cScriptedPlay play(0);
    cStageHarness h(SubStepStage({"H..", "...", "###"}, 3));
    h.Step();
    h.Stage().m_nEndRequest = request;
    h.Step();
    EXPECT_EQ(h.CallsOf("clearStage").size(), request == kEndClear ? 1u : 0u);
    EXPECT_EQ(h.CallsOf("defeat").size(), request == kEndFailure ? 1u : 0u);
    const std::vector<cHarnessCall> ended = h.CallsOf("frameEnded");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].adArgs[0], 2.0);  // the second frame
    EXPECT_EQ(ended[0].adArgs[1], 1.0);  // at its first sub-step; the others did not run
  }
}

// A summon whose lifetime counter starts at 0 goes in the first sub-step that counts it (below 0),
// out of its group list too; an unlimited one stays. Items count down the same way. A count at the
// lowest int is not counted past it.
TEST(LogicSubStep, LifetimesRunOutBelowZero) {
  cScriptedPlay play(0);
  cStageHarness h(SubStepStage({"H.C", "..C", "C##"}));
  ActivateAll();
  h.Chara(0).m_nLifetime = 0;
  h.Chara(2).m_nLifetime = std::numeric_limits<int32_t>::min();  // broken data: goes at once too
  h.Chara(1).m_anBlockSummon[0] = 2;  // as a block summon's occupancy test sets it, noting the character
  g_PlayObjects.m_FrameFlagCharas.Note(h.Chara(1));
  cItem& item = g_ItemList.emplace_back();
  item.m_nLifetime = 1;
  g_PlayObjects.m_KeptItems.ItemListed(std::prev(g_ItemList.end()));
  const int kept = h.Chara(1).m_nNumber;
  h.Step();
  ASSERT_EQ(g_CharaList.size(), 1u);
  EXPECT_EQ(h.Chara(0).m_nNumber, kept);
  EXPECT_EQ(h.Chara(0).m_anBlockSummon[0], 0);  // cleared at the frame's start
  size_t grouped = 0;
  for (const auto& group : h.Stage().CharaGroups()) grouped += group.size();
  EXPECT_EQ(grouped, 2u);  // the hero and the one left
  EXPECT_EQ(g_ItemList.size(), 1u);
  h.Step();
  EXPECT_TRUE(g_ItemList.empty());
}

// While the hero lies defeated no lifetime is counted, yet every character still starts its
// sub-steps (its invincibility runs down).
TEST(LogicSubStep, LifetimesWaitWhileTheHeroIsDefeated) {
  cScriptedPlay play(0);
  cStageHarness h(SubStepStage({"H.C", "###"}));
  ActivateAll();
  h.Hero().m_bDead = 1;
  h.Chara(0).m_nLifetime = 0;
  h.Chara(0).m_nInvincible = 3;
  cItem& item = g_ItemList.emplace_back();
  item.m_nLifetime = 0;
  g_PlayObjects.m_KeptItems.ItemListed(std::prev(g_ItemList.end()));
  h.Step();
  ASSERT_EQ(g_CharaList.size(), 1u);
  EXPECT_EQ(h.Chara(0).m_nLifetime, 0);
  EXPECT_EQ(h.Chara(0).m_nInvincible, 2);
  EXPECT_EQ(g_ItemList.size(), 1u);
}

// A character's screen rectangle follows it at the start of every sub-step, unless the project
// keeps the older rule of refreshing it only where it is drawn.
TEST(LogicSubStep, ScreenRectanglesAreRefreshedPerSubStepUnlessTheProjectSaysNot) {
  for (const int legacy : {0, 1}) {
    cScriptedPlay play(0);
    cStageHarness h(SubStepStage({"H.C..", "#####"}));
    g_SystemData.m_bLegacy837 = legacy;
    cChara& idle = h.Chara(0);
    idle.m_bActive = idle.m_bActing = 0;  // nothing else touches its rectangle
    idle.UpdateScreenRect();
    const int left = idle.m_ScreenRect.left;
    idle.m_dX += 64;
    idle.m_dX2 += 64;
    h.Step();
    EXPECT_EQ(idle.m_ScreenRect.left, legacy ? left : left + 64) << legacy;
  }
}
