// The stage's searches for hits and block characters against the plain full scans: crowded stages
// made from fixed seeds (eight groups on top of each other, block characters with riders, shots of
// every kind, flows that move, enlarge, spoil and summon characters and fire shots in the middle of
// the hit pass, commands run in the middle of it that move others or put them out of play,
// lifetimes running out, a crowd of shots above every character that only break one
// another until a character's box reaches them) are played twice, once with full scans, and
// must give the same hits in the same order (the start conditions the hit triggers ask, the hit
// effects, the sounds, the defeats) and the same characters and shots after every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "flow/install_flow_hooks.h"
#include "objects/flow_hooks.h"
#include "objects/flow_runner.h"
#include "objects/shot.h"
#include "stage/full_scans.h"
#include "stage/rect_index.h"
#include "stage/summons.h"
#include "test_support/hooks_guard.h"
#include "test_support/stage_play_harness.h"

namespace {

constexpr int kGroups = 8;
constexpr int kColumns = 128;
constexpr int kRows = 10;

// A small generator of the test's own, so that the scenes do not depend on the game's draws.
class cSeeded {
 public:
  explicit cSeeded(uint32_t seed) : m_nState(seed * 2654435761u + 1) {}
  uint32_t Next() {
    m_nState = m_nState * 1664525u + 1013904223u;
    return m_nState >> 8;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t m_nState;
};

// Everything the run shows, in the order it happened.
std::ostringstream* t_lpLog = nullptr;
int t_nSummons = 0;
int t_nFired = 0;
int t_nStretches = 0;
int t_nFrame = 0;

void Log(const std::string& line) {
  if (t_lpLog) *t_lpLog << line << '\n';
}

std::string RectText(const cDblRect& r) {
  std::ostringstream out;
  out << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom;
  return out.str();
}

void RecordHitEffect(int effect, const cDblRect& a, const cDblRect& b, int scale) {
  Log("effect " + std::to_string(effect) + " " + RectText(a) + " " + RectText(b) + " " + std::to_string(scale));
}

void Shift(cCharaBase& chara, double dx) {
  chara.m_dX += dx;
  chara.m_dX2 += dx;
  for (cDblRect* r : {&chara.m_CharaBox.rect, &chara.m_ShotBox.rect}) {
    r->left += dx;
    r->right += dx;
  }
}

struct cShotMaking {
  cDblRect rect;
  int group = 0;
  bool projectile = true;
  int power = 0;
  int impact = 0;
  bool piercesCharas = false;
  bool piercesBlocks = false;
  bool breakable = false;
  int strength = 0;
};

// A shot of the group, owned by owner, listed as a flow's shot command lists it: at the end of the
// stage's list and of its group's.
void AddShot(cStageState& stage, cCharaBase& owner, const cShotMaking& m) {
  cShot& shot = stage.m_ShotList.emplace_back();
  shot.m_bIsShot = m.projectile;
  shot.m_bActive = 1;
  shot.m_nKind = m.group;
  shot.m_Settings.m_nShotGroup = static_cast<int8_t>(m.group);
  shot.m_Settings.m_nPower = m.power;
  shot.m_Settings.m_nImpact = static_cast<int8_t>(m.impact);
  shot.m_Settings.m_nS45 = static_cast<int8_t>(m.piercesCharas);
  shot.m_Settings.m_nS46 = static_cast<int8_t>(m.piercesBlocks);
  shot.m_Settings.m_nS47 = static_cast<int8_t>(m.breakable);
  shot.m_Settings.m_nS48 = static_cast<int8_t>(m.strength);
  shot.m_Settings.m_nEffect = static_cast<int16_t>(20 + m.group);
  shot.m_Settings.m_bThroughBlocks = 1;
  shot.m_bGravityFree = 1;
  shot.m_dX = m.rect.left;
  shot.m_dY = m.rect.top;
  shot.m_dX2 = m.rect.right;
  shot.m_dY2 = m.rect.bottom;
  shot.m_HitBox.rect = m.rect;
  shot.m_nNumber = stage.m_nNextShotId++;
  shot.m_lpOwner = &owner;
  shot.m_nOwnerNumber = owner.m_nNumber;
  shot.m_bCountsForOwner = 1;
  owner.m_aShotLinks.push_back({&shot, kShotLinkOwner});
  stage.m_aShotGroups[static_cast<size_t>(m.group)].push_back(&shot);
}

// A command run at once in the middle of the hit pass (as a defeat's flows run theirs), which reaches
// another character: the next one listed moves, or leaves play for good.
cCmdState t_ReachingCmd;
void (*t_lpDispatch)(cCharaBase& chara, cCmdState& state) = nullptr;

void DispatchOrReach(cCharaBase& chara, cCmdState& state) {
  if (&state != &t_ReachingCmd) {
    if (t_lpDispatch) t_lpDispatch(chara, state);
    return;
  }
  Log("reach " + std::to_string(chara.m_nNumber));
  for (auto it = g_CharaList.begin(); it != g_CharaList.end(); ++it) {
    if (&*it != &chara) continue;
    cChara& next = std::next(it) == g_CharaList.end() ? g_CharaList.front() : *std::next(it);
    if (chara.m_nNumber % 3 == 0)
      next.m_bActive = 0;
    else
      Shift(next, -24.0);
    return;
  }
}

// A flow start condition asked: logged, and some characters act on it as their flows might
// (answering false, so that no flow starts).
bool ActOnTrigger(cFlowState& state, cCharaBase& chara) {
  const int trigger = state.m_lpFlow->m_nTrigger;
  const int number = chara.m_nNumber;
  Log("try " + std::to_string(trigger) + " " + std::to_string(number));
  if ((trigger == 9 || trigger == 6) && number % 8 == 6) CallCharaCmdTable(chara, t_ReachingCmd);
  if (trigger == 9 && number % 5 == 0) Shift(chara, 40.0);
  if (trigger == 9 && number % 13 == 0) chara.m_ShotBox.rect.left = std::numeric_limits<double>::quiet_NaN();
  // A shot fired back: of the character's group, so that it meets the groups still to come in this
  // pass; half of them breakable.
  cStageHarness* harness = cStageHarness::Active();
  if (trigger == 9 && number % 4 == 1 && t_nFired < 60 && harness) {
    ++t_nFired;
    cShotMaking m;
    const cDblRect& box = chara.m_ShotBox.rect;
    m.rect = {box.left - 12, box.top, box.right + 12, box.bottom};
    m.group = chara.m_nKind;
    m.power = 1;
    m.breakable = t_nFired % 2 == 0;
    m.strength = t_nFired % 3;
    AddShot(harness->Stage(), chara, m);
  }
  // Late in the play a few boxes reach over the whole stage, up to the shots above it.
  if (trigger == 9 && number % 17 == 3 && t_nFrame >= 6 && t_nStretches < 3) {
    ++t_nStretches;
    chara.m_ShotBox.rect = {-1e6, -1e6, 1e6, 1e6};
  }
  if (trigger == 6 && number % 11 == 0) {
    const double huge = 1e300;
    chara.m_CharaBox.rect = {-huge, -huge, huge, huge};
  }
  if (trigger == 6 && number % 7 == 0 && t_nSummons < 12) {
    ++t_nSummons;
    cCharaType type = chara.m_Type;
    type.m_aFlows.clear();
    if (cStageHarness* h = cStageHarness::Active()) {
      const size_t before = g_CharaList.size();
      SummonCharaInto(g_CharaList, chara.m_dX + 8, chara.m_dY, type, cEdShot(), h->Stage().m_nNextCharaId, &chara);
      if (g_CharaList.size() > before) {
        cChara& summoned = g_CharaList.back();
        summoned.m_bActive = summoned.m_bActing = 1;
        summoned.m_nLifetime = 40;
      }
    }
  }
  if (trigger == 1 && number % 3 == 0) chara.m_dSpeedX = -chara.m_dSpeedX - 1.0;
  return false;
}

cCharaType GroupType(int group, cSeeded& random) {
  cCharaType type = HarnessCharaType();
  type.m_nOpt28 = static_cast<int8_t>(group);
  type.m_nMaxHp = 2 + random.Below(6);
  type.m_nBodyPower = random.Below(3);
  type.m_nBodyImpact = static_cast<int8_t>(random.Below(3));
  type.m_nHitEffect = static_cast<int16_t>(group + 1);
  type.m_nMoveMode = static_cast<int8_t>(random.Below(4) == 0 ? 1 : 0);
  return type;
}

cHarnessSetup CrowdedStage(uint32_t seed, int level) {
  cSeeded random(seed);
  cHarnessSetup setup;
  setup.nHitCheckLevel = level;
  setup.nSeed = seed;
  std::vector<std::string> map(kRows, std::string(kColumns, '.'));
  map[kRows - 1] = std::string(kColumns, '#');
  for (int row = 1; row < kRows - 1; ++row)
    for (int column = 0; column < kColumns; ++column)
      if (random.Below(10) < 6)
        map[static_cast<size_t>(row)][static_cast<size_t>(column)] = static_cast<char>('a' + random.Below(kGroups));
  for (int i = 0; i < 6; ++i)
    map[static_cast<size_t>(2 + random.Below(kRows - 4))][static_cast<size_t>(random.Below(kColumns))] = 'Q';
  map[0][0] = 'H';
  setup.map = map;
  for (int g = 0; g < kGroups; ++g) setup.charas[static_cast<char>('a' + g)] = GroupType(g, random);
  cCharaType block = GroupType(1, random);
  block.m_bBlockChara = 1;
  block.m_nMoveMode = 2;
  setup.charas['Q'] = block;
  setup.addStandIns = [](cStageHooks& hooks) {
    AddStagePlayServices(hooks);
    hooks.checkFlowCondition = ActOnTrigger;
  };
  return setup;
}

// Shots of every group over the characters: powers, impacts, piercing, breaking, rewards of none;
// some with rectangles of damaged data.
void AddShots(cStageState& stage, cSeeded& random) {
  std::vector<cChara*> charas;
  for (cChara& chara : g_CharaList) charas.push_back(&chara);
  for (int i = 0; i < 300; ++i) {
    cChara& at = *charas[static_cast<size_t>(random.Below(static_cast<int>(charas.size())))];
    cChara& owner = *charas[static_cast<size_t>(random.Below(static_cast<int>(charas.size())))];
    cShotMaking m;
    m.group = owner.m_nKind;
    m.projectile = random.Below(5) != 0;
    m.power = random.Below(3);
    m.impact = random.Below(3);
    m.piercesCharas = random.Below(2) != 0;
    m.piercesBlocks = random.Below(2) != 0;
    m.breakable = random.Below(4) == 0;
    m.strength = random.Below(3);
    const double dx = random.Below(64) - 32;
    const double dy = random.Below(32) - 16;
    cDblRect r = at.m_ShotBox.rect;
    r = {r.left + dx, r.top + dy, r.right + dx + random.Below(40), r.bottom + dy};
    if (i % 37 == 5) r = {-1e300, -1e300, 1e300, 1e300};
    if (i % 37 == 11) r.left = std::numeric_limits<double>::quiet_NaN();
    if (i % 37 == 17) std::swap(r.left, r.right);
    m.rect = r;
    AddShot(stage, owner, m);
  }
  // In the map's top margin, above every character (some of no width or height): these shots meet
  // no character and are many in each group, so that they only break one another, many in a pass.
  for (int i = 0; i < kGroups * 80; ++i) {
    cChara& owner = *charas[static_cast<size_t>(random.Below(static_cast<int>(charas.size())))];
    cShotMaking m;
    m.group = i % kGroups;
    m.power = 1;
    m.breakable = random.Below(2) == 0;
    m.strength = random.Below(4);
    const double x = 40 + random.Below(1400);
    const double y = 20 + random.Below(260);
    m.rect = {x, y, x + random.Below(40), y + random.Below(20)};
    AddShot(stage, owner, m);
  }
}

void LogFrame(cStageHarness& h, int frame) {
  std::ostringstream out;
  out << "frame " << frame << " sounds";
  for (int sound : h.Sounds()) out << ' ' << sound;
  for (const cHarnessCall& call : h.CallsOf("defeat")) out << " defeat " << call.adArgs[0];
  out << "\n";
  for (const cChara& chara : g_CharaList)
    out << "chara " << chara.m_nNumber << ' ' << chara.m_dX << ' ' << chara.m_dY << ' ' << chara.m_nHp << ' '
        << chara.m_bDead << ' ' << chara.m_nInvincible << ' ' << chara.m_dKnockX << ' ' << chara.m_bRiding << ' '
        << chara.m_nRiddenId << ' ' << chara.m_bContactLeft << chara.m_bContactRight << chara.m_bContactTop
        << chara.m_bContactBottom << '\n';
  out << "hero " << h.Hero().m_nHp << ' ' << h.Hero().m_dX << ' ' << h.Hero().m_dY << '\n';
  for (const cShot& shot : h.Stage().m_ShotList) {
    out << "shot " << shot.m_nNumber << ' ' << shot.m_bErase;
    for (int hit : shot.m_HitList) out << ' ' << hit;
    out << '\n';
  }
  Log(out.str());
  h.ClearTraces();
}

// One flow per hit trigger row, so that the hits on the character ask their start conditions.
void WatchFlows(cCharaBase& chara) {
  chara.m_Type.m_aFlows.clear();
  for (int trigger : {1, 2, 3, 4, 6, 9, 24}) {
    cFlow& flow = chara.m_Type.m_aFlows.emplace_back();
    flow.m_nTrigger = static_cast<int8_t>(trigger);
  }
  InstallFlows(chara, chara.m_Type.m_aFlows, 0, 0);
}

std::string PlayCrowd(uint32_t seed, int level, bool fullScans) {
  std::ostringstream log;
  t_lpLog = &log;
  t_nSummons = 0;
  t_nFired = 0;
  t_nStretches = 0;
  t_nFrame = 0;
  SetFullScans(fullScans);
  {
    cHooksGuard<cHarnessPlugins> plugins(SetHarnessPlugins, WithStagePlay(CurrentHarnessPlugins()));
    const cFlowHooks saved = SetFlowHooks(cFlowHooks());
    InstallFlowHooks();
    cFlowHooks hooks = SetFlowHooks(saved);
    hooks.addHitEffect = RecordHitEffect;
    t_lpDispatch = hooks.dispatchCharaCmd;
    hooks.dispatchCharaCmd = DispatchOrReach;
    cHooksGuard<cFlowHooks> flows(SetFlowHooks, hooks);
    cStageHarness h(CrowdedStage(seed, level));
    cSeeded random(seed + 7);
    g_HeroList[0].m_bActive = 1;
    for (cChara& chara : g_CharaList) {
      chara.m_bActive = chara.m_bActing = 1;
      if (random.Below(3) == 0) WatchFlows(chara);
      if (random.Below(9) == 0) chara.m_nLifetime = 5 + random.Below(60);
    }
    // Shots off the view stay (the shot keep areas are off), so that the whole crowd takes part.
    const cStageQuad keptAreas[2] = {g_StageFile.m_aKeepAreas[3], g_StageFile.m_aKeepAreas[4]};
    for (int area : {3, 4}) {
      cStageQuad& keep = g_StageFile.m_aKeepAreas[area];
      keep.m_bLeftOn = keep.m_bRightOn = keep.m_bTopOn = keep.m_bBottomOn = 0;
    }
    AddShots(h.Stage(), random);
    for (int frame = 0; frame < 24; ++frame) {
      t_nFrame = frame;
      h.Step(1);
      LogFrame(h, frame);
    }
    g_StageFile.m_aKeepAreas[3] = keptAreas[0];
    g_StageFile.m_aKeepAreas[4] = keptAreas[1];
  }
  SetFullScans(false);
  t_lpLog = nullptr;
  return log.str();
}

}  // namespace

TEST(SearchEquivalence, CrowdedStagesPlayAsWithFullScans) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u})
    for (int level : {1, 4}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " level " + std::to_string(level));
      const std::string searched = PlayCrowd(seed, level, false);
      const std::string scanned = PlayCrowd(seed, level, true);
      ASSERT_GT(searched.size(), 10000u);
      if (searched == scanned) continue;
      size_t at = 0;
      while (at < searched.size() && at < scanned.size() && searched[at] == scanned[at]) ++at;
      const size_t from = at > 200 ? at - 200 : 0;
      FAIL() << "first difference at " << at << ":\nsearched: " << searched.substr(from, 400)
             << "\nscanned: " << scanned.substr(from, 400);
    }
}

// Every filed rectangle that meets a question is offered, in ascending order and once, whatever the
// rectangles: small, large, far, inside out or not numbers.
TEST(RectIndex, OffersEveryRectangleThatMeets) {
  cSeeded random(11);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  auto someRect = [&]() -> cDblRect {
    switch (random.Below(12)) {
      case 0: return {-1e300, -1e300, 1e300, 1e300};
      case 1: return {nan, 0, 10, 10};
      case 2: return {40, 40, 10, 10};
      case 3: return {-inf, 0, inf, 5};
      case 4: return {1e12, 1e12, 1e12 + 30, 1e12 + 30};
      case 5: {
        const double x = random.Below(4000) - 2000;
        return {x, 0, x + random.Below(3000), 0};
      }
      default: {
        const double x = random.Below(4000) - 2000;
        const double y = random.Below(2000) - 1000;
        return {x, y, x + random.Below(96), y + random.Below(96)};
      }
    }
  };
  for (int count : {3, 30, 300}) {
    std::vector<cDblRect> rects;
    for (int i = 0; i < count; ++i) rects.push_back(someRect());
    cRectIndex index;
    index.Build(rects);
    std::vector<uint32_t> offered;
    for (int q = 0; q < 400; ++q) {
      const cDblRect asked = someRect();
      index.Query(asked, offered);
      for (size_t k = 1; k < offered.size(); ++k) ASSERT_LT(offered[k - 1], offered[k]);
      size_t k = 0;
      for (uint32_t i = 0; i < rects.size(); ++i) {
        if (!IsOverlapRect(rects[i], asked)) continue;
        while (k < offered.size() && offered[k] < i) ++k;
        ASSERT_TRUE(k < offered.size() && offered[k] == i) << "rectangle " << i << " of " << count << " not offered";
      }
    }
  }
}

// An index filed from the places of the rectangles that take part (the hit pass's groups, of which
// few act) answers every question as one filed from the same list's bytes: the same positions and
// the same work (which the pass's budget counts), also after positions are refiled and appended.
TEST(RectIndex, FiledFromPlacesAnswersAsFiledFromBytes) {
  cSeeded random(29);
  auto someRect = [&]() -> cDblRect {
    if (random.Below(10) == 0) return {-1e300, -1e300, 1e300, 1e300};
    const double x = random.Below(3000) - 1000;
    const double y = random.Below(1000) - 500;
    return {x, y, x + random.Below(200), y + random.Below(200)};
  };
  for (int count : {40, 65, 300, 2000})
    for (uint32_t oneIn : {1u, 3u, 40u}) {
      std::vector<cDblRect> rects;
      std::vector<uint8_t> filed;
      std::vector<uint32_t> places;
      for (int i = 0; i < count; ++i) {
        rects.push_back(random.Below(oneIn) == 0 ? someRect() : cDblRect{});
        filed.push_back(random.Below(oneIn) == 0 ? 1 : 0);
        if (filed.back()) places.push_back(static_cast<uint32_t>(i));
      }
      cRectIndex fromBytes;
      cRectIndex fromPlaces;
      ASSERT_EQ(fromBytes.Build(rects, &filed), fromPlaces.Build(rects, filed, places)) << count << " 1/" << oneIn;
      std::vector<uint32_t> offeredByBytes;
      std::vector<uint32_t> offeredByPlaces;
      for (int q = 0; q < 300; ++q) {
        if (q % 50 == 49) {
          const size_t i = random.Below(static_cast<uint32_t>(count));
          const cDblRect moved = someRect();
          fromBytes.Refile(i, moved);
          fromPlaces.Refile(i, moved);
          const cDblRect added = someRect();
          fromBytes.Append(&added);
          fromPlaces.Append(&added);
        }
        const cDblRect asked = someRect();
        ASSERT_EQ(fromBytes.Query(asked, offeredByBytes), fromPlaces.Query(asked, offeredByPlaces))
            << count << " 1/" << oneIn << " question " << q;
        ASSERT_EQ(offeredByBytes, offeredByPlaces) << count << " 1/" << oneIn << " question " << q;
      }
    }
}
