// The hero's item pass and the stage's take-item service.
#include <vector>

#include "core/containers.h"
#include "media/sound/sound_effects.h"
#include "objects/flow_runner.h"
#include "objects/hero.h"
#include "objects/item.h"
#include "objects/kept_items.h"
#include "objects/play_objects.h"
#include "objects/stage_hooks.h"
#include "objects/stage_memory.h"
#include "stage/hits.h"

namespace {

constexpr int kTriggerItem = 10;
constexpr int kSoundFirstDatabaseSlot = 16;

enum : int {
  kTakeOnce = 0,       // taken and removed
  kTakeEachTouch = 1,  // taken on every new touch and kept
  kNeverTaken = 2,
};

// The slots of a pass, per thread, keeping their capacity.
thread_local std::vector<uint32_t> t_Slots;

// What the pass reads of an item a few slots on, asked for ahead: the slots near a crowded box are
// thousands of items spread over the heap, each otherwise a wait on memory.
constexpr size_t kFetchAhead = 8;
void FetchPassFields(const cItem& item) {
  __builtin_prefetch(&item.m_bActive);
  __builtin_prefetch(&item.m_bTaken);
  __builtin_prefetch(&item.m_Type.m_nTakeMode);
  __builtin_prefetch(&item.m_dX);
}

bool MeetsItemBox(const cItem& item, const cHero& hero) {
  const cDblRect& box = hero.m_ItemBox.rect;
  return item.m_dX <= box.right && item.m_dX2 >= box.left && item.m_dY <= box.bottom && item.m_dY2 >= box.top;
}

}  // namespace

int TakeStageItem(cItem& item, cHero& hero) {
  const cItemType& type = item.m_Type;
  if (type.m_nGraphic == 0 || type.m_nTakeMode == kNeverTaken) return 0;
  if (type.m_bShowRising) hero.ShowItemMes(type.m_nGraphicKind, type.m_nGraphic, type.m_nGraphicSub);
  if (type.m_nSound != 0) RequestSound(type.m_nSound + kSoundFirstDatabaseSlot);
  // An arrange entry of the hero gives the item a command list of its own, which it holds from then
  // on: counted with the item, and charged to the stage's memory as it was taken.
  const bool sharedCmds = item.m_Type.m_aCmds.IsShared();
  const int result = hero.RunItemCommands(item);
  cKeptItems& kept = g_PlayObjects.m_KeptItems;
  // Its commands may have written its flow variables.
  kept.ItemChanged(item);
  if (sharedCmds && !item.m_Type.m_aCmds.IsShared()) {
    const int64_t own = CmdsBytes(item.m_Type.m_aCmds.Cmds());
    if (kept.ItemGrew(item, own)) SettleStageMemory(own, kMemObjects);
  }
  return result;
}

int CollectItems(cHero& hero) {
  cKeptItems& kept = g_PlayObjects.m_KeptItems;
  // The items the pass may do anything with, in the list's order: every other one neither meets the
  // item box nor is a touch to forget. Looked up again past the item in hand when the hero's flows
  // or an item's commands moved the box, changed the touch list or summoned items.
  std::vector<uint32_t>& slots = t_Slots;
  slots.clear();
  kept.AppendItemPassSlots(hero.m_ItemBox.rect, hero.m_Touching, 0, slots);
  const auto changedSince = [&](const cDblRect& box, size_t touches, size_t listed) {
    const cDblRect& now = hero.m_ItemBox.rect;
    return now.left != box.left || now.top != box.top || now.right != box.right || now.bottom != box.bottom ||
           hero.m_Touching.size() != touches || kept.SlotCount() != listed;
  };
  for (size_t i = 0; i < slots.size(); ++i) {
    const uint32_t slot = slots[i];
    // The slot's item may have gone: its place is only reckoned, never read.
    if (i + kFetchAhead < slots.size() && slots[i + kFetchAhead] < kept.SlotCount())
      FetchPassFields(*kept.At(slots[i + kFetchAhead]));
    if (!kept.Listed(slot)) continue;
    const auto it = kept.At(slot);
    cItem& item = *it;
    const int mode = item.m_Type.m_nTakeMode;
    // Present: its appearance conditions hold (the activity pass).
    if (!item.m_bActive || item.m_bTaken || mode == kNeverTaken) continue;
    if (!MeetsItemBox(item, hero)) {
      if (mode == kTakeEachTouch) hero.ForgetTouch(item);
      continue;
    }
    const cDblRect box = hero.m_ItemBox.rect;
    const size_t touches = hero.m_Touching.size();
    const size_t listed = kept.SlotCount();
    TriggerFlows(hero, kTriggerItem);
    bool taking = true;
    if (mode == kTakeEachTouch) {
      if (!hero.IsNotTouching(item)) {
        taking = false;
      } else {
        hero.m_Touching.insert(item.m_nNumber);
      }
    }
    int result = 0;
    if (taking) {
      result = TakeItem(item, VecAt(g_HeroList, 0));
      if (mode == kTakeOnce) {
        kept.ItemLeaving(item);
        g_ItemList.erase(it);
      }
    }
    if (result != 0) return result;
    // The touch this item added is its own number, which the slots looked up already hold.
    if (changedSince(box, touches + (taking && mode == kTakeEachTouch ? 1 : 0), listed)) {
      slots.resize(i + 1);
      kept.AppendItemPassSlots(hero.m_ItemBox.rect, hero.m_Touching, slot + 1, slots);
    }
  }
  return 0;
}
