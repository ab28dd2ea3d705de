#include "stage/activity_pass.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/walk_ahead.h"
#include "data/stage_data.h"
#include "objects/kept_shots.h"
#include "objects/play_objects.h"
#include "objects/screen_origin.h"
#include "objects/shot.h"
#include "objects/stage_hooks.h"
#include "objects/stage_state.h"
#include "stage/block_charas.h"
#include "stage/chara_removal.h"
#include "stage/condition_lists.h"
#include "stage/drawable_row.h"
#include "stage/full_scans.h"
#include "stage/kept_counts_check.h"
#include "stage/list_trails.h"
#include "stage/project_rules.h"
#include "stage/substep_start_row.h"

namespace {
// The characters of a pass, in list order, with what told whether g_CharaList still holds them:
// per thread, keeping its capacity so that a pass allocates nothing once it has grown to the stage.
struct cCharaRow {
  std::vector<cChara*> apCharas;
  std::vector<cCharaList::iterator> aPositions;  // the same characters' places in the list
  bool bTaken = false;
  cCharaListMark mark;  // the list when taken
};
thread_local cCharaRow t_Charas;
// Those whose activity the second loop decides, the same way, with their places in the row.
thread_local std::vector<cChara*> t_Undecided;
thread_local std::vector<size_t> t_UndecidedAt;
// The places in the row of the characters whose start of the sub-step may do something, as each
// loop finds them (substep_start_row.h).
thread_local std::vector<size_t> t_BusyFirst;
thread_local std::vector<size_t> t_BusySecond;
// Those of the characters drawing does something with (drawable_row.h), likewise.
thread_local std::vector<size_t> t_DrawableFirst;
thread_local std::vector<size_t> t_DrawableSecond;

void WriteIfChanged(int32_t& flag, int32_t value) {
  if (flag != value) flag = value;
}

bool AnyMarginOn(const cStageQuad& area) {
  return area.m_bLeftOn || area.m_bRightOn || area.m_bTopOn || area.m_bBottomOn;
}

// The addresses of the characters that left the list since the row was taken, as a table to look
// them up in: open addressing, a quarter full at most, the null address for an empty slot.
class cLeftCharas {
 public:
  void Take(const std::vector<const cChara*>& left) {
    size_t slots = 64;
    while (slots < 4 * left.size()) slots *= 2;
    m_apSlots.assign(slots, nullptr);
    m_nMask = slots - 1;
    for (const cChara* chara : left) {
      size_t at = SlotOf(chara);
      while (m_apSlots[at] && m_apSlots[at] != chara) at = (at + 1) & m_nMask;
      m_apSlots[at] = chara;
    }
  }
  bool Holds(const cChara* chara) const {
    for (size_t at = SlotOf(chara);; at = (at + 1) & m_nMask) {
      if (m_apSlots[at] == chara) return true;
      if (!m_apSlots[at]) return false;
    }
  }

 private:
  size_t SlotOf(const cChara* chara) const {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(chara) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & m_nMask;
  }
  std::vector<const cChara*> m_apSlots;
  size_t m_nMask = 0;
};
thread_local cLeftCharas t_Left;

// Leaves out of the row the characters that left the list since it was taken: one whose address is
// among theirs is gone, as no character that stayed shared its address with one that left meanwhile.
void LeaveOutLeft(cCharaRow& row, const std::vector<const cChara*>& left) {
  cLeftCharas& table = t_Left;
  table.Take(left);
  size_t kept = 0;
  for (size_t i = 0; i < row.apCharas.size(); ++i) {
    if (table.Holds(row.apCharas[i])) continue;
    row.apCharas[kept] = row.apCharas[i];
    row.aPositions[kept] = row.aPositions[i];
    ++kept;
  }
  row.apCharas.resize(kept);
  row.aPositions.resize(kept);
}

// The row still names g_CharaList's characters in order once those that left are left out: since
// it was taken, characters only left the list or joined it at its end. Then the characters after
// the row's last are those added: firstAdded is set to the first of them (the list's end when none),
// found from the list's end. The row's first and last characters are checked in their places as
// well, for a list changed without the notice.
bool RowStillHolds(cCharaRow& row, cCharaList::iterator& firstAdded) {
  const cCharaListGrowth& growth = g_PlayObjects.m_CharaListGrowth;
  if (!row.bTaken || FullScans() || !growth.KeptOrderSince(row.mark)) return false;
  if (!growth.LeftSince().empty()) LeaveOutLeft(row, growth.LeftSince());
  const size_t kept = row.aPositions.size();
  if (kept > g_CharaList.size()) return false;
  firstAdded = g_CharaList.end();
  for (size_t added = g_CharaList.size() - kept; added > 0; --added) --firstAdded;
  if (kept == 0) return true;
  return firstAdded != g_CharaList.begin() && std::prev(firstAdded) == row.aPositions.back() &&
         row.aPositions.front() == g_CharaList.begin();
}

// Under the check of the kept counts: the row names g_CharaList's characters in order, as a walk.
void CheckRowAgainstWalk(const cCharaRow& row) {
  if (!KeptCountsChecked()) return;
  size_t at = 0;
  for (auto it = g_CharaList.begin(); it != g_CharaList.end(); ++it, ++at) {
    if (at >= row.apCharas.size() || row.apCharas[at] != &*it || row.aPositions[at] != it) {
      std::fprintf(stderr, "qc4: kept counts differ from a walk: the activity pass's row differs at character %zu\n",
                   at);
      return;
    }
  }
  if (at != row.apCharas.size())
    std::fprintf(stderr,
                 "qc4: kept counts differ from a walk: the activity pass's row holds %zu characters past the list\n",
                 row.apCharas.size() - at);
}

// Most sub-steps follow one in which no character joined or left, or in which characters only left
// and summons added characters at the list's end: the row taken before still holds, without those
// that left and with those added after it, and the list's links need not be followed again, one
// character's fetch after the other.
const std::vector<cChara*>& CharasInListOrder() {
  cCharaRow& row = t_Charas;
  cCharaList::iterator firstAdded;
  if (RowStillHolds(row, firstAdded)) {
    for (auto it = firstAdded; it != g_CharaList.end(); ++it) {
      row.apCharas.push_back(&*it);
      row.aPositions.push_back(it);
    }
  } else {
    row.apCharas.clear();
    row.aPositions.clear();
    cWalkAhead walk(CharaListTrail());
    for (auto it = g_CharaList.begin(); it != g_CharaList.end(); ++it) {
      walk.Reach(&*it, {{-kListLinkBytes, 0}});
      row.apCharas.push_back(&*it);
      row.aPositions.push_back(it);
    }
    row.bTaken = true;
  }
  row.mark = g_PlayObjects.m_CharaListGrowth.Mark(g_CharaList.size());
  CheckRowAgainstWalk(row);
  return row.apCharas;
}

// Every shot is present; on screen as its rectangle lies in the view. Written only when they change:
// a long list of shots that keep still is read, not dirtied. A shot off screen is stepped again by
// the shots pass even when it lies still (a keep area may remove it).
void MeetShot(cKeptShots& kept, cShot& shot, double scrollX, double scrollY) {
  const int32_t onScreen = shot.IsOnScreenAt(scrollX, scrollY) ? 1 : 0;
  if (shot.m_bActive != 1) shot.m_bActive = 1;
  if (shot.m_bOnScreen != onScreen) shot.m_bOnScreen = onScreen;
  if (!onScreen) kept.ShotOffScreen(shot);
}

// While the view stays, only the shots that were stepped or listed since the last pass can have
// moved: the others are met no more.
void StepShotActivity(cStageState& stage, double scrollX, double scrollY) {
  cKeptShots& kept = stage.m_KeptShots;
  kept.Compact();
  if (!FullScans() && kept.ViewStays(stage.m_ShotList, scrollX, scrollY)) {
    kept.ForEachTouched([&](cShot& shot) { MeetShot(kept, shot, scrollX, scrollY); });
    return;
  }
  cWalkAhead walk(ShotListTrail());
  for (cShot& shot : stage.m_ShotList) {
    walk.Reach(&shot, {{-kListLinkBytes, EndIn(shot, shot.m_bOnScreen)}});
    MeetShot(kept, shot, scrollX, scrollY);
  }
  kept.AllMet(scrollX, scrollY);
}
}  // namespace

bool AppearanceHolds(cCharaBase& chara) { return CheckCharaCondition(chara); }

bool AppearanceHolds(cItem& item) { return CheckItemCondition(item); }

void StepActivity(cStageState& stage) {
  if (!g_HeroList.empty()) {
    cHero& hero = g_HeroList[0];
    hero.m_bActive = 1;
    hero.SetOnScreen(1);
    stage.m_LivingTally.Recount(hero);
  }
  std::fill(stage.m_abActiveGroups.begin(), stage.m_abActiveGroups.end(), 0);
  // Nothing here moves the view.
  const double scrollX = stage.m_ScrollX.m_dPosition;
  const double scrollY = stage.m_ScrollY.m_dPosition;
  // Nothing here adds or removes a character, so the two passes walk the list's characters taken
  // in a row: their addresses let the processor fetch several characters at a time, where
  // following the list's links fetches one after the other.
  const std::vector<cChara*>& charas = CharasInListOrder();
  // Whether each character's start of the sub-step may do something, told from what it holds once
  // the pass is done with it.
  const bool screenRects = !NoScreenRectPerSubStep();
  const cScreenOrigin origin = ScreenOriginOf(stage.m_ScrollX, stage.m_ScrollY);
  std::vector<size_t>& busyFirst = t_BusyFirst;
  std::vector<size_t>& busySecond = t_BusySecond;
  std::vector<size_t>& undecidedAt = t_UndecidedAt;
  busyFirst.clear();
  busySecond.clear();
  std::vector<size_t>& drawableFirst = t_DrawableFirst;
  std::vector<size_t>& drawableSecond = t_DrawableSecond;
  drawableFirst.clear();
  drawableSecond.clear();
  undecidedAt.clear();
  // Whether a character acts may wait on the group flags the first loop raises for the characters
  // after it; the others are decided as the first loop meets them. A character that does not
  // appear, or that stays inactive whatever the flags hold, does not act, and its activity test
  // would change nothing of it: the first loop writes that at once (nothing in it reads whether a
  // character acts). The rest go to the second loop, in list order.
  std::vector<cChara*>& undecided = t_Undecided;
  undecided.clear();
  for (size_t i = 0; i < charas.size(); ++i) {
    cChara* chara = charas[i];
    // The appearance, the activity range and the group: the fields of the passes and the type's.
    cWalkAhead::ReachInRow(
        charas, i,
        {{OffsetIn(*chara, chara->m_dX), EndIn(*chara, chara->m_dY2)},
         {OffsetIn(*chara, chara->m_bActive), EndIn(*chara, chara->m_bOnScreen)},
         {OffsetIn(*chara, chara->m_bInAir), EndIn(*chara, chara->m_bTookOff)},
         {OffsetIn(*chara, chara->m_bContactLeft), EndIn(*chara, chara->m_nLifetime)},
         {OffsetIn(*chara, chara->m_bCondLatch), EndIn(*chara, chara->m_bLatchedActive)},
         {OffsetIn(*chara, chara->m_Type.m_aConds), EndIn(*chara, chara->m_Type.m_nGroup)},
         {OffsetIn(*chara, chara->m_Type.m_bBlockChara), EndIn(*chara, chara->m_Type.m_bBlockChara)}});
    // Flags that already hold are not written: a crowd that stays as it was is only read.
    WriteIfChanged(chara->m_bSummonedNow, 0);
    if (!AppearanceHolds(*chara)) {
      WriteIfChanged(chara->m_bActive, 0);
      chara->SetOnScreen(0);
      WriteIfChanged(chara->m_bActing, 0);
      stage.m_LivingTally.Recount(*chara);
      if (!SubStepStartIsIdle(*chara, screenRects, origin)) busyFirst.push_back(i);
      if (CharaMayDraw(*chara)) drawableFirst.push_back(i);
      continue;
    }
    WriteIfChanged(chara->m_bActive, 1);
    stage.m_LivingTally.Recount(*chara);
    chara->SetOnScreen(chara->IsOnScreenAt(scrollX, scrollY));
    chara->CheckActiveRange(stage.m_abActiveGroups);
    if (chara->StaysInactiveNow()) {
      WriteIfChanged(chara->m_bActing, 0);
      if (!SubStepStartIsIdle(*chara, screenRects, origin)) busyFirst.push_back(i);
      if (CharaMayDraw(*chara)) drawableFirst.push_back(i);
    } else {
      undecided.push_back(chara);
      undecidedAt.push_back(i);
    }
  }
  // Those summoned in the sub-step are counted as any other now.
  stage.m_LivingTally.ForgetSummonedNow();
  for (size_t i = 0; i < undecided.size(); ++i) {
    cChara* chara = undecided[i];
    // What the first loop read is still near unless the stage is large: the same again.
    cWalkAhead::ReachInRow(undecided, i,
                           {{0, EndIn(*chara, chara->m_bOnScreen)},
                            {OffsetIn(*chara, chara->m_bInAir), EndIn(*chara, chara->m_bTookOff)},
                            {OffsetIn(*chara, chara->m_bInRange), EndIn(*chara, chara->m_bLatchedActive)},
                            {OffsetIn(*chara, chara->m_Type.m_bGroupFlag), EndIn(*chara, chara->m_Type.m_nGroup)}});
    chara->m_bActing = chara->IsActiveNow(stage.m_abActiveGroups);
    if (!SubStepStartIsIdle(*chara, screenRects, origin)) busySecond.push_back(undecidedAt[i]);
    if (CharaMayDraw(*chara)) drawableSecond.push_back(undecidedAt[i]);
  }
  TakeSubStepStartRow(stage, t_Charas.aPositions, busyFirst, busySecond);
  TakeDrawableRow(stage, t_Charas.aPositions, drawableFirst, drawableSecond);
  g_PlayObjects.m_KeptItems.StepActivity(scrollX, scrollY, [](cItem& item) { return AppearanceHolds(item); });
  StepShotActivity(stage, scrollX, scrollY);
}

void StepKeepAreas(int subStep) {
  if (subStep != 1 || g_HeroList.empty() || g_HeroList[0].m_bDead) return;
  const cStageQuad* areas = g_StageFile.m_aKeepAreas;
  const bool charasOn = AnyMarginOn(areas[0]);
  const bool blockCharasOn = AnyMarginOn(areas[1]);
  // With neither area on, the walk would remove nobody: it is left out.
  for (auto it = g_CharaList.begin(); (charasOn || blockCharasOn) && it != g_CharaList.end();) {
    const bool block = it->m_Type.m_bBlockChara != 0;
    const bool on = block ? blockCharasOn : charasOn;
    if (on && !it->m_bDead && it->m_bActive && it->IsBeyondKeepArea(areas[block ? 1 : 0]))
      it = RemoveCharaQuietly(it);
    else
      ++it;
  }
  if (!AnyMarginOn(areas[2])) return;
  for (auto it = g_ItemList.begin(); it != g_ItemList.end();) {
    if (it->IsBeyondKeepArea(areas[2])) {
      g_PlayObjects.m_KeptItems.ItemLeaving(*it);
      it = g_ItemList.erase(it);
    } else {
      ++it;
    }
  }
}
