#include "platform/audio/music_level.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kRangeDb = 60.0f;  // level 0+ is this far below level 1
}  // namespace

float MusicLevelGain(float level) {
  if (!(level > 0.0f)) return 0.0f;  // also NaN
  level = std::min(level, 1.0f);
  return std::pow(10.0f, kRangeDb * (level - 1.0f) / 20.0f);
}
