/*
 * Gives one life per score step crossed between two totals, with lives capped at kMaxLives and
 * steps counted capped at kMaxExtraLivesShown.
 */
#include "stage/extra_lives.h"

#include <algorithm>

#include "data/system_data.h"
#include "stage/scene_stage.h"

int GrantExtraLives(cSaveData& progress, int64_t oldTotal, int64_t newTotal, void (*showLife)()) {
  if (progress.m_nLives == kUnlimitedLives || !g_SystemData.m_bScoreExtend) return 0;
  const int64_t step = g_SystemData.m_nExtendScore;
  if (step <= 0) return 0;
  // Steps are counted by whole quotients. With a step of 1000, a total going from 2900 to 3100
  // crosses one step (3 minus 2).
  const int64_t crossed = std::min(newTotal / step - oldTotal / step, kMaxExtraLivesShown);
  int shown = 0;
  for (int64_t i = 0; i < crossed; ++i) {
    progress.m_nLives = static_cast<int32_t>(std::min<int64_t>(int64_t{progress.m_nLives} + 1, kMaxLives));
    ++shown;
    if (showLife) showLife();
  }
  return shown;
}
