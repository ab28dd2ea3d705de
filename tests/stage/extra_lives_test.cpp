/*
 * Tests GrantExtraLives, which returns how many times it calls the show callback for the score
 * steps crossed between two scores and adds lives up to 99; each case sets the step in
 * g_SystemData first.
 */
#include <gtest/gtest.h>

#include "data/game_data.h"
#include "stage/extra_lives.h"
#include "stage/scene_stage.h"
#include "test_support/fresh_play_objects.h"

namespace {

// Counted by a lambda that captures nothing, so each case resets it.
int g_shown = 0;

// Every step crossed is a life shown; the lives stop at 99 but the showing does not. Only a count
// no game reaches is cut short.
TEST(ExtraLives, OneShownPerScoreStepCrossedLivesUpToNinetyNine) {
  cFreshPlayObjects run;
  g_SystemData.m_bScoreExtend = 1;
  struct Case {
    int32_t lives;
    int32_t step;
    int64_t from, to;
    int given;
    int32_t after;
  };
  // From 1950 to 3050 with step 1000, the steps at 2000 and 3000 are crossed: two shown, lives 3
  // to 5.
  for (const Case& c : {Case{3, 1000, 1950, 3050, 2, 5}, Case{98, 1000, 0, 5000, 5, 99}, Case{99, 1000, 0, 1000, 1, 99},
                        Case{3, 1, 0, 2000000000, kMaxExtraLivesShown, 99},
                        Case{kUnlimitedLives, 10, 0, 100, 0, kUnlimitedLives}, Case{3, 0, 0, 100, 0, 3},
                        Case{3, -5, 0, 100, 0, 3}, Case{99, 10, 0, 100, 10, 99}, Case{2147483647, 10, 0, 10, 1, 99}}) {
    cSaveData progress;
    progress.m_nLives = c.lives;
    g_SystemData.m_nExtendScore = c.step;
    g_shown = 0;
    EXPECT_EQ(GrantExtraLives(progress, c.from, c.to, [] { ++g_shown; }), c.given) << c.from << " -> " << c.to;
    EXPECT_EQ(progress.m_nLives, c.after);
    EXPECT_EQ(g_shown, c.given);
  }
  // With score extend off, nothing is given, so a null callback is never called.
  g_SystemData.m_bScoreExtend = 0;
  cSaveData progress;
  progress.m_nLives = 3;
  g_SystemData.m_nExtendScore = 10;
  EXPECT_EQ(GrantExtraLives(progress, 0, 100, nullptr), 0);
}

}  // namespace
