/*
 * Builds the run-time forms of the database's animations and effects, and plays character and
 * screen effects one frame at a time. BuildDatabaseRuntime copies the reversed effect lists, binds
 * the frame scripts, then prepares one forward and one reversed player per effect in global
 * vectors. A live player starts by copying a prepared one in, and is then stepped once per frame.
 * At its end it either restarts from the prepared copy (when looping, or after the outward leg of
 * a round trip) or returns 1. Prepared players hold pointers into the database's effect vectors.
 */
#include "data/anim_scripts.h"

#include <cmath>
#include <utility>

#include "core/containers.h"

// ---------------------------------------------------------------------------------------------
// Frame scripts

void BuildAnimeScripts(cAnimeScripts& scripts, const cDatabase& db) { scripts.Bind(db.m_aAnime); }

void BuildEffectScripts(cEffectScripts& scripts, const cDatabase& db) { scripts.Bind(db.m_aEffect); }

// ---------------------------------------------------------------------------------------------
// Preparing players

namespace {

// Change per frame from a to b over a run time in tenths of a second. A run time of 0 or less
// (broken data) runs over a single frame instead of dividing by zero.
double StepOver(int32_t a, int32_t b, int32_t tenths) {
  // Example: a run time of 5 tenths is 30 frames, so going from 0 to 255 steps 8.5 per frame; the
  // sign is dropped because the players pick the direction themselves.
  const double frames = tenths > 0 ? static_cast<double>(tenths) * kFramesPerTenth : 1.0;
  return std::fabs(static_cast<double>(b) - static_cast<double>(a)) / frames;
}

// Returns an element of reversedList, so callers size that list to the forward list first, as the
// Build functions below do.
template <class T>
T& ReversedCopyOf(std::vector<T>& reversedList, const std::vector<T>& list, int n) {
  // The reversed copy is always rebuilt from the forward entry, so preparing twice never undoes
  // a swap.
  T& copy = VecAt(reversedList, n);
  copy = VecAt(list, n);
  return copy;
}

}  // namespace

// Ranged kinds interpolate from parameter 2 to 3 over parameter 1 in tenths. Kinds 6 and 14 count
// time instead. Any other kind leaves start, end and step as the player already held them. A
// reversed play swaps start and end in the reversed copy only, so the forward entry keeps its
// order.
void PrepareCharaEffect(cCharaEffectPlay& play, int n, int reversed, cDatabase& db) {
  play.nEffect = static_cast<int16_t>(n);
  cCharaEffectData* entry =
      reversed ? &ReversedCopyOf(db.m_aCharaEffectRev, db.m_aCharaEffect, n) : &VecAt(db.m_aCharaEffect, n);
  play.pEntry = entry;
  int32_t* p = entry->m_anParams;  // p[0] is parameter 1, the run time
  const int kind = entry->m_nKind;
  const bool ranged = (kind >= 1 && kind <= 5) || (kind >= 7 && kind <= 13) || kind == 15 || kind == 16;
  if (ranged) {
    play.nDuration = p[0];
    if (reversed) std::swap(p[1], p[2]);
    play.nStart = p[1];
    play.nEnd = p[2];
    play.dValue = play.nStart;
    // dValue starts at nStart and StepCharaEffect moves it by dStep toward nEnd.
    play.dStep = StepOver(play.nStart, play.nEnd, p[0]);
    if (kind == 4 || kind == 5) play.nWork1 = 0;
  } else if (kind == 6 || kind == 14) {
    // The second parameter is an interval: the value counts tenths of a second up to the run time.
    play.nStart = 0;
    play.nEnd = p[0];
    play.nDuration = p[0];
    play.dValue = 0.0;
    play.dStep = 1.0 / kFramesPerTenth;
    play.nWork1 = play.nWork2 = 0;
  }
  // Equal start and end (also kind 6 or 14 with a run time of 0) make StepCharaEffect count
  // elapsed tenths instead: with dStep 1/6 and nDuration 10, dElapsed passes 10 after about 60
  // frames.
  if (kind != 0 && play.nStart == play.nEnd) {
    play.dStep = 1.0 / kFramesPerTenth;
    play.dElapsed = 0.0;
  }
}

// Kind 1 moves between two points; kinds 2, 3 and 8 count tenths from 0; kinds 4-7 and 9-13
// interpolate parameter 2 to 3 like the ranged character effects. bTimeMode is cleared first, so
// only an equal start and end sets it.
void PrepareScrEffect(cScrEffectPlay& play, int n, int reversed, cDatabase& db) {
  play.nEffect = static_cast<int16_t>(n);
  play.bTimeMode = 0;
  cScrEffectData* entry =
      reversed ? &ReversedCopyOf(db.m_aScrEffectRev, db.m_aScrEffect, n) : &VecAt(db.m_aScrEffect, n);
  play.pEntry = entry;
  int32_t* p = entry->m_anParams;
  const int kind = entry->m_nKind;
  if (kind == 1) {
    // Parameters 2, 3 are the start point, 4, 5 the end point.
    if (reversed) {
      // Both coordinates of the start and end points are swapped, so a reversed move runs from the
      // end point back to the start.
      std::swap(p[1], p[3]);
      std::swap(p[2], p[4]);
    }
    play.dValue = 0.0;
    play.dStep = 1.0 / kFramesPerTenth;
    play.nWork1 = p[1];
    play.nWork2 = p[2];
  } else if (kind == 2 || kind == 3) {
    play.dValue = 0.0;
    play.dValue2 = 0.0;
    play.dStep = 1.0 / kFramesPerTenth;
    play.nWork1 = 0;
  } else if (kind == 8) {
    play.dValue = 0.0;
    play.dStep = 1.0 / kFramesPerTenth;
    play.nWork1 = play.nWork2 = 0;
  } else if ((kind >= 4 && kind <= 7) || (kind >= 9 && kind <= 13)) {
    if (reversed) std::swap(p[1], p[2]);
    play.dValue = p[1];
    play.dStep = StepOver(p[1], p[2], p[0]);
    if (kind == 6 || kind == 7) play.nWork1 = 0;
    // With nothing to interpolate, the player runs on time alone; StepScrEffect then ignores the
    // values it is passed.
    if (p[1] == p[2]) {
      play.bTimeMode = 1;
      play.dStep = 1.0 / kFramesPerTenth;
      play.dElapsed = 0.0;
      play.nDuration = p[0];
    }
  }
}

void BuildCharaEffectPlays(std::vector<cCharaEffectPlay>& forward, std::vector<cCharaEffectPlay>& reversed,
                           cDatabase& db) {
  const size_t n = db.m_aCharaEffect.size();
  // The reversed list only grows here, so every index i below has a reversed copy to write into.
  if (db.m_aCharaEffectRev.size() < n) db.m_aCharaEffectRev.resize(n);
  // Players are reset to defaults first, so fields a kind does not set hold defaults rather than
  // stale values.
  forward.assign(n, cCharaEffectPlay());
  reversed.assign(n, cCharaEffectPlay());
  for (size_t i = 0; i < n; ++i) {
    PrepareCharaEffect(forward[i], static_cast<int>(i), 0, db);
    PrepareCharaEffect(reversed[i], static_cast<int>(i), 1, db);
  }
}

void BuildScrEffectPlays(std::vector<cScrEffectPlay>& forward, std::vector<cScrEffectPlay>& reversed, cDatabase& db) {
  const size_t n = db.m_aScrEffect.size();
  if (db.m_aScrEffectRev.size() < n) db.m_aScrEffectRev.resize(n);
  forward.assign(n, cScrEffectPlay());
  reversed.assign(n, cScrEffectPlay());
  for (size_t i = 0; i < n; ++i) {
    PrepareScrEffect(forward[i], static_cast<int>(i), 0, db);
    PrepareScrEffect(reversed[i], static_cast<int>(i), 1, db);
  }
}

// The prepared players point into the reversed effect lists, so those lists are copied before the
// players are prepared.
void BuildDatabaseRuntime(cDatabase& db) {
  db.CopyReversedEffectLists();
  BuildAnimeScripts(g_AnimeScripts, db);
  BuildEffectScripts(g_EffectScripts, db);
  BuildCharaEffectPlays(g_CharaEffectPlays, g_CharaEffectPlaysRev, db);
  BuildScrEffectPlays(g_ScrEffectPlays, g_ScrEffectPlaysRev, db);
}

// ---------------------------------------------------------------------------------------------
// Character effect player

namespace {
// Only the prepared fields are copied; nEffect, play mode, loop flag, direction and handler
// counter are set by the caller, so a restart keeps the mode and the loop flag.
void CopyPrepared(cCharaEffectPlay& to, const cCharaEffectPlay& from) {
  to.pEntry = from.pEntry;
  to.nStart = from.nStart;
  to.nEnd = from.nEnd;
  to.dValue = from.dValue;
  to.dStep = from.dStep;
  to.dElapsed = from.dElapsed;
  to.nDuration = from.nDuration;
  to.nWork1 = from.nWork1;
  to.nWork2 = from.nWork2;
}

void CopyPrepared(cScrEffectPlay& to, const cScrEffectPlay& from) {
  to.pEntry = from.pEntry;
  to.dValue = from.dValue;
  to.dValue2 = from.dValue2;
  to.dStep = from.dStep;
  to.nWork1 = from.nWork1;
  to.nWork2 = from.nWork2;
  to.bTimeMode = from.bTimeMode;
  to.dElapsed = from.dElapsed;
  to.nDuration = from.nDuration;
}

// Both players start and restart alike: the prepared player of the direction to play is copied
// in (a round trip turns round at each restart) and the handler counts from 0 again.
template <class Play>
void StartEffectPlay(Play& play, const std::vector<Play>& forward, const std::vector<Play>& reversed, int n, int mode,
                     int loop) {
  // Mode 1 plays the reversed player; modes 0 and 2 (round trip) start forward.
  CopyPrepared(play, VecAt(mode == 1 ? reversed : forward, n));
  play.bReversed = mode == 1 ? 1 : 0;
  play.nEffect = static_cast<int16_t>(n);
  play.nPlayMode = mode;
  play.nHandlerCounter = 0;
  play.bLoop = loop;
}

template <class Play>
void RestartEffectPlay(Play& play, const std::vector<Play>& forward, const std::vector<Play>& reversed) {
  // A round trip turns round at each restart: forward, then reversed.
  if (play.nPlayMode == 2) play.bReversed = play.bReversed ? 0 : 1;
  CopyPrepared(play, VecAt(play.bReversed ? reversed : forward, play.nEffect));
  play.nHandlerCounter = 0;
}
}  // namespace

void cCharaEffectPlay::ClearCharaEffect() {
  nEffect = 0;
  pEntry = nullptr;
  bLoop = 0;
  bReversed = 0;
}

void cCharaEffectPlay::StartCharaEffect(int n, int mode, int loop) {
  StartEffectPlay(*this, g_CharaEffectPlays, g_CharaEffectPlaysRev, n, mode, loop);
}

void cCharaEffectPlay::RestartCharaEffect() { RestartEffectPlay(*this, g_CharaEffectPlays, g_CharaEffectPlaysRev); }

// Returns 0 while running. Example: start 0, end 255, step 8.5 is still running at 255 after 30
// steps and finishes at 263.5 on step 31.
int cCharaEffectPlay::StepCharaEffect() {
  bool running;
  if (nStart == nEnd) {
    dElapsed += dStep;
    running = dElapsed <= nDuration;
  } else if (nStart > nEnd) {
    dValue -= dStep;
    running = dValue >= nEnd;
  } else {
    dValue += dStep;
    running = dValue <= nEnd;
  }
  if (running) return 0;
  // A non-looping round trip restarts only after its forward leg, so it ends once the reversed leg
  // is done.
  if (bLoop || (nPlayMode == 2 && !bReversed)) {
    RestartCharaEffect();
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Screen effect player

void cScrEffectPlay::ClearScrEffect() {
  nEffect = 0;
  pEntry = nullptr;
  bLoop = 0;
  bReversed = 0;
  bTimeMode = 0;
}

void cScrEffectPlay::StartScrEffect(int n, int mode, int loop) {
  StartEffectPlay(*this, g_ScrEffectPlays, g_ScrEffectPlaysRev, n, mode, loop);
}

void cScrEffectPlay::RestartScrEffect() { RestartEffectPlay(*this, g_ScrEffectPlays, g_ScrEffectPlaysRev); }

// The caller's start, end and step drive the interpolation, not the prepared ones. The truncated
// value is compared, so 10.9 still counts as 10 against an end of 10.
int cScrEffectPlay::StepScrEffect(double start, double end, double step) {
  bool running;
  if (bTimeMode) {
    dElapsed += dStep;
    running = dElapsed <= nDuration;
  } else if (start > end) {
    dValue -= step;
    running = std::trunc(dValue) >= end;
  } else {
    dValue += step;
    running = std::trunc(dValue) <= end;
  }
  if (running) return 0;
  // Same ending rule as the character player: loop, or turn a round trip round after its forward
  // leg.
  if (bLoop || (nPlayMode == 2 && !bReversed)) {
    RestartScrEffect();
    return 0;
  }
  return 1;
}
