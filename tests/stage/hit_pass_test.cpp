// Hits, defeats and items of stage play on the harness: an enemy's shot at the hero through the
// whole damage chain (invincibility, life, triggers with the owner and the summoner as partners,
// invincibility per attacker, defeat, score, a carried item the hero runs), shots and bodies only
// across groups, the invincibility modes, piercing, break strength, harmless shots, the shot checks
// of limited sub-steps, the defeat check after flow commands, and the hero's item pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "data/save_data.h"
#include "data/stage_data.h"
#include "data/system_data.h"
#include "flow/install_flow_hooks.h"
#include "objects/flow_hooks.h"
#include "objects/object_bounds.h"
#include "objects/shot.h"
#include "stage/full_scans.h"
#include "stage/hits.h"
#include "stage/logic_substep.h"
#include "stage/scene_stage.h"
#include "stage/shots_pass.h"
#include "test_support/hit_trigger_probe.h"
#include "test_support/hooks_guard.h"
#include "test_support/report_log_lines.h"
#include "test_support/stage_play_harness.h"
#include "test_support/temp_dir.h"

namespace {

constexpr int kHeroGroup = 0;
constexpr int kEnemyGroup = 2;
constexpr int kFriendGroup = 3;

// The hero (group 0), enemies 'C' and 'E' (group 2) and a friend 'F' (group 3) on a floor, played by
// stage play's own logic; hit triggers recorded, flows never started.
cHarnessSetup HitStage(std::vector<std::string> map, int level = 1) {
  cHarnessSetup setup;
  setup.map = std::move(map);
  setup.nHitCheckLevel = level;
  cCharaType hero = HarnessHeroType();
  hero.m_nOpt28 = kHeroGroup;
  setup.charas['H'] = hero;
  cCharaType enemy = HarnessCharaType();
  enemy.m_nOpt28 = kEnemyGroup;
  enemy.m_nMaxHp = 10;
  setup.charas['C'] = enemy;
  setup.charas['E'] = enemy;
  cCharaType friendly = HarnessCharaType();
  friendly.m_nOpt28 = kFriendGroup;
  setup.charas['F'] = friendly;
  setup.addStandIns = [](cStageHooks& hooks) {
    AddStagePlayServices(hooks);
    RecordHitTriggers(hooks);
  };
  return setup;
}

// Every character present and acting (no activity pass here).
void Activate() {
  g_HeroList[0].m_bActive = 1;
  for (cChara& chara : g_CharaList) chara.m_bActive = chara.m_bActing = 1;
}

// A shot of a group built by hand as the shot commands would, sitting in the stage's lists, its hit
// rectangle on the target's shot box.
cShot& AddShot(cStageState& stage, int group, cCharaBase* owner, const cCharaBase& at, int power) {
  cShot& shot = stage.m_ShotList.emplace_back();
  shot.m_bIsShot = 1;
  shot.m_bActive = 1;
  shot.m_nKind = group;
  shot.m_Settings.m_nShotGroup = static_cast<int8_t>(group);
  shot.m_Settings.m_nPower = power;
  // A shot at rest over the target's shot box: the sub-step's shots pass moves it by nothing.
  shot.m_bGravityFree = 1;
  shot.m_dX = at.m_ShotBox.rect.left;
  shot.m_dY = at.m_ShotBox.rect.top;
  shot.m_dX2 = at.m_ShotBox.rect.right;
  shot.m_dY2 = at.m_ShotBox.rect.bottom;
  shot.m_HitBox.rect = at.m_ShotBox.rect;
  shot.m_HitBox.nWidth = static_cast<int32_t>(at.m_ShotBox.rect.right - at.m_ShotBox.rect.left) + 1;
  shot.m_HitBox.nHeight = static_cast<int32_t>(at.m_ShotBox.rect.bottom - at.m_ShotBox.rect.top) + 1;
  shot.m_Settings.m_bThroughBlocks = 1;
  shot.m_nNumber = stage.m_nNextShotId++;
  if (owner) {
    shot.m_lpOwner = owner;
    shot.m_nOwnerNumber = owner->m_nNumber;
    shot.m_bCountsForOwner = 1;
    owner->m_aShotLinks.push_back({&shot, kShotLinkOwner});
  }
  stage.m_aShotGroups[static_cast<size_t>(group)].push_back(&shot);
  return shot;
}

bool InShotList(const cStageState& stage, const cShot* shot) {
  for (const cShot& s : stage.m_ShotList)
    if (&s == shot) return true;
  return false;
}
size_t ShotCount(const cStageState& stage) { return stage.m_ShotList.size(); }

// Puts a character's boxes onto another's (as if they stood in one place).
void Overlap(cCharaBase& mover, const cCharaBase& at) {
  mover.m_CharaBox.rect = at.m_CharaBox.rect;
  mover.m_ShotBox.rect = at.m_ShotBox.rect;
}

int Count(const std::vector<int>& sounds, int slot) {
  return static_cast<int>(std::count(sounds.begin(), sounds.end(), slot));
}

// The flow layer's command tables, for the commands a taken item runs.
cFlowHooks RealFlowHooks() {
  const cFlowHooks before = SetFlowHooks(cFlowHooks());
  InstallFlowHooks();
  return SetFlowHooks(before);
}

// The take-item service of stage play in place of the harness's stand-in.
void UseStageTakeItem(cStageHooks& hooks) {
  AddStagePlayServices(hooks);
  RecordHitTriggers(hooks);
  hooks.takeItem = TakeStageItem;
}

struct cPlay {
  cHooksGuard<cHarnessPlugins> plugins{SetHarnessPlugins, WithStagePlay(CurrentHarnessPlugins())};
};

}  // namespace

// The damage chain at n = 2: an enemy's shot at the hero, the enemy's summoned helper touching it,
// a second enemy, then the hero's shot defeating an enemy that carries an item the hero runs.
TEST(HitPass, AnEnemyShotAtTheHeroThroughTheWholeChain) {
  cPlay play;
  cHooksGuard<cFlowHooks> flows(SetFlowHooks, RealFlowHooks());
  cHarnessSetup setup = HitStage({"..........", "..H.C.E...", "##########"}, 12);  // n = 2
  setup.addStandIns = UseStageTakeItem;
  cStageHarness h(setup);
  Activate();
  g_StageFile.m_nHeroInvDamage = 5;  // 10 ticks
  g_StageFile.m_nHeroInvSame = 30;   // 60 ticks against the same attacker
  cHero& hero = h.Hero();
  cChara& enemy = h.Chara(0);
  cChara& other = h.Chara(1);
  hero.m_Type.m_nMaxHp = hero.m_nHp = 100;
  WatchTriggers(hero, {1, 2, 6, 9});
  WatchTriggers(enemy, {20, 21, 24});
  const int me = hero.m_nNumber;
  const int e = enemy.m_nNumber;

  // The shot: 9 with the owner, the damage, 1 and 2 with the owner, 20 and 21 of the owner.
  cShot* shot = &AddShot(h.Stage(), kEnemyGroup, &enemy, hero, 30);
  h.Step();
  EXPECT_EQ(hero.m_nHp, 70);
  EXPECT_EQ(HitTriggers(h, me), (std::vector<cHitTrigger>{{9, e}, {1, e}, {2, e}}));
  EXPECT_EQ(HitTriggers(h, e), (std::vector<cHitTrigger>{{24, me}, {20, me}, {21, me}}));
  EXPECT_EQ(Count(h.Sounds(), 7), 1);
  EXPECT_FALSE(InShotList(h.Stage(), shot)) << "used up";
  EXPECT_EQ(hero.m_nInvincible, 10 - 1) << "started in the first sub-step, ticked in the second";

  // A second shot waits for the general invincibility: 10 ticks = 5 frames.
  h.ClearTraces();
  shot = &AddShot(h.Stage(), kEnemyGroup, &enemy, hero, 30);
  h.Step(4);
  EXPECT_EQ(hero.m_nHp, 70);
  EXPECT_TRUE(InShotList(h.Stage(), shot));
  h.Step();
  EXPECT_EQ(hero.m_nHp, 40);
  EXPECT_FALSE(InShotList(h.Stage(), shot));

  // The enemy's summoned helper touches the hero: its attack counts for the enemy, so the hero sees
  // the summoner and the summoner is credited; then 60 ticks against the helper alone.
  g_StageFile.m_nHeroInvDamage = 0;
  hero.m_nInvincible = 0;
  cChara& helper = other;
  helper.m_lpParent = &enemy;
  helper.m_bCountsForParent = 1;
  helper.m_Type.m_nBodyPower = 5;
  h.ClearTraces();
  Overlap(helper, hero);
  ResolveHits(h.Stage());
  EXPECT_EQ(hero.m_nHp, 35);
  EXPECT_EQ(HitTriggers(h, me), (std::vector<cHitTrigger>{{6, e}, {1, e}, {2, e}}));
  EXPECT_EQ(HitTriggers(h, e), (std::vector<cHitTrigger>{{24, me}, {20, me}, {21, me}}));
  int refused = 0;
  for (int tick = 0; tick < 100 && hero.IsInvincibleFrom(helper.m_nNumber); ++tick) {
    hero.TickInvincible();
    ++refused;
  }
  EXPECT_EQ(refused, 60);
  helper.m_lpParent = nullptr;
  helper.m_bCountsForParent = 0;

  // The hero's shot defeats the enemy, which carries an item: the score is kept to 999999, and the
  // hero runs the item's commands (its sound, then a stage clear that ends the stage).
  h.ClearTraces();
  enemy.m_nHp = 10;
  enemy.m_Type.m_nScore = 500;
  g_SaveData.m_nScore = 999800;
  enemy.m_Item.m_bActive = 1;
  enemy.m_Item.m_Type.m_nGraphic = 1;
  enemy.m_Item.m_Type.m_nSound = 3;
  enemy.m_Item.m_Type.m_bShowRising = 0;
  cFlowCmd clear;
  clear.m_nKind = 2;  // "ステージクリア"
  clear.m_anParams.assign(16, 0);
  clear.m_nContext = 1;  // an item command
  enemy.m_Item.m_Type.m_aCmds = {clear};
  AddShot(h.Stage(), kHeroGroup, &hero, enemy, 50);
  EXPECT_EQ(ResolveHits(h.Stage()), 1) << "the carried item cleared the stage";
  EXPECT_EQ(g_SaveData.m_nScore, 999999);
  EXPECT_EQ(Count(h.Sounds(), 9), 1) << "a computer character's defeat";
  EXPECT_EQ(Count(h.Sounds(), 16 + 3), 1) << "the item's sound";
  EXPECT_EQ(enemy.m_bDead, 0) << "the stage ends with the enemy as it was";
}

// Shots hit other groups only; a shot's group and a character's group being the same is no hit.
TEST(HitPass, ShotsAndBodiesHitOtherGroupsOnly) {
  cStageHarness h(HitStage({"..........", "..H.C.E...", "##########"}));
  Activate();
  cChara& enemy = h.Chara(0);
  cChara& mate = h.Chara(1);
  cShot* own = &AddShot(h.Stage(), kEnemyGroup, &mate, enemy, 5);
  mate.m_Type.m_nBodyPower = 5;
  Overlap(mate, enemy);
  EXPECT_EQ(ResolveHits(h.Stage()), 0);
  EXPECT_EQ(enemy.m_nHp, 10);
  EXPECT_TRUE(InShotList(h.Stage(), own));
  EXPECT_TRUE(h.CallsOf("hitTrigger").empty());
}

// Mode 1: hit (triggers, the shot used up) but no life lost; mode 2: shots pass through.
TEST(HitPass, InvincibilityModes) {
  for (int mode : {0, 1, 2}) {
    cStageHarness h(HitStage({"..........", "..H.C.....", "##########"}));
    Activate();
    cChara& enemy = h.Chara(0);
    WatchTriggers(enemy, {9, 1});
    enemy.m_Type.m_nOpt32 = static_cast<int8_t>(mode);
    cShot* shot = &AddShot(h.Stage(), kHeroGroup, &h.Hero(), enemy, 4);
    ResolveHits(h.Stage());
    EXPECT_EQ(enemy.m_nHp, mode == 0 ? 6 : 10) << mode;
    EXPECT_EQ(InShotList(h.Stage(), shot), mode == 2) << mode;
    EXPECT_EQ(HitTriggers(h, enemy.m_nNumber).size(), mode == 2 ? 0u : 2u) << mode;
  }
}

// A projectile that does not pierce hits every character of one group list it overlaps in the
// sub-step, then goes; a piercing one (block characters have their own flag) hits each character
// once and stays; a sword swing always stays.
TEST(HitPass, PiercingAndSwordSwings) {
  struct Case {
    int isShot, pierce, pierceBlocks, blockChara;
    bool stays;
  };
  const Case cases[] = {
      {1, 0, 0, 0, false}, {1, 1, 0, 0, true}, {1, 1, 0, 1, false},
      {1, 0, 1, 1, true},  {0, 0, 0, 0, true}, {0, 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    cStageHarness h(HitStage({"..........", "..H.C.E...", "##########"}));
    Activate();
    cChara& first = h.Chara(0);
    cChara& second = h.Chara(1);
    first.m_Type.m_bBlockChara = second.m_Type.m_bBlockChara = static_cast<int8_t>(c.blockChara);
    Overlap(second, first);
    cShot* shot = &AddShot(h.Stage(), kHeroGroup, &h.Hero(), first, 1);
    shot->m_bIsShot = c.isShot;
    shot->m_Settings.m_nS45 = static_cast<int8_t>(c.pierce);
    shot->m_Settings.m_nS46 = static_cast<int8_t>(c.pierceBlocks);
    ResolveHits(h.Stage());
    EXPECT_EQ(first.m_nHp, 9);
    EXPECT_EQ(second.m_nHp, 9) << "both of the list are hit";
    EXPECT_EQ(InShotList(h.Stage(), shot), c.stays) << c.isShot << c.pierce << c.pierceBlocks << c.blockChara;
    if (!c.stays) continue;
    // Its hit list holds both by object number: never hit twice, however long it stays.
    EXPECT_EQ(shot->m_HitList, (std::vector<int32_t>{first.m_nNumber, second.m_nNumber}));
    ResolveHits(h.Stage());
    EXPECT_EQ(first.m_nHp, 9);
  }
}

// What a hit's flows change counts at once: characters are tested as the pass reaches them, so one
// that a command a hit's flow runs at once (as a defeat's flows do) moves into a shot or onto another
// body is hit in the same pass, and one that it takes out of play before the pass reaches it is not.
cCharaBase* g_lpMoveOnHit = nullptr;  // moved onto g_lpMoveOnto when anyone's hit trigger fires
cCharaBase* g_lpMoveOnto = nullptr;
cCharaBase* g_lpDefeatOnHit = nullptr;  // put out of play when anyone's hit trigger fires
const cFlowCmd* g_lpHitCmd = nullptr;   // the command the hit flow runs (none: one of no known kind)
int g_nHitCmdRuns = 1;                  // how many times the hit flow runs it

void MoveOrDefeatCommand(cCharaBase&, cCmdState&) {
  if (g_lpMoveOnHit && g_lpMoveOnto) Overlap(*g_lpMoveOnHit, *g_lpMoveOnto);
  if (g_lpDefeatOnHit) g_lpDefeatOnHit->m_bDead = 1;
}

bool MoveOnHitTrigger(cFlowState& state, cCharaBase& chara) {
  RecordHitTrigger(state, chara);
  cCmdState command;
  command.m_lpCmd = g_lpHitCmd;
  for (int run = 0; run < g_nHitCmdRuns; ++run) CallCharaCmdTable(chara, command);
  return false;
}

TEST(HitPass, WhatAHitsFlowsChangeCountsAtOnce) {
  struct Case {
    bool body;    // the first hit is a body contact (else a shot)
    bool defeat;  // the flow puts the later character out of play (else moves it into the hit)
    bool near;    // the command is a status operation on the hit one's first target, the later one
  };
  // A status operation on the actor's first target slot: it reaches only that far.
  cFlowCmd onTarget;
  onTarget.m_nKind = 22;
  onTarget.m_anParams.assign(25, 0);
  onTarget.m_anParams[3] = 1;
  for (const Case c :
       {Case{false, false, false}, Case{false, true, false}, Case{true, false, false}, Case{true, true, false},
        Case{false, false, true}, Case{false, true, true}, Case{true, false, true}, Case{true, true, true}}) {
    cHarnessSetup setup = HitStage({"............", "..H.C...E...", "############"});
    setup.addStandIns = [](cStageHooks& hooks) {
      AddStagePlayServices(hooks);
      hooks.checkFlowCondition = MoveOnHitTrigger;
    };
    cFlowHooks commands;
    commands.dispatchCharaCmd = MoveOrDefeatCommand;
    cHooksGuard<cFlowHooks> flows(SetFlowHooks, commands);
    cStageHarness h(setup);
    Activate();
    cChara& first = h.Chara(0);
    cChara& later = h.Chara(1);  // same group, later in its list, far from the first
    WatchTriggers(first, {6, 9});
    WatchTriggers(later, {6, 9});
    g_lpMoveOnHit = c.defeat ? nullptr : &later;
    g_lpMoveOnto = &first;
    g_lpDefeatOnHit = c.defeat ? &later : nullptr;
    g_lpHitCmd = c.near ? &onTarget : nullptr;
    if (c.near) first.SetTarget(0, &later);
    if (c.defeat) Overlap(later, first);  // it would be hit, were it still in play
    if (c.body)
      h.Hero().m_CharaBox.rect = first.m_CharaBox.rect;  // the hero's body meets the first
    else
      AddShot(h.Stage(), kHeroGroup, &h.Hero(), first, 1);
    ResolveHits(h.Stage());
    // Hit by the hero's shot or met by the hero's body, the hero the partner either way.
    const std::vector<cHitTrigger> hit = {{c.body ? 6 : 9, h.Hero().m_nNumber}};
    EXPECT_EQ(HitTriggers(h, first.m_nNumber), hit) << c.body << c.defeat << c.near;
    EXPECT_EQ(HitTriggers(h, later.m_nNumber), c.defeat ? std::vector<cHitTrigger>{} : hit)
        << c.body << c.defeat << c.near;
    g_lpMoveOnHit = g_lpMoveOnto = g_lpDefeatOnHit = nullptr;
    g_lpHitCmd = nullptr;
  }
}

// A shot that was removed after hitting one group takes no part in the next group's list.
TEST(HitPass, AUsedUpShotMeetsNoFurtherGroup) {
  cStageHarness h(HitStage({"..........", "..H.C.F...", "##########"}));
  Activate();
  cChara& enemy = h.Chara(0);
  cChara& friendly = h.Chara(1);
  friendly.m_Type.m_nMaxHp = friendly.m_nHp = 10;
  Overlap(friendly, enemy);
  AddShot(h.Stage(), kHeroGroup, &h.Hero(), enemy, 1);
  ResolveHits(h.Stage());
  EXPECT_EQ(enemy.m_nHp, 9);
  EXPECT_EQ(friendly.m_nHp, 10);
  EXPECT_EQ(ShotCount(h.Stage()), 0u);
}

// A damaging shot passes a character whose invincibility runs; a harmless one still touches it
// (trigger 9) and, unless the project skips its hit, plays the hit sound without making it
// invincible.
TEST(HitPass, HarmlessShotsAndInvincibleTargets) {
  for (int skip : {0, 1}) {
    cStageHarness h(HitStage({"..........", "..H.C.....", "##########"}));
    Activate();
    g_SystemData.m_bLegacy763b = skip;
    g_StageFile.m_nCharaInvDamage = 10;
    cChara& enemy = h.Chara(0);
    WatchTriggers(enemy, {9});
    enemy.m_nInvincible = 3;
    cShot* damaging = &AddShot(h.Stage(), kHeroGroup, &h.Hero(), enemy, 4);
    ResolveHits(h.Stage());
    EXPECT_TRUE(InShotList(h.Stage(), damaging));
    EXPECT_TRUE(h.CallsOf("hitTrigger").empty());

    h.Stage().m_ShotList.remove_if([&](const cShot& s) { return &s == damaging; });
    h.Stage().m_aShotGroups[kHeroGroup].clear();
    cShot* harmless = &AddShot(h.Stage(), kHeroGroup, &h.Hero(), enemy, 0);
    ResolveHits(h.Stage());
    EXPECT_FALSE(InShotList(h.Stage(), harmless)) << skip;
    EXPECT_EQ(HitTriggers(h, enemy.m_nNumber).size(), 1u) << skip;
    EXPECT_EQ(Count(h.Sounds(), 7), skip ? 0 : 1) << skip;
    EXPECT_EQ(enemy.m_nInvincible, 3) << skip << ": not started again";
  }
}

// Two breakable shots: the weaker goes, both at equal strength; a breakable one goes against an
// unbreakable one; two unbreakable ones pass each other.
TEST(HitPass, BreakStrength) {
  struct Case {
    int breakZ, strengthZ, breakA, strengthA;
    bool zStays, aStays;
  };
  const Case cases[] = {
      {1, 3, 1, 5, false, true}, {1, 5, 1, 3, true, false}, {1, 4, 1, 4, false, false},
      {1, 9, 0, 0, false, true}, {0, 0, 1, 9, true, false}, {0, 0, 0, 0, true, true},
  };
  for (const Case& c : cases) {
    cStageHarness h(HitStage({"..........", "..H.......", "##########"}));
    cShot* z = &AddShot(h.Stage(), 1, nullptr, h.Hero(), 0);
    cShot* a = &AddShot(h.Stage(), 4, nullptr, h.Hero(), 0);
    z->m_HitBox.rect = a->m_HitBox.rect = cDblRect{0, 0, 15, 15};  // where no character stands
    z->m_Settings.m_nS47 = static_cast<int8_t>(c.breakZ);
    z->m_Settings.m_nS48 = static_cast<int8_t>(c.strengthZ);
    a->m_Settings.m_nS47 = static_cast<int8_t>(c.breakA);
    a->m_Settings.m_nS48 = static_cast<int8_t>(c.strengthA);
    ResolveHits(h.Stage());
    EXPECT_EQ(InShotList(h.Stage(), z), c.zStays) << c.strengthZ << " " << c.strengthA;
    EXPECT_EQ(InShotList(h.Stage(), a), c.aStays) << c.strengthZ << " " << c.strengthA;
    EXPECT_EQ(h.Stage().m_aShotGroups[1].size() + h.Stage().m_aShotGroups[4].size(), ShotCount(h.Stage()));
  }
}

// The pass looks for shots that may break only while one may be listed: a breakable shot listed
// (entered in its characters' links, as the shot commands list a shot) after a pass found none
// breaks on the next.
TEST(HitPass, ABreakableShotListedAfterAPassThatFoundNoneBreaks) {
  cStageHarness h(HitStage({"..........", "..H.......", "##########"}));
  cShot* z = &AddShot(h.Stage(), 1, nullptr, h.Hero(), 0);
  z->m_HitBox.rect = cDblRect{0, 0, 15, 15};  // where no character stands
  ResolveHits(h.Stage());
  ASSERT_TRUE(InShotList(h.Stage(), z));
  cShot* a = &AddShot(h.Stage(), 4, nullptr, h.Hero(), 0);
  a->m_HitBox.rect = z->m_HitBox.rect;
  a->m_Settings.m_nS47 = 1;
  a->RegisterShotLinks();
  ResolveHits(h.Stage());
  EXPECT_TRUE(InShotList(h.Stage(), z));
  EXPECT_FALSE(InShotList(h.Stage(), a));  // a breakable one against an unbreakable one
}

// A breakable shot walks every shot of the other group it meets, in order: after it is broken it
// still breaks each weaker breakable one further on, past unbreakable and stronger ones.
TEST(HitPass, ABrokenShotStillBreaksTheWeakerOnesItMeets) {
  struct cShotAt {
    int group, breakable, strength;
    bool stays;
  };
  const std::vector<std::vector<cShotAt>> cases = {
      // 2 breaks on the unbreakable one, passes the stronger 3 and breaks 1.
      {{4, 1, 2, false}, {5, 0, 0, true}, {5, 1, 3, true}, {5, 1, 1, false}},
      // 1 breaks on the unbreakable one; the unbreakable one of the first group breaks both 2s; 3
      // breaks on the unbreakable one.
      {{4, 1, 1, false}, {4, 0, 0, true}, {4, 1, 3, false}, {5, 0, 0, true}, {5, 1, 2, false}, {5, 1, 2, false}},
      // Equal strengths: the first breaks with every one of the other group; the rest meet none.
      {{4, 1, 4, false}, {4, 1, 4, true}, {4, 0, 0, true}, {5, 1, 4, false}, {5, 1, 4, false}, {5, 1, 3, false}},
  };
  for (size_t n = 0; n < cases.size(); ++n) {
    cStageHarness h(HitStage({"..........", "..H.......", "##########"}));
    std::vector<cShot*> shots;
    for (const cShotAt& at : cases[n]) {
      cShot& shot = AddShot(h.Stage(), at.group, nullptr, h.Hero(), 0);
      shot.m_HitBox.rect = cDblRect{0, 0, 15, 15};  // where no character stands
      shot.m_Settings.m_nS47 = static_cast<int8_t>(at.breakable);
      shot.m_Settings.m_nS48 = static_cast<int8_t>(at.strength);
      shots.push_back(&shot);
    }
    ResolveHits(h.Stage());
    for (size_t i = 0; i < shots.size(); ++i)
      EXPECT_EQ(InShotList(h.Stage(), shots[i]), cases[n][i].stays) << "case " << n << ", shot " << i;
  }
}

// The shots pass: shots whose time has run out go from the stage's list and from their groups, and
// the others stay in both in their order, also when a group lists its shots out of the list's order
// and when thousands go in one sub-step.
TEST(ShotsPass, ShotsThatGoLeaveTheirGroupsAndTheOthersKeepTheirOrder) {
  for (const bool swapped : {false, true}) {
    for (const int count : {7, 6000}) {
      SCOPED_TRACE(testing::Message() << count << (swapped ? " swapped" : ""));
      cStageHarness h(HitStage({"..........", "..H.......", "##########"}));
      std::vector<cShot*> stays;
      for (int i = 0; i < count; ++i) {
        cShot& shot = AddShot(h.Stage(), i % 3 == 0 ? 1 : 4, nullptr, h.Hero(), 0);
        shot.m_Settings.m_bTimeLimit = 1;
        shot.m_nTimeCount = i % 2 == 0 ? 0 : 100;  // 0: the time is up at this step
        if (i % 2 != 0) stays.push_back(&shot);
      }
      std::vector<cShotGroup>& groups = h.Stage().m_aShotGroups;
      if (swapped) std::swap(groups[4].front(), groups[4].back());
      // Each group as it will be: its shots in its own order, less those that go.
      std::vector<std::vector<cShot*>> expected(groups.size());
      for (size_t g = 0; g < groups.size(); ++g)
        for (cShot* shot : groups[g])
          if (std::find(stays.begin(), stays.end(), shot) != stays.end()) expected[g].push_back(shot);
      StepShots(h.Stage(), 2);
      std::vector<cShot*> listed;
      for (cShot& shot : h.Stage().m_ShotList) listed.push_back(&shot);
      EXPECT_EQ(listed, stays);
      for (size_t g = 0; g < groups.size(); ++g)
        EXPECT_EQ(std::vector<cShot*>(groups[g].begin(), groups[g].end()), expected[g]) << "group " << g;
    }
  }
}

// A shot whose group number lies outside the groups is listed in the first group (the checked
// access hands out that one). Whether it stays or goes, the shots of the first group after it go
// from that group, and it goes from every group.
TEST(ShotsPass, AShotOfAGroupOutsideTheGroupsLeavesTheFirstGroupSound) {
  for (const int kind : {kStageGroupCount, -1}) {
    for (const bool goes : {true, false}) {
      SCOPED_TRACE(testing::Message() << kind << (goes ? " goes" : " stays"));
      cStageHarness h(HitStage({"..........", "..H.......", "##########"}));
      cShot* shots[3];
      for (cShot*& shot : shots) {
        shot = &AddShot(h.Stage(), 0, nullptr, h.Hero(), 0);
        shot->m_Settings.m_bTimeLimit = 1;
      }
      shots[0]->m_nTimeCount = 100;
      shots[1]->m_nKind = kind;
      shots[1]->m_nTimeCount = goes ? 0 : 100;
      shots[2]->m_nTimeCount = 0;
      StepShots(h.Stage(), 2);
      const std::vector<cShot*> left = goes ? std::vector<cShot*>{shots[0]} : std::vector<cShot*>{shots[0], shots[1]};
      std::vector<cShot*> listed;
      for (cShot& shot : h.Stage().m_ShotList) listed.push_back(&shot);
      EXPECT_EQ(listed, left);
      const cShotGroup& first = h.Stage().m_aShotGroups[0];
      EXPECT_EQ(std::vector<cShot*>(first.begin(), first.end()), left);
    }
  }
}

// Shots of one group in list order: two used up on an enemy, one that defeats another enemy (a
// defeat may change anything, so the pass looks at the shots anew), one more used up and a piercing
// one over the enemy and a friend of a third group. Every shot hits every character it touches,
// in list order, whether the defeating shot is used up or pierces, and the used-up shots take no
// part in the third group's list; the same with the plain searches.
TEST(HitPass, ShotsUsedUpBeforeAndAfterADefeatAllHitInListOrder) {
  for (const bool fullScans : {false, true}) {
    for (const bool defeaterPierces : {false, true}) {
      SCOPED_TRACE(testing::Message() << (fullScans ? "full scans, " : "")
                                      << (defeaterPierces ? "piercing" : "used up"));
      SetFullScans(fullScans);
      cStageHarness h(HitStage({"............", "..H.C.E.F...", "############"}));
      Activate();
      g_StageFile.m_nCharaInvDamage = 0;
      cChara& enemy = h.Chara(0);
      cChara& doomed = h.Chara(1);
      cChara& friendly = h.Chara(2);
      friendly.m_Type.m_nMaxHp = friendly.m_nHp = 10;
      Overlap(friendly, enemy);
      cShot* shots[5];
      for (cShot*& shot : shots) shot = &AddShot(h.Stage(), kHeroGroup, &h.Hero(), enemy, 1);
      shots[2]->m_HitBox.rect = doomed.m_ShotBox.rect;
      shots[2]->m_Settings.m_nPower = doomed.m_nHp;
      shots[2]->m_Settings.m_nS45 = static_cast<int8_t>(defeaterPierces);
      shots[4]->m_Settings.m_nS45 = 1;
      EXPECT_EQ(ResolveHits(h.Stage()), 0);
      EXPECT_EQ(enemy.m_nHp, 10 - 4);
      EXPECT_LT(doomed.m_nHp, 1);
      EXPECT_EQ(friendly.m_nHp, 10 - 1) << "the piercing shot alone reaches the third group";
      // The hit sound for each hit that defeats nothing, the defeat sound between, in list order.
      EXPECT_EQ(h.Sounds(), (std::vector<int>{7, 7, 9, 7, 7, 7}));
      std::vector<cShot*> left;
      for (cShot& shot : h.Stage().m_ShotList) left.push_back(&shot);
      const std::vector<cShot*> expected =
          defeaterPierces ? std::vector<cShot*>{shots[2], shots[4]} : std::vector<cShot*>{shots[4]};
      EXPECT_EQ(left, expected);
      const cShotGroup& group = h.Stage().m_aShotGroups[kHeroGroup];
      EXPECT_EQ(std::vector<cShot*>(group.begin(), group.end()), expected);
    }
  }
  SetFullScans(false);
}

// Two bodies that defeat each other: both take their damage before either fires its hit triggers,
// unless the project fires each one's at once.
TEST(HitPass, MutualBodyDefeat) {
  for (int atOnce : {0, 1}) {
    cStageHarness h(HitStage({"..........", "..H.C.F...", "##########"}));
    Activate();
    g_SystemData.m_bLegacy763a = atOnce;
    cChara& enemy = h.Chara(0);
    cChara& friendly = h.Chara(1);
    Overlap(friendly, enemy);
    enemy.m_Type.m_nBodyPower = friendly.m_Type.m_nBodyPower = 50;
    enemy.m_nHp = friendly.m_nHp = 10;
    std::vector<std::pair<int, int>> seen;  // {trigger 1 of whom, the other's life then}
    static std::vector<std::pair<int, int>>* s_seen;
    s_seen = &seen;
    static cChara* s_enemy;
    static cChara* s_friend;
    s_enemy = &enemy;
    s_friend = &friendly;
    cStageHooks hooks = SetStageHooks({});
    cStageHooks watching = hooks;
    watching.checkFlowCondition = [](cFlowState& state, cCharaBase& chara) {
      if (state.m_lpFlow->m_nTrigger == 1)
        s_seen->push_back({chara.m_nNumber, (&chara == s_enemy ? s_friend : s_enemy)->m_nHp});
      return false;
    };
    SetStageHooks(watching);
    WatchTriggers(enemy, {1});
    WatchTriggers(friendly, {1});
    ResolveHits(h.Stage());
    SetStageHooks(hooks);
    EXPECT_EQ(enemy.m_bDead, 1);
    EXPECT_EQ(friendly.m_bDead, 1);
    ASSERT_EQ(seen.size(), 2u);
    // At once, the enemy's triggers run before the friend has taken its damage.
    EXPECT_EQ(seen[0], std::make_pair(enemy.m_nNumber, atOnce ? 10 : 0));
    EXPECT_EQ(seen[1], std::make_pair(friendly.m_nNumber, 0));
  }
}

// A hero with the stage's shot checks limited to some sub-steps is hit only on those; bodies meet
// on every sub-step.
TEST(HitPass, LimitedShotChecksWaitForTheirSubSteps) {
  cStageHarness h(HitStage({"..........", "..H.C.....", "##########"}, 3));
  Activate();
  cStageState& stage = h.Stage();
  stage.m_anSubStepFlags = {0, 1, 0};
  cChara& enemy = h.Chara(0);
  AddShot(stage, kHeroGroup, &h.Hero(), enemy, 1);
  stage.m_nSubStep = 1;
  ResolveHits(stage);
  EXPECT_EQ(enemy.m_nHp, 10);
  stage.m_nSubStep = 2;
  ResolveHits(stage);
  EXPECT_EQ(enemy.m_nHp, 9);

  h.Hero().m_Type.m_nBodyPower = 2;
  Overlap(enemy, h.Hero());
  stage.m_nSubStep = 3;
  ResolveHits(stage);
  EXPECT_EQ(enemy.m_nHp, 7);
}

// Stage set-up hands the hit pass the stage's shot-hit checks per frame and its active-only rule:
// one check in three sub-steps hits on the first only; a present enemy that does not act now is hit
// only without the rule.
TEST(HitPass, SetUpGivesTheHitPassTheStagesShotChecksAndActiveOnlyRule) {
  struct Case {
    int checks, activeOnly, enemyActs, subStep, hp;
  };
  for (const Case& c :
       {Case{1, 0, 1, 1, 9}, Case{1, 0, 1, 2, 10}, Case{0, 0, 1, 3, 9}, Case{0, 1, 0, 1, 10}, Case{0, 0, 0, 1, 9}}) {
    cHarnessSetup setup = HitStage({"..........", "..H.C.....", "##########"}, 3);
    setup.makeStage = [] { return std::unique_ptr<cStageState>(new cSceneStage); };
    cStageHarness h(setup);
    g_StageFile.m_nShotHitChecks = c.checks;
    g_StageFile.m_bActiveOnlyHits = c.activeOnly;
    static_cast<cSceneStage&>(h.Stage()).SetupStage(0, 1);
    Activate();
    cChara& enemy = h.Chara(0);
    enemy.m_bActing = c.enemyActs;
    AddShot(h.Stage(), kHeroGroup, &h.Hero(), enemy, 1);
    h.Stage().m_nSubStep = c.subStep;
    ResolveHits(h.Stage());
    EXPECT_EQ(enemy.m_nHp, c.hp) << c.checks << " checks, active-only " << c.activeOnly << ", acts " << c.enemyActs
                                 << ", sub-step " << c.subStep;
  }
}

// After a flow command: erased characters go quietly, characters without life are defeated and
// removed; a hero without life ends the frame.
TEST(HitPass, PendingDefeatsAfterFlowCommands) {
  cPlay play;
  cStageHarness h(HitStage({"..........", "..H.C.E.F.", "##########"}));
  Activate();
  h.Chara(0).m_bVanished = 1;
  h.Chara(1).m_nHp = 0;
  h.Stage().m_bDefeatedByCmd = 1;
  h.Step();
  EXPECT_EQ(g_CharaList.size(), 1u);
  const std::vector<cHarnessCall> defeats = h.CallsOf("defeat");
  ASSERT_EQ(defeats.size(), 1u);
  EXPECT_EQ(h.Stage().m_bDefeatedByCmd, 0);

  h.ClearTraces();
  h.Hero().m_nHp = 0;
  h.Stage().m_bDefeatCheck = 1;
  h.Step();
  ASSERT_EQ(h.CallsOf("defeat").size(), 1u);
  EXPECT_EQ(h.CallsOf("defeat")[0].adArgs[1], 1) << "the hero";
}

// DefeatChara: a computer character's defeat is its own business; a player-operated one brings the
// hero's defeat with its sound.
TEST(HitPass, DefeatCharaCarriesOutTheConsequence) {
  cStageHarness h(HitStage({"..........", "..H.C.....", "##########"}));
  static int s_clears = 0;
  s_clears = 0;
  auto clear = [] { ++s_clears; };
  EXPECT_EQ(DefeatChara(h.Chara(0), clear), 0);
  EXPECT_EQ(h.Chara(0).m_bDead, 1);
  EXPECT_EQ(DefeatChara(h.Chara(0), clear), 0) << "not twice";
  EXPECT_EQ(DefeatChara(h.Hero(), clear), 2);
  EXPECT_EQ(h.Hero().m_bDead, 1);
  EXPECT_EQ(Count(h.Sounds(), 8), 1);
  h.Stage().m_nEndRequest = kEndClear;
  EXPECT_EQ(DefeatChara(h.Hero(), clear), 2);
  EXPECT_EQ(s_clears, 0) << "a hero already down is not defeated again";
}

// Take mode 0 is taken once and removed; take mode 1 once per new touch and kept; take mode 2 and
// an item without a graphic never.
TEST(HitPass, TheHeroTakesItemsByTheirTakeMode) {
  for (int mode : {0, 1, 2}) {
    cStageHarness h(HitStage({"..........", "..H.......", "##########"}));
    cHero& hero = h.Hero();
    WatchTriggers(hero, {10});
    cItem& item = g_ItemList.emplace_back();
    cItemType type = HarnessItemType();
    type.m_nTakeMode = static_cast<int8_t>(mode);
    item.InitItem(42, type, 0);
    item.m_bActive = 1;
    // Placed, the item joins the items the passes keep; moved (which a game never does), it joins again.
    auto place = [&](bool touching) {
      g_PlayObjects.m_KeptItems.ItemLeaving(item);
      item.m_dX = touching ? hero.m_ItemBox.rect.right : hero.m_ItemBox.rect.right + 1;
      item.m_dX2 = item.m_dX + 27;
      item.m_dY = hero.m_ItemBox.rect.top;
      item.m_dY2 = item.m_dY + 27;
      g_PlayObjects.m_KeptItems.ItemListed(std::prev(g_ItemList.end()));
    };
    place(true);
    EXPECT_EQ(CollectItems(hero), 0);
    EXPECT_EQ(CollectItems(hero), 0);
    const size_t taken = h.CallsOf("takeItem").size();
    EXPECT_EQ(taken, mode == 2 ? 0u : 1u) << mode;
    EXPECT_EQ(g_ItemList.size(), mode == 0 ? 0u : 1u) << mode;
    if (mode != 1) continue;
    EXPECT_EQ(HitTriggers(h, hero.m_nNumber).size(), 2u) << "the trigger fires on every touch";
    place(false);
    CollectItems(hero);
    place(true);
    CollectItems(hero);
    EXPECT_EQ(h.CallsOf("takeItem").size(), 2u) << "taken again after leaving it";
  }
}

// Every touch of a rewarding shot hands the hero its item, whose commands run: 500 touches of an item
// of 200 commands all do, while items of 20,000 commands stop at the frame's bound on commands run.
TEST(HitPass, TheRewardsOfAFramesShotsRunBoundedCommands) {
  for (const auto& [shots, commands] : {std::pair{500, 200}, std::pair{3000, 20000}}) {
    cStageHarness h(HitStage({"..........", "..H.C.....", "##########"}));
    Activate();
    h.Stage().m_nFrameCount = 1;
    cFlowCmd marker;
    marker.m_nKind = 11;
    marker.m_nContext = 1;
    marker.m_anParams = {0, 77, 0};
    cItemType reward = HarnessItemType();
    reward.m_aCmds.assign(static_cast<size_t>(commands), marker);
    g_StageFile.m_aPalItems = {cItemType(), reward};
    cChara& enemy = h.Chara(0);
    for (int i = 0; i < shots; ++i) {
      cShot& shot = AddShot(h.Stage(), kHeroGroup, &h.Hero(), enemy, 0);
      shot.m_Settings.m_nS45 = 1;  // piercing: it stays for the next shot's touch
      shot.m_Settings.m_nItemKind = 2;
      shot.m_Settings.m_nItemIndex = 1;
    }
    ResolveHits(h.Stage());
    const int64_t taken = static_cast<int64_t>(h.CallsOf("takeItem").size());
    if (commands == 200) {
      EXPECT_EQ(taken, shots);
    } else {
      EXPECT_GT(taken, 0);
      EXPECT_LE(taken * (commands + 1), kMaxCmdsPerFrame + commands + 1);
    }
  }
}

// A frame's hit passes look at a bounded number of objects: thousands of shots through thousands of
// characters would take seconds. The frame here has all but a little of its work done; its shots
// hit the hero until the work runs out, the rest wait for the next frame, and the log says so once.
TEST(HitPass, AFramesHitsStopAtItsBoundOfWork) {
  const std::string log = TestTempPath("hit_work.log");
  std::remove(log.c_str());
  ReportLogInit(log.c_str());
  cStageHarness h(HitStage({"..........", "..H.C.....", "##########"}));
  Activate();
  h.Hero().m_Type.m_nMaxHp = h.Hero().m_nHp = 1000;
  for (int i = 0; i < 200; ++i) AddShot(h.Stage(), kEnemyGroup, nullptr, h.Hero(), 1);
  h.Stage().m_nFrameCount = 1;
  CountHitWork(kMaxHitWorkPerFrame - 300, false);
  EXPECT_EQ(ResolveHits(h.Stage()), 0);
  const int firstFrame = 1000 - h.Hero().m_nHp;
  EXPECT_GT(firstFrame, 0);
  EXPECT_LT(firstFrame, 200);
  EXPECT_EQ(ShotCount(h.Stage()), static_cast<size_t>(200 - firstFrame));
  // The frame's later sub-steps do nothing more.
  EXPECT_EQ(ResolveHits(h.Stage()), 0);
  EXPECT_EQ(h.Hero().m_nHp, 1000 - firstFrame);
  EXPECT_EQ(ReportLogLinesWith(log, "the rest of its hits are not resolved").size(), 1u);
  // The next frame resolves the rest, within its bound.
  h.Stage().m_nFrameCount = 2;
  EXPECT_EQ(ResolveHits(h.Stage()), 0);
  EXPECT_EQ(h.Hero().m_nHp, 800);
  EXPECT_EQ(ShotCount(h.Stage()), 0u);
  EXPECT_EQ(ReportLogLinesWith(log, "the rest of its hits are not resolved").size(), 1u);
}

// A bomb through a crowd: 6,000 enemies with a "when hit" flow each, 2,000 of them under one wide
// piercing shot, or under 300 piercing shots of seven each. Every hit asks the enemy's flow to start
// and defeats it; the frame resolves all 2,000 hits, within its bound of work (a hit costs what it
// changed, not the crowd), in the order and with the outcome of plain scans over the lists.
TEST(HitPass, ABombThroughACrowdWithFlowsResolvesInOneFrame) {
  constexpr size_t kStruck = 2000;
  // Each hit's flow runs forty commands that change only what is near them (code texts), as a
  // defeat that counts itself or adds to the score does.
  cFlowCmd code;
  code.m_nKind = 37;
  struct cCase {
    int shots;
    bool commands;
  };
  for (const cCase c : {cCase{1, false}, cCase{300, false}, cCase{1, true}, cCase{300, true}}) {
    const int shots = c.shots;
    SCOPED_TRACE(testing::Message() << shots << " shots, commands " << c.commands);
    auto play = [&](bool fullScans) {
      SetFullScans(fullScans);
      std::vector<std::string> map(31, std::string(200, 'C'));
      map[0] = "H" + std::string(199, '.');
      cHarnessSetup setup = HitStage(map);
      setup.charas['C'].m_nMaxHp = 1;
      if (c.commands)
        setup.addStandIns = [](cStageHooks& hooks) {
          AddStagePlayServices(hooks);
          hooks.checkFlowCondition = MoveOnHitTrigger;
        };
      g_lpHitCmd = c.commands ? &code : nullptr;
      g_nHitCmdRuns = c.commands ? 40 : 1;
      cStageHarness h(setup);
      Activate();
      std::vector<cChara*> struck;
      for (cChara& enemy : g_CharaList) {
        WatchTriggers(enemy, {9});
        if (struck.size() < kStruck) struck.push_back(&enemy);
      }
      const size_t perShot = (kStruck + static_cast<size_t>(shots) - 1) / static_cast<size_t>(shots);
      for (size_t first = 0; first < kStruck; first += perShot) {
        const size_t last = std::min(first + perShot, kStruck) - 1;
        cDblRect blast = struck[first]->m_ShotBox.rect;
        for (size_t i = first; i <= last; ++i) {
          const cDblRect& r = struck[i]->m_ShotBox.rect;
          blast = {std::min(blast.left, r.left), std::min(blast.top, r.top), std::max(blast.right, r.right),
                   std::max(blast.bottom, r.bottom)};
        }
        cShot& bomb = AddShot(h.Stage(), kHeroGroup, &h.Hero(), *struck[first], 1);
        bomb.m_HitBox.rect = blast;
        bomb.m_Settings.m_nS45 = 1;
      }
      h.Stage().m_nFrameCount = 1;
      if (fullScans) {
        // Plain scans take every group anew at each hit: the reference is given all the work it needs.
        h.Stage().m_MadeInFrame.nFrame = 1;
        h.Stage().m_MadeInFrame.nHitWork = -(int64_t{1} << 40);
      }
      EXPECT_EQ(ResolveHits(h.Stage()), 0);
      EXPECT_EQ(h.Stage().m_MadeInFrame.bHitStopSaid, 0);
      SetFullScans(false);
      std::ostringstream out;
      for (const cHarnessCall& call : h.CallsOf("hitTrigger")) out << "try " << call.adArgs[1] << '\n';
      size_t defeated = 0;
      for (size_t i = 0; const cChara& enemy : g_CharaList) {
        EXPECT_EQ(enemy.m_bDead != 0, i++ < kStruck);
        defeated += enemy.m_bDead != 0;
        out << enemy.m_nNumber << ' ' << enemy.m_nHp << ' ' << int(enemy.m_bDead) << '\n';
      }
      EXPECT_EQ(defeated, kStruck);
      EXPECT_EQ(h.CallsOf("hitTrigger").size(), kStruck);
      for (const cShot& shot : h.Stage().m_ShotList) {
        out << "shot";
        for (const int hit : shot.m_HitList) out << ' ' << hit;
        out << '\n';
      }
      return out.str();
    };
    const std::string searched = play(false);
    EXPECT_EQ(searched, play(true));
    g_lpHitCmd = nullptr;
    g_nHitCmdRuns = 1;
  }
}

// The hit passes count the cells they file boxes under and look through, not only the objects
// they find: shots a few thousand dots wide between characters far apart each look through
// thousands of empty cells, characters a thousand dots wide are filed under 256 cells each, and
// thousands of either counted as one step each took seconds a frame. A frame with little work left
// stops before the shot behind them hits; the next frame, with all of it, resolves it.
TEST(HitPass, TheCellsOfAHitLookCountAsWork) {
  struct cCase {
    const char* name;
    int nWideShots;        // shots between the rows of enemies, meeting none
    double dEnemyBoxDots;  // the width and height of each enemy's shot box
  };
  for (const cCase& c : {cCase{"shots looking through empty cells", 500, 10}, cCase{"wide enemies", 0, 1000}}) {
    SCOPED_TRACE(c.name);
    const std::string log = TestTempPath("hit_cells.log");
    std::remove(log.c_str());
    ReportLogInit(log.c_str());
    cStageHarness h(HitStage({std::string(75, '.'), "..H" + std::string(70, 'C') + "..", std::string(75, '#')}));
    Activate();
    // Seventy enemies (enough to be filed by place) in two rows 20,000 dots apart.
    int k = 0;
    for (cChara& enemy : g_CharaList) {
      const double x = 10.0 * k;
      const double y = k % 2 == 0 ? 0.0 : 20000.0;
      enemy.m_ShotBox.rect = {x, y, x + c.dEnemyBoxDots - 1, y + c.dEnemyBoxDots - 1};
      ++k;
    }
    cChara& target = h.Chara(0);
    const int hp = target.m_nHp;
    for (int i = 0; i < c.nWideShots; ++i) {
      cShot& wide = AddShot(h.Stage(), kHeroGroup, nullptr, target, 0);
      wide.m_HitBox.rect = {0, 5000, 4000, 9000};  // 63 x 63 cells between the rows
    }
    cShot& hitting = AddShot(h.Stage(), kHeroGroup, nullptr, target, 1);
    hitting.m_HitBox.rect = {0, 0, 9, 9};  // on the first enemy's corner: one cell to look through
    h.Stage().m_nFrameCount = 1;
    CountHitWork(kMaxHitWorkPerFrame - 4000, false);
    EXPECT_EQ(ResolveHits(h.Stage()), 0);
    EXPECT_EQ(target.m_nHp, hp);
    EXPECT_TRUE(InShotList(h.Stage(), &hitting));
    EXPECT_EQ(ReportLogLinesWith(log, "the rest of its hits are not resolved").size(), 1u);
    h.Stage().m_nFrameCount = 2;
    EXPECT_EQ(ResolveHits(h.Stage()), 0);
    EXPECT_EQ(target.m_nHp, hp - 1);
    EXPECT_FALSE(InShotList(h.Stage(), &hitting));
  }
}

// A frame whose hit work runs out anywhere in its pass leaves what is to come sound: piercing shots
// through two enemies (a hit's damage and the shot's list of those it hit go together, and no shot
// hits one twice), and breakable shots of three groups (what breaks over two frames is what one frame
// without the bound breaks: a shot the first frame did not reach meets the same shots in the next).
// Every place the pass may stop is swept by leaving the frame a little more work each time.
TEST(HitPass, AFrameStoppedAnywhereLeavesItsHitsSound) {
  for (int64_t left = 0; left < 80; ++left) {
    SCOPED_TRACE(left);
    cStageHarness h(HitStage({"..........", "..H.C.E...", "##########"}));
    Activate();
    cChara& first = h.Chara(0);
    cChara& second = h.Chara(1);
    Overlap(second, first);
    std::vector<cShot*> shots;
    for (int i = 0; i < 3; ++i) {
      cShot& shot = AddShot(h.Stage(), kHeroGroup, &h.Hero(), first, 1);
      shot.m_Settings.m_nS45 = 1;
      shots.push_back(&shot);
    }
    for (int frame = 1; frame <= 2; ++frame) {
      h.Stage().m_nFrameCount = frame;
      if (frame == 1) CountHitWork(kMaxHitWorkPerFrame - left, false);
      EXPECT_EQ(ResolveHits(h.Stage()), 0);
      for (cChara* enemy : {&first, &second}) {
        int listed = 0;
        for (const cShot* shot : shots) {
          ASSERT_TRUE(InShotList(h.Stage(), shot));
          EXPECT_TRUE(std::is_sorted(shot->m_HitList.begin(), shot->m_HitList.end()));
          EXPECT_EQ(std::adjacent_find(shot->m_HitList.begin(), shot->m_HitList.end()), shot->m_HitList.end());
          listed += static_cast<int>(std::count(shot->m_HitList.begin(), shot->m_HitList.end(), enemy->m_nNumber));
        }
        EXPECT_EQ(10 - enemy->m_nHp, listed) << "frame " << frame;
      }
    }
  }

  struct cBreakable {
    int group;
    int strength;  // 0: unbreakable
  };
  const std::vector<cBreakable> breakables = {{1, 3}, {1, 0}, {1, 6}, {4, 5}, {4, 3}, {4, 0}, {5, 4}, {5, 7}, {5, 2}};
  auto survivors = [&](int64_t left, bool bounded) {
    cStageHarness h(HitStage({"..........", "..H.......", "##########"}));
    std::vector<cShot*> shots;
    for (const cBreakable& b : breakables) {
      cShot& shot = AddShot(h.Stage(), b.group, nullptr, h.Hero(), 0);
      shot.m_HitBox.rect = cDblRect{0, 0, 15, 15};  // where no character stands
      shot.m_Settings.m_nS47 = static_cast<int8_t>(b.strength != 0);
      shot.m_Settings.m_nS48 = static_cast<int8_t>(b.strength);
      shots.push_back(&shot);
    }
    for (int frame = 1; frame <= (bounded ? 2 : 1); ++frame) {
      h.Stage().m_nFrameCount = frame;
      if (bounded && frame == 1) CountHitWork(kMaxHitWorkPerFrame - left, false);
      ResolveHits(h.Stage());
    }
    std::vector<int> kept;
    for (size_t i = 0; i < shots.size(); ++i)
      if (InShotList(h.Stage(), shots[i])) kept.push_back(static_cast<int>(i));
    size_t listed = 0;
    for (const auto& group : h.Stage().m_aShotGroups) listed += group.size();
    EXPECT_EQ(listed, ShotCount(h.Stage()));
    return kept;
  };
  const std::vector<int> unbounded = survivors(0, false);
  for (int64_t left = 0; left < 80; ++left) EXPECT_EQ(survivors(left, true), unbounded) << left;
}

// The take-item service: nothing for an item without a graphic or of take mode 2; else the sound
// and the commands' result.
TEST(HitPass, TakeStageItem) {
  cStageHarness h(HitStage({"..........", "..H.......", "##########"}));
  cItem item;
  item.m_Type.m_nGraphic = 0;
  item.m_Type.m_nSound = 2;
  EXPECT_EQ(TakeStageItem(item, h.Hero()), 0);
  item.m_Type.m_nGraphic = 1;
  item.m_Type.m_nTakeMode = 2;
  EXPECT_EQ(TakeStageItem(item, h.Hero()), 0);
  EXPECT_TRUE(h.Sounds().empty());
  item.m_Type.m_nTakeMode = 0;
  EXPECT_EQ(TakeStageItem(item, h.Hero()), 0);
  EXPECT_EQ(h.Sounds(), (std::vector<int>{18}));
}

// With the project keeping defeated characters on show, a character already defeated is not
// defeated again (nor its defeat sound repeated) by later checks.
TEST(HitPass, KeptDefeatedCharactersAreDefeatedOnce) {
  cPlay play;
  cStageHarness h(HitStage({"..........", "..H.C.....", "##########"}));
  Activate();
  g_SystemData.m_nStageOpt272 = 1;
  h.Chara(0).m_nHp = 0;
  for (int i = 0; i < 3; ++i) {
    h.Stage().m_bDefeatCheck = 1;
    h.Step();
  }
  EXPECT_EQ(h.CallsOf("defeat").size(), 1u);
  EXPECT_EQ(Count(h.Sounds(), 9), 1);
  EXPECT_EQ(g_CharaList.size(), 1u) << "kept on show";
}
