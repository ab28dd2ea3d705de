// The steps the animation sequencer plays: what the run-time forms of the database's animations and
// effects (data/database_scripts.h) make of their frames, and what the game's own fixed animations
// (items, shots, animation sets) list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/numbers.h"

// One step of a frame script: a pattern shown for a number of game frames, and whether the
// sequencer refuses an unforced switch while it is current. A negative pattern ends the script:
// -4 the animation has ended, -2 start again from step 0.
struct cScriptStep {
  int32_t nPattern = 0;
  int32_t nFrames = 0;
  int32_t bLock = 0;
  bool operator==(const cScriptStep&) const = default;
};
// A script whose steps are listed.
using cFrameScript = std::vector<cScriptStep>;

constexpr int32_t kScriptEnded = -4;
constexpr int32_t kScriptRestart = -2;
constexpr int32_t kFramesPerTenth = 6;

// Tenths of a second as game frames, held to the int32 range: every such time comes from game data,
// where a count of any size may stand.
inline int32_t TenthsToFrames(int64_t tenths) {
  return SaturateToInt(std::clamp<int64_t>(tenths, INT32_MIN, INT32_MAX) * kFramesPerTenth);
}
