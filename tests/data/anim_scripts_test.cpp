/*
 * Tests that turn the database's animation and effect frames into walkable frame scripts, and its
 * character and screen effect entries into forward and reversed players. Scripts are built from a
 * hand-filled cDatabase and walked into (pattern, frames, lock) steps that are compared whole. The
 * player tests write entries into g_Database through the fixture, call BuildDatabaseRuntime, then
 * read g_CharaEffectPlays and g_ScrEffectPlays and their reversed copies. Finally they step a
 * player frame by frame until it reports finished.
 */
#include "data/anim_scripts.h"

#include <gtest/gtest.h>

#include <iterator>

#include "test_support/fresh_game_data.h"

namespace {

// A fresh cAnimeData is cleared first, so the given triples (pattern, duration in tenths,
// lock-from flag) are its only frames.
cAnimeData AnimeWith(std::vector<std::array<int32_t, 3>> frames) {
  cAnimeData anime;
  anime.m_aFrames.clear();
  for (const auto& f : frames) {
    cAnimeFrame frame;
    frame.m_nPattern = f[0];
    frame.m_nDuration = f[1];
    frame.m_bLockFrom = f[2];
    anime.m_aFrames.push_back(frame);
  }
  return anime;
}

// The steps a script gives as it is walked.
template <class Script>
cFrameScript StepsOf(const Script& script) {
  cFrameScript steps(script.begin(), script.end());
  // Walking from begin to end must yield exactly size() steps, or the iterator and the count
  // disagree.
  EXPECT_EQ(steps.size(), script.size());
  return steps;
}

TEST(FrameScripts, DurationsBecomeFramesAndLocksRunFromTheFirstLockedFrame) {
  cDatabase db;
  db.m_aAnime = {AnimeWith({{9, 1, 0}}), AnimeWith({{5, 2, 0}, {6, 3, 1}}), AnimeWith({{5, 2, 1}, {6, 3, 0}})};
  cAnimeScripts scripts;
  BuildAnimeScripts(scripts, db);
  ASSERT_EQ(scripts.size(), 3u);
  // A one-frame animation gives a locked step of 0 frames and ends on -2 rather than -4.
  EXPECT_EQ(StepsOf(scripts[0]), (cFrameScript{{9, 0, 1}, {-2, 0, 1}}));
  // Durations are tenths times 6: 2 tenths give 12 frames, 3 give 18; only the frame flagged and
  // those after it are locked.
  EXPECT_EQ(StepsOf(scripts[1]), (cFrameScript{{5, 12, 0}, {6, 18, 1}, {-4, 0, 0}}));
  EXPECT_EQ(StepsOf(scripts[2]), (cFrameScript{{5, 12, 1}, {6, 18, 1}, {-4, 0, 0}}));
  // Building again starts from the database durations, never from an earlier build.
  BuildAnimeScripts(scripts, db);
  // If a build stored its frames back into the durations, this second build would give 72 instead
  // of 12.
  EXPECT_EQ(StepsOf(scripts[1])[0].nFrames, 12);
  // A walk may start again anywhere it was: the lock goes with where it is.
  const auto locked = std::next(scripts[1].begin());
  EXPECT_EQ((*locked).bLock, 1);
  EXPECT_EQ((*std::next(locked)).nPattern, kScriptEnded);
  EXPECT_EQ((*scripts[1].begin()).bLock, 0);
}

TEST(FrameScripts, EffectScriptsAreNeverLocked) {
  cDatabase db;
  db.m_aEffect.resize(2);
  db.m_aEffect[1].m_aFrames.resize(2);
  db.m_aEffect[1].m_aFrames[1].m_nPattern = 3;
  db.m_aEffect[1].m_aFrames[1].m_nDuration = 4;
  cEffectScripts scripts;
  BuildEffectScripts(scripts, db);
  // Entry 0 keeps its default frames and builds like a one-frame animation; in entry 1 the
  // untouched first frame gives 6 frames, and 4 tenths give 24.
  EXPECT_EQ(StepsOf(scripts[0]), (cFrameScript{{0, 0, 1}, {-2, 0, 1}}));
  EXPECT_EQ(StepsOf(scripts[1]), (cFrameScript{{0, 6, 0}, {3, 24, 0}, {-4, 0, 0}}));
}

// Durations come from the database and may be of any size: their frames stay within the int range.
TEST(FrameScripts, DurationsOfAnySizeGiveFramesWithinTheIntRange) {
  struct Case {
    int32_t tenths;
    int32_t frames;
  };
  // 357913941 times 6 is 2147483646; 357913942 times 6 would pass INT32_MAX and is held there; the
  // negative cases clamp to INT32_MIN the same way.
  const Case cases[] = {{357913941, 2147483646}, {357913942, INT32_MAX}, {INT32_MAX, INT32_MAX}, {-1, -6},
                        {-357913942, INT32_MIN}, {INT32_MIN, INT32_MIN}};
  for (const Case c : cases) {
    cDatabase db;
    db.m_aAnime = {AnimeWith({{9, 1, 0}}), AnimeWith({{5, c.tenths, 0}})};
    db.m_aEffect.resize(2);
    db.m_aEffect[1].m_aFrames.resize(1);
    db.m_aEffect[1].m_aFrames[0].m_nDuration = c.tenths;
    cAnimeScripts anime;
    cEffectScripts effect;
    BuildAnimeScripts(anime, db);
    BuildEffectScripts(effect, db);
    EXPECT_EQ((*anime[1].begin()).nFrames, c.frames) << c.tenths;
    EXPECT_EQ((*effect[1].begin()).nFrames, c.frames) << c.tenths;
    EXPECT_EQ(TenthsToFrames(c.tenths), c.frames) << c.tenths;
  }
  // TenthsToFrames also takes a 64-bit sum; 2 to the 40th is far past the int range and clamps to
  // INT32_MAX.
  EXPECT_EQ(TenthsToFrames(int64_t{1} << 40), INT32_MAX);  // a sum of many durations
}

class EffectPlayersTest : public ::testing::Test {
 protected:
  cFreshGameData m_FreshGameData;

  // Grows the table as far as entry n if needed, then sets that entry's kind and its five
  // parameters.
  static void SetChara(int n, int kind, std::array<int32_t, 5> p) {
    if (static_cast<int>(g_Database.m_aCharaEffect.size()) <= n) g_Database.m_aCharaEffect.resize(n + 1);
    g_Database.m_aCharaEffect[n].m_nKind = kind;
    std::copy(p.begin(), p.end(), g_Database.m_aCharaEffect[n].m_anParams);
  }
  static void SetScr(int n, int kind, std::array<int32_t, 5> p) {
    if (static_cast<int>(g_Database.m_aScrEffect.size()) <= n) g_Database.m_aScrEffect.resize(n + 1);
    g_Database.m_aScrEffect[n].m_nKind = kind;
    std::copy(p.begin(), p.end(), g_Database.m_aScrEffect[n].m_anParams);
  }
  // Returns the 1-based frame on which the step first reports finished, or -1 if it has not
  // finished within limit frames.
  static int FramesUntilFinished(cCharaEffectPlay& play, int limit = 10000) {
    for (int i = 1; i <= limit; ++i)
      if (play.StepCharaEffect()) return i;
    return -1;
  }
};

TEST_F(EffectPlayersTest, RangedCharacterEffectRunsForwardAndReversed) {
  SetChara(1, 1, {10, 0, 255, 0, 0});
  BuildDatabaseRuntime();
  // A run of 10 tenths is 60 frames, so going from 0 to 255 takes steps of 255 / 60 = 4.25.
  EXPECT_DOUBLE_EQ(g_CharaEffectPlays[1].dStep, 4.25);
  EXPECT_EQ(g_CharaEffectPlaysRev[1].nStart, 255);
  EXPECT_EQ(g_CharaEffectPlaysRev[1].nEnd, 0);
  // The database entry itself is never swapped; the reversed copy is.
  EXPECT_EQ(g_Database.m_aCharaEffect[1].m_anParams[1], 0);
  EXPECT_EQ(g_Database.m_aCharaEffectRev[1].m_anParams[1], 255);

  cCharaEffectPlay play;
  play.StartCharaEffect(1, 0, 0);
  // After 60 steps the value sits exactly at 255; the 61st takes it past.
  EXPECT_EQ(FramesUntilFinished(play), 61);  // finished on the frame the value exceeds 255
  play.StartCharaEffect(1, 1, 0);
  EXPECT_EQ(play.dValue, 255.0);
  EXPECT_EQ(FramesUntilFinished(play), 61);
  EXPECT_LT(play.dValue, 0.0);
}

TEST_F(EffectPlayersTest, BuildingTwiceGivesTheSameReversedPlayers) {
  SetChara(1, 1, {10, 0, 255, 0, 0});
  SetScr(1, 1, {10, 1, 2, 3, 4});
  SetScr(2, 4, {10, 0, 640, 15, 0});
  BuildDatabaseRuntime();
  BuildCharaEffectPlays(g_CharaEffectPlays, g_CharaEffectPlaysRev);
  BuildScrEffectPlays(g_ScrEffectPlays, g_ScrEffectPlaysRev);
  EXPECT_EQ(g_CharaEffectPlaysRev[1].nStart, 255);
  EXPECT_EQ(g_ScrEffectPlaysRev[1].nWork1, 3);
  EXPECT_EQ(g_ScrEffectPlaysRev[1].nWork2, 4);
  EXPECT_EQ(g_ScrEffectPlays[1].nWork1, 1);
  EXPECT_EQ(g_ScrEffectPlaysRev[2].dValue, 640.0);
  EXPECT_EQ(g_ScrEffectPlays[2].dValue, 0.0);
}

TEST_F(EffectPlayersTest, EqualStartAndEndRunsInTimeMode) {
  // Start and end are both 16; the run of 3 tenths is 18 frames, and the count may be 18 or 19.
  SetChara(1, 2, {3, 16, 16, 4, 0});
  SetChara(2, 6, {10, 2, 0, 0, 0});
  BuildDatabaseRuntime();
  cCharaEffectPlay play;
  play.StartCharaEffect(1, 0, 0);
  const int frames = FramesUntilFinished(play);
  EXPECT_GE(frames, 18);
  EXPECT_LE(frames, 19);
  // Blinking counts tenths of a second from 0 to its run time.
  EXPECT_EQ(g_CharaEffectPlays[2].nEnd, 10);
  // Ten tenths spread over 60 frames give a step of 1/6 per frame.
  EXPECT_DOUBLE_EQ(g_CharaEffectPlays[2].dStep, 1.0 / 6);
}

TEST_F(EffectPlayersTest, ZeroRunTimeFinishesWithoutDividingByZero) {
  SetChara(1, 1, {0, 0, 100, 0, 0});
  SetScr(1, 9, {0, 0, 360, 0, 0});
  SetScr(2, 6, {0, 5, 5, 2, 3});
  BuildDatabaseRuntime();
  cCharaEffectPlay play;
  // The whole range in one frame: the value reaches the end, then passes it.
  play.StartCharaEffect(1, 0, 0);
  // With no run time the step is the whole range from 0 to 100.
  EXPECT_DOUBLE_EQ(play.dStep, 100.0);
  EXPECT_EQ(FramesUntilFinished(play), 2);
  cScrEffectPlay screen;
  screen.StartScrEffect(1, 0, 0);
  EXPECT_DOUBLE_EQ(g_ScrEffectPlays[1].dStep, 360.0);
  // The first step reaches 360 without finishing; only the second, which passes it, finishes.
  EXPECT_EQ(screen.StepScrEffect(0, 360, g_ScrEffectPlays[1].dStep), 0);
  EXPECT_EQ(screen.StepScrEffect(0, 360, g_ScrEffectPlays[1].dStep), 1);
  screen.StartScrEffect(2, 0, 0);
  EXPECT_EQ(screen.bTimeMode, 1);
  EXPECT_EQ(screen.StepScrEffect(5, 5, 0), 1);
}

TEST_F(EffectPlayersTest, RoundTripRunsForwardThenReversedAndLoopAlternates) {
  SetChara(1, 1, {1, 0, 12, 0, 0});  // 6 frames each way, step 2
  BuildDatabaseRuntime();
  cCharaEffectPlay play;
  play.StartCharaEffect(1, 2, 0);
  // Six forward steps of 2 reach 12 and the seventh passes it; seven reversed steps follow, 14 in
  // all.
  EXPECT_EQ(FramesUntilFinished(play), 14);
  EXPECT_EQ(play.bReversed, 1);

  // With the last argument set the round trip loops: it never finishes, and the direction flips
  // every 7 steps.
  play.StartCharaEffect(1, 2, 1);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(play.StepCharaEffect(), 0);
  EXPECT_EQ(play.bReversed, 1);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(play.StepCharaEffect(), 0);
  EXPECT_EQ(play.bReversed, 0);
  play.ClearCharaEffect();
  EXPECT_EQ(play.pEntry, nullptr);
  EXPECT_EQ(play.nPlayMode, 2);
}

TEST_F(EffectPlayersTest, ScreenEffectKindsPrepareTheirOwnWay) {
  SetScr(1, 2, {10, 4, 4, 0, 0});
  SetScr(2, 8, {10, 10, 0, 0, 0});
  SetScr(3, 13, {10, 1, 60, 0, 0});
  BuildDatabaseRuntime();
  EXPECT_DOUBLE_EQ(g_ScrEffectPlays[1].dStep, 1.0 / 6);
  EXPECT_EQ(g_ScrEffectPlays[1].bTimeMode, 0);
  EXPECT_DOUBLE_EQ(g_ScrEffectPlays[2].dStep, 1.0 / 6);
  // Going from 1 to 60 over 60 frames gives a step of 59 / 60.
  EXPECT_DOUBLE_EQ(g_ScrEffectPlays[3].dStep, 59.0 / 60);
  EXPECT_EQ(g_ScrEffectPlaysRev[3].dValue, 60.0);

  cScrEffectPlay screen;
  screen.StartScrEffect(3, 0, 0);
  int frames = 0;
  while (!screen.StepScrEffect(1, 60, g_ScrEffectPlays[3].dStep)) ++frames;
  // Each step here is just under 1, so the truncated value takes 61 steps to pass 60.
  EXPECT_EQ(frames, 61);  // until the truncated value passes 60
  // Entry 0 was never set here, yet its player still points at database entry 0.
  EXPECT_EQ(g_ScrEffectPlays[0].pEntry, &g_Database.m_aScrEffect[0]);
}

}  // namespace
