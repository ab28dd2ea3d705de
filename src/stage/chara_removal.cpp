#include "stage/chara_removal.h"

#include <algorithm>
#include <list>
#include <vector>

#include "objects/play_objects.h"
#include "objects/stage_state.h"
#include "stage/block_charas.h"

cCharaList::iterator RemoveCharaQuietly(cCharaList::iterator pos) {
  pos->UnlinkAll();
  // A character sits in one group list, once (set-up and the summons add each once), that of its
  // kind when the kind names one: the search starts there and stops at it, which finds the oldest
  // characters, the first to go, at once.
  if (cStageState* stage = g_lpSceneStage) {
    std::vector<std::list<cCharaBase*>>& groups = stage->m_aCharaGroups;
    const size_t own =
        pos->m_nKind >= 0 && static_cast<size_t>(pos->m_nKind) < groups.size() ? static_cast<size_t>(pos->m_nKind) : 0;
    for (size_t i = 0; i < groups.size(); ++i) {
      std::list<cCharaBase*>& group = groups[(own + i) % groups.size()];
      if (auto it = std::find(group.begin(), group.end(), &*pos); it != group.end()) {
        group.erase(it);
        break;
      }
    }
  }
  NoteCharaListChanged();
  return g_CharaList.erase(pos);
}
